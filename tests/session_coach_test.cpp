// The coach of the game on the screen: fed by the moves the game applies, it comes to the
// figures the replay's analysis gives for the same game, an undone write included.
#include <gtest/gtest.h>

#include <cstdio>

#include "replay/replay.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/coaching.h"
#include "screens/input.h"
#include "screens/replay_run.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// The state runs on from roll to roll and from test to test in one process. The tests that use it
// compare two accounts of the same game, so they do not depend on particular dice.
unsigned rollState = 7;
Move seededRoll(const TurnState& state) {
    Move move{.kind = MoveKind::Roll};
    for (int die = 0; die < diceCount; ++die) {
        // Advances for a held die too, so each roll takes five steps whatever is held. The face
        // comes from the upper bits, because the low bits of such a generator repeat after short
        // periods.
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
        // Set ahead of the base class's set-up, so that whatever it starts already finds this
        // path.
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
    }
    void addToSkin() override { writeExtras(aidsText() + undoText() + "HelpPage: 10 20 30\n"); }
    void TearDown() override {
        // The tests change this global delay; it is put back so that a later test does not inherit
        // 0.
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
        // The strict comparison leaves a tie to the lower face: with 2 2 5 5 1 the twos are kept.
        for (int f = 1; f < faceCount; ++f)
            if (count[f] > count[face]) face = f;
        for (int die = 0; die < diceCount; ++die)
            if (turn.dice[die] == face && !turn.held[die]) click(dieSlot(die));
    }
    void writeFirstFree(int skip = 0) {
        static const int order[] = {
            Chance,       Sixes,       Fives,     Fours,         Threes,        Twos,       Ones,
            ThreeOfAKind, FourOfAKind, FullHouse, SmallStraight, LargeStraight, FiveOfAKind};
        // The short circuit counts skip down on free rows only, so a skip of 1 passes over the
        // first free row and claims the second. After an undo that first row is the one just taken
        // back, so the second write differs from it.
        for (int row : order)
            if (!cards[turn.currentPlayer].rowFilled[row] && skip-- == 0) return claim(row);
    }
    void computerTurn() {
        // The frame limit ends the loop if the computer does not finish its turn, so the test can
        // fail on its checks instead of hanging.
        for (int frame = 0; frame < 200 && computerToMove(); ++frame)
            gameFrame(pass);
    }
    // The recording of the run so far, analysed as --analyse analyses it.
    static ReplayAnalysis analysedRecording() {
        // Closed before reading so that the file is complete; call this once the game is over.
        moveLog.recording.close();
        ReplayFile replay;
        ReplayAnalysis analysis;
        std::string error;
        EXPECT_TRUE(readReplay("game.replay", replay, error)) << error;
        EXPECT_TRUE(analyseReplay(replay, testTable(), "game.replay", analysis, error)) << error;
        return analysis;
    }
    // A whole game of plain play, the computer's turns between; at undoTurn a write is taken
    // back before the computer rolls, and another row written instead.
    void playPlainly(int undoTurn = -1) {
        // The limit of 40 keeps a game that does not end from looping forever. The count covers
        // the person's turns from 0, so an undoTurn of 3 is the fourth, and the default of -1
        // matches none.
        for (int turnNumber = 0; !turn.gameOver && turnNumber < 40; ++turnNumber) {
            roll();
            holdMostCommonFace();
            roll();
            if (turnNumber == undoTurn) {
                // A huge delay holds the computer back during the frame that handles the undo
                // click; with a delay of 0 it could move before the write is taken back. The delay
                // returns to 0 before the second write.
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
    playPlainly(3);
    // A fatal assertion inside the helper leaves just the helper, so the test has to stop here
    // itself.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(turn.gameOver);
    const Coach* live = sessionCoach(true);
    ASSERT_NE(live, nullptr);
    const int totals[2] = {cards[0].rowValue[GrandTotal], cards[1].rowValue[GrandTotal]};
    const ReplayAnalysis analysis = analysedRecording();
    ASSERT_EQ(analysis.games.size(), 1u);
    const Coach& analysed = analysis.games[0].coach;
    for (int seat = 0; seat < 2; ++seat) {
        const SeatAccount& a = live->seats[seat];
        const SeatAccount& b = analysed.seats[seat];
        EXPECT_NEAR(a.startExpectation, b.startExpectation, 1e-9) << seat;
        EXPECT_NEAR(a.luck, b.luck, 1e-9) << seat;
        EXPECT_NEAR(a.cost, b.cost, 1e-9) << seat;
        EXPECT_EQ(a.decisions, b.decisions) << seat;
        // The account must balance: expectation at the start plus luck minus cost is the final
        // total, so 200 + 15 - 10 would have to end as 205. The tolerance is looser than above to
        // leave room for rounding in the sums.
        EXPECT_NEAR(a.startExpectation + a.luck - a.cost, totals[seat], 1e-6) << seat;
    }
    // Plain play is not the best play, so a cost of zero would mean that its decisions were not
    // being judged.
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
    // Writing with rolls still left is a decision, which gives the account one entry for the
    // restart to clear.
    EXPECT_EQ(sessionCoach()->decisions.size(), 1u);
    startUp(pass);
    EXPECT_TRUE(sessionCoach()->decisions.empty());
    EXPECT_FALSE(sessionCoach()->seats[0].started);
}

// The summary of a finished game: the person's total split as the analysis of the same game
// splits it, and the three costliest decisions; opened after the game only, closed by Esc.
TEST_F(SessionCoachTest, TheSummaryGivesTheFiguresOfTheAnalysis) {
    moveLog.recordPath = "game.replay";
    startUp(pass);
    rollSource = seededRoll;
    testTable();
    // A table this game cannot enter: the message line is free for the invitation.
    for (HighScoreEntry& entry : highScores.places) {
        std::snprintf(entry.name, sizeof entry.name, "OLD");
        entry.score = 999;
    }
    startGame();
    pushKey(SDLK_F2);
    gameFrame(pass);
    EXPECT_FALSE(ui.summaryShown) << "not during the game";
    playPlainly();
    if (HasFatalFailure()) return;
    EXPECT_STREQ(summaryLine(), summaryInvitation);
    ASSERT_TRUE(turn.gameOver);
    const int total = cards[0].rowValue[GrandTotal];
    pushKey(SDLK_F2);
    gameFrame(pass);
    ASSERT_TRUE(ui.summaryShown);
    EXPECT_EQ(ui.helpPage, 0);
    // The HelpPage colour 10 20 30 written to the skin is 0A 14 1E in hexadecimal.
    EXPECT_EQ(pixel(320, 470), 0x0A141Eu) << "drawn on the help's page";
    const ReplayAnalysis analysis = analysedRecording();
    const Coach& analysed = analysis.games.at(0).coach;
    const SeatAccount& account = analysed.seats[0];
    const std::vector<PageSection> sections = summarySections(nullptr);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].title, "The coach on P1's game");
    const std::vector<std::string>& lines = sections[0].paragraphs;
    ASSERT_EQ(lines.size(), 5u);
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "Total %d = %.1f expected at the start %+.1f luck - %.1f cost of the choices.",
                  total, account.startExpectation, account.luck, account.cost);
    EXPECT_EQ(lines[0], figures);
    EXPECT_EQ(lines[1], "The costliest decisions:");
    const std::vector<CoachDecision> costliest = costliestDecisions(analysed, 0);
    ASSERT_EQ(costliest.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        const CoachDecision& d = costliest[size_t(index)];
        char start[64];
        // Three rolls make a turn, so two rolls left means roll 1 and none left means roll 3.
        std::snprintf(start, sizeof start, "Turn %d, after roll %d (", d.turn, 3 - d.rollsLeft);
        // A backward search from position 0 can match only there, so this tests how the line
        // begins.
        EXPECT_EQ(lines[size_t(2 + index)].rfind(start, 0), 0u) << lines[size_t(2 + index)];
        char cost[32];
        std::snprintf(cost, sizeof cost, " cost %.1f points; best: ", d.cost);
        EXPECT_NE(lines[size_t(2 + index)].find(cost), std::string::npos)
            << lines[size_t(2 + index)];
    }
    EXPECT_STREQ(summaryLine(), "");
    pushKey(SDLK_ESCAPE);
    gameFrame(pass);
    EXPECT_FALSE(ui.summaryShown);
    EXPECT_EQ(ui.helpPage, -1);
}

}  // namespace
