// The game screen, one frame at a time: what the input changes and what the frame draws.
#include <gtest/gtest.h>

#include "rules/scoring.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Drives the game by queuing input or setting the shared state (turn, cards, ui, soundEnabled)
// directly, then running gameFrame and checking both that state and single pixels of the screen.
// The fixture starts a game on top of the GameTest set-up, so a test begins before the first roll.
// Queued input has no effect until a frame runs, so the order is queue, frame, check. Dice values
// are stored from zero, so a die showing 3 is held as 2. The small offsets in the spot helpers
// keep clicks and probes inside the picture they aim at.
class GameFrameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        startGame();
    }
    Point rollSpot() const { return {rollButton.x + 5, rollButton.y + 5}; }
    Point dieSpot(int slot) const { return {dieSlot(slot).x + 8, dieSlot(slot).y + 8}; }
    // Samples one pixel just inside the cell's top left corner, so it tells whether something is
    // written there, not what the text says.
    bool textAt(int player, int row) const {
        return pixel(scoreGrid.x + player * cellWidth + 2, scoreGrid.y + row * cellHeight + 2) ==
               textColour;
    }
};

TEST_F(GameFrameTest, FirstFrameShowsOnesThePromptThreeRollsLeftAndZeroTotals) {
    turn.playerCount = 2;
    gameFrame(pass);
    for (int slot = 0; slot < diceCount; ++slot) {
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(pixel(dieSpot(slot).x, dieSpot(slot).y), faceColour(0));
        // The pixel diagonally outside the die belongs to the hold marker's border, so another
        // colour there means the die is not held.
        EXPECT_NE(pixel(dieSlot(slot).x - 1, dieSlot(slot).y - 1), holdColour);
    }
    EXPECT_EQ(pixel(rollPrompt.x + 1, rollPrompt.y + 1), promptColour);
    EXPECT_EQ(pixel(rollsLeft.x + 1, rollsLeft.y + 1), rollsLeftColour(3));
    EXPECT_EQ(pixel(rollButton.x + 1, rollButton.y + 1), rollUp);
    EXPECT_EQ(pixel(soundButton.x + 1, soundButton.y + 1), soundOn);
    for (int player = 0; player < maxPlayers; ++player) {
        for (int row = 0; row < scoreRowCount; ++row) {
            // The loop runs to maxPlayers, beyond the two players in the game, so it also proves
            // that columns without a player stay blank. For the two players the totals are written
            // even at zero, while unclaimed rows stay empty.
            const bool total = row == UpperTotal || row == LowerTotal || row == GrandTotal;
            SCOPED_TRACE(testing::Message() << "player " << player << " row " << row);
            EXPECT_EQ(textAt(player, row), total && player < 2);
        }
    }
}

TEST_F(GameFrameTest, RollButtonShowsPressedUntilTheReleaseRolls) {
    // A press without its release leaves the button halfway: it shows as pressed but no roll is
    // spent yet.
    pushPress(rollSpot().x, rollSpot().y);
    gameFrame(pass);
    EXPECT_EQ(ui.rollButtonFrame, 1);
    EXPECT_EQ(pixel(rollButton.x + 1, rollButton.y + 1), rollPressed);
    EXPECT_EQ(cards[0].rollsLeft, 3);

    // Released elsewhere: nothing rolls and the button stays down.
    pushRelease(500, 400);
    gameFrame(pass);
    EXPECT_EQ(ui.rollButtonFrame, 1);
    EXPECT_EQ(cards[0].rollsLeft, 3);

    // Fixes the values of the coming roll. The release uses another mouse button than a plain
    // press would, and it still completes the roll.
    rollsShow(2, 4, 6, 1, 3);
    pushRelease(rollSpot().x, rollSpot().y, SDL_BUTTON_RIGHT);
    gameFrame(pass);
    EXPECT_EQ(ui.rollButtonFrame, 0);
    EXPECT_EQ(cards[0].rollsLeft, 2);
    EXPECT_EQ(pixel(rollsLeft.x + 1, rollsLeft.y + 1), rollsLeftColour(2));
    EXPECT_NE(pixel(rollPrompt.x + 1, rollPrompt.y + 1), promptColour);
    // The faces 2, 4, 6, 1, 3 from above, each lowered by one because turn.dice counts from zero.
    const int shown[diceCount] = {1, 3, 5, 0, 2};
    for (int slot = 0; slot < diceCount; ++slot) {
        EXPECT_EQ(turn.dice[slot], shown[slot]) << "slot " << slot;
        EXPECT_EQ(pixel(dieSpot(slot).x, dieSpot(slot).y), faceColour(shown[slot]))
            << "slot " << slot;
    }
}

