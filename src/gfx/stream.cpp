// SDL streams over the game's files, the checks on a BMP's header, and loading sheets and music.
#include "gfx/stream.h"

#include <cstdio>
#include <cstdlib>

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
        SDL_SetError("cannot seek in the file");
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
        SDL_SetError("the game is ending");
        return -1;
    }
    if (size <= 0 || count <= 0) return 0;
    const size_t read = std::fread(buffer, size_t(size), size_t(count), fileOf(stream));
    if (read == 0 && std::ferror(fileOf(stream))) {
        SDL_SetError("cannot read the file");
        return loaded ? 0 : -1;
    }
    return int(read);
}

int SDLCALL streamWrite(SDL_RWops*, const void*, int, int) {
    SDL_SetError("the game's files are read only");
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
            return "compressed";
    }
}

// The forms SDL reads: uncompressed, or 16 and 32 bits with their masks.
bool sdlReadsCompression(Uint32 compression, int bitsPerPixel) {
    if (compression == 0) return true;
    return compression == 3 && (bitsPerPixel == 16 || bitsPerPixel == 32);
}

}  // namespace

SDL_RWops* openGameStream(const std::string& path, FileKind kind, std::string& problem) {
    GameFile opened = openGameFile(path, kind);
    if (!opened) {
        problem = opened.problem;
        return nullptr;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        std::fclose(opened.file);
        problem = "out of memory";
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
        return std::string("a compressed BMP (") + compressionName(compression) +
               "), which the game cannot read: save it uncompressed";
    }
    // A negative height is a picture stored top row first.
    width = std::llabs(width);
    height = std::llabs(height);
    if (width > maxSheetSide || height > maxSheetSide || width * height > maxSheetPixels) {
        return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
               std::to_string(maxSheetPixels) + " pixels and sides of " +
               std::to_string(maxSheetSide) + " a sheet may have";
    }
    return "";
}

SDL_Surface* loadSheetPicture(const char* path) {
    const char* name = path ? path : "";
    std::string problem;
    SDL_RWops* stream = openGameStream(name, FileKind::Sheet, problem);
    if (!stream) {
        std::fprintf(stderr, "%s: cannot open the sprite sheet: %s\n", printable(name).c_str(),
                     problem.c_str());
        return nullptr;
    }
    problem = bmpHeaderProblem(stream);
    if (!problem.empty()) {
        SDL_RWclose(stream);
        std::fprintf(stderr, "%s: cannot load the sprite sheet: %s\n", printable(name).c_str(),
                     problem.c_str());
        return nullptr;
    }
    SDL_Surface* surface = SDL_LoadBMP_RW(stream, 1);
    if (!surface)
        std::fprintf(stderr, "%s: not a readable BMP picture: %s\n", printable(name).c_str(),
                     SDL_GetError());
    return surface;
}

Mix_Music* loadMusicFile(const char* path) {
    if (!path || !*path) {
        std::fprintf(stderr, "skin.txt: names no music; playing silently\n");
        return nullptr;
    }
    std::string problem;
    SDL_RWops* stream = openGameStream(path, FileKind::Music, problem);
    if (!stream) {
        std::fprintf(stderr, "%s: cannot load the music (%s); playing silently\n",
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
        std::fprintf(stderr, "%s: cannot load the music (%s); playing silently\n",
                     printable(path).c_str(), Mix_GetError());
    }
    return music;
}
