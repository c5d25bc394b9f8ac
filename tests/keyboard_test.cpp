// Keyboard play on the tests' skin, frame by frame: the title's keys, the game's keys and
// focus ring, the question before leaving, the help screen and the name entry's characters.
#include <gtest/gtest.h>

#include <string>

#include "gfx/extras.h"
#include "rules/scoring.h"
#include "scores/highscores.h"
#include "screens/keyboard.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// These must agree with keyboardLines: 0xFF0080 is FocusRing's 255 0 128, 0x0A141E is HelpPage's
// 10 20 30, and helpButton repeats the first two numbers of HelpButton. Change one and the pixel
// checks or clicks miss.
constexpr Uint32 ringColour = 0xFF0080;
constexpr Uint32 helpColour = 0x0A141E;
constexpr Point helpButton{560, 300};  // 20 x 10
const std::string keyboardLines =
    "FocusRing: 255 0 128 1\n"
    "HelpPage: 10 20 30\n"
    "HelpButton: 560 300 20 10 0 540\n";

class KeyboardTest : public GameTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + aidsText() + keyboardLines); }

    // Queues one key and runs one frame, so its effect can be checked on return. The symbol and
    // the typed character are given apart because the name entry goes by the character.
    FrameOutcome press(SDLKey key, Uint16 unicode = 0, SDLMod mod = KMOD_NONE) {
        pushKey(key, mod, unicode);
        return gameFrame(pass);
    }
    void pressOnTitle(SDLKey key, SDLMod mod = KMOD_NONE) {
        pushKey(key, mod, 0);
        titleIteration(pass);
    }
    // The ring's top edge lies a pixel above the hot spot.
    bool ringOnCell(int player, int row) const {
        // Players are columns and rows are lines of the grid; the pixel looked at is halfway along
        // the cell's top edge.
        const Point corner{scoreGrid.x + player * cellWidth, scoreGrid.y + row * cellHeight};
        return pixel(corner.x + cellWidth / 2, corner.y - 1) == ringColour;
    }
    // Looks at a single pixel of the message line, so it tells that some text stands there and not
    // which: the question before leaving and a refused character both answer to it.
    bool askShown() const { return pixel(11, 462) == textColour; }
    // Leaves one claimable row free and the turn count one short of the end, so that the next
    // write finishes the card. The totals are not worked out here.
    void finishCard(int player, int freeRow) {
        for (int row = 0; row < scoreRowCount; ++row)
            if (isClaimableRow(row) && row != freeRow) {
                cards[player].rowFilled[row] = 1;
                cards[player].rowValue[row] = 1;
            }
        cards[player].turnsTaken = turnsPerGame - 1;
    }
};

TEST_F(KeyboardTest, TheTitleIsWorkedWithTheArrowsTabReturnAndTheDigits) {
    // The cursor and player count expected after the key. The cases are one sequence, each
    // starting where the last one ended, so inserting or moving one changes those after it.
    struct Case {
        SDLKey key;
        SDLMod mod;
        int cursor, players;
    };
    // From the cursor on START and one player, each key in turn.
    const Case cases[] = {
        {SDLK_DOWN, KMOD_NONE, 1, 1},  {SDLK_DOWN, KMOD_NONE, 2, 1},
        {SDLK_DOWN, KMOD_NONE, 0, 1},  {SDLK_UP, KMOD_NONE, 2, 1},
        {SDLK_TAB, KMOD_NONE, 0, 1},   {SDLK_TAB, KMOD_LSHIFT, 2, 1},
        {SDLK_TAB, KMOD_NONE, 0, 1},   {SDLK_RIGHT, KMOD_NONE, 0, 2},
        {SDLK_LEFT, KMOD_NONE, 0, 1},  {SDLK_LEFT, KMOD_NONE, 0, 4},
        {SDLK_TAB, KMOD_NONE, 1, 4},   {SDLK_RETURN, KMOD_NONE, 1, 1},
        {SDLK_SPACE, KMOD_NONE, 1, 2}, {SDLK_a, KMOD_NONE, 1, 2},
    };
    // The cursor goes round items 0 to 2 and the count round 1 to 4: Left from 1 player gives 4,
    // and Return on the players' item then takes 4 to 1. A key without a meaning, such as A,
    // changes neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        pressOnTitle(c.key, c.mod);
        EXPECT_EQ(pass.menuCursor, c.cursor);
        EXPECT_EQ(turn.playerCount, c.players);
        EXPECT_TRUE(pass.titleActive);
    }
    // The sequence ends on item 1, one cursorStep below START.
    EXPECT_EQ(pixel(cursor.x + 1, cursor.y + 1 + cursorStep), cursorColour);
    // The cases left two players, so the second seat is in the game and can change hands.
    pressOnTitle(SDLK_2);
    EXPECT_TRUE(turn.computerSeat[1]) << "2 hands the second seat to the computer";
    pressOnTitle(SDLK_2);
    EXPECT_FALSE(turn.computerSeat[1]);
    pressOnTitle(SDLK_UP);
    pressOnTitle(SDLK_RETURN);
    EXPECT_FALSE(pass.titleActive) << "Return on START";
}

