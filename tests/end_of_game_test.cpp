// The end of a game: ranking, the dialogs, the leaving click and typing the name.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "scores/highscores.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Plays games to their end and checks what follows: the ranking, which dialog appears, how a name
// is typed and stored, and which input still leaves. Most tests write complete cards through
// finishWith, whose frame notices the end. The high-score table has to be filled before that call,
// because it decides whether the winner gets the name entry or a dialog that a release closes.
// Pushed events wait in the queue until the next gameFrame. Results are read from the shared turn,
// ui and highScores, from screen pixels and from highscore.dat.
class EndOfGameTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        startGame();
    }

    // Completes every played card with the given grand totals (kept in Chance).
    void finishWith(const std::vector<int>& totals) {
        turn.playerCount = int(totals.size());
        for (int player = 0; player < turn.playerCount; ++player) {
            PlayerCard& card = cards[player];
            // The other rows keep the values they had, so the cards must be fresh for Chance alone
            // to make up the grand total.
            for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                            SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance})
                card.rowFilled[row] = 1;
            card.rowValue[Chance] = totals[player];
            // This count is what ends the game, not the filled rows: a test below ends one with
            // both cards still empty.
            card.turnsTaken = turnsPerGame;
        }
        gameFrame(pass);
    }

    // With one score in all places a single number decides the dialog: a winner with 150 misses a
    // table of 500 but enters one of 100.
    void fillTable(int score) {
        for (HighScoreEntry& entry : highScores.places) {
            std::strcpy(entry.name, "Old");
            entry.score = score;
        }
    }

    // The background is not drawn where the dialogs cover it with pixels of
    // their own: whatever the screen held before, a whole frame comes out the
    // same, and so does the next, in which only the indicator moves over what lay
    // under it.
    void expectWholeFramesDrawEveryPixel() {
        // Copies the pixels, since the next frame draws over the same surface.
        const auto shown = [this] {
            const SDL_Surface* screen = surface();
            const auto* first = static_cast<const Uint8*>(screen->pixels);
            return std::vector<Uint8>(first, first + size_t(screen->pitch) * size_t(screen->h));
        };
        const struct {
            const char* name;
            int tableScore;  // 0: the game goes on
        } cases[] = {
            {"a game going on", 0}, {"the won dialog", 500}, {"the high score dialog", 100}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            resetGame();
            if (c.tableScore == 0) {
                turn.playerCount = 2;
                setFaces(1, 3, 6, 2, 5);
                turn.held[1] = true;
            } else {
                fillTable(c.tableScore);
                finishWith({80, 150});
                ASSERT_EQ(ui.highScoreQualified, c.tableScore == 100 ? 1 : 0);
            }
            // Once a picture the game knows nothing of, once one it was told was drawn over.
            std::vector<Uint8> frames[2][2];
            for (int held = 0; held < 2; ++held) {
                // The two runs start from opposite colours, so a pixel that the frame leaves
                // undrawn keeps a different value in each run and the comparison below fails.
                fillSurface(surface(), held ? 255 : 0, 7, held ? 0 : 255);
                if (held)
                    noteDrawn(surface(), 0, 0, surface()->w, surface()->h);
                else
                    forgetDrawn();
                // Both runs must start at the same step of the indicator, or its animation alone
                // would make their frames differ.
                pass.indicatorSheet->frame = 0;
                pass.drawn.valid = false;
                gameFrame(pass);
                frames[held][0] = shown();
                gameFrame(pass);
                frames[held][1] = shown();
            }
            EXPECT_TRUE(frames[0][0] == frames[1][0]) << "the whole frame";
            EXPECT_TRUE(frames[0][1] == frames[1][1]) << "the frame after it";
        }
    }
};

class EndOfGameExtrasTest : public EndOfGameTest {
  protected:
    void addToSkin() override { writeExtras(); }
};

TEST_F(EndOfGameTest, TheHighestTotalWinsAndEqualTotalsGoToTheEarlierSeat) {
    struct Case {
        std::vector<int> totals;
        int winner;
    };
    // Seats count from 0. In 200, 250, 250 the winner is seat 1, because a later equal total does
    // not displace an earlier one.
    const Case cases[] = {
        {{120}, 0},    {{200, 250, 250}, 1}, {{100, 300, 200, 300}, 1}, {{90, 90, 90, 91}, 3},
        {{50, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.totals.size() << " players, winner " << c.winner);
        resetGame();
        finishWith(c.totals);
        EXPECT_TRUE(turn.gameOver);
        EXPECT_EQ(turn.leadingPlayer, c.winner);
        EXPECT_EQ(pixel(wonSeat.x + 1, wonSeat.y + 1), seatColour(c.winner));
        EXPECT_EQ(pixel(wonBanner.x + 1, wonBanner.y + 1), wonColour);
    }
}

TEST_F(EndOfGameTest, TheGameEndsOnlyWhenEveryPlayedCardIsComplete) {
    turn.playerCount = 2;
    cards[0].turnsTaken = turnsPerGame;
    cards[1].turnsTaken = turnsPerGame - 1;
    gameFrame(pass);
    EXPECT_FALSE(turn.gameOver);
    cards[1].turnsTaken = turnsPerGame;
    gameFrame(pass);
    EXPECT_TRUE(turn.gameOver);
}

TEST_F(EndOfGameTest, WithoutAHighScoreAnyReleaseLeavesAndKeysDoNothing) {
    fillTable(500);
    finishWith({100, 200});
    EXPECT_EQ(ui.highScoreQualified, 0);
    EXPECT_FALSE(ui.nameEntryActive);
    pushKey(SDLK_a);
    pushPress(5, 470);
    gameFrame(pass);
    EXPECT_TRUE(turn.gameOver);
    EXPECT_EQ(ui.nameLength, 0);

    // Play input is over: a roll does nothing before the leaving release.
    for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        // The game stays over after an outcome of BackToTitle, so all three buttons can be tried
        // on the same finished game.
        SCOPED_TRACE(testing::Message() << "button " << button);
        pushRelease(5, 470, button);
        EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    }
}

