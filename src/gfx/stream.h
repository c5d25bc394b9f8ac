// SDL streams over the files the game reads, for the sheets, the music and the effects.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "files/files.h"

// An SDL stream over a file opened by openGameFile, so SDL's loaders meet no
// FIFO, device or oversized file. Once the player has asked the game to stop
// its reads fail, so that a long load ends at once. Null when the file is
// refused; problem then says why.
SDL_RWops* openGameStream(const std::string& path, FileKind kind, std::string& problem);

// Limits on a sheet's picture, far above any skin's: a header that claims
// more would make SDL allocate gigabytes for a small file.
inline constexpr int maxSheetSide = 16384;
inline constexpr long long maxSheetPixels = 16LL * 1024 * 1024;

// Reads a BMP's header from the stream and puts the stream back where it
// was. Empty when SDL can load it (or will say itself what is wrong); else
// what the skin author should know, such as that it is compressed.
std::string bmpHeaderProblem(SDL_RWops* stream);

// Loads a sheet's picture; null with one line on stderr naming the file.
SDL_Surface* loadSheetPicture(const char* path);
// Whether a sheet's file would load, without reading its pixels: it opens,
// its header is one SDL reads and the file is as long as the header says.
// False with the line loadSheetPicture would give (or one saying how short
// the file is) on stderr.
bool sheetFileLoads(const char* path);
// Sound effects are short. A longer one is refused, told by its header or a
// decoding that stops at this length where its form allows (WAV, Ogg
// Vorbis), so that a file of hours of silence neither holds up the start
// nor fills the memory.
inline constexpr double maxEffectSeconds = 10;
// Loads a sound effect; null with problem set to why not: "it lasts 41.7 s,
// more than the 10 s an effect may last", or the mixer's or opener's reason.
Mix_Chunk* loadEffectFile(const std::string& path, std::string& problem);

// Loads the music; null with one line on stderr. An empty name means that
// skin.txt names no music.
Mix_Music* loadMusicFile(const char* path);
