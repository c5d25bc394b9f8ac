// SDL streams over the game's files, the checks on a BMP's header, and loading sheets and music.
#include "gfx/stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "i18n/i18n.h"

namespace {

struct StreamState {
    std::FILE* file = nullptr;
    bool loaded = false;     // the music is playing from it, on the mixer's thread
    bool* closed = nullptr;  // set when the stream is closed, while a loader may close it
};

StreamState& stateOf(SDL_RWops* stream) {
    return *static_cast<StreamState*>(stream->hidden.unknown.data1);
}

std::FILE* fileOf(SDL_RWops* stream) {
    return stateOf(stream).file;
}

int SDLCALL streamSeek(SDL_RWops* stream, int offset, int whence) {
    std::FILE* file = fileOf(stream);
    if (std::fseek(file, offset, whence) != 0) {
        SDL_SetError("%s", _("cannot seek in the file"));
        return -1;
    }
    return int(std::ftell(file));
}

int SDLCALL streamRead(SDL_RWops* stream, void* buffer, int size, int count) {
    // A load fails at once when the player has asked the game to stop; an
    // end of file would not do, as the Ogg reader then searches on for good.
    // The music player takes a failed read for a length, so once the music
    // plays, a failure reads as the end of the file.
    const bool loaded = stateOf(stream).loaded;
    if (!loaded && stopRequested()) {
        SDL_SetError("%s", _("the game is ending"));
        return -1;
    }
    if (size <= 0 || count <= 0) return 0;
    const size_t read = std::fread(buffer, size_t(size), size_t(count), fileOf(stream));
    if (read == 0 && std::ferror(fileOf(stream))) {
        SDL_SetError("%s", _("cannot read the file"));
        return loaded ? 0 : -1;
    }
    return int(read);
}

int SDLCALL streamWrite(SDL_RWops*, const void*, int, int) {
    SDL_SetError("%s", _("the game's files are read only"));
    return -1;
}

int SDLCALL streamClose(SDL_RWops* stream) {
    if (!stream) return 0;
    std::fclose(fileOf(stream));
    if (stateOf(stream).closed) *stateOf(stream).closed = true;
    delete &stateOf(stream);
    SDL_FreeRW(stream);
    return 0;
}

Uint32 littleEndian(const Uint8* bytes, int count) {
    Uint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

const char* compressionName(Uint32 compression) {
    switch (compression) {
        case 1:
            return "RLE8";
        case 2:
            return "RLE4";
        case 4:
            return "JPEG";
        case 5:
            return "PNG";
        default:
            return _("compressed");
    }
}

// The forms SDL reads: uncompressed, or 16 and 32 bits with their masks.
bool sdlReadsCompression(Uint32 compression, int bitsPerPixel) {
    if (compression == 0) return true;
    return compression == 3 && (bitsPerPixel == 16 || bitsPerPixel == 32);
}

// Vorbis reads the stream through SDL's calls; the stream stays ours to close.
size_t vorbisRead(void* buffer, size_t size, size_t count, void* source) {
    const int read = SDL_RWread(static_cast<SDL_RWops*>(source), buffer, int(size), int(count));
    return read < 0 ? 0 : size_t(read);
}

int vorbisSeek(void* source, ogg_int64_t offset, int whence) {
    if (offset != ogg_int64_t(int(offset))) return -1;
    return SDL_RWseek(static_cast<SDL_RWops*>(source), int(offset), whence) < 0 ? -1 : 0;
}

long vorbisTell(void* source) {
    return SDL_RWtell(static_cast<SDL_RWops*>(source));
}

// How long an effect lasts, told before it is decoded whole: from a WAV's
// header, or by decoding an Ogg Vorbis stream a piece at a time, no further
// than the longest effect allowed (the length its pages claim could lie).
// The length in seconds; over maxEffectSeconds when it is longer, and then
// the length the file claims when it claims one; negative when the form
// does not tell it before loading.
double wavSeconds(SDL_RWops* stream) {
    Uint8 riff[12];
    if (SDL_RWread(stream, riff, 1, 12) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1;
    Uint32 bytesPerSecond = 0;
    Uint8 chunk[8];
    while (SDL_RWread(stream, chunk, 1, 8) == 8) {
        const Uint32 size = littleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "data", 4) == 0)
            return bytesPerSecond ? double(size) / bytesPerSecond : -1;
        Uint32 skipped = size + (size & 1);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            Uint8 format[16];
            if (SDL_RWread(stream, format, 1, 16) != 16) return -1;
            bytesPerSecond = littleEndian(format + 8, 4);
            skipped -= 16;
        }
        if (SDL_RWseek(stream, int(skipped), RW_SEEK_CUR) < 0) return -1;
    }
    return -1;
}

