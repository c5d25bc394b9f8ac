// Finished games kept in the history by the game screens: a fixture game played through the
// frames is kept with its seats, totals, the coach's figures and a replay that plays it again;
// a history that cannot be written loses that row alone and says so once; a replay keeps
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "history/history.h"
#include "replay/replay.h"
#include "scores/highscores.h"
#include "screens/replay_run.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;
namespace fs = std::filesystem;

// Thirteen turns of one roll each, every row written once.
struct Turn {
    int faces[diceCount];
    int row;
};
const Turn fixtureGame[] = {
    {{1, 1, 1, 2, 3}, Ones},          {{2, 2, 2, 5, 6}, Twos},
    {{3, 3, 3, 3, 1}, Threes},        {{4, 4, 4, 1, 2}, Fours},
    {{5, 5, 5, 5, 2}, Fives},         {{6, 6, 6, 1, 1}, Sixes},
    {{4, 4, 4, 6, 6}, ThreeOfAKind},  {{2, 2, 2, 2, 6}, FourOfAKind},
    {{1, 2, 3, 4, 6}, SmallStraight}, {{2, 3, 4, 5, 6}, LargeStraight},
    {{3, 3, 5, 5, 5}, FullHouse},     {{6, 6, 6, 6, 6}, FiveOfAKind},
    {{6, 5, 4, 6, 5}, Chance},
};

class HistoryKeepTest : public GameTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + aidsText()); }
    void SetUp() override {
        GameTest::SetUp();
        runHistory = {scratch.path() + "/data/quintroll/" + historyFileName, true};
    }
    void TearDown() override {
        runHistory = HistoryPlace{};
        GameTest::TearDown();
    }

    void playFixtureGame() {
        startGame();
        for (const Turn& t : fixtureGame) {
            rollsShow(t.faces[0], t.faces[1], t.faces[2], t.faces[3], t.faces[4]);
            roll();
            claim(t.row);
        }
        ASSERT_TRUE(turn.gameOver);
        ASSERT_TRUE(ui.nameEntryActive) << "an empty table takes any total";
    }
    FrameOutcome typeName(const char* name) {
        for (const char* c = name; *c; ++c)
            pushKey(SDLKey(std::tolower(*c)), KMOD_NONE, Uint16(*c));
        pushKey(SDLK_RETURN);
        return gameFrame(pass);
    }
    static std::vector<HistoryGame> kept() {
        std::vector<HistoryGame> games;
        EXPECT_EQ(readHistory(runHistory.path, games).problem, "");
        return games;
    }
};

TEST_F(HistoryKeepTest, AFinishedGameIsKeptWithItsSeatsFiguresAndAReplayThatPlaysIt) {
    playFixtureGame();
    const int total = cards[0].rowValue[GrandTotal];
    std::vector<HistoryGame> games = kept();
    ASSERT_EQ(games.size(), 1u);
    ASSERT_EQ(games[0].seats.size(), 1u);
    const HistorySeat& seat = games[0].seats[0];
    EXPECT_EQ(seat.name, "P1");
    EXPECT_FALSE(seat.computer);
    EXPECT_EQ(seat.total, total);
    EXPECT_GT(seat.startExpectation, 200);
    EXPECT_NEAR(seat.startExpectation + seat.luck - seat.cost, total, 1e-6);
    EXPECT_NEAR(games[0].finishedAt, double(std::time(nullptr)), 60);

    writeFile("kept.replay", games[0].replay);
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("kept.replay", replay, error)) << error;
    ReplayAnalysis analysis;
    waitForGameStrategy();
    ASSERT_TRUE(analyseReplay(replay, *gameStrategy(), "kept.replay", analysis, error)) << error;
    ASSERT_EQ(analysis.games.size(), 1u);
    EXPECT_TRUE(analysis.games[0].finished);
    EXPECT_EQ(analysis.games[0].totals[0], total);
    EXPECT_NEAR(analysis.games[0].coach.seats[0].cost, seat.cost, 1e-9);

    EXPECT_EQ(typeName("Ada"), FrameOutcome::BackToTitle);
    games = kept();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].seats[0].name, "Ada") << "the name typed goes to the seat's row";
}

// The seats, the computer's levels and the player count come from the title: the replay
// steps there from the defaults every replay starts from.
TEST_F(HistoryKeepTest, TheReplayStartsFromTheTitlesChoices) {
    turn.playerCount = 3;
    turn.computerSeat[1] = true;
    turn.computerLevel[1] = Level::Casual;
    startGame();
    EXPECT_EQ(moveLog.game,
              std::string(replayHeader) +
                  "\n1 players +1\n1 players +1\n1 seat 2\n1 level 2 +1\n1 level 2 +1\n1 start\n");
}

// The game goes on to its name entry, and the table is stored and saved as always.
TEST_F(HistoryKeepTest, AHistoryThatCannotBeWrittenLosesOnlyItsRowAndSaysSoOnce) {
    const struct {
        const char* what;
        void (*arrange)();
    } cases[] = {
        {"a file where its directory should be",
         [] {
             writeFile("file", "");
             runHistory.path = fs::absolute("file/quintroll/history.sqlite").string();
         }},
        {"a directory where the database should be",
         [] {
             fs::create_directories("data/history.sqlite");
             runHistory.path = fs::absolute("data/history.sqlite").string();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(highScoreFile);
        highScores = HighScoreTable{};
        pass.message.clear();
        c.arrange();
        testing::internal::CaptureStderr();
        playFixtureGame();
        for (int frame = 0; frame < 3; ++frame)
            gameFrame(pass);
        EXPECT_EQ(pass.message, gameNotKeptLine);
        EXPECT_EQ(typeName("Ada"), FrameOutcome::BackToTitle);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("cannot"), std::string::npos) << said;
        EXPECT_STREQ(highScores.places[0].name, "Ada");
        EXPECT_NE(readFile(highScoreFile).find("Ada"), std::string::npos) << "the table is saved";
        startUp(pass);
    }
}

// The fixture game played again from its own replay: the same game, and no row for it.
TEST_F(HistoryKeepTest, AReplayBeingPlayedKeepsNothing) {
    runHistory.keep = false;
    playFixtureGame();
    const GameState played = game;
    writeFile("game.replay", moveLog.game);
    shutDown(pass);
    resetGlobals();
    writeSkin();
    addToSkin();
    runHistory.keep = true;
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("game.replay", replay, error)) << error;
    moveLog.replay = replay;
    moveLog.replayPath = "game.replay";
    moveLog.replaying = true;
    moveLog.fast = true;
    Pass replayPass;
    startUp(replayPass);
    for (int frame = 0; replayPass.titleActive && frame < 10; ++frame)
        titleIteration(replayPass);
    for (int frame = 0; !turn.gameOver && frame < 10000; ++frame)
        gameFrame(replayPass);
    EXPECT_TRUE(game == played);
    EXPECT_FALSE(fs::exists(runHistory.path));
    shutDown(replayPass);
}

}  // namespace
