// Undo: which writes can be taken back at each moment of a turn, what comes back, and the button
// and keys of a skin whose Extras.txt has the undo button.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "rules/moves.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// A Roll move carries its own faces, so these tests choose the dice instead of drawing them. Faces
// are given as 1 to 6 and stored as 0 to 5.
Move rollOf(int a, int b, int c, int d, int e) {
    return {.kind = MoveKind::Roll, .faces = {a - 1, b - 1, c - 1, d - 1, e - 1}};
}

const Move writeChance{.kind = MoveKind::WriteRow, .row = Chance};
const Move undo{.kind = MoveKind::Undo};

// Runs moves through applyMove with no screen or events. Its members are public because the cases
// reach them through an UndoRules reference, which a test class derived from it could not do with
// protected ones.
class UndoRules : public ::testing::Test {
  public:
    GameState state;
    GameUi shown;
    int sound = 1, effects = 1;
    // Works on the members above and not on copies, so moves applied through game can be read back
    // from state and shown. For the same reason a case resets them by assignment, in place.
    GameRecords game{state.turn, state.cards, shown, sound, effects};

    // Also called by hand for each case, after state has been replaced, to mark the totals as
    // filled and seat two players again.
    void SetUp() override {
        for (PlayerCard& card : state.cards)
            card.rowFilled[UpperTotal] = card.rowFilled[LowerTotal] = card.rowFilled[GrandTotal] =
                1;
        state.turn.playerCount = 2;
    }
    MoveOutcome play(const Move& move) { return applyMove(game, move); }
    // Every row but Chance written on both cards: the next two writes end the game.
    void nearTheEnd() {
        // Used after a first roll: the player at turn writes Chance, the other rolls and writes
        // Chance, and both cards are full.
        for (PlayerCard& card : state.cards) {
            for (int row = 0; row < scoreRowCount; ++row)
                if (isClaimableRow(row) && row != Chance) card.rowFilled[row] = 1;
            card.turnsTaken = turnsPerGame - 1;
        }
    }
};

