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

struct SkinToolCase {
    std::vector<const char*> arguments;
    Options expected;
};

TEST(ParseOptions, ReadsTheSkinOptionsWithTheirDirectories) {
    auto with = [](auto set) {
        Options options;
        set(options);
        return options;
    };
    const SkinToolCase cases[] = {
        {{"--skin", "contrast"}, with([](Options& o) { o.skinName = "contrast"; })},
        {{"--check-skin"}, with([](Options& o) { o.checkSkin = true; })},
        {{"--check-skin", "skins/x"}, with([](Options& o) {
             o.checkSkin = true;
             o.checkSkinDirectory = "skins/x";
         })},
        // The directory is optional: a following option is not taken for it.
        {{"--check-skin", "--help"}, with([](Options& o) {
             o.checkSkin = true;
             o.showHelp = true;
         })},
        {{"--preview-skin", "skins/x", "out", "--hot-spots"}, with([](Options& o) {
             o.previewSkin = true;
             o.previewSkinDirectory = "skins/x";
             o.previewOutDirectory = "out";
             o.outlineHotSpots = true;
         })},
        {{"--preview-skin", "skins/x"}, with([](Options& o) {
             o.previewSkin = true;
             o.error = "--preview-skin needs a skin directory and an output directory";
         })},
    };
    for (const SkinToolCase& c : cases) {
        const Options options = parse(c.arguments);
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(options.skinName, c.expected.skinName);
        EXPECT_EQ(options.checkSkin, c.expected.checkSkin);
        EXPECT_EQ(options.checkSkinDirectory, c.expected.checkSkinDirectory);
        EXPECT_EQ(options.previewSkin, c.expected.previewSkin);
        EXPECT_EQ(options.previewSkinDirectory, c.expected.previewSkinDirectory);
        EXPECT_EQ(options.previewOutDirectory, c.expected.previewOutDirectory);
        EXPECT_EQ(options.outlineHotSpots, c.expected.outlineHotSpots);
        EXPECT_EQ(options.showHelp, c.expected.showHelp);
        EXPECT_EQ(options.error, c.expected.error);
    }
}

TEST(ParseOptions, ReadsTheReplayOptionsWithTheirFiles) {
    struct Case {
        std::vector<const char*> arguments;
        const char* record;
        const char* replay;
        bool fast;
    };
    const Case cases[] = {
        {{"--record", "run.replay"}, "run.replay", "", false},
        {{"--replay", "run.replay"}, "", "run.replay", false},
        {{"--replay-fast", "run.replay"}, "", "run.replay", true},
        // The later of two replays counts, with its own pace.
        {{"--replay-fast", "a", "--replay", "b"}, "", "b", false},
        {{"--record", "out", "--replay-fast", "in"}, "out", "in", true},
        // An option whose file is missing at the end is ignored like a stray argument.
        {{"--record"}, "", "", false},
    };
    for (const Case& c : cases) {
        const Options options = parse(c.arguments);
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(options.recordFile, c.record);
        EXPECT_EQ(options.replayFile, c.replay);
        EXPECT_EQ(options.replayFast, c.fast);
    }
}

TEST(HelpText, ListsEveryOptionAndTheEnvironmentThatMatters) {
    const std::string help = helpText();
    for (const char* word :
         {"--help", "--version", "--skin", "--check-skin", "--preview-skin", "--hot-spots",
          "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_DATA_HOME", "skin.txt", "highscore.dat"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(versionText().rfind("quintroll ", 0), 0u);
}