TEST_F(KeyboardTest, ReturnOnQuitEndsTheProgram) {
    // Up from START goes round to QUIT, the last item.
    pressOnTitle(SDLK_UP);
    pushKey(SDLK_RETURN);
    EXPECT_THROW(titleIteration(pass), ExitGame);
}

TEST_F(KeyboardTest, TheGamesKeysHoldRollAndSwitchTheSound) {
    startGame();
    // Faces are given here as 1 to 6 but kept in turn.dice as 0 to 5, so the 6 is checked as 5
    // below.
    rollsShow(2, 3, 4, 5, 6);
    press(SDLK_1);
    EXPECT_FALSE(turn.held[0]) << "nothing to hold before the first roll";
    press(SDLK_SPACE);
    EXPECT_EQ(cards[0].rollsLeft, 2);
    EXPECT_EQ(turn.dice[4], 5);
    // The first die is held once; the fifth is held and let go again.
    press(SDLK_1);
    press(SDLK_5);
    press(SDLK_KP5);
    EXPECT_TRUE(turn.held[0]);
    EXPECT_FALSE(turn.held[4]) << "5 and the keypad's 5 both toggle the fifth die";
    // Every loose die now comes up as 0, so the first die's 1, a face of 2, can only have been
    // kept.
    rollsShow(1, 1, 1, 1, 1);
    press(SDLK_r);
    EXPECT_EQ(cards[0].rollsLeft, 1);
    EXPECT_EQ(turn.dice[0], 1) << "the held die keeps its face";
    EXPECT_EQ(turn.dice[1], 0);
    press(SDLK_m);
    EXPECT_EQ(soundEnabled, 0);
    press(SDLK_e);
    EXPECT_EQ(effectsEnabled, 0);
    press(SDLK_m);
    EXPECT_EQ(soundEnabled, 1);
}

TEST_F(KeyboardTest, TheRingStartsEachTurnOnTheFirstFreeRowAndReturnWritesIt) {
    turn.playerCount = 2;
    startGame();
    EXPECT_TRUE(ringOnCell(0, Ones));
    // Down and Tab each step one row on, from Ones to Threes, where three 3s score 9.
    rollsShow(3, 3, 3, 4, 4);
    press(SDLK_SPACE);
    press(SDLK_DOWN);
    press(SDLK_TAB);
    EXPECT_EQ(ui.focus, Threes);
    EXPECT_TRUE(ringOnCell(0, Threes));
    EXPECT_FALSE(ringOnCell(0, Ones));
    press(SDLK_RETURN);
    EXPECT_EQ(cards[0].rowValue[Threes], 9);
    EXPECT_EQ(turn.currentPlayer, 1);
    EXPECT_TRUE(ringOnCell(1, Ones)) << "the next player's turn starts on its first free row";
    // Up from the first row goes round to the last button; the written row is skipped.
    press(SDLK_UP);
    EXPECT_EQ(ui.focus, FocusQuitButton);
    press(SDLK_TAB, 0, KMOD_LSHIFT);
    EXPECT_NE(ui.focus, FocusQuitButton) << "shift with Tab steps back";
    // The count of steps is bounded so that a ring that never reaches the roll button fails the
    // assertion below instead of looping for ever.
    for (int step = 0; step < 8 && ui.focus != FocusRollButton; ++step)
        press(SDLK_UP);
    ASSERT_EQ(ui.focus, FocusRollButton);
    press(SDLK_RETURN);
    EXPECT_EQ(cards[1].rollsLeft, 2) << "Return on the roll button rolls";
    EXPECT_EQ(pixel(rollButton.x + 5, rollButton.y - 1), ringColour);
}

