// Tools for skin authors: the skin checker and the previews drawn by the game's own frames.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/skin.h"

enum class Severity { Error, Warning };

// One line of the checker's report. An error is a fault the game shows or
// suffers from; a warning is something that may be deliberate. The path and
// the message are escaped (files/files.h, printable): they quote the skin.
struct SkinFinding {
    Severity severity;
    SkinPlace place;
    std::string message;  // what is wrong, what was expected
};

// "path:line:column: error: message", or "path: error: message" for a file
// as a whole.
std::string formatFinding(const SkinFinding& finding);

struct SkinCheckCannotRun : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the skin in directory exactly as the game does, with musicFile as its
// music, and returns every fault found. The display must be open (the
// checker runs on SDL's dummy driver); the game's globals are overwritten.
// Throws SkinCheckCannotRun without a display.
// Texts need minimumContrast against the pixels under them: 4.5:1 is the
// least that stays readable for most players.
std::vector<SkinFinding> checkSkin(const std::string& directory, const std::string& musicFile,
                                   double minimumContrast = 4.5);

// --check-skin [DIR]: prints the findings on stdout and returns the exit
// status: 0 nothing wrong (warnings allowed), 1 something wrong, 2 the
// checker could not run.
int runSkinCheck(const std::string& directory);

// --preview-skin DIR OUTDIR [--hot-spots]: writes a PNG of every screen.
// Returns the exit status as runSkinCheck does.
int runSkinPreview(const std::string& directory, const std::string& outDirectory,
                   bool outlineHotSpots);
