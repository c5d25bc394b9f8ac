// The command line: which arguments set which option, and what --help lists.
#include <gtest/gtest.h>

#include <vector>

#include "app/options.h"

namespace {

// Each test is a table of command lines run through this helper, which puts a program name in
// front, as argv[0] has it, and hands the result to parseOptions. The vector is taken by value, so
// the insertion leaves the caller's row as it was. The tests then compare the returned Options
// with the row: an empty error means the line was accepted, otherwise the error text names the
// argument that stopped it. The rows hold string literals, which outlive the vector the parser
// reads from.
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

TEST(ParseOptions, SetsTheNamedSwitches) {
    const OptionsCase cases[] = {
        {{}, false, false},
        {{"--version"}, true, false},
        {{"--help"}, false, true},
        {{"--version", "--help"}, true, true},
        // An unambiguous abbreviation is the option, as getopt_long has it.
        {{"--vers"}, true, false},
    };
    for (const OptionsCase& c : cases) {
        const Options options = parse(c.arguments);
        // The count names the failing row because the first row has no arguments, so there is no
        // arguments[0] to print.
        EXPECT_EQ(options.showVersion, c.showVersion) << c.arguments.size() << " arguments";
        EXPECT_EQ(options.showHelp, c.showHelp) << c.arguments.size() << " arguments";
        EXPECT_EQ(options.error, "");
    }
}

// The rows pair each kind of refusal with its exact message. Where a row holds a good option too,
// as in 'stray' before --version or 'later' after it, the error must still come out, so neither
// order hides a stray word.
TEST(ParseOptions, NamesTheFirstWrongArgument) {
    const struct {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"--skins", "contrast"}, "unknown option '--skins'"},
        {{"-h"}, "unknown option '-h'"},
        {{"-version"}, "unknown option '-v'"},
        {{"--Version"}, "unknown option '--Version'"},
        {{"--nope=3"}, "unknown option '--nope'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--skin"}, "option '--skin' needs NAME"},
        {{"--record"}, "option '--record' needs FILE"},
        {{"--re", "x"}, "option '--re' is ambiguous"},
        {{"--preview-skin", "skins/x"}, "option '--preview-skin' needs DIR OUTDIR"},
        {{"--preview-skin", "skins/x", "--hot-spots"}, "option '--preview-skin' needs DIR OUTDIR"},
        {{"stray", "--version"}, "unexpected argument 'stray'"},
        {{"--version", "--", "later"}, "unexpected argument 'later'"},
        {{"--skin", "classic", "--check-skin", "a", "b"}, "unexpected argument 'b'"},
        {{""}, "unexpected argument ''"},
        {{"--scale", "0"}, "option '--scale' needs a whole number from 1 to 16, not '0'"},
        {{"--scale=17"}, "option '--scale' needs a whole number from 1 to 16, not '17'"},
        {{"--scale", "2x"}, "option '--scale' needs a whole number from 1 to 16, not '2x'"},
        {{"--scale"}, "option '--scale' needs N"},
    };
    for (const auto& c : cases) {
        // Reading arguments[0] needs at least one argument in every row of this table. The row for
        // an empty argument holds one empty string, not an empty list.
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(parse(c.arguments).error, c.error);
    }
}

TEST(ParseOptions, ReadsTheWindowOptionsTheLastOfFullscreenAndWindowCounting) {
    using Mode = Options::WindowMode;
    const struct {
        std::vector<const char*> arguments;
        // 0 means that no scale was given. It cannot be mistaken for a choice, since the parser
        // takes 1 to 16 and refuses both 0 and 17.
        int scale;
        Mode mode;
    } cases[] = {
        {{}, 0, Mode::Remembered},
        {{"--scale", "3"}, 3, Mode::Remembered},
        {{"--scale=16", "--fullscreen"}, 16, Mode::Fullscreen},
        {{"--fullscreen", "--window"}, 0, Mode::Window},
        {{"--window", "--fullscreen", "--scale", "1"}, 1, Mode::Fullscreen},
    };
    for (const auto& c : cases) {
        const Options options = parse(c.arguments);
        SCOPED_TRACE(c.arguments.size());
        EXPECT_EQ(options.error, "");
        EXPECT_EQ(options.scale, c.scale);
        // The two switches write the same field, so --fullscreen --window ends as Window and the
        // reverse order as Fullscreen, even with --scale following.
        EXPECT_EQ(options.windowMode, c.mode);
    }
}