TEST_F(GameFrameTest, ThreeRollsAtMostAndHeldDiceKeepTheirValues) {
    roll();
    pushClick(dieSpot(1).x, dieSpot(1).y);
    // The middle button holds a die just as the default button does for slot 1.
    pushClick(dieSpot(3).x, dieSpot(3).y, SDL_BUTTON_MIDDLE);
    gameFrame(pass);
    ASSERT_TRUE(turn.held[1]);
    ASSERT_TRUE(turn.held[3]);
    const int kept1 = turn.dice[1], kept3 = turn.dice[3];
    // The first roll left two. Two more bring the count to 1 and then 0, and the third pass tries
    // a fourth roll, which must neither push the count below zero nor change the held dice.
    for (int expected : {1, 0, 0}) {
        roll();
        EXPECT_EQ(cards[0].rollsLeft, expected);
        EXPECT_EQ(turn.dice[1], kept1);
        EXPECT_EQ(turn.dice[3], kept3);
    }
    // With no rolls left even the press is ignored, so the button cannot get stuck down waiting
    // for a release that would roll.
    pushPress(rollSpot().x, rollSpot().y);
    gameFrame(pass);
    EXPECT_EQ(ui.rollButtonFrame, 0) << "an exhausted roll button still pressed";
}

TEST_F(GameFrameTest, BeforeTheFirstRollDiceAndCardIgnoreClicks) {
    // Before a roll the table still shows the dice as the last turn left them, so accepting a hold
    // or a claim here would let a player score dice they never rolled.
    pushClick(dieSpot(0).x, dieSpot(0).y);
    const Point chance = scoreCell(0, Chance);
    pushClick(chance.x, chance.y);
    gameFrame(pass);
    EXPECT_FALSE(turn.held[0]);
    EXPECT_EQ(cards[0].rowFilled[Chance], 0);
    EXPECT_EQ(turn.currentPlayer, 0);
}

TEST_F(GameFrameTest, HoldMarkerIsDrawnCrosswiseAndOffsetOverItsDie) {
    roll();
    pushClick(dieSpot(2).x, dieSpot(2).y);
    gameFrame(pass);
    const Point die = dieSlot(2);
    const int left = die.x - holdOffset, top = die.y - holdOffset;
    EXPECT_EQ(pixel(left, top), holdColour);
    // Checking the last pixel inside and the first one beyond, separately for width and height,
    // pins the marker's exact size; exchanging the two measures would show up here if they differ.
    EXPECT_EQ(pixel(left + holdWidth - 1, top + holdHeight - 1), holdColour);
    EXPECT_NE(pixel(left + holdWidth, top), holdColour);
    EXPECT_NE(pixel(left, top + holdHeight), holdColour);
    EXPECT_NE(pixel(dieSpot(1).x, dieSlot(1).y - 1), holdColour);

    // A second click on the same die releases it, and the next frame must remove the marker as
    // well as the flag.
    pushClick(dieSpot(2).x, dieSpot(2).y);
    gameFrame(pass);
    EXPECT_FALSE(turn.held[2]);
    EXPECT_NE(pixel(left, top), holdColour);
}

