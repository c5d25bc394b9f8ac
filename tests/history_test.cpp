// The history database: games kept and read back with their figures, two copies writing at
// once, a damaged file moved aside, a full disk and a newer schema that lose nothing else.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "history/history.h"
#include "scores/highscores.h"
#include "support/support.h"

namespace {

// The first seat's figures balance whatever total and cost are given: starting expectation plus
// luck minus cost is the total. For 230 and 4.5 the luck is -36.87, and 271.37 - 36.87 - 4.5 =
// 230. The computer's seat balances too: 271.37 - 10 - 11.37 = 250.
HistoryGame gameOf(int total, const char* name = "AMY", double cost = 4.5) {
    HistoryGame game;
    game.finishedAt = 1700000000;
    game.replay = "quintroll-replay 1\n1 start\n";
    game.seats.push_back({name, false, Level::Perfect, total, 271.37, total - 271.37 + cost, cost});
    game.seats.push_back({"P2", true, Level::Casual, 250, 271.37, -10, 11.37});
    return game;
}

// A read problem is reported without stopping, so the caller's own comparison of the count still
// runs.
int gamesIn(const std::string& path) {
    std::vector<HistoryGame> games;
    const HistoryOutcome read = readHistory(path, games);
    EXPECT_EQ(read.problem, "");
    return int(games.size());
}

TEST(HistoryTest, GamesComeBackWithTheirSeatsAndFigures) {
    ScratchDir scratch;
    std::vector<HistoryGame> games;
    EXPECT_EQ(readHistory(historyFileName, games).problem, "") << "no database is no game";
    EXPECT_TRUE(games.empty());
    // Reading must not create the database; only adding a game may.
    EXPECT_FALSE(std::filesystem::exists(historyFileName));
    const HistoryOutcome first = addHistoryGame(historyFileName, gameOf(230));
    EXPECT_EQ(first.problem, "");
    EXPECT_EQ(addHistoryGame(historyFileName, gameOf(420, "BOB")).problem, "");
    EXPECT_EQ(addHistoryGame(historyFileName, gameOf(30)).problem, "");
    // The id from the first add finds the game, and seats count from 0. The third game's AMY must
    // keep her name.
    EXPECT_EQ(nameHistorySeat(historyFileName, first.id, 0, "ZED").problem, "");
    ASSERT_EQ(readHistory(historyFileName, games).problem, "");
    ASSERT_EQ(games.size(), 3u);
    // The three games share one finishing time, so the order expected here, the order of adding,
    // cannot come from the time alone.
    EXPECT_EQ(games[0].seats[0].name, "ZED");
    EXPECT_EQ(games[1].replay, "quintroll-replay 1\n1 start\n");
    EXPECT_EQ(games[1].seats[1].level, Level::Casual);
    EXPECT_TRUE(games[1].seats[1].computer);
    EXPECT_DOUBLE_EQ(games[2].seats[0].cost, 4.5);

    // With the first game renamed, 230 belongs to ZED and AMY has only her 30. Had the rename been
    // lost, there would be two names and AMY's best would be 230.
    const HistoryFigures figures = historyFigures(games);
    EXPECT_EQ(figures.games, 3);
    ASSERT_EQ(figures.names.size(), 3u) << "computer seats are left out";
    EXPECT_EQ(figures.names[0].name, "AMY");
    EXPECT_EQ(figures.names[0].best, 30);
    EXPECT_EQ(figures.names[1].name, "BOB");
    EXPECT_DOUBLE_EQ(figures.names[1].mean, 420);
    EXPECT_EQ(figures.histogram[230 / historyBinWidth], 1);
    EXPECT_EQ(figures.histogram[historyBins - 1], 1) << "420 lies in the last, open bin";
    // One total a game, the person's, in the order of adding; the computer's 250 does not appear.
    EXPECT_EQ(figures.recentTotals, (std::vector<int>{230, 420, 30}));
    const std::string text = historyFiguresText(figures);
    EXPECT_NE(text.find("Games played: 3"), std::string::npos) << text;
}

// Two copies of the game finishing games at the same moment, from an empty directory.
TEST(HistoryTest, TwoWritersAtOnceBothKeepTheirGames) {
    ScratchDir scratch;
    constexpr int perWriter = 25;
    // The pipe is the starting gate: each child blocks on reading one byte until the parent has
    // forked both.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t writers[2];
    for (pid_t& writer : writers) {
        writer = fork();
        if (writer == 0) {
            // The child gives up its writing end, so that if the parent goes away the read ends
            // with nothing instead of waiting for ever.
            close(go[1]);
            char start;
            if (read(go[0], &start, 1) != 1) _exit(3);
            for (int game = 0; game < perWriter; ++game)
                if (!addHistoryGame(historyFileName, gameOf(100 + game)).problem.empty()) _exit(1);
            _exit(0);
        }
    }
    close(go[0]);
    // One byte for each child.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    close(go[1]);
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(gamesIn(historyFileName), 2 * perWriter);
}

TEST(HistoryTest, ADamagedDatabaseIsMovedAsideAndANewOneBegun) {
    ScratchDir scratch;
    // No SQLite header, so the file cannot be opened as a database.
    const std::string junk(3000, 'x');
    writeFile(historyFileName, junk);
    const HistoryOutcome added = addHistoryGame(historyFileName, gameOf(200));
    EXPECT_EQ(added.problem, "");
    EXPECT_NE(added.notice.find("history.sqlite: damaged; kept as history.sqlite.damaged-"),
              std::string::npos)
        << added.notice;
    EXPECT_NE(added.notice.find("a new history begun"), std::string::npos) << added.notice;
    EXPECT_EQ(gamesIn(historyFileName), 1);
    int aside = 0;
    // The names are matched by their beginning because the ending is not fixed here. The file
    // moved aside must still hold the old bytes.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("history.sqlite.damaged-", 0) == 0) {
            ++aside;
            EXPECT_EQ(readFile(entry.path().string()), junk);
        }
    EXPECT_EQ(aside, 1);
}

