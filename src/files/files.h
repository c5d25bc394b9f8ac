// Opening the files the game reads: regular files only, never waiting, each kind within a size.
#pragma once

#include <cstdio>
#include <string>

// What a file is for decides how large it may be. Every limit lies far above
// what a real skin or table needs; a larger file is refused with one line,
// so that a file of junk cannot hold up the start for minutes.
enum class FileKind {
    SkinText,    // skin.txt, the layout files, FontColor.txt, font.ini
    Sheet,       // the BMP sprite sheets
    FontImage,   // font.raw
    FontWidths,  // font.dat
    Music,       // the music file skin.txt names, and the sound effects
    HighScores,  // highscore.dat: never through a symbolic link
    Strategy,    // strategy.cache, the computer players' solved table
};

long long sizeLimit(FileKind kind);

struct GameFile {
    std::FILE* file = nullptr;  // open for reading, or null
    int error = 0;              // errno of a failed open (ENOENT: no such file), else 0
    std::string problem;        // why it was not opened: "a FIFO, not a regular file"
    long long size = 0;         // the size when it was opened
    explicit operator bool() const { return file != nullptr; }
};

// Opens path for reading without waiting: a FIFO, a device or a directory in
// place of a file is refused at once instead of blocking or never ending.
GameFile openGameFile(const std::string& path, FileKind kind);

// Text from a file, fit for a message on a terminal: control characters and
// bytes that are not printable come out as \n, \t or \xHH, so a skin file
// cannot send escape sequences to the player's terminal.
std::string printable(const std::string& text);

// SIGTERM and SIGINT ask the game to stop; the game ends at the next point
// where nothing is half written. A second signal ends it at once.
void installStopSignals();
bool stopRequested();
// For the skin tools, which keep nothing half done: from now on the first
// signal ends the program at once, as killed by it; a stop already asked
// for ends it now.
void endAtFirstStopSignal();
// While a save is writing its temporary file, a signal that ends the program
// removes that file first, so no partial file is ever left behind.
void setFileToRemoveOnStop(const char* path);