TEST_F(GameFrameTest, AClaimWritesTheRowAndPassesTheTurn) {
    turn.playerCount = 2;
    roll();
    setFaces(3, 3, 3, 5, 5);
    pushClick(dieSpot(0).x, dieSpot(0).y);
    gameFrame(pass);
    claim(FullHouse);
    EXPECT_EQ(cards[0].rowValue[FullHouse], 25);
    EXPECT_EQ(cards[0].rowFilled[FullHouse], 1);
    EXPECT_EQ(cards[0].turnsTaken, 1);
    EXPECT_EQ(cards[0].rollsLeft, 3);
    EXPECT_EQ(cards[0].rowValue[GrandTotal], 25);
    EXPECT_EQ(turn.currentPlayer, 1);
    EXPECT_FALSE(turn.held[0]);
    // The first die showed 3, stored as 2. Passing the turn clears the holds and restores the
    // rolls but leaves the dice values alone.
    EXPECT_EQ(turn.dice[0], 2) << "the next player sees the dice as they were left";
    EXPECT_TRUE(textAt(0, FullHouse));
    // Compares just the red byte, so the check does not depend on which animation frame the
    // indicator has reached.
    EXPECT_EQ(pixel(indicator.x + indicatorStep + 1, indicator.y + 1) & 0xFF0000, 0u)
        << "indicator not over the second column";
    EXPECT_EQ(pixel(rollPrompt.x + 1, rollPrompt.y + 1), promptColour);

    // A filled row is never written again.
    roll();
    setFaces(1, 1, 1, 1, 2);
    // Hands the turn back to the first player with a roll already used, so the claim cannot be
    // refused merely for coming before a roll. The filled row must be the reason that the 25 and
    // the turn stay put.
    turn.currentPlayer = 0;
    cards[0].rollsLeft = 2;
    claim(FullHouse);
    EXPECT_EQ(cards[0].rowValue[FullHouse], 25);
    EXPECT_EQ(turn.currentPlayer, 0);
}

TEST_F(GameFrameTest, AnUpperRowScoresTheDiceOnTheTableEvenWhenRolledInTheSameFrame) {
    rollsShow(1, 1, 1, 1, 1);
    roll();
    // Events are handled in queue order within one frame: the roll replaces the ones with 6, 6, 6,
    // 1, 2 before the claim is scored, giving 3 * 6 = 18. Scoring the dice from before the frame
    // would give 0.
    rollsShow(6, 6, 6, 1, 2);
    const Point sixes = scoreCell(0, Sixes);
    pushClick(rollSpot().x, rollSpot().y);
    pushClick(sixes.x, sixes.y);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rowValue[Sixes], 18);
}

TEST_F(GameFrameTest, AReleaseOnTheLineBetweenTwoCellsClaimsTheUpperFreeOne) {
    roll();
    setFaces(2, 2, 2, 2, 2);
    // The shared line counts as part of both cells, so the choice between them depends on which
    // rows are still free.
    const int line = scoreGrid.y + Threes * cellHeight;  // Twos' bottom edge, Threes' top
    pushClick(scoreGrid.x + 5, line);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rowFilled[Twos], 1);
    EXPECT_EQ(cards[0].rowFilled[Threes], 0);

    // Twos is now filled, so the same click falls through to Threes, which scores 3 + 3 = 6.
    roll();
    setFaces(3, 3, 1, 1, 1);
    pushClick(scoreGrid.x + 5, line);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rowValue[Threes], 6);
}

TEST_F(GameFrameTest, FiveOfAKindBonusGivesAFreshTurnWithoutUsingARow) {
    roll();
    setFaces(4, 4, 4, 4, 4);
    claim(FiveOfAKind);
    ASSERT_EQ(cards[0].rowValue[FiveOfAKind], 100);
    ASSERT_EQ(cards[0].turnsTaken, 1);

    roll();
    setFaces(6, 6, 6, 6, 6);
    pushClick(dieSpot(0).x, dieSpot(0).y);
    gameFrame(pass);
    claim(FiveOfAKind);
    EXPECT_EQ(cards[0].fiveOfAKindCount, 2);
    // The bonus adds 100 to the row's earlier 100. The row was already counted, so turnsTaken
    // stays at 1, yet the rolls and holds are reset as for a new turn.
    EXPECT_EQ(cards[0].rowValue[FiveOfAKind], 200);
    EXPECT_EQ(cards[0].turnsTaken, 1);
    EXPECT_EQ(cards[0].rollsLeft, 3);
    EXPECT_EQ(turn.currentPlayer, 0);
    EXPECT_FALSE(turn.held[0]);
    EXPECT_EQ(cards[0].rowValue[GrandTotal], 200);
}