class KeyboardUndoTest : public KeyboardTest {
  protected:
    // The undo button comes from undoText, added to the lines the other keyboard tests use.
    void addToSkin() override {
        writeExtras(extrasText() + aidsText() + keyboardLines + undoText());
    }
};

TEST_F(KeyboardUndoTest, TheRingStandsOnTheUndoButtonAndReturnTakesTheWriteBack) {
    startGame();
    rollsShow(1, 2, 3, 4, 6);
    press(SDLK_r);
    while (ui.focus != Chance)
        ASSERT_NE(press(SDLK_DOWN), FrameOutcome::BackToTitle);
    press(SDLK_RETURN);
    ASSERT_EQ(cards[0].rowFilled[Chance], 1);
    // Enough steps for every row and the buttons; beyond that the assertion fails.
    for (int step = 0; step < scoreRowCount + 8 && ui.focus != FocusUndoButton; ++step)
        press(SDLK_TAB);
    ASSERT_EQ(ui.focus, FocusUndoButton);
    EXPECT_EQ(pixel(undoButton.x + 5, undoButton.y - 1), ringColour);
    press(SDLK_RETURN);
    EXPECT_EQ(cards[0].rowFilled[Chance], 0) << "Return on the undo button takes the write back";
    // Only the write is undone: the roll made before it stays spent, leaving 2 of 3.
    EXPECT_EQ(cards[0].rollsLeft, 2);
}

TEST_F(KeyboardTest, AFiveOfAKindBonusIsTakenWithReturnOnItsRow) {
    startGame();
    // Five of a kind is already written with its 100, so its row can be reached only as a bonus.
    // Ones is filled so that the next turn's ring must start on Twos.
    cards[0].rowFilled[Ones] = 1;
    cards[0].rowFilled[FiveOfAKind] = 1;
    cards[0].rowValue[FiveOfAKind] = 100;
    cards[0].fiveOfAKindCount = 1;
    rollsShow(6, 6, 6, 6, 6);
    press(SDLK_SPACE);
    // Focus values from FocusRollButton on are past the rows, so the loop also ends there if the
    // row was skipped.
    while (ui.focus != FiveOfAKind && ui.focus < FocusRollButton)
        press(SDLK_DOWN);
    ASSERT_EQ(ui.focus, FiveOfAKind);
    press(SDLK_RETURN);
    // The bonus adds another 100 to the row's 100.
    EXPECT_EQ(cards[0].rowValue[FiveOfAKind], 200);
    EXPECT_EQ(ui.focus, Twos);
}

TEST_F(KeyboardTest, QuitAndEscAskOnceInAGameInProgress) {
    startGame();
    EXPECT_EQ(press(SDLK_ESCAPE), FrameOutcome::BackToTitle) << "nothing played: no question";
    // The game was left for the title, so the screens are started again before the next one.
    startUp(pass);
    startGame();
    // One roll is enough to make leaving a matter for a question.
    roll();
    pushClick(quitButton.x + 5, quitButton.y + 5);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::GoOn);
    EXPECT_TRUE(askShown());
    EXPECT_EQ(ui.leaveAsked, AskedByQuitButton);
    press(SDLK_1);
    EXPECT_FALSE(askShown()) << "anything else answers the question";
    EXPECT_EQ(press(SDLK_ESCAPE), FrameOutcome::GoOn);
    EXPECT_EQ(ui.leaveAsked, AskedByEscape);
    // The question was raised by Esc and is answered by QUIT: either one confirms what the other
    // asked.
    pushClick(quitButton.x + 5, quitButton.y + 5);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle) << "asked once, QUIT leaves";
}

