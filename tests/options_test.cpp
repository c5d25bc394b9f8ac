// The command line: which arguments set which option, and what --help lists.
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace {

Options parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "quintroll");
    return parseOptions(int(arguments.size()), arguments.data());
}

struct OptionsCase {
    std::vector<const char*> arguments;
    bool showVersion;
    bool showHelp;
};

}  // namespace

TEST(ParseOptions, SetsTheNamedSwitchesAndIgnoresEverythingElse) {
    const OptionsCase cases[] = {
        {{}, false, false},
        {{"--version"}, true, false},
        {{"--help"}, false, true},
        {{"stray", "--version", "-x", "--help"}, true, true},
        // Near misses are arguments like any other: ignored.
        {{"-version", "--Version", "--help=yes", "-h", "version"}, false, false},
        {{""}, false, false},
    };
    for (const OptionsCase& c : cases) {
        const Options options = parse(c.arguments);
        EXPECT_EQ(options.showVersion, c.showVersion) << c.arguments.size() << " arguments";
        EXPECT_EQ(options.showHelp, c.showHelp) << c.arguments.size() << " arguments";
    }
}

TEST(HelpText, ListsEveryOptionAndTheEnvironmentThatMatters) {
    const std::string help = helpText();
    for (const char* word : {"--help", "--version", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                             "XDG_DATA_HOME", "skin.txt", "highscore.dat"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(versionText().rfind("quintroll ", 0), 0u);
}
