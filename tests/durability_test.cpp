// A save of the high-score table killed at any moment leaves highscore.dat a
// whole table: the one before the save or the one being saved, never a part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "scores/highscores.h"
#include "support/support.h"

namespace {

HighScoreTable tableOf(const char* prefix, int base) {
    HighScoreTable table;
    for (int place = 0; place < highScorePlaces; ++place) {
        std::snprintf(table.places[place].name, sizeof table.places[place].name, "%s%d", prefix,
                      place);
        table.places[place].score = base - 7 * place;
    }
    return table;
}

bool sameTable(const HighScoreTable& a, const HighScoreTable& b) {
    for (int place = 0; place < highScorePlaces; ++place) {
        if (std::strcmp(a.places[place].name, b.places[place].name) != 0 ||
            a.places[place].score != b.places[place].score)
            return false;
    }
    return true;
}

// A child that saves the two tables in turn, again and again, until killed.
pid_t startSaving(const HighScoreTable& first, const HighScoreTable& second) {
    const pid_t pid = fork();
    if (pid == 0) {
        for (;;) {
            saveHighScores(first);
            saveHighScores(second);
        }
    }
    return pid;
}

TEST(Durability, ASaveKilledAtAnyMomentLeavesTheOldTableOrTheNew) {
    ScratchDir scratch;
    const HighScoreTable old = tableOf("Old", 400);
    const HighScoreTable fresh = tableOf("New", 300);
    saveHighScores(old);

    std::mt19937 random(20240611);
    // Spread over a few saves: each one writes, flushes to the disk and renames.
    std::uniform_int_distribution<int> moment(0, 20000);
    constexpr int kills = 200;
    int oldSeen = 0, freshSeen = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        const pid_t saver = startSaving(old, fresh);
        ASSERT_GT(saver, 0);
        usleep(useconds_t(moment(random)));
        ::kill(saver, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill;

        HighScoreTable found;  // fresh: a part of a table would show as empty places
        loadHighScores(found);
        const bool isOld = sameTable(found, old);
        const bool isFresh = sameTable(found, fresh);
        ASSERT_TRUE(isOld || isFresh) << "kill " << kill << ": highscore.dat holds\n"
                                      << readFile(highScoreFile);
        oldSeen += isOld;
        freshSeen += isFresh;
    }
    // The temporary files of killed saves go with the next save that lands.
    saveHighScores(fresh);
    int leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        leftovers += entry.path().filename() != highScoreFile;
    EXPECT_EQ(leftovers, 0);
    // How the kills fell, for the record: both counts above 0 show that they
    // landed in the middle of saving.
    RecordProperty("kills_leaving_the_old_table", oldSeen);
    RecordProperty("kills_leaving_the_new_table", freshSeen);
}

}  // namespace
