// The skin tools' display, the screens drawn by the game's frames, their pixels and PNG files.
#include "skintools/frames.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "state/state.h"

namespace {

// Takes fill as 0xRRGGBB and maps it to the surface's own format: 0x102030 becomes red 16, green
// 32, blue 48.
void fillScreen(Pass& pass, Uint32 fill) {
    SDL_Surface* target = pass.screen->getSurface();
    fillArea(target, nullptr,
             SDL_MapRGB(target->format, Uint8(fill >> 16), Uint8(fill >> 8), Uint8(fill)));
}

// Shifts out the highest byte first, whatever the machine's byte order: 640 becomes 00 00 02 80.
void appendBigEndian(std::vector<unsigned char>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

void appendChunk(std::vector<unsigned char>& out, const char* type,
                 const std::vector<unsigned char>& data) {
    appendBigEndian(out, uint32_t(data.size()));
    // Marked after the length is written, because the checksum covers the type and the data but
    // not the length. IEND has no data, so its checksum is over the four type bytes alone.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
    appendBigEndian(out, uint32_t(crc));
}

// Every row with filter 0 (none): the pictures are for looking at, not for
// shipping, and the file stays a plain copy of the pixels.
bool compressRows(const Picture& picture, std::vector<unsigned char>& compressed) {
    std::vector<unsigned char> raw;
    // One filter byte and three colour bytes a pixel for each row: 640 by 480 takes 480 * 1921 =
    // 922080 bytes.
    raw.reserve(size_t(picture.height) * (1 + 3 * size_t(picture.width)));
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < picture.width; ++x) {
            const Uint32 colour = picture.at(x, y);
            raw.insert(raw.end(), {static_cast<unsigned char>(colour >> 16),
                                   static_cast<unsigned char>(colour >> 8),
                                   static_cast<unsigned char>(colour)});
        }
    }
    // The buffer must hold the worst case before compress2 runs. compress2 then sets size to the
    // bytes used, and the second resize cuts the rest off, which would otherwise end up in the
    // IDAT chunk.
    uLongf size = compressBound(uLong(raw.size()));
    compressed.resize(size);
    if (compress2(compressed.data(), &size, raw.data(), uLong(raw.size()), 9) != Z_OK) return false;
    compressed.resize(size);
    return true;
}

}  // namespace

void useDummyDrivers() {
    // The last argument 0 keeps a value already in the environment. SDL reads these when it starts
    // video or audio, so this has to run before openToolPass.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool openToolPass(Pass& pass) {
    // The game's own mode: on the dummy driver it is a surface in memory.
    if (!openGameScreen(pass)) return false;
    loadSkinPictures(pass);
    return true;
}

void drawTitle(Pass& pass, int playerCount, int cursor, Uint32 fill) {
    // Written to the game's global state, where it remains after the call.
    turn.playerCount = playerCount;
    pass.menuCursor = cursor;
    pass.titleActive = true;
    pass.fullRefresh = true;
    // Filled before the frame runs, so pixels the frame leaves alone show the fill colour.
    fillScreen(pass, fill);
    titleIteration(pass);
}

FrameOutcome drawGame(Pass& pass, Uint32 fill) {
    pass.drawn.valid = false;
    pass.fullRefresh = true;
    fillScreen(pass, fill);
    return gameFrame(pass);
}

Picture pictureOf(SDL_Surface* surface) {
    Picture picture;
    // A null surface gives a picture of 0 by 0 without pixels.
    if (!surface) return picture;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.pixels.resize(size_t(surface->w) * size_t(surface->h));
    SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart, which can be more than the width times the bytes of a pixel.
        const Uint8* row = static_cast<const Uint8*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 value = 0;
            // Copied bytewise, since a pixel of three bytes need not be aligned; the bytes not
            // copied stay 0. A one-byte pixel is set directly below, because on a big-endian
            // machine the copy would put it in the highest byte.
            std::memcpy(&value, row + size_t(x) * bytes, size_t(bytes));
            if (bytes == 1) value = row[x];
            Uint8 red, green, blue;
            SDL_GetRGB(value, surface->format, &red, &green, &blue);
            picture.pixels[size_t(y) * size_t(surface->w) + size_t(x)] =
                Uint32(red) << 16 | Uint32(green) << 8 | blue;
        }
    }
    SDL_UnlockSurface(surface);
    return picture;
}

bool writePng(const std::string& path, const Picture& picture) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    appendBigEndian(header, uint32_t(picture.width));
    appendBigEndian(header, uint32_t(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB
    appendChunk(out, "IHDR", header);
    std::vector<unsigned char> compressed;
    if (!compressRows(picture, compressed)) {
        // zlib's failure need not set errno, which the caller reads for its message.
        errno = ENOMEM;
        return false;
    }
    appendChunk(out, "IDAT", compressed);
    appendChunk(out, "IEND", {});
    // Written whole, and never through a link planted in the output directory.
    AtomicFile file(path);
    file.write(out.data(), out.size());
    if (file.commit()) return true;
    errno = file.error();
    return false;
}

std::vector<std::string> capturingStderr(const std::function<void()>& body) {
    // Text still buffered from before must reach the real stderr, not the capture.
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    const int saved = capture ? dup(STDERR_FILENO) : -1;
    // Without a temporary file or a saved descriptor, body still runs, but its output goes to the
    // usual stderr and no lines are returned.
    if (saved < 0) {
        if (capture) std::fclose(capture);
        body();
        return {};
    }
    dup2(fileno(capture), STDERR_FILENO);
    try {
        body();
    } catch (...) {
        // Flushed while stderr still points at the capture, so nothing left in the buffer comes
        // out on the real one. The captured text is dropped and the exception goes on to the
        // caller.
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        std::fclose(capture);
        throw;
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(capture);
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(capture)) != EOF;) {
        if (c != '\n') {
            line += char(c);
            continue;
        }
        // Empty lines are kept: "a\n\nb" gives "a", "" and "b", the last one through the test
        // after the loop, as no newline ends it.
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    std::fclose(capture);
    return lines;
}
