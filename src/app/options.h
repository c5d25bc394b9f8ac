// The command line, parsed once into a plain record; a wrong argument is an error, said in one
// line.
#pragma once

#include <string>

// What the player asked for on the command line. Each field is the default
// that a plain `quintroll` gets.
struct Options {
    bool showVersion = false;
    bool showHelp = false;
    std::string recordFile;      // --record: every move of the run goes there
    bool replaceRecord = false;  // --replace-record: recordFile may exist and is replaced
    std::string replayFile;      // --replay, --replay-fast: the run replays it
    bool replayFast = false;     // --replay-fast: unpaced
    std::string skinName;        // --skin NAME: play with this skin
    int scale = 0;               // --scale N: the window's magnification for this run; 0: not given
    // --fullscreen or --window, the last one given, for this run.
    enum class WindowMode { Remembered, Fullscreen, Window } windowMode = WindowMode::Remembered;
    // --check-skin [DIR]: check DIR, or the skin skin.txt names when empty.
    bool checkSkin = false;
    std::string checkSkinDirectory;
    // --preview-skin DIR OUTDIR [--hot-spots]
    bool previewSkin = false;
    std::string previewSkinDirectory;
    std::string previewOutDirectory;
    bool outlineHotSpots = false;
    // --analyse FILE [--json]: the replay's decisions and what they cost.
    std::string analyseFile;
    bool json = false;
    bool showStats = false;  // --stats: the history's figures
    // An unknown option, a missing value or a stray argument, named in one
    // line; the game must then not start.
    std::string error;
};

// Reads argv[1..argc-1] with getopt_long. Long options may be abbreviated
// while that is unambiguous, and take a value as --name=VALUE or as the next
// argument. Stops at the first wrong argument with `error` set.
Options parseOptions(int argc, const char* const* argv);

// "quintroll 1.0.0": the name and the version the build was made from.
std::string versionText();
// The usage: what the game reads and writes, the environment, the options.
std::string helpText();
// The line printed under an option error.
std::string tryHelpLine();
// The manual page's OPTIONS entries and SYNOPSIS, in roff, from the same table.
std::string manualOptions();
std::string manualSynopsis();
