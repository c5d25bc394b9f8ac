// The coach of the game on the screen: fed by the moves the game applies, it comes to the
// figures the replay's analysis gives for the same game, an undone write included.
#include <gtest/gtest.h>

#include "replay/replay.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/input.h"
#include "screens/replay_run.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

unsigned rollState = 7;
Move seededRoll(const TurnState& state) {
    Move move{.kind = MoveKind::Roll};
    for (int die = 0; die < diceCount; ++die) {
        rollState = rollState * 1103515245u + 12345u;
        move.faces[die] = state.held[die] ? state.dice[die] : int(rollState >> 16) % 6;
    }
    return move;
}

const StrategyTable& testTable() {
    waitForGameStrategy();
    return *gameStrategy();
}

class SessionCoachTest : public GameTest {
  protected:
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
    }
    void addToSkin() override { writeExtras(aidsText() + undoText()); }
    void TearDown() override {
        computerStepMilliseconds = 500;
        GameTest::TearDown();
    }
    void click(Point at) {
        pushClick(at.x + 2, at.y + 2);
        gameFrame(pass);
    }
    // A person's plain play: keeps the dice of the face it has most of, then writes the first
    // free row of its list.
    void holdMostCommonFace() {
        int count[faceCount] = {};
        for (int die : turn.dice)
            ++count[die];
        int face = 0;
        for (int f = 1; f < faceCount; ++f)
            if (count[f] > count[face]) face = f;
        for (int die = 0; die < diceCount; ++die)
            if (turn.dice[die] == face && !turn.held[die]) click(dieSlot(die));
    }
    void writeFirstFree(int skip = 0) {
        static const int order[] = {
            Chance,       Sixes,       Fives,     Fours,         Threes,        Twos,       Ones,
            ThreeOfAKind, FourOfAKind, FullHouse, SmallStraight, LargeStraight, FiveOfAKind};
        for (int row : order)
            if (!cards[turn.currentPlayer].rowFilled[row] && skip-- == 0) return claim(row);
    }
    void computerTurn() {
        for (int frame = 0; frame < 200 && computerToMove(); ++frame)
            gameFrame(pass);
    }
};

TEST_F(SessionCoachTest, MatchesTheAnalysisOfTheSameGame) {
    moveLog.recordPath = "game.replay";
    startUp(pass);
    pushClick(playersItem.x + 5, playersItem.y + 5);
    titleIteration(pass);
    ASSERT_EQ(turn.playerCount, 2);
    pushRelease(seats.x + seatStep + 5, seats.y + 5);
    titleIteration(pass);
    rollSource = seededRoll;
    computerStepMilliseconds = 0;
    testTable();
    startGame();
    for (int turnNumber = 0; !turn.gameOver && turnNumber < 40; ++turnNumber) {
        roll();
        holdMostCommonFace();
        roll();
        if (turnNumber == 3) {
            // A write taken back before the computer rolls, and another row written instead.
            computerStepMilliseconds = 1000000;
            writeFirstFree();
            ASSERT_TRUE(ui.undoable);
            click(undoButton);
            ASSERT_FALSE(ui.undoable);
            computerStepMilliseconds = 0;
            writeFirstFree(1);
        } else {
            writeFirstFree();
        }
        computerTurn();
    }
    ASSERT_TRUE(turn.gameOver);
    const Coach* live = sessionCoach(true);
    ASSERT_NE(live, nullptr);
    const int totals[2] = {cards[0].rowValue[GrandTotal], cards[1].rowValue[GrandTotal]};
    moveLog.recording.close();

    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("game.replay", replay, error)) << error;
    ReplayAnalysis analysis;
    ASSERT_TRUE(analyseReplay(replay, testTable(), "game.replay", analysis, error)) << error;
    ASSERT_EQ(analysis.games.size(), 1u);
    const Coach& analysed = analysis.games[0].coach;
    for (int seat = 0; seat < 2; ++seat) {
        const SeatAccount& a = live->seats[seat];
        const SeatAccount& b = analysed.seats[seat];
        EXPECT_NEAR(a.startExpectation, b.startExpectation, 1e-9) << seat;
        EXPECT_NEAR(a.luck, b.luck, 1e-9) << seat;
        EXPECT_NEAR(a.cost, b.cost, 1e-9) << seat;
        EXPECT_EQ(a.decisions, b.decisions) << seat;
        EXPECT_NEAR(a.startExpectation + a.luck - a.cost, totals[seat], 1e-6) << seat;
    }
    EXPECT_GT(live->seats[0].cost, 0);
    ASSERT_EQ(live->decisions.size(), analysed.decisions.size());
    for (std::size_t index = 0; index < analysed.decisions.size(); ++index)
        EXPECT_NEAR(live->decisions[index].cost, analysed.decisions[index].cost, 1e-9) << index;
}

TEST_F(SessionCoachTest, ANewGameStartsANewAccount) {
    testTable();
    startGame();
    roll();
    claim(Chance);
    ASSERT_NE(sessionCoach(), nullptr);
    EXPECT_EQ(sessionCoach()->decisions.size(), 1u);
    startUp(pass);
    EXPECT_TRUE(sessionCoach()->decisions.empty());
    EXPECT_FALSE(sessionCoach()->seats[0].started);
}

}  // namespace
