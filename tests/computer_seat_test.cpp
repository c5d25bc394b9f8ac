// Computer seats and the hint through the frame functions: the seats on the title, whole games
// the computer plays, its turns interrupted, and the hint's marks.
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/moves.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/input.h"
#include "screens/replay_run.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Every roll from a fixed sequence, so a whole game plays the same on every run.
unsigned rollState = 1;
Move seededRoll(const TurnState& state) {
    Move move{.kind = MoveKind::Roll};
    for (int die = 0; die < diceCount; ++die) {
        rollState = rollState * 1103515245u + 12345u;
        move.faces[die] = state.held[die] ? state.dice[die] : int(rollState >> 16) % 6;
    }
    return move;
}

class SeatTest : public GameTest {
  protected:
    // The test processes share one solve through the cache in the build directory.
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
    }
    void addToSkin() override { writeExtras(aidsText()); }
    void TearDown() override {
        computerStepMilliseconds = 500;
        GameTest::TearDown();
    }

    void clickSeat(int seat) {
        pushRelease(seats.x + seat * seatStep + 5, seats.y + 5);
        titleIteration(pass);
    }
    // Seats 0 to count - 1 played by the computer when computer is set, the game started and
    // the table solved.
    void startWith(int count, bool computer) {
        turn.playerCount = count;
        for (int seat = 0; seat < count; ++seat)
            if (computer) clickSeat(seat);
        rollState = 1;
        rollSource = seededRoll;
        computerStepMilliseconds = 0;
        waitForGameStrategy();
        startGame();
    }
    // A click nowhere: on a computer turn it hurries the turn to its end.
    void hurry() {
        pushRelease(630, 300);
        gameFrame(pass);
    }
};

TEST_F(SeatTest, TitleSeatsSwitchBetweenPersonAndComputer) {
    turn.playerCount = 2;
    titleIteration(pass);
    EXPECT_EQ(pixel(seats.x + 5, seats.y + 5), personSeatColour);
    clickSeat(1);
    titleIteration(pass);
    EXPECT_TRUE(turn.computerSeat[1]);
    EXPECT_EQ(pixel(seats.x + seatStep + 5, seats.y + 5), computerSeatColour);
    clickSeat(2);  // not in a two-player game
    titleIteration(pass);
    EXPECT_FALSE(turn.computerSeat[2]);
    EXPECT_EQ(pixel(seats.x + 2 * seatStep + 5, seats.y + 5), titleBackground);
    clickSeat(1);
    EXPECT_FALSE(turn.computerSeat[1]);
    clickSeat(0);
    // The choice stays for the next game of the run.
    startUp(pass);
    EXPECT_TRUE(turn.computerSeat[0]);
}

// A plate W by H answers from X to X + W and Y to Y + H, as every hot spot of the layout does.
TEST_F(SeatTest, ASeatPlateAnswersOnAllFourEdgesAndNothingBeyond) {
    const int left = seats.x + seatStep, top = seats.y, width = 20, height = 10;
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {left, top, true},          {left + width, top + height, true},
        {left, top + height, true}, {left + width, top, true},
        {left - 1, top + 5, false}, {left + width + 1, top + 5, false},
        {left + 5, top - 1, false}, {left + 5, top + height + 1, false},
    };
    turn.playerCount = 2;
    for (const auto& c : cases) {
        turn.computerSeat[1] = false;
        pushRelease(c.x, c.y);
        titleIteration(pass);
        EXPECT_EQ(turn.computerSeat[1], c.inside) << c.x << "," << c.y;
    }
}

TEST_F(SeatTest, TheHintButtonAnswersOnAllFourEdgesAndNothingBeyond) {
    const int width = 20, height = 10;
    const Point corner{hintButton.x + width, hintButton.y + height};
    startWith(1, false);
    roll();
    for (const Point& outside :
         {Point{hintButton.x - 1, hintButton.y + 5}, Point{corner.x + 1, hintButton.y + 5},
          Point{hintButton.x + 5, hintButton.y - 1}, Point{hintButton.x + 5, corner.y + 1}}) {
        pushRelease(outside.x, outside.y);
        gameFrame(pass);
        EXPECT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonColour)
            << outside.x << "," << outside.y;
    }
    pushRelease(corner.x, corner.y);
    gameFrame(pass);
    EXPECT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonShownColour);
    claim(Chance);  // the hint goes with the dice it was for
    roll();
    pushRelease(hintButton.x, hintButton.y);
    gameFrame(pass);
    EXPECT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonShownColour);
}

