// A replay analysed: the games it holds played again through the rules, every decision coached,
// the same figures every time, and a replay that does not fit the game named by its line.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "replay/replay.h"
#include "strategy/coach.h"
#include "support/support.h"

namespace {

// The static is filled on the first call, so the first test to ask pays for the read or the solve
// and the rest of the run shares one table. The cache name is the one the coach tests use, so a
// table saved by either serves both.
const StrategyTable& gameTable() {
    static const StrategyTable table =
        cachedStrategy(QUINTROLL_BUILD_DIR "/strategy-test.cache", gameRules);
    return table;
}

// A replay of one card played by a level, as the game records it: START, then every move.
std::string playedReplay(Level level, unsigned seed, int& total) {
    std::string text = std::string(replayHeader) + "\n10 start\n";
    // Frames go up by one a move from 11, just after the start at 10, which leaves room for a
    // caller to add a later line such as 900 leave.
    long frame = 11;
    std::mt19937_64 rng(seed);
    // No seed goes into the text: a replay can give the same game only because each roll's line
    // carries its dice.
    total = playAlone(gameTable(), level, rng, [&](const GameState&, const Move& move) {
        text += std::to_string(frame++) + " " + moveText(move) + "\n";
    });
    return text;
}

// Expects the caller to have made its ScratchDir, since run.replay is written by a relative name
// and a second call overwrites it. The checks are EXPECT because gtest's ASSERT returns without a
// value, which a function returning an analysis cannot do.
ReplayAnalysis analysed(const std::string& text) {
    writeFile("run.replay", text);
    ReplayFile replay;
    std::string error;
    EXPECT_TRUE(readReplay("run.replay", replay, error)) << error;
    ReplayAnalysis analysis;
    EXPECT_TRUE(analyseReplay(replay, gameTable(), "run.replay", analysis, error)) << error;
    return analysis;
}

TEST(AnalysisTest, AReplayedGameGivesItsTotalAndTheSameFiguresTwice) {
    ScratchDir scratch;
    int total = 0;
    const std::string text = playedReplay(Level::Beginner, 3, total) + "900 leave\n";
    const ReplayAnalysis first = analysed(text);
    ASSERT_EQ(first.games.size(), 1u);
    const AnalysedGame& game = first.games[0];
    EXPECT_TRUE(game.finished);
    EXPECT_EQ(game.totals[0], total);
    const SeatAccount& account = game.coach.seats[0];
    // Luck and cost must explain every point: a start of 250 with luck of 10 and a cost of 30 has
    // to end at 230. The tolerance covers rounding over a game's many additions.
    EXPECT_NEAR(account.startExpectation + account.luck - account.cost, total, 1e-9);

    const ReplayAnalysis second = analysed(text);
    EXPECT_EQ(analysisText(first), analysisText(second));
    EXPECT_EQ(analysisJson(first), analysisJson(second));
    const std::string report = analysisText(first);
    EXPECT_NE(report.find("Game 1: 1 player, finished"), std::string::npos) << report;
    EXPECT_NE(report.find("P1: total " + std::to_string(total)), std::string::npos) << report;
    EXPECT_NE(report.find("costliest: turn"), std::string::npos) << report;
    // rfind from position 0 can match only at the very start, so this checks how the JSON begins.
    EXPECT_EQ(analysisJson(first).rfind("{\"games\":[{\"players\":1,\"finished\":true,", 0), 0u);
}

// Two players, the second a computer set to Beginner on the title; the game is quit half way
// and a second game started alone.
TEST(AnalysisTest, SeatsLevelsAndEveryGameOfTheRun) {
    ScratchDir scratch;
    // Three steps of -1 take a computer seat from Perfect, the last of the four levels, down to
    // Beginner.
    const std::string text = std::string(replayHeader) +
                             "\n1 players +1\n2 seat 2\n3 level 2 -1\n3 level 2 -1\n"
                             "4 level 2 -1\n5 start\n6 roll 6 6 6 2 1\n7 write Sixes\n"
                             "8 roll 1 2 3 4 5\n9 write LargeStraight\n10 quit\n"
                             "11 seat 2\n12 players -1\n13 start\n14 roll 1 1 1 1 1\n";
    const ReplayAnalysis analysis = analysed(text);
    ASSERT_EQ(analysis.games.size(), 2u);
    const AnalysedGame& first = analysis.games[0];
    EXPECT_EQ(first.playerCount, 2);
    EXPECT_FALSE(first.finished);
    EXPECT_TRUE(first.computerSeat[1]);
    EXPECT_EQ(first.computerLevel[1], Level::Beginner);
    // Three sixes make 18 for the first player, and 1 2 3 4 5 makes 40 for the second.
    EXPECT_EQ(first.totals[0], 18);
    EXPECT_EQ(first.totals[1], 40);
    EXPECT_EQ(analysis.games[1].playerCount, 1);
    const std::string report = analysisText(analysis);
    EXPECT_NE(report.find("P2 (CPU, Beginner): written before leaving 40"), std::string::npos) << report;
    EXPECT_EQ(report.find("P2 (CPU, Beginner)'s decisions"), std::string::npos)
        << "only people's decisions are listed";
    EXPECT_NE(report.find("write 18 in Sixes"), std::string::npos) << report;
}

TEST(AnalysisTest, AMoveTheGameRefusesNamesItsLine) {
    ScratchDir scratch;
    writeFile("run.replay", std::string(replayHeader) +
                                "\n1 start\n2 roll 6 6 6 2 1\n3 write Sixes\n4 roll 6 6 6 2 1\n"
                                "5 write Sixes\n");
    ReplayFile replay;
    std::string error;
    // Reading succeeds, as every line is well formed; the refusal comes only when the moves are
    // played.
    ASSERT_TRUE(readReplay("run.replay", replay, error));
    ReplayAnalysis analysis;
    EXPECT_FALSE(analyseReplay(replay, gameTable(), "run.replay", analysis, error));
    EXPECT_EQ(error, "run.replay:6: 'write Sixes' cannot be played; the replay does not match");
}

}  // namespace