double vorbisSeconds(SDL_RWops* stream) {
    OggVorbis_File file;
    const ov_callbacks calls = {vorbisRead, vorbisSeek, nullptr, vorbisTell};
    if (ov_open_callbacks(stream, &file, nullptr, 0, calls) != 0) return -1;
    const double claimed = ov_time_total(&file, -1);
    double decoded = 0;
    int section = 0;
    for (int holes = 0; decoded <= maxEffectSeconds && holes < 64;) {
        float** samples = nullptr;
        const long got = ov_read_float(&file, &samples, 4096, &section);
        if (got == OV_HOLE) {
            ++holes;
            continue;
        }
        if (got <= 0) break;
        const vorbis_info* info = ov_info(&file, section);
        if (!info || info->rate <= 0) break;
        decoded += double(got) / double(info->rate);
    }
    ov_clear(&file);
    return decoded > maxEffectSeconds ? std::max(decoded, claimed) : decoded;
}

double effectSeconds(SDL_RWops* stream) {
    const int start = SDL_RWtell(stream);
    char magic[4] = {};
    SDL_RWread(stream, magic, 1, 4);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    double seconds = -1;
    if (std::memcmp(magic, "RIFF", 4) == 0) seconds = wavSeconds(stream);
    if (std::memcmp(magic, "OggS", 4) == 0) seconds = vorbisSeconds(stream);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    return seconds;
}

// The length of a loaded chunk in the mixer's own format.
double chunkSeconds(const Mix_Chunk& chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0;
    const double bytesPerSecond = double(frequency) * channels * ((format & 0xFF) / 8);
    return bytesPerSecond > 0 ? chunk.alen / bytesPerSecond : 0;
}

std::string tooLong(double seconds) {
    // TRANSLATORS: the sound's length in seconds, then the longest an effect may be.
    return formatText(_("it lasts %.1f s, more than the %.0f s an effect may last"), seconds,
                      maxEffectSeconds);
}

}  // namespace

