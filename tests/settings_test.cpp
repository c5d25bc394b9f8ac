// settings.ini: where it lies, what survives a write and a read, broken lines, and a save that
// fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "settings/settings.h"
#include "support/support.h"

namespace {

// Clearing first lets a test hand in the same vector for several parses and still see only the
// findings of the last one.
Settings parsed(const std::string& text, std::vector<SettingsFinding>& findings) {
    findings.clear();
    return parseSettings(text, findings);
}

}  // namespace

// The third case sets a relative XDG_CONFIG_HOME and expects the same path as when it is unset, so
// a relative value must not be joined to the working directory.
TEST(Settings, LieInTheXdgConfigHomeOrUnderTheHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/conf/alice", "/home/alice", "/conf/alice/quintroll/settings.ini"},
        {std::nullopt, "/home/alice", "/home/alice/.config/quintroll/settings.ini"},
        {"relative/conf", "/home/alice", "/home/alice/.config/quintroll/settings.ini"},
    };
    for (const Case& c : cases) {
        // Both guards are named objects, so they last past the settingsPath call to the end of the
        // body, and no case runs with the environment of the one before.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(settingsPath(), c.expected);
    }
}

TEST(Settings, SurviveAWriteAndARead) {
    Settings chosen;
    // Scale, fullscreen, music, players and skin are set away from what a file without them gives
    // (0, no, on, 1 and empty). A key lost in writing or reading then comes back as the default
    // and differs from what was chosen.
    chosen.scale = 3;
    chosen.fullscreen = true;
    chosen.music = false;
    chosen.effects = true;
    chosen.players = 3;
    // Seats count from 0 here and from 1 in the file: index 1 is seat2 and index 3 is seat4.
    chosen.computerSeat[1] = true;
    chosen.computerSeat[3] = true;
    chosen.computerLevel[1] = 0;
    chosen.computerLevel[3] = 2;
    chosen.skin = "contrast";
    chosen.history = false;
    std::vector<SettingsFinding> findings;
    EXPECT_EQ(parsed(formatSettings(chosen), findings), chosen);
    EXPECT_TRUE(findings.empty());
    // What was never chosen is not written, so it stays unchosen.
    const Settings fresh;
    const std::string text = formatSettings(fresh);
    // The whole text is searched, so the word must not even stand in a comment that formatSettings
    // writes.
    EXPECT_EQ(text.find("scale"), std::string::npos) << text;
    EXPECT_EQ(text.find("skin"), std::string::npos) << text;
    EXPECT_EQ(text.find("history"), std::string::npos) << "the history is on unless stopped";
    EXPECT_EQ(parsed(text, findings), fresh);
}

// Each line the game cannot use is named with its line and left out; the
// lines around it still count.
TEST(Settings, BrokenAndUnknownLinesAreNamedAndLeftOut) {
    struct Case {
        const char* line;
        const char* problem;  // nullptr: taken
    } cases[] = {
        {"scale = 4", nullptr},
        {"scale = 0", "scale must be a whole number from 1 to 16"},
        {"scale = 17", "scale must be a whole number from 1 to 16"},
        {"scale = 2x", "scale must be a whole number from 1 to 16"},
        {"scale = -1", "scale must be a whole number from 1 to 16"},
        {"scale=2 ; a comment", nullptr},
        {"fullscreen = maybe", "fullscreen must be yes or no"},
        {"zoom = 2", "unknown setting [window] zoom"},
        {"this is no setting", "not a setting of the form name = value"},
        {"[window", "not a setting of the form name = value"},
        {"scale = 5", nullptr},
    };
    std::string text = "# comment\n\n[window]\n";
    for (const Case& c : cases)
        text += std::string(c.line) + "\n";
    text += "[sound]\nmusic = off\n";
    std::vector<SettingsFinding> findings;
    const Settings settings = parsed(text, findings);
    std::vector<SettingsFinding> expected;
    int line = 4;
    for (const Case& c : cases) {
        if (c.problem) expected.push_back({line, std::string(c.problem) + "; left out"});
        ++line;
    }
    // Equal sizes are asserted because the loop reads both vectors by the same index.
    ASSERT_EQ(findings.size(), expected.size());
    for (size_t index = 0; index < findings.size(); ++index) {
        EXPECT_EQ(findings[index].line, expected[index].line) << findings[index].problem;
        EXPECT_EQ(findings[index].problem, expected[index].problem);
    }
    // The last good line wins over the 4 and the 2 before it. It stands after the broken
    // "[window", so a broken header must leave the section in force as it was.
    EXPECT_EQ(settings.scale, 5);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_FALSE(settings.music) << "the section after the broken lines is read";
}

