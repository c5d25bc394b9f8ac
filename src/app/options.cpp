// The command line: one table of options, read by the parser and printed by --help.
#include "app/options.h"

#include <cstring>

#ifndef QUINTROLL_VERSION
#error "QUINTROLL_VERSION comes from the CMake project"
#endif

namespace {

// One option. An option with an `argument` takes the next argument as its
// value; `apply` stores what it means into the record.
struct OptionSpec {
    const char* name;
    const char* argument;  // nullptr for a switch
    const char* help;
    void (*apply)(Options& options, const char* value);
    // Options with more than one value, or an optional one, read them here
    // from the arguments after the option and return how many they took.
    int (*applyValues)(Options& options, const char* const* rest, int restCount) = nullptr;
};

bool isOption(const char* argument) {
    return std::strncmp(argument, "--", 2) == 0;
}

// Adding an option is adding a row: the parser and --help both read this table.
const OptionSpec optionTable[] = {
    {"--help", nullptr, "print this help and exit",
     [](Options& options, const char*) { options.showHelp = true; }},
    {"--version", nullptr, "print the version and exit",
     [](Options& options, const char*) { options.showVersion = true; }},
    {"--record", "FILE", "write every move of the run into FILE (docs/replays.md)",
     [](Options& options, const char* file) { options.recordFile = file; }},
    {"--replay", "FILE", "play the run in FILE back at its own pace, then carry on",
     [](Options& options, const char* file) {
         options.replayFile = file;
         options.replayFast = false;
     }},
    {"--replay-fast", "FILE", "play the run in FILE back as fast as frames go",
     [](Options& options, const char* file) {
         options.replayFile = file;
         options.replayFast = true;
     }},
    {"--skin", "NAME", "play with the skin NAME: an installed skin or one in skins/",
     [](Options& options, const char* value) { options.skinName = value; }},
    {"--check-skin", "[DIR]",
     "list every fault of the skin in DIR (or of skin.txt's); exit 1 on a fault", nullptr,
     [](Options& options, const char* const* rest, int count) {
         options.checkSkin = true;
         if (count < 1 || isOption(rest[0])) return 0;
         options.checkSkinDirectory = rest[0];
         return 1;
     }},
    {"--preview-skin", "DIR OUTDIR", "write pictures of every screen of the skin in DIR", nullptr,
     [](Options& options, const char* const* rest, int count) {
         options.previewSkin = true;
         if (count < 2 || isOption(rest[0]) || isOption(rest[1])) {
             options.error = "--preview-skin needs a skin directory and an output directory";
             return 0;
         }
         options.previewSkinDirectory = rest[0];
         options.previewOutDirectory = rest[1];
         return 2;
     }},
    {"--hot-spots", nullptr, "with --preview-skin: outline every hot spot",
     [](Options& options, const char*) { options.outlineHotSpots = true; }},
};

const OptionSpec* findOption(const char* name) {
    for (const OptionSpec& spec : optionTable) {
        if (std::strcmp(spec.name, name) == 0) return &spec;
    }
    return nullptr;
}

const char* const usageHead =
    "Usage: quintroll [OPTION]...\n"
    "A dice game for one to four players on one screen, played with the mouse.\n"
    "\n"
    "Files:\n"
    "  skin.txt       names the skin directory and the music file\n"
    "  highscore.dat  the ten best results, written after a new high score\n"
    "Both are used in the working directory when it holds a skin.txt. Otherwise an\n"
    "installed game uses its per-user data directory, $XDG_DATA_HOME/quintroll\n"
    "(~/.local/share/quintroll by default), and writes a skin.txt there naming the\n"
    "installed skin; edit it to choose another skin.\n"
    "\n"
    "Environment:\n"
    "  SDL_VIDEODRIVER  the SDL video driver to use (dummy draws nowhere);\n"
    "                   unset, the game needs a graphical display\n"
    "  SDL_AUDIODRIVER  the SDL audio driver to use (dummy plays nothing)\n"
    "  XDG_DATA_HOME    where the per-user data directory lies\n"
    "\n"
    "Options:\n";

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const OptionSpec* spec = findOption(argv[i]);
        if (!spec) continue;
        if (spec->applyValues) {
            i += spec->applyValues(options, argv + i + 1, argc - i - 1);
        } else if (!spec->argument) {
            spec->apply(options, nullptr);
        } else if (i + 1 < argc) {
            spec->apply(options, argv[++i]);
        }
    }
    return options;
}

std::string versionText() {
    return "quintroll " QUINTROLL_VERSION;
}

std::string helpText() {
    std::string text = usageHead;
    for (const OptionSpec& spec : optionTable) {
        std::string left = std::string("  ") + spec.name;
        if (spec.argument) left += std::string(" ") + spec.argument;
        if (left.size() < 20)
            left.resize(20, ' ');
        else
            left += "  ";
        text += left + spec.help + "\n";
    }
    return text;
}