TEST_F(KeyboardTest, AFinishedGameIsLeftAtOnce) {
    // A last place of 1000 keeps this game off the table: its card comes to 12 for the filled rows
    // and 6 for Chance. No name entry opens, so Esc can leave directly.
    highScores.places[highScorePlaces - 1].score = 1000;
    std::snprintf(highScores.places[highScorePlaces - 1].name, 8, "Zed");
    startGame();
    finishCard(0, Chance);
    rollsShow(1, 1, 1, 1, 2);
    press(SDLK_SPACE);
    press(SDLK_RETURN);
    ASSERT_TRUE(turn.gameOver);
    EXPECT_EQ(ui.focus, -1) << "no ring after the game";
    EXPECT_EQ(press(SDLK_ESCAPE), FrameOutcome::BackToTitle);
}

TEST_F(KeyboardTest, TheHelpOpensTurnsItsPagesAndCloses) {
    startGame();
    const int pages = helpPageCount(pass.font);
    // The page turning below needs a second page.
    ASSERT_GE(pages, 2);
    press(SDLK_F1);
    // Pages count from 0, and -1 means that the help is closed.
    EXPECT_EQ(ui.helpPage, 0);
    EXPECT_EQ(pixel(1, 1), helpColour);
    rollsShow(1, 2, 3, 4, 5);
    press(SDLK_SPACE);
    EXPECT_EQ(ui.helpPage, 1) << "Space turns the page and does not roll";
    EXPECT_EQ(cards[0].rollsLeft, rollsPerTurn);
    press(SDLK_LEFT);
    EXPECT_EQ(ui.helpPage, 0);
    press(SDLK_ESCAPE);
    EXPECT_EQ(ui.helpPage, -1);
    EXPECT_NE(pixel(1, 1), helpColour);
    pushClick(helpButton.x + 5, helpButton.y + 5);
    gameFrame(pass);
    EXPECT_EQ(ui.helpPage, 0) << "the help button";
    // The clicks land where the roll button lies under the help. With two pages the first click
    // shows page 1 and the second closes the help; none may reach the button.
    for (int page = 1; page <= pages; ++page) {
        pushClick(rollButton.x + 5, rollButton.y + 5);
        gameFrame(pass);
    }
    EXPECT_EQ(ui.helpPage, -1) << "a click past the last page closes the help";
    EXPECT_EQ(cards[0].rollsLeft, rollsPerTurn) << "the clicks only turned pages";
}

TEST_F(KeyboardTest, TheHelpExplainsThisGamesRules) {
    const std::string text = helpScreenText();
    // Fragments are looked for, not whole lines, so the wording around them may change.
    for (const char* said :
         {"Five of a kind counts as a full house", "35 once all six upper", "63 or more",
          "another 100", "F1", "Esc", "highscore.dat", "Quintroll 1."})
        EXPECT_NE(text.find(said), std::string::npos) << said;
}

