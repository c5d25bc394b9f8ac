// The per-user data directory: where it lies, and the skin.txt written into it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "app/userdata.h"
#include "gfx/skin.h"
#include "support/support.h"

TEST(UserDataDirectory, FollowsXdgDataHomeAndFallsBackToTheHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/data/alice", "/home/alice", "/data/alice/quintroll"},
        {std::nullopt, "/home/alice", "/home/alice/.local/share/quintroll"},
        {"", "/home/alice", "/home/alice/.local/share/quintroll"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {"relative/data", "/home/alice", "/home/alice/.local/share/quintroll"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userDataDirectory(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(UserDataDirectory, TheBuildTreeIsNotAnInstalledGame) {
    EXPECT_EQ(installedDataDirectory(), "");
    EXPECT_EQ(installedSkin("classic").directory, "");
}

TEST(WriteSkinTxt, WritesWhatTheSkinLoaderReadsBack) {
    ScratchDir scratch;
    const std::string skinDir = sourceDir() + "/skins/classic";
    ASSERT_EQ(writeSkinTxt("skin.txt", {skinDir, skinDir + "/music.ogg"}), "");
    Skin loaded;
    SkinLayout loadedLayout{};
    loadSkin(loaded, loadedLayout);
    EXPECT_STREQ(loaded.directory, skinDir.c_str());
    EXPECT_EQ(std::string(loaded.musicFile), skinDir + "/music.ogg");
    EXPECT_NE(loaded.fontRed + loaded.fontGreen + loaded.fontBlue, 0);
}

TEST(WriteSkinTxt, RefusesNamesSkinTxtCannotCarryAndLeavesTheOldFile) {
    ScratchDir scratch;
    const std::string longest(maxSkinDirectoryLength, 'd');
    const std::string longestMusic(maxMusicFileLength, 'm');
    ASSERT_EQ(writeSkinTxt("skin.txt", {longest, longestMusic}), "");
    const std::string kept = readFile("skin.txt");
    const SkinTxt refused[] = {
        {longest + "d", "m.ogg"},
        {"skins/classic", longestMusic + "m"},
        {"/home/a b/skins/classic", "m.ogg"},
        {"skins/classic", "music\tfile.ogg"},
        {"", "m.ogg"},
        {"skins/classic", ""},
    };
    for (const SkinTxt& choice : refused) {
        const std::string problem = writeSkinTxt("skin.txt", choice);
        EXPECT_EQ(problem.rfind("skin.txt: ", 0), 0u) << choice.directory << " " << choice.music;
        EXPECT_EQ(readFile("skin.txt"), kept);
    }
    struct stat info;
    EXPECT_NE(stat("skin.txt.tmp", &info), 0);
}

TEST(EnterDataDirectory, StaysInAWorkingDirectoryWithSkinTxtAndOtherwiseSaysBuildTree) {
    ScratchDir scratch;
    EXPECT_EQ(enterDataDirectory(), DataPlace::NoSkin);
    writeFile("skin.txt", "skins/classic\nskins/classic/music.ogg\n");
    EXPECT_EQ(enterDataDirectory(), DataPlace::WorkingDirectory);
    EXPECT_EQ(readFile("skin.txt"), "skins/classic\nskins/classic/music.ogg\n");
}