// In a child whose files may not grow past a few bytes, as on a full disk: the high score
// still saves, the game's row alone is lost, and the database stays sound for the next game.
TEST(HistoryTest, AFullDiskLosesOnlyTheHistoryRow) {
    ScratchDir scratch;
    ASSERT_EQ(addHistoryGame(historyFileName, gameOf(150)).problem, "");
    const pid_t child = fork();
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which by default kills the process. Ignored, the
        // write fails with an ordinary error that the code can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};
        setrlimit(RLIMIT_FSIZE, &limit);
        HighScoreTable table;
        storeHighScore(300, "AMY", table);
        const HistoryOutcome added = addHistoryGame(historyFileName, gameOf(300));
        // An expectation failing in the child would not reach the parent's results, so the verdict
        // travels as the exit status. An id of 0 goes with a game not kept.
        _exit(added.problem.find("history.sqlite: the history cannot keep this game") == 0 &&
                      added.id == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(highScoreFile).rfind("AMY 300", 0), 0u);
    EXPECT_EQ(gamesIn(historyFileName), 1);
    // An empty notice shows that the failed write did not get the file taken for damaged and moved
    // aside.
    const HistoryOutcome later = addHistoryGame(historyFileName, gameOf(250));
    EXPECT_EQ(later.problem, "");
    EXPECT_EQ(later.notice, "");
    EXPECT_EQ(gamesIn(historyFileName), 2);
}

TEST(HistoryTest, ADirectoryThatCannotHoldItOrANewerSchemaIsLeftAlone) {
    ScratchDir scratch;
    // A plain file stands where the path needs a directory.
    writeFile("a-file", "");
    const HistoryOutcome blocked = addHistoryGame("a-file/history.sqlite", gameOf(100));
    EXPECT_EQ(
        blocked.problem.rfind("a-file/history.sqlite: the history cannot keep this game (", 0), 0u)
        << blocked.problem;

    ASSERT_EQ(addHistoryGame(historyFileName, gameOf(100)).problem, "");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(historyFileName, &db), SQLITE_OK);
    // SQLite keeps user_version for the application's own use; here 7 makes the schema look newer.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const HistoryOutcome newer = addHistoryGame(historyFileName, gameOf(120));
    EXPECT_NE(newer.problem.find("written by a newer version of the game"), std::string::npos)
        << newer.problem;
    // No notice: unlike a damaged file, a newer one is not moved aside.
    EXPECT_EQ(newer.notice, "");
}

}  // namespace