struct SkinToolCase {
    std::vector<const char*> arguments;
    // Holds a whole Options, so that a row spells out only the fields its arguments change.
    Options expected;
};

TEST(ParseOptions, ReadsTheSkinOptionsWithTheirDirectories) {
    // Starts from a default Options and lets the row's lambda change it. The parameter is auto
    // because every lambda has a type of its own.
    auto with = [](auto set) {
        Options options;
        set(options);
        return options;
    };
    const SkinToolCase cases[] = {
        {{"--skin", "contrast"}, with([](Options& o) { o.skinName = "contrast"; })},
        {{"--skin=contrast"}, with([](Options& o) { o.skinName = "contrast"; })},
        {{"--check-skin=skins/x"}, with([](Options& o) {
             o.checkSkin = true;
             o.checkSkinDirectory = "skins/x";
         })},
        {{"--check-skin"}, with([](Options& o) { o.checkSkin = true; })},
        {{"--check-skin", "skins/x"}, with([](Options& o) {
             o.checkSkin = true;
             o.checkSkinDirectory = "skins/x";
         })},
        // The directory is optional: a following option is not taken for it.
        {{"--check-skin", "--help"}, with([](Options& o) {
             // checkSkinDirectory stays at its default here, while --help still takes effect as an
             // option in its own right.
             o.checkSkin = true;
             o.showHelp = true;
         })},
        {{"--preview-skin", "skins/x", "out", "--hot-spots"}, with([](Options& o) {
             // Two words follow this option, the source and then the output directory. Only after
             // both does --hot-spots count as a switch; put in place of the second, it gives the
             // 'needs DIR OUTDIR' error tested above.
             o.previewSkin = true;
             o.previewSkinDirectory = "skins/x";
             o.previewOutDirectory = "out";
             o.outlineHotSpots = true;
         })},
    };
    for (const SkinToolCase& c : cases) {
        const Options options = parse(c.arguments);
        SCOPED_TRACE(c.arguments[0]);
        // The fields are compared one by one, so a new skin option is checked only once it has a
        // line here as well as a row.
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
        // The default lets rows that do not ask for replacement leave this last value out.
        bool replace = false;
    };
    const Case cases[] = {
        {{"--record", "run.replay"}, "run.replay", "", false},
        {{"--replay", "run.replay"}, "", "run.replay", false},
        {{"--replay-fast", "run.replay"}, "", "run.replay", true},
        // The later of two replays counts, with its own pace.
        {{"--replay-fast", "a", "--replay", "b"}, "", "b", false},
        {{"--record", "out", "--replay-fast", "in"}, "out", "in", true},
        {{"--replace-record", "--record", "out"}, "out", "", false, true},
    };
    for (const Case& c : cases) {
        const Options options = parse(c.arguments);
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(options.recordFile, c.record);
        EXPECT_EQ(options.replayFile, c.replay);
        // For --replay-fast a --replay b this must be false: the second option replaces the file
        // and also takes back the fast pace set by the first.
        EXPECT_EQ(options.replayFast, c.fast);
        EXPECT_EQ(options.replaceRecord, c.replace);
    }
}

TEST(HelpText, ListsEveryOptionAndTheEnvironmentThatMatters) {
    const std::string help = helpText();
    for (const char* word : {"--help", "--version", "--skin", "--check-skin", "--preview-skin",
                             "--hot-spots", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "skin.txt", "highscore.dat", "strategy.cache"}) {
        // A word may stand anywhere in the text, so the help can be reworded or laid out anew as
        // long as these names remain.
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The version number after the space is left open, so a release does not break
    // it.
    EXPECT_EQ(versionText().rfind("quintroll ", 0), 0u);
}
