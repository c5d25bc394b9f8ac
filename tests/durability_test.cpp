// A save of the high-score table killed at any moment leaves highscore.dat a
// whole table: the one before the save or the one being saved, never a part.
// Two copies of the game storing at once, killed or not, lose no entry.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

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
        leftovers += entry.path().filename() != highScoreFile &&
                     entry.path().filename() != std::string(highScoreFile) + ".lock";
    EXPECT_EQ(leftovers, 0);
    // How the kills fell, for the record: both counts above 0 show that they
    // landed in the middle of saving.
    RecordProperty("kills_leaving_the_old_table", oldSeen);
    RecordProperty("kills_leaving_the_new_table", freshSeen);
}

// --- Two copies of the game at once -----------------------------------------

// What a copy reports once a store of its has landed in the file.
struct Reported {
    int score;
    char name[28];
};

// A copy of the game that read the table when it entered the title and then
// stores entries of rising scores, one after the other, until it is done or
// killed. Each entry that was saved is reported on the pipe; the status is
// the number of stores that failed.
pid_t startStoring(int copy, int round, int stores, int reports) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    HighScoreTable table;
    loadHighScores(table);
    int failed = 0;
    for (int i = 0; i < stores; ++i) {
        Reported entry{round * 100000 + 2 * i + copy, {}};
        std::snprintf(entry.name, sizeof entry.name, "r%dc%dn%d", round, copy, i);
        storeHighScore(entry.score, entry.name, table);
        if (!table.unsaved.empty()) {
            ++failed;
            continue;
        }
        if (reports >= 0 && write(reports, &entry, sizeof entry) != ssize_t(sizeof entry))
            _exit(100);
    }
    _exit(failed);
}

bool holds(const HighScoreTable& table, const Reported& entry) {
    for (const HighScoreEntry& place : table.places)
        if (place.score == entry.score && std::strcmp(place.name, entry.name) == 0) return true;
    return false;
}

// Ten better entries are the only way an entry leaves the table.
bool pushedOut(const HighScoreTable& table, const Reported& entry) {
    for (const HighScoreEntry& place : table.places)
        if (place.name[0] == '\0' || place.score <= entry.score) return false;
    return true;
}

// Every save took the lock, read what the other copy wrote, and kept its
// temporary file from the other's clean-up: both copies end with no failed
// store, and the table is the ten best of all.
TEST(Durability, TwoCopiesStoringAtOnceLoseNoEntry) {
    ScratchDir scratch;
    constexpr int stores = 150;
    const pid_t copies[2] = {startStoring(0, 0, stores, -1), startStoring(1, 0, stores, -1)};
    for (const pid_t copy : copies) {
        ASSERT_GT(copy, 0);
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "stores that failed";
    }
    HighScoreTable found;
    loadHighScores(found);
    for (int place = 0; place < highScorePlaces; ++place) {
        const int score = 2 * stores - 1 - place;
        char name[28];
        std::snprintf(name, sizeof name, "r0c%dn%d", score % 2, score / 2);
        EXPECT_EQ(found.places[place].score, score) << "place " << place;
        EXPECT_STREQ(found.places[place].name, name) << "place " << place;
    }
}

TEST(Durability, TwoCopiesKilledWhileStoringLoseNoEntryReportedSaved) {
    ScratchDir scratch;
    int reports[2];
    ASSERT_EQ(pipe2(reports, O_NONBLOCK), 0);
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> moment(0, 30000);
    std::vector<Reported> saved;
    constexpr int rounds = 60;
    for (int round = 1; round <= rounds; ++round) {
        const pid_t copies[2] = {startStoring(0, round, 1000000, reports[1]),
                                 startStoring(1, round, 1000000, reports[1])};
        usleep(useconds_t(moment(random)));
        for (const pid_t copy : copies) {
            ASSERT_GT(copy, 0);
            ::kill(copy, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(copy, &status, 0), copy);
            ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": stores failed";
        }
        for (Reported entry; read(reports[0], &entry, sizeof entry) == ssize_t(sizeof entry);)
            saved.push_back(entry);

        HighScoreTable found;
        loadHighScores(found);
        for (const Reported& entry : saved) {
            ASSERT_TRUE(holds(found, entry) || pushedOut(found, entry))
                << "round " << round << ": " << entry.name << " " << entry.score
                << " was saved and is gone; highscore.dat holds\n"
                << readFile(highScoreFile);
        }
    }
    close(reports[0]);
    close(reports[1]);
    RecordProperty("entries_reported_saved", int(saved.size()));
}

}  // namespace