TEST(Settings, ValuesOfTheOtherSectionsAreChecked) {
    std::vector<SettingsFinding> findings;
    const Settings settings = parsed(
        "[sound]\nmusic = loud\neffects = off\n[game]\nplayers = 5\nseat2 = robot\nseat3 = "
        "computer\n"
        "skin = ../../etc\nskin = my skin\n" +
            std::string(300, 'x') + " = 1\n",
        findings);
    ASSERT_EQ(findings.size(), 6u);
    EXPECT_EQ(findings[0].line, 2);
    EXPECT_EQ(findings[0].problem, "music must be on or off; left out");
    EXPECT_EQ(findings[1].problem, "players must be a number from 1 to 4; left out");
    EXPECT_EQ(findings[2].problem, "seat2 must be person or computer; left out");
    EXPECT_EQ(findings[3].problem, "skin must be a skin's name, such as classic; left out");
    EXPECT_EQ(findings[4].line, 9);
    EXPECT_EQ(findings[5].line, 10);
    // The length is judged before the name, for otherwise this line would be reported as an
    // unknown setting.
    EXPECT_EQ(findings[5].problem, "line too long; left out");
    EXPECT_TRUE(settings.music);
    EXPECT_FALSE(settings.effects);
    EXPECT_EQ(settings.players, 1);
    EXPECT_TRUE(settings.computerSeat[2]);
    EXPECT_TRUE(settings.skin.empty());
}

// A level is named; anything else leaves the seat at Perfect, naming the line.
TEST(Settings, ComputerLevelsAreReadByName) {
    const struct {
        const char* value;
        int level;  // -1: refused, the default kept
    } cases[] = {
        {"beginner", 0}, {"casual", 1}, {"strong", 2}, {"perfect", 3},
        {"Strong", -1},  {"2", -1},     {"", -1},      {"expert", -1},
    };
    // Names must match in case, so "Strong" is refused, and so is "2", although the level is held
    // as a number.
    for (const auto& c : cases) {
        std::vector<SettingsFinding> findings;
        const Settings settings =
            parsed(std::string("[game]\nseat2 = computer\nlevel2 = ") + c.value + "\n", findings);
        // The key level2 fills index 1. A refused value leaves 3 there, the number of "perfect".
        EXPECT_EQ(settings.computerLevel[1], c.level < 0 ? 3 : c.level) << c.value;
        ASSERT_EQ(findings.size(), c.level < 0 ? 1u : 0u) << c.value;
        // A level that was taken leaves no finding, so there is no findings[0] to look at.
        if (c.level >= 0) continue;
        EXPECT_EQ(findings[0].line, 3);
        EXPECT_EQ(findings[0].problem,
                  "level2 must be beginner, casual, strong or perfect; left out");
    }
}

// A skin name must read back as written: a ';' would come back as a comment
// and a control character not at all (found by the settings fuzzer: "skin =;x").
TEST(Settings, OnlyNamesThatReadBackAsWrittenAreSkins) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"my-skin_2.0", true}, {";", false},      {";x", false},         {"a;b", false},
                 {".hidden", false},    {"x\x01y", false}, {"caf\xc3\xa9", false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<SettingsFinding> findings;
        const Settings settings =
            parsed(std::string("[game]\nskin = ") + test.name + "\n", findings);
        EXPECT_EQ(settings.skin, test.taken ? test.name : "");
        EXPECT_EQ(findings.empty(), test.taken);
        std::vector<SettingsFinding> again;
        // The round trip is checked for refused names too: the skin is then empty and must be
        // written so that it reads back empty without a finding.
        EXPECT_EQ(parsed(formatSettings(settings), again), settings);
        EXPECT_TRUE(again.empty());
    }
}