TEST_F(GameFrameTest, NoBonusAfterFiveOfAKindWasWrittenAsZero) {
    roll();
    // No five alike, so the claim fills the row with 0. That zero rules out the later bonus, and
    // the refused claim leaves the turn as it was, with two rolls left.
    setFaces(1, 2, 3, 4, 6);
    claim(FiveOfAKind);
    ASSERT_EQ(cards[0].rowValue[FiveOfAKind], 0);
    roll();
    setFaces(5, 5, 5, 5, 5);
    claim(FiveOfAKind);
    EXPECT_EQ(cards[0].rowValue[FiveOfAKind], 0);
    EXPECT_EQ(cards[0].rollsLeft, 2);
}

TEST_F(GameFrameTest, SoundButtonSwitchesThePictureAndTheMusicFollowsNextFrame) {
    ASSERT_TRUE(musicPlaying);
    const Point sound{soundButton.x + 5, soundButton.y + 5};
    pushClick(sound.x, sound.y);
    gameFrame(pass);
    EXPECT_EQ(soundEnabled, 0);
    EXPECT_EQ(pixel(soundButton.x + 1, soundButton.y + 1), soundOff);
    EXPECT_TRUE(musicPlaying) << "the music stops at the start of the next frame";
    // The click was handled after this frame's music check, so the picture changes at once and the
    // music follows one frame later, in both directions.
    gameFrame(pass);
    EXPECT_FALSE(musicPlaying);

    pushClick(sound.x, sound.y, SDL_BUTTON_RIGHT);
    gameFrame(pass);
    EXPECT_EQ(soundEnabled, 1);
    EXPECT_FALSE(musicPlaying);
    gameFrame(pass);
    EXPECT_TRUE(musicPlaying);
}

TEST_F(GameFrameTest, ALeftGameWithTheSoundOffStaysSilentOnTheTitle) {
    soundEnabled = 0;
    gameFrame(pass);
    ASSERT_FALSE(musicPlaying);
    // Going back to the title must respect soundEnabled rather than start the music afresh.
    startUp(pass);
    EXPECT_FALSE(musicPlaying);
}

TEST_F(GameFrameTest, QuitButtonAbandonsTheFrameAndLeavesLaterEventsQueued) {
    roll();
    // Paints the screen in a marker colour, 0x010203 as a pixel, so that any drawing by the
    // abandoned frame would show.
    fillSurface(surface(), 1, 2, 3);
    pushRelease(quitButton.x + 39, quitButton.y + 20);
    pushClick(dieSpot(0).x, dieSpot(0).y);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    EXPECT_EQ(pixel(320, 240), 0x010203u) << "the abandoned frame drew";
    // The two left are the press and the release of the click on the die; the quit release ended
    // the handling before them.
    EXPECT_EQ(queuedEvents(), 2);
    EXPECT_FALSE(turn.held[0]);

    startUp(pass);
    // One roll had been spent, so a count of 3 shows that startUp reset the card.
    EXPECT_EQ(cards[0].rollsLeft, 3);
    titleIteration(pass);
    EXPECT_EQ(queuedEvents(), 0) << "the title takes the events left behind";
}