TEST_F(EndOfGameTest, TheIndicatorGoesOnAfterAGameWithoutAHighScore) {
    fillTable(500);
    finishWith({100});
    const int before = pass.indicatorSheet->frame;
    gameFrame(pass);
    EXPECT_EQ(ui.highScoreQualified, 0);
    // The sheet has four steps, so step 3 is followed by step 0.
    EXPECT_EQ(pass.indicatorSheet->frame, (before + 1) % 4);
}

TEST_F(EndOfGameTest, AQualifyingWinnerTypesANameThatIsStoredAndSaved) {
    fillTable(100);
    finishWith({80, 150});
    ASSERT_EQ(ui.highScoreQualified, 1);
    ASSERT_TRUE(ui.nameEntryActive);
    EXPECT_EQ(pixel(highScoreBanner.x + 1, highScoreBanner.y + 1), highScoreColour);
    EXPECT_EQ(pixel(highScoreSeat.x + 1, highScoreSeat.y + 1), seatColour(1));

    const int frameBefore = pass.indicatorSheet->frame;
    pushRelease(5, 470);  // clicks no longer leave
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_a);
    gameFrame(pass);
    // The shift state is read from the keyboard once per frame.
    Uint8* keys = SDL_GetKeyState(nullptr);
    // SDL returns its own key array, so writing to it holds the key down for the game's code. The
    // key stays down until it is set back to 0.
    keys[SDLK_RSHIFT] = 1;
    pushKey(SDLK_b);
    gameFrame(pass);
    keys[SDLK_RSHIFT] = 0;
    keys[SDLK_LSHIFT] = 1;
    // Shift makes capitals of letters only: the digit stays a 1.
    pushKey(SDLK_1);
    gameFrame(pass);
    keys[SDLK_LSHIFT] = 0;
    EXPECT_STREQ(ui.nameBuffer, "aB1");
    EXPECT_EQ(ui.nameLength, 3);
    EXPECT_EQ(pass.indicatorSheet->frame, frameBefore) << "the indicator still animates";
    EXPECT_EQ(pixel(textBox.x + 1, textBox.y + 1), textColour);
    // Just past the third glyph the box is empty, so neither the release nor Backspace left a
    // character behind.
    EXPECT_EQ(pixel(textBox.x + 3 * glyphWidth + 3, textBox.y + 1), guiBackground);

    pushKey(SDLK_RETURN);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    EXPECT_EQ(readFile("highscore.dat").substr(0, 7), "aB1 150");
    startUp(pass);
    EXPECT_STREQ(highScores.places[0].name, "aB1");
    EXPECT_EQ(highScores.places[0].score, 150);
    EXPECT_STREQ(ui.nameBuffer, "aB1") << "the next name entry starts from the last name";
}

// The table is empty here, so even a total of 40 qualifies. Space and Delete add no character, and
// the missing file shows that Return saved nothing.
TEST_F(EndOfGameTest, ReturnWithAnEmptyNameKeepsTheEntryOpen) {
    finishWith({40});
    ASSERT_TRUE(ui.nameEntryActive);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_RETURN);
    pushKey(SDLK_SPACE);
    pushKey(SDLK_DELETE);
    gameFrame(pass);
    EXPECT_TRUE(ui.nameEntryActive);
    EXPECT_EQ(ui.nameLength, 0);
    EXPECT_FALSE(std::ifstream("highscore.dat").good());
}

TEST_F(EndOfGameTest, TheNameStopsAtNinetyEightCharacters) {
    finishWith({40});
    for (int typed = 0; typed < 120; ++typed)
        pushKey(SDLK_z);
    gameFrame(pass);
    EXPECT_EQ(ui.nameLength, maxNameLength);
    EXPECT_EQ(std::strlen(ui.nameBuffer), size_t(maxNameLength));
    // Keys beyond the limit must be dropped, not counted. If the length had run on to 120, one
    // Backspace would not bring the y to the last place, index 97.
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_y);
    gameFrame(pass);
    EXPECT_EQ(ui.nameBuffer[maxNameLength - 1], 'y');
}

TEST_F(EndOfGameTest, SoundAndQuitButtonsWorkDuringTheNameEntry) {
    finishWith({40});
    pushKey(SDLK_q);
    pushClick(soundButton.x + 5, soundButton.y + 5);
    gameFrame(pass);
    EXPECT_EQ(soundEnabled, 0);
    // The name already holds a q, so Return would have stored it. That the file is missing is
    // therefore due to the quit button, not to an empty name.
    pushRelease(quitButton.x + 5, quitButton.y + 5);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    EXPECT_FALSE(std::ifstream("highscore.dat").good()) << "quitting stored the name";
}

TEST_F(EndOfGameTest, AWholeFrameDrawsEveryPixelWhateverTheScreenHeld) {
    expectWholeFramesDrawEveryPixel();
}

TEST_F(EndOfGameExtrasTest, AWholeFrameDrawsEveryPixelWhateverTheScreenHeld) {
    expectWholeFramesDrawEveryPixel();
}

}  // namespace