Mix_Chunk* loadEffectFile(const std::string& path, std::string& problem) {
    SDL_RWops* stream = openGameStream(path, FileKind::Music, problem);
    if (!stream) return nullptr;
    const double seconds = effectSeconds(stream);
    if (seconds > maxEffectSeconds) {
        SDL_RWclose(stream);
        problem = tooLong(seconds);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (!chunk) {
        problem = Mix_GetError();
        return nullptr;
    }
    // Other forms, and a header that understates, are measured once decoded.
    const double decoded = chunkSeconds(*chunk);
    if (decoded > maxEffectSeconds) {
        Mix_FreeChunk(chunk);
        problem = tooLong(decoded);
        return nullptr;
    }
    return chunk;
}

SDL_RWops* openGameStream(const std::string& path, FileKind kind, std::string& problem) {
    GameFile opened = openGameFile(path, kind);
    if (!opened) {
        problem = opened.problem;
        return nullptr;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        std::fclose(opened.file);
        problem = _("out of memory");
        return nullptr;
    }
    stream->seek = streamSeek;
    stream->read = streamRead;
    stream->write = streamWrite;
    stream->close = streamClose;
    stream->hidden.unknown.data1 = new StreamState{opened.file};
    return stream;
}

std::string bmpHeaderProblem(SDL_RWops* stream) {
    const int start = SDL_RWtell(stream);
    Uint8 header[54] = {};
    const int got = SDL_RWread(stream, header, 1, sizeof header);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (got < 26 || header[0] != 'B' || header[1] != 'M') return "";
    const Uint32 infoSize = littleEndian(header + 14, 4);
    long long width = 0, height = 0;
    int bitsPerPixel = 0;
    Uint32 compression = 0;
    if (infoSize == 12) {
        width = littleEndian(header + 18, 2);
        height = littleEndian(header + 20, 2);
        bitsPerPixel = int(littleEndian(header + 24, 2));
    } else if (got >= 34) {
        width = Sint32(littleEndian(header + 18, 4));
        height = Sint32(littleEndian(header + 22, 4));
        bitsPerPixel = int(littleEndian(header + 28, 2));
        compression = littleEndian(header + 30, 4);
    }
    if (!sdlReadsCompression(compression, bitsPerPixel)) {
        // TRANSLATORS: %s is the BMP's kind of compression, such as RLE8 or PNG.
        return formatText(
            _("a compressed BMP (%s), which the game cannot read: save it uncompressed"),
            compressionName(compression));
    }
    // A negative height is a picture stored top row first.
    width = std::llabs(width);
    height = std::llabs(height);
    if (width > maxSheetSide || height > maxSheetSide || width * height > maxSheetPixels) {
        // TRANSLATORS: the sheet's width and height, then the most pixels and the
        // longest side a sheet may have.
        return formatText(
            _("%lld x %lld pixels, more than the %lld pixels and sides of %d a sheet may have"),
            width, height, maxSheetPixels, maxSheetSide);
    }
    return "";
}

namespace {

// The sheet's file opened and its header checked; null with one line on stderr naming the file.
SDL_RWops* openSheetStream(const char* name) {
    std::string problem;
    SDL_RWops* stream = openGameStream(name, FileKind::Sheet, problem);
    if (!stream) {
        std::fprintf(stderr, _("%s: cannot open the sprite sheet: %s\n"), printable(name).c_str(),
                     problem.c_str());
        return nullptr;
    }
    problem = bmpHeaderProblem(stream);
    if (!problem.empty()) {
        SDL_RWclose(stream);
        std::fprintf(stderr, _("%s: cannot load the sprite sheet: %s\n"), printable(name).c_str(),
                     problem.c_str());
        return nullptr;
    }
    return stream;
}

// The picture from the opened sheet, which SDL closes; null with one line on stderr.
SDL_Surface* loadSheetFromStream(const char* name, SDL_RWops* stream) {
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (!surface)
        std::fprintf(stderr, _("%s: not a readable BMP picture: %s\n"), printable(name).c_str(),
                     SDL_GetError());
    return surface;
}

// The bytes a BMP's header says its file holds at least: where its rows begin and all its
// rows, the last without its padding; 0 when the header does not say (SDL then tells).
long long bmpBytesPromised(SDL_RWops* stream) {
    const int start = SDL_RWtell(stream);
    Uint8 header[54] = {};
    const int got = SDL_RWread(stream, header, 1, sizeof header);
    SDL_RWseek(stream, start, RW_SEEK_SET);
    if (got < 34 || header[0] != 'B' || header[1] != 'M' || littleEndian(header + 14, 4) < 40)
        return 0;
    const long long offset = littleEndian(header + 10, 4);
    const long long width = std::llabs(Sint32(littleEndian(header + 18, 4)));
    const long long height = std::llabs(Sint32(littleEndian(header + 22, 4)));
    const long long bits = littleEndian(header + 28, 2);
    if (width == 0 || height == 0 || bits == 0) return 0;
    const long long rowBytes = (width * bits + 31) / 32 * 4;
    return offset + rowBytes * (height - 1) + (width * bits + 7) / 8;
}

}  // namespace

bool sheetFileLoads(const char* path) {
    const char* name = path ? path : "";
    SDL_RWops* stream = openSheetStream(name);
    if (!stream) return false;
    const long long promised = bmpBytesPromised(stream);
    // A header this check does not read is left to SDL, which loads the picture to tell.
    if (promised == 0) {
        SDL_Surface* surface = loadSheetFromStream(name, stream);
        SDL_FreeSurface(surface);
        return surface != nullptr;
    }
    const long long held = SDL_RWseek(stream, 0, RW_SEEK_END);
    SDL_RWclose(stream);
    if (held >= promised) return true;
    std::fprintf(
        stderr,
        "%s: not a readable BMP picture: it holds %lld of the %lld bytes its header promises\n",
        printable(name).c_str(), held, promised);
    return false;
}

SDL_Surface* loadSheetPicture(const char* path) {
    const char* name = path ? path : "";
    SDL_RWops* stream = openSheetStream(name);
    return stream ? loadSheetFromStream(name, stream) : nullptr;
}

Mix_Music* loadMusicFile(const char* path) {
    if (!path || !*path) {
        std::fprintf(stderr, "%s", _("skin.txt: names no music; playing silently\n"));
        return nullptr;
    }
    std::string problem;
    SDL_RWops* stream = openGameStream(path, FileKind::Music, problem);
    if (!stream) {
        std::fprintf(stderr, _("%s: cannot load the music (%s); playing silently\n"),
                     printable(path).c_str(), problem.c_str());
        return nullptr;
    }
    // Handed over, the stream is the mixer's to close, but not always: it
    // leaves a file too short to tell the type of open, and a MIDI player
    // reads the whole file and closes it at once. Watching for the close
    // closes the stream exactly once, whatever the mixer does.
    bool closed = false;
    stateOf(stream).closed = &closed;
    Mix_Music* music = Mix_LoadMUSType_RW(stream, MUS_NONE, 1);
    if (!closed) {
        stateOf(stream).closed = nullptr;
        if (music) stateOf(stream).loaded = true;
        if (!music) SDL_RWclose(stream);
    }
    if (!music) {
        std::fprintf(stderr, _("%s: cannot load the music (%s); playing silently\n"),
                     printable(path).c_str(), Mix_GetError());
    }
    return music;
}
