// The command line, parsed once into a plain record; unknown arguments are ignored.
#pragma once

#include <string>

// What the player asked for on the command line. Each field is the default
// that a plain `quintroll` gets.
struct Options {
    bool showVersion = false;
    bool showHelp = false;
    std::string recordFile;   // --record: every move of the run goes there
    std::string replayFile;   // --replay, --replay-fast: the run replays it
    bool replayFast = false;  // --replay-fast: unpaced
    std::string skinName;     // --skin NAME: play with this skin
    // --check-skin [DIR]: check DIR, or the skin skin.txt names when empty.
    bool checkSkin = false;
    std::string checkSkinDirectory;
    // --preview-skin DIR OUTDIR [--hot-spots]
    bool previewSkin = false;
    std::string previewSkinDirectory;
    std::string previewOutDirectory;
    bool outlineHotSpots = false;
    // Set when a skin tool lacks its directories: the tools must not start
    // the game instead.
    std::string error;
};

// Reads argv[1..argc-1]. An argument that names no option, or an option that
// takes a value but stands last, is ignored, as the game always did.
Options parseOptions(int argc, const char* const* argv);

// "quintroll 1.0.0": the name and the version the build was made from.
std::string versionText();
// The usage: what the game reads and writes, the environment, the options.
std::string helpText();