// Asking for the hint is a move of the replay: played back, the hint shows as it did.
TEST_F(SeatTest, ARecordedHintReplaysToTheSamePixels) {
    moveLog.recordPath = "hint.replay";
    startUp(pass);
    startWith(1, false);
    roll();
    pushRelease(hintButton.x + 5, hintButton.y + 5);
    gameFrame(pass);
    ASSERT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonShownColour);
    pushQuit();
    gameFrame(pass);
    std::vector<Uint32> recorded;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            recorded.push_back(pixel(x, y));
    moveLog.recording.close();
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("hint.replay", replay, error)) << error;

    shutDown(pass);
    resetGlobals();
    writeSkin();
    addToSkin();
    moveLog.replay = replay;
    moveLog.replayPath = "hint.replay";
    moveLog.replaying = true;
    moveLog.fast = true;
    Pass replayPass;
    runCycle(replayPass);
    pass.screen.swap(replayPass.screen);  // pixel() reads pass's screen
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += pixel(x, y) != recorded[std::size_t(y * 640 + x)];
    pass.screen.swap(replayPass.screen);
    shutDown(replayPass);
    EXPECT_EQ(differing, 0);
}

TEST_F(GameTest, WithoutTheExtensionNoSeatChanges) {
    turn.playerCount = 2;
    titleIteration(pass);
    pushRelease(seats.x + 5, seats.y + 5);
    titleIteration(pass);
    EXPECT_FALSE(turn.computerSeat[0]);
    EXPECT_EQ(pixel(seats.x + 5, seats.y + 5), titleBackground);
}

TEST_F(SeatTest, FourComputersPlayAWholeGame) {
    startWith(4, true);
    for (HighScoreEntry& entry : highScores.places)
        entry.score = 1;  // any total would take a place
    for (int frame = 0; frame < 1000 && !turn.gameOver; ++frame)
        hurry();
    ASSERT_TRUE(turn.gameOver);
    int best = 0;
    for (int seat = 0; seat < 4; ++seat) {
        EXPECT_TRUE(cardComplete(cards[seat])) << seat;
        EXPECT_EQ(cards[seat].turnsTaken, turnsPerGame);
        best = std::max(best, cards[seat].rowValue[GrandTotal]);
    }
    EXPECT_EQ(cards[turn.leadingPlayer].rowValue[GrandTotal], best);
    // A computer winner is shown but takes no place in the table.
    EXPECT_EQ(ui.highScoreQualified, 0);
    EXPECT_FALSE(ui.nameEntryActive);
}

// Left alone, the computer makes one move a step: the roll, each hold, then the row.
TEST_F(SeatTest, AComputerTurnGoesOneVisibleStepAtATime) {
    startWith(1, true);
    gameFrame(pass);  // the turn's opening pause ends here
    EXPECT_EQ(cards[0].rollsLeft, 2);
    int steps = 1;
    while (cards[0].turnsTaken == 0 && cards[0].fiveOfAKindCount == 0 && steps < 20) {
        const TurnState before = turn;
        const PlayerCard card = cards[0];
        gameFrame(pass);
        ++steps;
        // Writing the row ends the turn, which clears every hold at once.
        if (cards[0].turnsTaken + cards[0].fiveOfAKindCount > 0) break;
        int changes = card.rollsLeft != cards[0].rollsLeft;
        for (int die = 0; die < diceCount; ++die)
            changes += before.held[die] != turn.held[die];
        EXPECT_LE(changes, 1) << "step " << steps;
    }
    EXPECT_EQ(cards[0].turnsTaken + cards[0].fiveOfAKindCount, 1);
}

TEST_F(SeatTest, AComputerTurnGivesWayToSoundQuitAndClose) {
    startWith(2, true);
    gameFrame(pass);
    ASSERT_EQ(cards[0].rollsLeft, 2);
    // The sound button still answers, and the click hurries the computer to its turn's end.
    const int sound = soundEnabled;
    pushRelease(soundButton.x + 5, soundButton.y + 5);
    gameFrame(pass);
    EXPECT_NE(soundEnabled, sound);
    EXPECT_EQ(cards[0].turnsTaken + cards[0].fiveOfAKindCount, 1) << "the click hurried the turn";

    gameFrame(pass);
    pushQuit();
    gameFrame(pass);
    EXPECT_FALSE(ui.running);

    ui.running = true;
    pushRelease(quitButton.x + 5, quitButton.y + 5);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
}

// With the hold hint and the score prompt too, so every prompt the person sees is on the skin.
class ComputerPromptTest : public SeatTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + aidsText()); }
};

// The prompts and the roll button ask the person for a click; on the computer's turn a click
// only hurries it.
TEST_F(ComputerPromptTest, NoPromptOrRollButtonInvitesAClickOnTheComputersTurn) {
    turn.playerCount = 1;
    clickSeat(0);
    computerStepMilliseconds = 3600 * 1000;  // the computer waits while the test looks
    startGame();
    const Point prompt{rollPrompt.x + 1, rollPrompt.y + 1};
    const Point button{rollButton.x + 1, rollButton.y + 1};
    for (int rollsLeft : {rollsPerTurn, 2, 0}) {
        cards[0].rollsLeft = rollsLeft;
        gameFrame(pass);
        EXPECT_EQ(pixel(button.x, button.y), rollDisabledColour) << rollsLeft;
        const Uint32 drawn = pixel(prompt.x, prompt.y);
        EXPECT_NE(drawn, promptColour) << rollsLeft;
        EXPECT_NE(drawn, holdHintColour) << rollsLeft;
        EXPECT_NE(drawn, scorePromptColour) << rollsLeft;
    }
    // Handed back to the person, the seat is asked again.
    turn.computerSeat[0] = false;
    cards[0].rollsLeft = rollsPerTurn;
    gameFrame(pass);
    EXPECT_EQ(pixel(prompt.x, prompt.y), promptColour);
    EXPECT_EQ(pixel(button.x, button.y), rollUp);
}