TEST(Settings, LoadingNamesTheFileAndLineOfEachFault) {
    ScratchDir scratch;
    // The file is written by a relative name and loaded by its full path, so the test counts on
    // the ScratchDir being the working directory.
    writeFile("settings.ini", "[window]\nscale = big\n");
    testing::internal::CaptureStderr();
    const SettingsFile file = loadSettings(scratch.path() + "/settings.ini");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        scratch.path() + "/settings.ini:2: scale must be a whole number from 1 to 16; left out\n");
    EXPECT_TRUE(file.existed);
    EXPECT_EQ(file.settings.scale, 0);
    // GetCapturedStderr ended the first capture, so the second load needs its own.
    testing::internal::CaptureStderr();
    const SettingsFile missing = loadSettings(scratch.path() + "/none/settings.ini");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first start is no fault";
    EXPECT_FALSE(missing.existed);
    EXPECT_TRUE(missing.kept);
}

TEST(Settings, ASaveMakesTheDirectoryAndWritesOnlyWhatChanged) {
    ScratchDir scratch;
    // Neither config nor config/quintroll exists yet, so the save has to make two levels of
    // directory.
    SettingsFile file = loadSettings(scratch.path() + "/config/quintroll/settings.ini");
    file.settings.scale = 2;
    ASSERT_TRUE(saveSettings(file));
    struct stat info;
    ASSERT_EQ(stat("config/quintroll", &info), 0);
    // The mask drops the file type bits that st_mode carries. What remains gives access to the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(loadSettings(file.path).settings, file.settings);
    writeFile(file.path, "changed behind the game's back\n");
    // The settings are the same as at the last save, so the foreign text must stay. Whether to
    // write is thus decided by what the SettingsFile remembers, not by comparing with the disk.
    ASSERT_TRUE(saveSettings(file));
    EXPECT_EQ(readFile(file.path), "changed behind the game's back\n")
        << "nothing changed, nothing written";
    const auto entries = std::filesystem::directory_iterator("config/quintroll");
    EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "no temporary file is left";
}

// The game plays on: a save that fails says so once, and never again in the run.
TEST(Settings, AConfigDirectoryThatCannotBeWrittenIsReportedOnce) {
    ScratchDir scratch;
    // The two cases fail at different steps. "blocked" is a plain file, so no directory can be
    // made below it. "locked/quintroll" exists but has no write permission, so only writing the
    // file fails.
    writeFile("blocked", "a file where the directory should be\n");
    std::filesystem::create_directories("locked/quintroll");
    chmod("locked/quintroll", 0500);
    struct Case {
        std::string path;
        std::string said;
    } cases[] = {
        {"blocked/quintroll/settings.ini", "blocked: cannot be made (Not a directory)"},
        {"locked/quintroll/settings.ini",
         "locked/quintroll/settings.ini: cannot be written (Permission denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (geteuid() == 0 && c.path.starts_with("locked")) continue;  // root writes anywhere
        SettingsFile file = loadSettings(scratch.path() + "/" + c.path);
        testing::internal::CaptureStderr();
        file.settings.music = false;
        EXPECT_FALSE(saveSettings(file));
        // A second change gives the second save something to write; without it the save could be
        // skipped as unchanged and would prove nothing about repeated failures.
        file.settings.scale = 3;
        EXPECT_FALSE(saveSettings(file));
        // One message must cover both failed saves. The next case expects its own message in the
        // same process, so a single process-wide flag would not do for "once".
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "quintroll: " + scratch.path() + "/" + c.said +
                      "; the game plays on without remembering its settings\n");
    }
}

TEST(Settings, ARunThatNeverLoadedThemNeverSavesThem) {
    ScratchDir scratch;
    // This SettingsFile is made directly and not by loadSettings. Its save counts as a success
    // although it writes nothing, so callers need no special case for such a run.
    SettingsFile file;
    file.path = scratch.path() + "/settings.ini";
    file.settings.scale = 2;
    EXPECT_TRUE(saveSettings(file));
    EXPECT_FALSE(std::filesystem::exists(file.path));
}