// Each case plays on from a first roll of player 1 and says whether an undo is then allowed;
// where it is, the undo must bring back the game exactly as it was before the last write.
TEST_F(UndoRules, WhatCanBeTakenBackAtEachMomentOfATurn) {
    struct Case {
        const char* moment;
        std::function<void(UndoRules&)> playOn;
        bool allowed;
    };
    const Case cases[] = {
        {"before any write", [](UndoRules&) {}, false},
        {"right after a write", [](UndoRules& t) { t.play(writeChance); }, true},
        {"the next player pressed the roll button",
         [](UndoRules& t) {
             t.play(writeChance);
             // Pressing the button is a move of its own that brings no faces yet; only the Roll
             // that follows closes the way back.
             t.play({.kind = MoveKind::PressRoll});
         },
         true},
        {"the sound, the effects and a hint since",
         [](UndoRules& t) {
             t.play(writeChance);
             t.play({.kind = MoveKind::ToggleSound});
             t.play({.kind = MoveKind::ToggleEffects});
             // None of these three moves touches the dice or the cards, so the write before them
             // can still be taken back.
             t.play({.kind = MoveKind::AskHint});
         },
         true},
        {"the next player rolled",
         [](UndoRules& t) {
             t.play(writeChance);
             t.play(rollOf(1, 1, 1, 1, 1));
         },
         false},
        {"taken back once already",
         [](UndoRules& t) {
             t.play(writeChance);
             t.play(undo);
         },
         false},
        {"a computer's write",
         [](UndoRules& t) {
             // Set after the first roll but before the write, so that the write counts as made by
             // a computer.
             t.state.turn.computerSeat[0] = true;
             t.play(writeChance);
         },
         false},
        {"a five-of-a-kind bonus",
         [](UndoRules& t) {
             // A written row with 100 and a count of 1 turns the five sixes below into a bonus
             // rather than an ordinary claim.
             t.state.cards[0].rowFilled[FiveOfAKind] = 1;
             t.state.cards[0].rowValue[FiveOfAKind] = 100;
             t.state.cards[0].fiveOfAKindCount = 1;
             t.play(rollOf(6, 6, 6, 6, 6));
             t.play({.kind = MoveKind::TakeBonus});
         },
         true},
        {"the game's last write, the name entry open",
         [](UndoRules& t) {
             t.nearTheEnd();
             t.play(writeChance);
             t.play(rollOf(2, 3, 4, 5, 5));
             t.play(writeChance);
             // The name entry is opened by hand here and gets a character, so that the undo has
             // something to close.
             t.shown.highScoreQualified = 1;
             t.shown.nameEntryActive = true;
             t.play({.kind = MoveKind::TypeCharacter, .character = 'A'});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        // Order matters: the new state has no totals marked and no second player until SetUp has
        // run, and the first roll needs both in place.
        state = GameState{};
        shown = GameUi{};
        SetUp();
        play(rollOf(3, 3, 4, 5, 6));
        GameState beforeWrite = state;
        c.playOn(*this);
        // Some cases roll again or fill rows before their last write, which makes the copy taken
        // after the first roll out of date. The snapshot kept with the write is then the one to
        // compare with.
        if (shown.undoable) beforeWrite = shown.beforeWrite;
        const GameState beforeUndo = state;
        EXPECT_EQ(moveAllowed(game, undo), c.allowed);
        const MoveOutcome outcome = play(undo);
        EXPECT_EQ(outcome, c.allowed ? MoveOutcome::Applied : MoveOutcome::Rejected);
        if (!c.allowed) {
            // Compared with the state just before the undo, not before the write, as the later
            // moves must stand.
            EXPECT_TRUE(state == beforeUndo) << "a refused undo changes nothing";
            continue;
        }
        EXPECT_TRUE(state == beforeWrite) << "the game as it was just before the write";
        EXPECT_FALSE(state.turn.gameOver);
        EXPECT_FALSE(shown.nameEntryActive);
        EXPECT_EQ(shown.highScoreQualified, 0);
        // The first undo has used up the snapshot, so a second one has nothing to go back to.
        EXPECT_EQ(play(undo), MoveOutcome::Rejected) << "never twice for one write";
        const PlayerCard& writer = state.cards[state.turn.currentPlayer];
        // In the case that ends the game Sixes was already filled by nearTheEnd, so the extra
        // write is tried only where the row is open.
        if (!writer.rowFilled[Sixes]) {
            EXPECT_EQ(play({.kind = MoveKind::WriteRow, .row = Sixes}), MoveOutcome::Applied)
                << "the player may write elsewhere";
        }
    }
}

// The first roll's faces and rolls left come back with the write, so the roll is not free.
TEST_F(UndoRules, TheDiceHoldsAndRollsLeftComeBackExactly) {
    play(rollOf(2, 2, 5, 5, 5));
    // Dice are counted from 0, so this holds the third one, and the next roll shows the same 5
    // there.
    play({.kind = MoveKind::Hold, .die = 2});
    play(rollOf(2, 2, 5, 1, 5));
    play(writeChance);
    play(undo);
    // The second roll, 2, 2, 5, 1, 5, as stored. Two rolls out of three leave rollsLeft at 1, and
    // the undo must not hand back either of them.
    const int faces[diceCount] = {1, 1, 4, 0, 4};
    for (int die = 0; die < diceCount; ++die) {
        EXPECT_EQ(state.turn.dice[die], faces[die]) << die;
        // Ending the turn clears the holds, so this one can only have come back with the undo.
        EXPECT_EQ(state.turn.held[die], die == 2) << die;
    }
    EXPECT_EQ(state.cards[0].rollsLeft, 1);
    EXPECT_EQ(state.cards[0].rowFilled[Chance], 0);
    EXPECT_EQ(state.cards[0].turnsTaken, 0);
    EXPECT_EQ(state.turn.currentPlayer, 0);
}

class UndoFrameTest : public GameTest {
  protected:
    // The undo text in the extras is what gives this skin the button; without it the keys do
    // nothing either, as the last test shows.
    void addToSkin() override { writeExtras(undoText()); }
    void writeAfterRoll() {
        startGame();
        // Must come before roll(), which then shows these faces.
        rollsShow(1, 2, 3, 4, 6);
        roll();
        claim(Chance);
    }
};

TEST_F(UndoFrameTest, TheButtonAndBothKeysTakeAWriteBack) {
    struct Case {
        const char* how;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"the button", [] { pushRelease(undoButton.x + 5, undoButton.y + 5); }},
        {"Ctrl+Z", [] { pushKey(SDLK_z, KMOD_LCTRL); }},
        {"U", [] { pushKey(SDLK_u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case leaves a game under way, so each one starts again from the title.
        startUp(pass);
        writeAfterRoll();
        EXPECT_EQ(pixel(undoButton.x + 5, undoButton.y + 5), undoOnColour);
        ASSERT_EQ(cards[0].rowFilled[Chance], 1);
        c.ask();
        // One frame both handles the request and draws the result, so the button is already back
        // in its off colour below.
        gameFrame(pass);
        EXPECT_EQ(cards[0].rowFilled[Chance], 0);
        EXPECT_EQ(turn.currentPlayer, 0);
        EXPECT_EQ(pixel(undoButton.x + 5, undoButton.y + 5), undoOffColour);
    }
}

// After the last write of a game without a high score a release anywhere leaves, but not the
// one on the undo button; while a name is typed, U types and Ctrl+Z takes the write back.
TEST_F(UndoFrameTest, AfterTheLastWriteTheButtonStaysAndUTypesIntoTheName) {
    startGame();
    for (int row = 0; row < scoreRowCount; ++row)
        if (isClaimableRow(row) && row != Chance) cards[0].rowFilled[row] = 1;
    // With all rows but Chance filled and one turn to go, the claim below ends the game.
    cards[0].turnsTaken = turnsPerGame - 1;
    rollsShow(6, 6, 6, 5, 5);
    roll();
    claim(Chance);
    // Without the open name entry, U would mean undo and the check on the typed letter would say
    // nothing.
    ASSERT_TRUE(ui.nameEntryActive);
    pushKey(SDLK_u);
    gameFrame(pass);
    EXPECT_EQ(std::string(ui.nameBuffer).back(), 'u');
    // The right Ctrl key this time; the test above uses the left one.
    pushKey(SDLK_z, KMOD_RCTRL);
    gameFrame(pass);
    EXPECT_FALSE(turn.gameOver);
    EXPECT_FALSE(ui.nameEntryActive);
    EXPECT_EQ(cards[0].rowFilled[Chance], 0);
}

// Runs on plain GameTest, whose skin is not given the undo text, and sends both keys and the
// release within a single frame.
TEST_F(GameTest, WithoutTheUndoButtonNoKeyOrClickTakesAWriteBack) {
    startGame();
    rollsShow(1, 2, 3, 4, 6);
    roll();
    claim(Chance);
    pushKey(SDLK_z, KMOD_LCTRL);
    pushKey(SDLK_u);
    pushRelease(undoButton.x + 5, undoButton.y + 5);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rowFilled[Chance], 1);
    // The write itself may still be marked as undoable; what must not happen is that mark together
    // with a button that is on.
    EXPECT_FALSE(ui.undoable && extras.undoButton.on);
}

}  // namespace