// While nothing but the indicator moves, a frame redraws only its rectangle;
// on a display that granted a double buffer, whose buffer does not hold the
// last frame, and after an outside resize, which blanks it, it draws whole.
TEST_F(GameFrameTest, AFrameIsDrawnWholeOnADoubleBufferAndAfterAResize) {
    struct Case {
        const char* name;
        bool doubleBuffered;
        bool resized;
        bool drawnWhole;
    };
    const Case cases[] = {
        {"single buffer", false, false, false},
        {"double buffer", true, false, true},
        {"resized from outside", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lets the scene settle first, so that nothing but the indicator is due in the frame under
        // test and a whole redraw must come from the case's own condition.
        gameFrame(pass);
        fillSurface(surface(), 1, 2, 3);
        pass.screen->doubleBuffered = c.doubleBuffered;
        if (c.resized) {
            SDL_Event resize{};
            resize.type = SDL_VIDEORESIZE;
            resize.resize.w = 320;
            resize.resize.h = 240;
            SDL_PushEvent(&resize);
        }
        gameFrame(pass);
        pass.screen->doubleBuffered = false;
        // The event asked for 320 by 240, but the game keeps its fixed 640 by 480 surface.
        EXPECT_EQ(surface()->w, 640);
        EXPECT_EQ(surface()->h, 480);
        // The roll button lies outside the indicator's rectangle: if the marker colour survives
        // there, the frame was drawn in part. The indicator itself must be repainted in either
        // case.
        EXPECT_EQ(pixel(rollButton.x + 1, rollButton.y + 1) != 0x010203u, c.drawnWhole);
        EXPECT_NE(pixel(indicator.x + 1, indicator.y + 1), 0x010203u);
    }
}

TEST_F(GameFrameTest, ClosingTheWindowFinishesAndShowsTheFrame) {
    pushQuit();
    pushClick(rollSpot().x, rollSpot().y);
    gameFrame(pass);
    EXPECT_FALSE(ui.running);
    EXPECT_EQ(cards[0].rollsLeft, 2) << "events after the close are still handled";
    EXPECT_EQ(pixel(rollsLeft.x + 1, rollsLeft.y + 1), rollsLeftColour(2));
}

TEST_F(GameFrameTest, TurnIndicatorAnimatesOverTheCurrentPlayersColumn) {
    turn.playerCount = 3;
    turn.currentPlayer = 2;
    const int x = indicator.x + 2 * indicatorStep + 1;
    const int before = pass.indicatorSheet->frame;
    for (int step = 1; step <= 4; ++step) {
        gameFrame(pass);
        // The frame advances before it is drawn, so the first step shows before + 1. Four steps go
        // once round the four pictures, wrapping from 3 to 0.
        const int frame = (before + step) % 4;
        EXPECT_EQ(pixel(x, indicator.y + 1), indicatorColour(frame)) << "step " << step;
    }
    EXPECT_EQ(pixel(indicator.x + 1, indicator.y + 1), guiBackground);
}

TEST_F(GameFrameTest, SixUpperRowsShowTheBonusFromTheSixthOn) {
    const int upper[] = {3, 6, 9, 12, 15, 18};  // 63: earns the bonus
    PlayerCard& card = cards[0];
    // Stops before Sixes, so five rows sum to 3 + 6 + 9 + 12 + 15 = 45 and the last one is left
    // for a real claim.
    for (int row = Ones; row < Sixes; ++row) {
        card.rowValue[row] = upper[row];
        card.rowFilled[row] = 1;
    }
    gameFrame(pass);
    EXPECT_FALSE(textAt(0, UpperBonus));
    roll();
    setFaces(6, 6, 6, 1, 2);
    claim(Sixes);
    EXPECT_TRUE(textAt(0, UpperBonus));
    EXPECT_EQ(card.rowValue[UpperBonus], 35);
    // The claim adds 18, which makes 63 and earns 35, and the upper total includes that bonus: 63
    // + 35 = 98.
    EXPECT_EQ(card.rowValue[UpperTotal], 98);
}

TEST_F(GameFrameTest, WhileOnlyTheIndicatorMovesOnlyItsRectangleIsRedrawn) {
    gameFrame(pass);
    // A single marked pixel on plain background, away from the indicator: it survives partial
    // redraws and is painted over by a whole one.
    const Point elsewhere{320, 470};
    SDL_Rect mark{Sint16(elsewhere.x), Sint16(elsewhere.y), 1, 1};
    fillArea(surface(), &mark, SDL_MapRGB(surface()->format, 1, 2, 3));
    for (int step = 0; step < 3; ++step) {
        gameFrame(pass);
        EXPECT_EQ(pixel(indicator.x + 1, indicator.y + 1),
                  indicatorColour(pass.indicatorSheet->frame));
    }
    EXPECT_EQ(pixel(elsewhere.x, elsewhere.y), 0x010203u) << "an unchanged scene was redrawn";

    pushPress(500, 400);  // changes nothing in the game
    gameFrame(pass);
    EXPECT_EQ(pixel(elsewhere.x, elsewhere.y), 0x010203u);

    pushPress(rollButton.x + 5, rollButton.y + 5);
    gameFrame(pass);
    EXPECT_EQ(pixel(elsewhere.x, elsewhere.y), guiBackground) << "a change was not drawn";
    EXPECT_EQ(pixel(rollButton.x + 1, rollButton.y + 1), rollPressed);
}

}  // namespace