class FinishedFaceTest : public SeatTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + aidsText() + finishedFaceText()); }
};

TEST_F(FinishedFaceTest, OnTheComputersTurnTheRollButtonSaysWhoseTurnItIs) {
    turn.playerCount = 1;
    clickSeat(0);
    computerStepMilliseconds = 3600 * 1000;  // the computer waits while the test looks
    startGame();
    const Point button{rollButton.x + 1, rollButton.y + 1};
    for (int rollsLeft : {rollsPerTurn, 0}) {
        cards[0].rollsLeft = rollsLeft;
        gameFrame(pass);
        EXPECT_EQ(pixel(button.x, button.y), rollComputerColour) << rollsLeft;
    }
    // The person's own spent roll is greyed as before.
    turn.computerSeat[0] = false;
    gameFrame(pass);
    EXPECT_EQ(pixel(button.x, button.y), rollDisabledColour);
}

TEST_F(FinishedFaceTest, AFinishedGameCountsNoRollsAsksForNoneAndPointsAtTheWinnerOnly) {
    startWith(2, false);
    gameFrame(pass);
    EXPECT_EQ(pixel(rollsLeft.x + 1, rollsLeft.y + 1), rollsLeftColour(rollsPerTurn));
    EXPECT_EQ(pixel(hintButton.x + 1, hintButton.y + 1), hintButtonColour);
    // A winner who makes the table loses the indicator altogether.
    for (HighScoreEntry& entry : highScores.places)
        entry.score = 1000;
    for (int player = 0; player < 2; ++player) {
        for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                        SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance}) {
            cards[player].rowValue[row] = 0;
            cards[player].rowFilled[row] = 1;
        }
        cards[player].rowValue[Chance] = player == 0 ? 20 : 30;
        cards[player].turnsTaken = turnsPerGame;
    }
    gameFrame(pass);
    ASSERT_TRUE(turn.gameOver);
    ASSERT_EQ(turn.leadingPlayer, 1);
    ASSERT_EQ(turn.currentPlayer, 0);
    EXPECT_EQ(pixel(rollsLeft.x + 1, rollsLeft.y + 1), guiBackground) << "no rolls-left counter";
    EXPECT_EQ(pixel(rollPrompt.x + 1, rollPrompt.y + 1), guiBackground) << "no roll prompt";
    EXPECT_EQ(pixel(hintButton.x + 1, hintButton.y + 1), hintDisabledColour);
    EXPECT_EQ(pixel(indicator.x + 1, indicator.y + 1), guiBackground) << "not over the loser";
    EXPECT_NE(pixel(indicator.x + indicatorStep + 1, indicator.y + 1), guiBackground)
        << "over the winner";
    // The frames in which only the indicator moves keep it there.
    for (int frame = 0; frame < 3; ++frame)
        gameFrame(pass);
    EXPECT_EQ(pixel(indicator.x + 1, indicator.y + 1), guiBackground);
    EXPECT_NE(pixel(indicator.x + indicatorStep + 1, indicator.y + 1), guiBackground);
}

TEST_F(SeatTest, TheHintMarksTheRowOrTheDiceAndShowsTheExpectedScore) {
    startWith(1, false);
    rollsShow(2, 3, 4, 5, 6);
    roll();
    pushRelease(hintButton.x + 5, hintButton.y + 5);
    gameFrame(pass);
    const Point cell = scoreCell(0, LargeStraight);
    EXPECT_EQ(pixel(cell.x - cellWidth / 2 + 2, cell.y - cellHeight / 2 + 2), hintRowColour);
    EXPECT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonShownColour);
    EXPECT_NE(pixel(hintPlate.x + 1, hintPlate.y + 1), guiBackground);

    claim(Chance);  // the hint goes with the dice it was for
    EXPECT_EQ(pixel(hintButton.x + 5, hintButton.y + 5), hintButtonColour);
    rollsShow(4, 4, 1, 4, 2);
    roll();
    pushRelease(hintButton.x + 5, hintButton.y + 5);
    gameFrame(pass);
    const bool keep[diceCount] = {true, true, false, true, false};
    for (int die = 0; die < diceCount; ++die) {
        const Point slot = dieSlot(die);
        EXPECT_EQ(pixel(slot.x + 1, slot.y + 1) == hintDieColour, keep[die]) << die;
    }
}

}  // namespace
