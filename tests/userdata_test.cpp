// The per-user data directory: where it lies, and the skin.txt written into it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/userdata.h"
#include "gfx/skin.h"
#include "strategy/strategy.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

namespace fs = std::filesystem;

// Checks where the data and cache directories lie for a given environment, how they are made, and
// how skin.txt is written and read back. The tests that touch files open a ScratchDir first;
// relative names such as "file" and paths built from scratch.path() then mean the same place. The
// function here lists everything below a directory, sorted because directory iteration has no
// fixed order, so one comparison shows both what is there and that nothing extra was left. The
// cache path is a global of the whole process, so the test that changes it has to put it back.
std::vector<std::string> treeOf(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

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
    // Both variables are set anew for each case, before the call that reads them. The empty
    // XDG_DATA_HOME must give the same answer as the unset one:
    // /home/alice/.local/share/quintroll, not /quintroll.
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(userDataDirectory(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST(UserDataDirectory, TheCacheFollowsXdgCacheHomeAndFallsBackToTheHome) {
    const struct {
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"/cache/alice", "/cache/alice/quintroll"},
        {std::nullopt, "/home/alice/.cache/quintroll"},
        {"relative/cache", "/home/alice/.cache/quintroll"},
    };
    ScopedEnv home("HOME", "/home/alice");
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(userCacheDirectory(), c.expected) << c.xdg.value_or("(unset)");
    }
}

// A directory that cannot be made is said in words, and nothing is made before the whole path
// is known to work.
TEST(UserDataDirectory, AnImpossiblePathIsNamedAndNothingIsMade) {
    ScratchDir scratch;
    writeFile("file", "a file\n");
    std::string deep = scratch.path();
    // Each added part is only five letters long, so the total length is the one thing wrong with
    // this path. The 300-letter name in the cases is the reverse: a short path with one part too
    // long.
    while (deep.size() < 6000)
        deep += "/level";
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {scratch.path() + "/file/quintroll",
         "cannot be made: " + scratch.path() + "/file is a file, not a directory"},
        {scratch.path() + "/file", "cannot be made: " + scratch.path() + "/file is a file"},
        {deep + "/quintroll", "is longer than the"},
        {scratch.path() + "/" + std::string(300, 'n') + "/quintroll", "has a part longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 200));
        const std::string problem = makeUserDirectory(c.path);
        // A backward search from position 0 can match only at 0, so this tests that the message
        // starts with the path and a space.
        EXPECT_EQ(problem.rfind(c.path + " ", 0), 0u) << problem.substr(0, 300);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem.substr(0, 300);
        // Checked after each case, so a half-made chain such as the first few /level directories
        // would show up here.
        EXPECT_EQ(treeOf("."), std::vector<std::string>{"./file"});
    }
    // An empty string means success. Neither a nor a/b exists yet, so the parents have to be made
    // as well.
    EXPECT_EQ(makeUserDirectory(scratch.path() + "/a/b/quintroll"), "");
    struct stat info;
    ASSERT_EQ(stat("a/b/quintroll", &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner alone may enter.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Copies of the game started at the same moment, each making the directories and writing its
// skin.txt (as eight --skin runs at once do): every one succeeds.
TEST(UserDataDirectory, CopiesStartedAtOnceAllMakeTheirDirectoryAndSkinTxt) {
    ScratchDir scratch;
    for (int round = 0; round < 2; ++round) {
        // A new path for each round, so the copies race to make the parents too and not just the
        // file.
        const std::string directory =
            scratch.path() + "/round" + std::to_string(round) + "/share/quintroll";
        // The pipe is a starting gate. Nothing is ever written to it; the children block in read
        // until the last write end is closed.
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> copies;
        for (int copy = 0; copy < 8; ++copy) {
            const pid_t pid = fork();
            if (pid == 0) {
                // A child inherits the write end as well. If it kept its copy open, no read would
                // ever see the end of the pipe and the test would hang.
                close(start[1]);
                char go;
                // End of file gives 0, the signal to go. The exit codes tell the failures apart: 1
                // for the directory, 2 for skin.txt, 3 for the gate.
                if (read(start[0], &go, 1) != 0) _exit(3);
                if (!makeUserDirectory(directory).empty()) _exit(1);
                for (int write = 0; write < 10; ++write)
                    if (!writeSkinTxt(directory + "/skin.txt", {"skins/classic", "music.ogg"})
                             .empty())
                        _exit(2);
                // _exit skips destructors and exit handlers, so a child neither runs the clean-up
                // of objects it shares with the parent, such as scratch, nor carries on with the
                // test.
                _exit(0);
            }
            copies.push_back(pid);
        }
        close(start[0]);
        close(start[1]);  // all go at once
        for (const pid_t pid : copies) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // The exit status means something only after a normal exit, so WIFEXITED is asked
            // first; a child killed by a signal fails too.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": status " << status;
        }
        EXPECT_EQ(readFile(directory + "/skin.txt"), "skins/classic\nmusic.ogg\n");
        // Eighty overlapping writes a round must leave one whole file and no temporary ones beside
        // it.
        EXPECT_EQ(treeOf(directory), std::vector<std::string>{directory + "/skin.txt"});
    }
}

// The installed game's cache lives in the cache directory; what 1.0.0 left beside the scores
// moves there once, and a link or a leftover in its place is removed, not followed.
TEST(UserDataDirectory, TheStrategyCacheMovesOutOfTheDataDirectory) {
    ScratchDir scratch;
    // Kept for the last line of the test. The checks in between are EXPECTs, which carry on after
    // a failure; a failing ASSERT would return early and leave the changed path to later tests.
    const std::string saved = strategyCachePath;
    ScopedEnv xdg("XDG_CACHE_HOME", scratch.path() + "/cache");
    fs::create_directory("data");
    writeFile("data/strategy.cache", "the table");
    writeFile("data/strategy.cache.lock", "");
    writeFile("data/strategy.cache.tmp", "half a table");
    writeFile("data/highscore.dat", "Ann 1\n");
    useCacheDirectory();
    EXPECT_EQ(strategyCachePath, scratch.path() + "/cache/quintroll/strategy.cache");
    moveOldStrategyCache("data");
    EXPECT_EQ(readFile(strategyCachePath), "the table");
    // The lock and the half-written table are gone as well, while the scores stay.
    EXPECT_EQ(treeOf("data"), std::vector<std::string>{"data/highscore.dat"});

    writeFile("victim", "the player's");
    // The link's target holds other text than the table, so following it would show: either victim
    // changes or the cache reads "the player's".
    fs::create_symlink(scratch.path() + "/victim", "data/strategy.cache");
    moveOldStrategyCache("data");
    EXPECT_EQ(treeOf("data"), std::vector<std::string>{"data/highscore.dat"});
    EXPECT_EQ(readFile("victim"), "the player's");
    EXPECT_EQ(readFile(strategyCachePath), "the table");

    // No cache directory: a line says so, and the table is kept in memory only.
    writeFile("file", "");
    // The variable now names a regular file, so no quintroll directory can be made below it.
    ScopedEnv broken("XDG_CACHE_HOME", scratch.path() + "/file");
    testing::internal::CaptureStderr();
    useCacheDirectory();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(strategyCachePath, "");
    EXPECT_NE(errors.find("is a file, not a directory"), std::string::npos) << errors;
    strategyCachePath = saved;
}

TEST(UserDataDirectory, TheBuildTreeIsNotAnInstalledGame) {
    // An empty string is the answer for "not installed".
    EXPECT_EQ(installedDataDirectory(), "");
    EXPECT_EQ(installedSkin("classic").directory, "");
}

TEST(WriteSkinTxt, WritesWhatTheSkinLoaderReadsBack) {
    ScratchDir scratch;
    const std::string skinDir = sourceDir() + "/skins/classic";
    // The directory and the music file are absolute paths, so they can be found from the scratch
    // directory.
    ASSERT_EQ(writeSkinTxt("skin.txt", {skinDir, skinDir + "/music.ogg"}), "");
    testskin::loadSkinAsAStartUpDoes();
    EXPECT_STREQ(skin.directory, skinDir.c_str());
    EXPECT_EQ(std::string(skin.musicFile), skinDir + "/music.ogg");
    EXPECT_NE(skin.fontRed + skin.fontGreen + skin.fontBlue, 0);
}

TEST(WriteSkinTxt, RefusesNamesSkinTxtCannotCarryAndLeavesTheOldFile) {
    ScratchDir scratch;
    // Names of exactly the greatest length must still be accepted; the refused cases below add a
    // single letter to each.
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
        // The old file must survive each refusal byte for byte, so a bad choice has to be caught
        // before skin.txt is replaced.
        EXPECT_EQ(readFile("skin.txt"), kept);
    }
    EXPECT_EQ(treeOf("."), std::vector<std::string>{"./skin.txt"});
}

TEST(EnterDataDirectory, StaysInAWorkingDirectoryWithSkinTxtAndOtherwiseSaysBuildTree) {
    ScratchDir scratch;
    EXPECT_EQ(enterDataDirectory(), DataPlace::NoSkin);
    writeFile("skin.txt", "skins/classic\nskins/classic/music.ogg\n");
    EXPECT_EQ(enterDataDirectory(), DataPlace::WorkingDirectory);
    // Reading by the relative name shows two things: the working directory has not changed, and
    // the file was not rewritten.
    EXPECT_EQ(readFile("skin.txt"), "skins/classic\nskins/classic/music.ogg\n");
}