// The name takes what the keyboard layout types: a French keyboard's 1 key is '&' by its
// symbol and types '1' with shift.
TEST_F(KeyboardTest, TheNameTakesTheLayoutsCharactersAndRefusesTheRestVisibly) {
    startGame();
    // The ring then starts on Chance, the only free row, and Return there ends the game. The table
    // is empty, so the name entry opens.
    finishCard(0, Chance);
    rollsShow(6, 6, 6, 6, 5);
    press(SDLK_SPACE);
    press(SDLK_RETURN);
    ASSERT_TRUE(ui.nameEntryActive);
    press(SDLK_AMPERSAND, '1', KMOD_LSHIFT);
    press(SDLK_WORLD_73, 0xE9);  // é: the table's names are plain ASCII
    EXPECT_TRUE(askShown()) << "the refusal stands on the message line";
    EXPECT_EQ(ui.refused, CharacterRefused);
    // An accepted character clears the refusal left by the one before.
    press(SDLK_1, '!', KMOD_LSHIFT);
    EXPECT_FALSE(askShown());
    press(SDLK_h, 'h');
    // In the game this key switches the sound; here it must only add its letter, which the check
    // of soundEnabled below confirms.
    press(SDLK_m, 'm');
    press(SDLK_SPACE, ' ');
    press(SDLK_EQUALS, '=', KMOD_LCTRL);
    EXPECT_STREQ(ui.nameBuffer, "1!hm") << "no key but the name's own reaches the box";
    EXPECT_EQ(soundEnabled, 1);
    EXPECT_EQ(ui.refused, CharacterRefused) << "a space is refused too";
    // Fills the name to its limit, so that the next letter is refused for a different reason,
    // NameFull. Backspace then makes room and clears the refusal.
    while (ui.nameLength < maxNameLength)
        press(SDLK_x, 'x');
    press(SDLK_y, 'y');
    EXPECT_EQ(ui.refused, NameFull);
    press(SDLK_BACKSPACE, '\b');
    EXPECT_EQ(ui.nameLength, maxNameLength - 1);
    EXPECT_EQ(ui.refused, NotRefused);
}

TEST_F(KeyboardTest, AWholeGameIsPlayedFromTheTitleToTheTableByKeysAlone) {
    rollsShow(6, 6, 6, 6, 6);
    pressOnTitle(SDLK_RETURN);
    ASSERT_FALSE(pass.titleActive);
    // The title has handed over; this asks for the whole screen to be drawn in the game's first
    // frame.
    pass.fullRefresh = true;
    gameFrame(pass);
    // Every roll shows five sixes, and Return writes the row where the ring starts, the first free
    // one. Thirteen such turns fill the card, with 0 where sixes do not score.
    for (int turnNumber = 0; turnNumber < turnsPerGame; ++turnNumber) {
        press(SDLK_SPACE);
        press(SDLK_RETURN);
    }
    ASSERT_TRUE(turn.gameOver);
    ASSERT_TRUE(ui.nameEntryActive);
    // As from a real keyboard, the symbol is the lower-case key and the character carries the
    // capital, so K arrives as the K key with 'K'.
    for (const char c : std::string("Kim"))
        press(SDLKey(std::tolower(c)), Uint16(c));
    EXPECT_EQ(press(SDLK_RETURN), FrameOutcome::BackToTitle);
    EXPECT_STREQ(highScores.places[0].name, "Kim");
    EXPECT_EQ(highScores.places[0].score, cards[0].rowValue[GrandTotal]);
}

// Without Extras.txt only the name entry reads keys, by their symbols, as it always has.
class NoExtensionKeysTest : public KeyboardTest {
  protected:
    void addToSkin() override {}
};

TEST_F(NoExtensionKeysTest, TheGameIgnoresEveryKeyButTheNames) {
    // Both keys wait for the same frame. Had they been read, the cursor would have moved or the
    // title would have been left.
    pushKey(SDLK_DOWN);
    pushKey(SDLK_RETURN);
    titleIteration(pass);
    EXPECT_EQ(pass.menuCursor, 0);
    EXPECT_TRUE(pass.titleActive);
    startGame();
    for (SDLKey key : {SDLK_SPACE, SDLK_r, SDLK_m, SDLK_F1, SDLK_ESCAPE, SDLK_1})
        EXPECT_EQ(press(key), FrameOutcome::GoOn) << SDL_GetKeyName(key);
    EXPECT_EQ(cards[0].rollsLeft, rollsPerTurn);
    EXPECT_EQ(soundEnabled, 1);
    roll();
    // A roll has been made, yet this skin has no question to ask.
    pushClick(quitButton.x + 5, quitButton.y + 5);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle) << "QUIT leaves at once";
}

}  // namespace
