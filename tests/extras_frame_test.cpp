// The extras on the tests' skin, frame by frame: previews, clear states, standings, the name box,
// the high-score columns and the effects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/extras.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Checks the optional features of the skin by the pixels they leave on the screen, and calls some
// of the functions behind them directly. The fixtures differ mainly in the extension text that
// addToSkin writes: complete, with a line added, or with a line removed or spoiled. Tests either
// play through roll and claim or set turn, cards and highScores themselves, and in the second case
// a gameFrame has to follow before the pixels show the change. Numbers are found by their exact
// colour, which tells a preview from a written score.
class ExtrasFrameTest : public GameTest {
  protected:
    void addToSkin() override { writeExtras(); }
    void SetUp() override {
        GameTest::SetUp();
        startGame();
    }

    Point cellCorner(int player, int row) const {
        return {scoreGrid.x + player * cellWidth, scoreGrid.y + row * cellHeight};
    }
    // Where, from the cell's left edge, the first pixel of colour lies on the
    // number's line; -1 when the line holds none.
    int numberStart(int player, int row, Uint32 colour) const {
        // Scans a single line of pixels from the left. As numbers are right-aligned, the distance
        // found also tells how many digits were drawn.
        const Point corner = cellCorner(player, row);
        for (int dx = 0; dx < cellWidth; ++dx)
            if (pixel(corner.x + dx, corner.y + numberDrop + 2) == colour) return dx;
        return -1;
    }
    // A right-aligned number of this many digits starts here in its cell.
    static int startOfDigits(int digits) { return cellWidth - numberInset - glyphWidth * digits; }
    // A 0 has one digit, so a preview of 0 is expected on screen. Negative values must not come
    // here, since their sign would be counted too.
    static int digitsOf(int value) { return int(std::to_string(value).size()); }

    bool marked(int player, int row) const {
        const Point corner = cellCorner(player, row);
        return pixel(corner.x + 1, corner.y + 1) == markColour;
    }
    // Fills a row without a claim: no turn passes, no effect plays and turnsTaken stays as it was.
    void write(int player, int row, int value) {
        cards[player].rowValue[row] = value;
        cards[player].rowFilled[row] = 1;
    }
    // The zeros overwrite what a test has already played in these twelve rows, so this also works
    // in the middle of a game.
    void finishWith(const std::vector<int>& totals) {
        turn.playerCount = int(totals.size());
        for (int player = 0; player < turn.playerCount; ++player) {
            for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                            SmallStraight, LargeStraight, FullHouse, FiveOfAKind})
                write(player, row, 0);
            write(player, Chance, totals[player]);
            cards[player].turnsTaken = turnsPerGame;
        }
        gameFrame(pass);
    }
    // Tests pass 1000, more than any total they finish with, so that the winner misses the table
    // and no name entry opens.
    void fillTable(int score) {
        for (HighScoreEntry& entry : highScores.places) {
            std::strcpy(entry.name, "OLD");
            entry.score = score;
        }
    }
    // The roll is a real one: it spends a roll and counts as an effect. Its own frame shows the
    // faces that fell, so a second frame is needed to draw the chosen ones and their previews.
    void rollTo(int a, int b, int c, int d, int e) {
        roll();
        setFaces(a, b, c, d, e);
        gameFrame(pass);
    }
};

// Card numbers are placed in a wider type: a cell far beyond the right or
// bottom edge keeps its number beyond that edge instead of wrapping round
// to the left or the top (where it would be drawn on screen).
TEST(CardNumberPlace, ACellBeyondTheEdgeKeepsItsNumberBeyondIt) {
    // In the first case 2147483647 + 10 no longer fits an int. In the second, player 1's column
    // starts at 1431655765 and ends at 2863311530, so the right edge needed for alignment is
    // already past the int range.
    const struct {
        const char* skin;
        SkinRect grid;
        ExtrasCardNumbers numbers;
        int player;
    } cases[] = {
        {"X at the int limit, moved right", {2147483647, 20, 50, 15}, {true, false, 10, 0}, 0},
        {"a column a third of the int range wide, right-aligned",
         {0, 20, 1431655765, 15},
         {true, true, 3, 0},
         1},
        {"Y at the int limit, moved down", {20, 2147483647, 50, 15}, {true, false, 0, 10}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        layout.scoreGrid = c.grid;
        extras.cardNumbers = c.numbers;
        const TextPlace place = cardNumberPlace(nullptr, c.player, Ones, 5);
        // The screen is 640 by 480. A sum that wrapped round would be negative and fail both
        // comparisons.
        EXPECT_TRUE(place.x >= 640 || place.y >= 480) << place.x << ", " << place.y;
    }
    // There is no fixture to restore these globals, so they are put back here for the tests that
    // follow. The loop uses EXPECT, which lets a failed case still reach this line.
    layout = SkinLayout{};
    extras = Extras{};
}

TEST(PreviewScore, IsWhatAClaimWouldWrite) {
    struct Case {
        int faces[diceCount];
        int row;
        int expected;
    };
    // 0 and -1 differ: 0 is a claim that would write nothing better, -1 a row that cannot be
    // claimed. For 3 3 3 5 5, Threes counts 9, while ThreeOfAKind adds up all five dice to 19.
    const Case cases[] = {
        {{3, 3, 3, 5, 5}, Threes, 9},         {{3, 3, 3, 5, 5}, Ones, 0},
        {{3, 3, 3, 5, 5}, ThreeOfAKind, 19},  {{3, 3, 3, 5, 5}, FullHouse, 25},
        {{1, 2, 3, 4, 6}, SmallStraight, 30}, {{2, 3, 4, 5, 6}, LargeStraight, 40},
        {{4, 4, 4, 4, 4}, FiveOfAKind, 100},  {{4, 4, 4, 4, 1}, FiveOfAKind, 0},
        {{6, 6, 6, 6, 2}, FourOfAKind, 26},   {{6, 6, 6, 6, 2}, Chance, 26},
        {{6, 6, 6, 6, 2}, UpperTotal, -1},    {{6, 6, 6, 6, 2}, UpperSpacer, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " expected " << c.expected);
        PlayerCard card;
        card.rollsLeft = 2;
        int dice[diceCount];
        // Dice are stored as 0 to 5, one less than the face they show.
        for (int die = 0; die < diceCount; ++die)
            dice[die] = c.faces[die] - 1;
        EXPECT_EQ(previewScore(card, dice, c.row), c.expected);
        // A full count of rolls means that the dice have not been rolled this turn, so they are
        // worth nothing yet.
        card.rollsLeft = rollsPerTurn;
        EXPECT_EQ(previewScore(card, dice, c.row), -1) << "before the first roll";
        // No rolls left still allows a claim, so the filled row is the only reason for the -1
        // below.
        card.rollsLeft = 0;
        card.rowFilled[c.row] = 1;
        EXPECT_EQ(previewScore(card, dice, c.row), -1) << "a written row";
    }
    // Two fives of a kind have made the row 200. The preview of a third is the row's new value,
    // 300, not the 100 it adds.
    PlayerCard scored;
    scored.rollsLeft = 1;
    scored.rowFilled[FiveOfAKind] = 1;
    scored.rowValue[FiveOfAKind] = 200;
    scored.fiveOfAKindCount = 2;
    const int five[diceCount] = {2, 2, 2, 2, 2};
    const int four[diceCount] = {2, 2, 2, 2, 1};
    EXPECT_EQ(previewScore(scored, five, FiveOfAKind), 300) << "the bonus";
    EXPECT_EQ(previewScore(scored, four, FiveOfAKind), -1);
    // Same dice and same filled row, but a row given up for 0 earns no bonus later.
    scored.rowValue[FiveOfAKind] = 0;
    scored.fiveOfAKindCount = 0;
    EXPECT_EQ(previewScore(scored, five, FiveOfAKind), -1) << "written as 0: no bonus";
}

TEST_F(ExtrasFrameTest, ThePreviewShowsFreeRowsOfTheCurrentColumnInItsColour) {
    turn.playerCount = 2;
    write(0, FullHouse, 25);
    gameFrame(pass);
    EXPECT_EQ(numberStart(0, Threes, previewColour), -1) << "before the first roll";

    rollTo(3, 3, 3, 5, 5);
    const struct {
        int row;
        int value;  // -1: no preview
    } rows[] = {{Ones, 0},       {Threes, 9},      {Fives, 10},  {ThreeOfAKind, 19},
                {FullHouse, -1}, {FiveOfAKind, 0}, {Chance, 19}, {UpperTotal, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "row " << r.row);
        const int start = numberStart(0, r.row, previewColour);
        // With 3 3 3 5 5 the 9 in Threes has one digit and the 10 in Fives two, so Fives starts
        // one glyph further left. A row without a preview must give -1.
        EXPECT_EQ(start, r.value < 0 ? -1 : startOfDigits(digitsOf(r.value)));
        EXPECT_EQ(numberStart(1, r.row, previewColour), -1) << "another player's column";
    }
    EXPECT_EQ(numberStart(0, FullHouse, textColour), startOfDigits(2)) << "the written 25";

    // With two players the claim hands the turn to seat 1, which has not rolled, so column 0 loses
    // its previews and the 9 changes to the colour of written numbers.
    claim(Threes);
    EXPECT_EQ(numberStart(0, Fives, previewColour), -1) << "after the turn passed";
    EXPECT_EQ(numberStart(0, Threes, textColour), startOfDigits(1));
}

TEST_F(ExtrasFrameTest, TheBonusCellShowsWhatTheBonusWouldMakeTheRow) {
    write(0, FiveOfAKind, 100);
    cards[0].fiveOfAKindCount = 1;
    // The preview is 200 in place of the written 100. Both have three digits and start at the same
    // pixel, so only the colour tells which one is drawn.
    rollTo(6, 6, 6, 6, 6);
    EXPECT_EQ(numberStart(0, FiveOfAKind, previewColour), startOfDigits(3));
    // Without five equal dice there is no bonus to show, and the written 100 has to come back in
    // its own colour.
    rollTo(6, 6, 6, 6, 1);
    EXPECT_EQ(numberStart(0, FiveOfAKind, previewColour), -1);
    EXPECT_EQ(numberStart(0, FiveOfAKind, textColour), startOfDigits(3));
}

TEST_F(ExtrasFrameTest, TheRollButtonAndThePromptsFollowTheState) {
    const Point button{rollButton.x + 1, rollButton.y + 1};
    const Point prompt{rollPrompt.x + 1, rollPrompt.y + 1};
    // The prompt goes through three states in a turn: roll, then hold or roll again, then score
    // once no roll is left. The button changes only at the last of them.
    EXPECT_EQ(pixel(button.x, button.y), rollUp);
    EXPECT_EQ(pixel(prompt.x, prompt.y), promptColour);
    roll();
    EXPECT_EQ(pixel(button.x, button.y), rollUp);
    EXPECT_EQ(pixel(prompt.x, prompt.y), holdHintColour);
    roll();
    roll();
    EXPECT_EQ(cards[0].rollsLeft, 0);
    EXPECT_EQ(pixel(button.x, button.y), rollDisabledColour);
    EXPECT_EQ(pixel(prompt.x, prompt.y), scorePromptColour);

    fillTable(1000);
    // With rolls left again, the disabled button below can only come from the end of the game.
    cards[0].rollsLeft = rollsPerTurn;  // as the last claim leaves it
    finishWith({50, 60});
    ASSERT_TRUE(turn.gameOver);
    EXPECT_EQ(pixel(button.x, button.y), rollDisabledColour) << "after the game";
    EXPECT_EQ(pixel(prompt.x, prompt.y), guiBackground) << "no prompt after the game";
}

TEST_F(ExtrasFrameTest, TheTintFollowsTheTurnAndTheLastWrittenRowsAreMarked) {
    turn.playerCount = 2;
    gameFrame(pass);
    // Reads the screen anew at each call, so the same check serves before and after the turn
    // passes.
    auto tinted = [this](int player) {
        return pixel(cellCorner(player, 0).x + 10, scoreGrid.y + 3);
    };
    EXPECT_EQ(tinted(0), tintColour);
    EXPECT_EQ(tinted(1), guiBackground);

    rollTo(1, 2, 3, 4, 6);
    claim(SmallStraight);
    EXPECT_EQ(tinted(0), guiBackground);
    EXPECT_EQ(tinted(1), tintColour);
    EXPECT_TRUE(marked(0, SmallStraight));

    // The mark of seat 0 has to outlast the whole turn of seat 1, its roll as well as its claim,
    // so that the others can see what was written last.
    rollTo(2, 2, 2, 2, 5);
    EXPECT_TRUE(marked(0, SmallStraight)) << "while the others play";
    claim(Twos);
    EXPECT_TRUE(marked(0, SmallStraight));
    EXPECT_TRUE(marked(1, Twos));
    EXPECT_EQ(numberStart(0, SmallStraight, textColour), startOfDigits(2))
        << "the number stays over the mark";

    // The turn is back at seat 0. Its first roll removes its own mark and leaves that of seat 1.
    roll();
    EXPECT_FALSE(marked(0, SmallStraight)) << "that player's next turn began";
    EXPECT_TRUE(marked(1, Twos));
}

TEST_F(ExtrasFrameTest, TheSixthUpperRowIsMarkedRatherThanTheBonusItBrings) {
    // Three of each face from 1 to 5 make 45. The three sixes below add 18, and the 63 bring the
    // upper bonus, so one claim fills two rows.
    for (int row = Ones; row < Sixes; ++row)
        write(0, row, 3 * (row + 1));
    rollTo(6, 6, 6, 1, 2);
    claim(Sixes);
    ASSERT_EQ(cards[0].rowFilled[UpperBonus], 1);
    EXPECT_TRUE(marked(0, Sixes));
    EXPECT_FALSE(marked(0, UpperBonus));
    // The bonus row that fills along with the claim must not play the write effect a second time.
    EXPECT_EQ(pass.effectsPlayed[WriteEffect], 1);
}

TEST_F(ExtrasFrameTest, TheStandingsShowADrawOnPoints) {
    fillTable(1000);
    finishWith({80, 80, 50});
    const std::vector<StandingsLine> lines = finalStandings();
    ASSERT_EQ(lines.size(), 3u);
    // Equal totals share a place and the next number is skipped: 80, 80, 50 gives 1, 1, 3. Within
    // a draw the order of seats is kept.
    const char* labels[] = {"1. Player 1", "1. Player 2", "3. Player 3"};
    const int totals[] = {80, 80, 50};
    for (int place = 0; place < 3; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(lines[place].label, labels[place]);
        EXPECT_EQ(lines[place].total, totals[place]);
        // Each place is drawn one standingsStep lower, and the added 2 reaches into the glyphs.
        const int y = standings.y + place * standingsStep + 2;
        const int right = standings.x + standingsWidth;
        EXPECT_EQ(pixel(standings.x + 1, y), textColour);
        EXPECT_EQ(pixel(right - 2 * glyphWidth, y), textColour) << "the total, right-aligned";
        EXPECT_NE(pixel(right - 2 * glyphWidth - 1, y), textColour);
    }
    // The list shows a draw, yet the dialog still names the earlier seat as the winner.
    EXPECT_EQ(pixel(wonSeat.x + 1, wonSeat.y + 1), seatColour(0));
}

// "Your total" speaks to the person in the only seat; a computer playing alone is shown as
// the winner, as it is in a game of several seats.
TEST_F(ExtrasFrameTest, OnePlayerSeesYourTotalInsteadOfAWinnerUnlessTheSeatIsAComputer) {
    const struct {
        bool computer;
        Uint32 picture;
        const char* label;
    } cases[] = {{false, yourTotalColour, "Player 1"}, {true, seatColour(0), "P1 CPU"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computer ? "computer" : "person");
        // Both cases run in one test, so the game ended by the first must be reopened for its end
        // to be noticed again. The full refresh keeps the first dialog's pixels from being read as
        // the second's.
        turn.gameOver = false;
        turn.computerSeat[0] = c.computer;
        pass.fullRefresh = true;
        fillTable(1000);
        finishWith({123});
        EXPECT_EQ(pixel(wonSeat.x + 1, wonSeat.y + 1), c.picture);
        ASSERT_EQ(finalStandings().size(), 1u);
        EXPECT_EQ(finalStandings()[0].label, c.label);
    }
}

TEST_F(ExtrasFrameTest, TheNameBoxStartsEmptyShowsTheCaretAndTheEndOfALongName) {
    // A name left from an earlier entry must be cleared when the new entry opens, not offered
    // again.
    std::strcpy(ui.nameBuffer, "OLD");
    ui.nameLength = 3;
    finishWith({40});
    ASSERT_TRUE(ui.nameEntryActive);
    EXPECT_EQ(ui.nameLength, 0);
    EXPECT_STREQ(ui.nameBuffer, "");
    const int y = textBox.y + 2;
    EXPECT_EQ(pixel(textBox.x + 1, y), caretColour) << "the caret of an empty name";

    pushKey(SDLK_a);
    pushKey(SDLK_b);
    gameFrame(pass);
    EXPECT_EQ(pixel(textBox.x + 1, y), textColour);
    EXPECT_EQ(pixel(textBox.x + 2 * glyphWidth + 1, y), caretColour);

    // The name already holds two letters, so the limit is reached before the keys run out and the
    // rest are dropped.
    for (int typed = 0; typed < 120; ++typed)
        pushKey(SDLK_z);
    gameFrame(pass);
    ASSERT_EQ(ui.nameLength, maxNameLength);
    // A name this long is wider than the box, so it is shown from its end: the caret takes the
    // last caretWidth pixels, the text fills everything before it, and the beginning is cut off at
    // the left edge.
    const int right = textBox.x + nameBoxWidth;
    EXPECT_EQ(pixel(right - 1, y), caretColour) << "the caret at the box's right edge";
    EXPECT_EQ(pixel(right - caretWidth - 1, y), textColour);
    EXPECT_EQ(pixel(textBox.x, y), textColour) << "the end of the name fills the box";
    EXPECT_NE(pixel(textBox.x - 1, y), textColour) << "clipped on the left";
    EXPECT_NE(pixel(right, y), textColour) << "clipped on the right";
    EXPECT_NE(pixel(right, y), caretColour);
}

// No game is started here, because the high-score columns are drawn on the title screen.
class ExtrasTitleTest : public GameTest {
  protected:
    void addToSkin() override { writeExtras(); }
};

TEST_F(ExtrasTitleTest, TheScoreColumnCutsLongNamesAndLeavesEmptyPlacesBlank) {
    std::strcpy(highScores.places[0].name, "A-very-long-name-that-does-not-fit");
    highScores.places[0].score = 321;
    std::strcpy(highScores.places[1].name, "BO");
    highScores.places[1].score = 7;
    titleIteration(pass);
    // The places are 20 pixels apart, and the 2 reaches into the glyphs of each line.
    const int line0 = scoreList.y + 2, line1 = line0 + 20, line2 = line1 + 20;
    const int columnEnd = scoreColumnX + scoreColumnWidth;
    // Thirteen characters and "..." are the most that end before the column.
    const int nameEnd = scoreList.x + 16 * glyphWidth;
    // The name's last lit pixel is at nameEnd + 1. The pair of checks pins that edge: one more
    // character would light the next pixel, one fewer would leave this one dark.
    EXPECT_EQ(pixel(nameEnd + 1, line0), textColour);
    EXPECT_NE(pixel(nameEnd + 2, line0), textColour);
    // Scores end at the right edge of the column, so 321 starts three glyphs before it and the 7
    // on the next line only one.
    EXPECT_EQ(pixel(columnEnd - 3 * glyphWidth, line0), textColour);
    EXPECT_NE(pixel(columnEnd - 3 * glyphWidth - 1, line0), textColour);
    EXPECT_EQ(pixel(columnEnd - glyphWidth, line1), textColour);
    EXPECT_NE(pixel(columnEnd - glyphWidth - 1, line1), textColour);
    EXPECT_NE(pixel(scoreList.x + 2 * glyphWidth + 2, line1), textColour) << "BO in full";
    // An empty place shows neither a name nor a score, not even a 0. The scan runs over both
    // columns and a little past their end.
    for (int x = scoreList.x; x < columnEnd + 2; ++x)
        ASSERT_NE(pixel(x, line2), textColour) << "an empty place at x " << x;
}

TEST_F(ExtrasFrameTest, EffectsPlayOnlyWhileTheirOwnSwitchIsOn) {
    for (int effect = 0; effect < effectCount; ++effect)
        ASSERT_NE(pass.effects[effect], nullptr) << "effect " << effect;
    // Copies the counts so far, in the order rolls, holds, writes, bonuses, game ends. They are
    // never reset, so each expectation below includes what was played before.
    auto played = [this] {
        return std::vector<int>(pass.effectsPlayed, pass.effectsPlayed + effectCount);
    };
    turn.playerCount = 2;
    rollTo(5, 5, 5, 5, 5);
    EXPECT_EQ(played(), (std::vector<int>{1, 0, 0, 0, 0}));
    pushClick(dieSlot(0).x + 5, dieSlot(0).y + 5);
    gameFrame(pass);
    EXPECT_EQ(played(), (std::vector<int>{1, 1, 0, 0, 0}));
    // The claim lets go of the die held above. Only the write may be counted for it, so the holds
    // stay at 1.
    claim(FiveOfAKind);
    EXPECT_EQ(played(), (std::vector<int>{1, 1, 1, 0, 0}))
        << "letting go at the turn's end is no hold";

    // The claim passed the turn to seat 1. Seat 0 takes it back here, as a bonus needs a second
    // five of a kind on the same card.
    turn.currentPlayer = 0;
    rollTo(2, 2, 2, 2, 2);
    claim(FiveOfAKind);
    // The second one makes the row 200. It counts as a bonus instead of a write, so the writes
    // stay at 1.
    ASSERT_EQ(cards[0].rowValue[FiveOfAKind], 200);
    EXPECT_EQ(played(), (std::vector<int>{2, 1, 1, 1, 0})) << "rolls, holds, writes, bonuses";

    pushClick(soundButton.x + 5, soundButton.y + 5);
    gameFrame(pass);
    ASSERT_EQ(soundEnabled, 0);
    rollTo(6, 6, 6, 6, 1);
    EXPECT_EQ(played(), (std::vector<int>{3, 1, 1, 1, 0})) << "the music is off, not the effects";

    EXPECT_EQ(pixel(effectsButton.x + 1, effectsButton.y + 1), effectsOnColour);
    pushClick(effectsButton.x + 5, effectsButton.y + 5);
    gameFrame(pass);
    EXPECT_EQ(effectsEnabled, 0);
    EXPECT_EQ(soundEnabled, 0) << "the effects button leaves the music alone";
    EXPECT_EQ(pixel(effectsButton.x + 1, effectsButton.y + 1), effectsOffColour);
    rollTo(1, 2, 3, 4, 5);
    pushClick(dieSlot(0).x + 5, dieSlot(0).y + 5);
    gameFrame(pass);
    claim(Chance);
    EXPECT_EQ(played(), (std::vector<int>{3, 1, 1, 1, 0})) << "the effects are off";

    // The effects must be on again before the game ends, or the closing one would not be counted.
    pushClick(effectsButton.x + 5, effectsButton.y + 5);
    gameFrame(pass);
    finishWith({100, 90});
    EXPECT_EQ(played()[EndEffect], 1);
}

TEST_F(ExtrasFrameTest, TheMessageLineShowsTheGamesMessage) {
    EXPECT_NE(pixel(11, 462), textColour);
    // The text is set directly on the pass, and the frame after it has to bring it to the screen.
    pass.message = "Not saved";
    gameFrame(pass);
    EXPECT_EQ(pixel(11, 462), textColour);
}

// The preview mark: a picture in every previewed cell, so that the preview
// differs from the written numbers by more than its colour.
class PreviewMarkTest : public ExtrasFrameTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + previewMarkLine); }
    // Samples the mark near the cell's left edge, clear of the right-aligned number.
    bool previewMarked(int player, int row) const {
        const Point corner = cellCorner(player, row);
        return pixel(corner.x + 1, corner.y + previewMarkY + 1) == previewMarkColour;
    }
};

TEST_F(PreviewMarkTest, MarksEveryPreviewedCellAndNoOther) {
    turn.playerCount = 2;
    write(0, FullHouse, 25);
    gameFrame(pass);
    EXPECT_FALSE(previewMarked(0, Ones)) << "before the first roll";

    rollTo(3, 3, 3, 5, 5);
    for (int row = 0; row < scoreRowCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // The mark is compared with the preview and the preview with the rules. The second check
        // is needed because the first would also pass if neither were ever drawn.
        const bool previewed = numberStart(0, row, previewColour) >= 0;
        EXPECT_EQ(previewMarked(0, row), previewed);
        EXPECT_EQ(previewed, row != FullHouse && isClaimableRow(row));
        EXPECT_FALSE(previewMarked(1, row)) << "another player's column";
    }
    EXPECT_EQ(numberStart(0, Threes, previewColour), startOfDigits(1)) << "the 9 over the mark";

    claim(Threes);
    EXPECT_FALSE(previewMarked(0, Fives)) << "after the turn passed";
    EXPECT_FALSE(previewMarked(0, Threes)) << "a written row";

    fillTable(1000);
    finishWith({50, 60});
    ASSERT_TRUE(turn.gameOver);
    // After the game the column of the current player has no previews, so no marks may be left
    // there from the last turn.
    for (int row = 0; row < scoreRowCount; ++row)
        EXPECT_FALSE(previewMarked(turn.currentPlayer, row)) << "after the game, row " << row;
}

// The mark belongs to the preview: without PreviewColour there is neither.
class PreviewMarkAloneTest : public PreviewMarkTest {
  protected:
    void addToSkin() override {
        std::string text = extrasText();
        const size_t at = text.find("PreviewColour");
        // Removes the whole line with its newline. The key must be present in the text: otherwise
        // erase would start past the end and throw.
        text.erase(at, text.find('\n', at) + 1 - at);
        writeExtras(text + previewMarkLine);
    }
};

TEST_F(PreviewMarkAloneTest, DrawsNothingWithoutThePreview) {
    rollTo(3, 3, 3, 5, 5);
    for (int row = 0; row < scoreRowCount; ++row)
        EXPECT_FALSE(previewMarked(0, row)) << "row " << row;
}

// One line of the extension that cannot be read: its feature is off, the rest work.
class UnusedColumnTest : public ExtrasFrameTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + unusedColumnLine); }
    // The picture lies at an offset from the top cell of the column, so the sample is taken one
    // pixel inside its corner.
    bool covered(int player) const {
        const Point corner = cellCorner(player, 0);
        return pixel(corner.x + unusedColumnCorner.x + 1, corner.y + unusedColumnCorner.y + 1) ==
               unusedColumnColour;
    }
};

TEST_F(UnusedColumnTest, CoversTheColumnOfEverySeatNobodyPlaysUntilTheGameIsLeft) {
    // The count rises, so each step has to uncover a column that the frame before had covered, not
    // just leave it alone.
    for (int players = 1; players <= maxPlayers; ++players) {
        turn.playerCount = players;
        gameFrame(pass);
        for (int player = 0; player < maxPlayers; ++player)
            EXPECT_EQ(covered(player), player >= players) << players << " players, " << player;
    }
    finishWith({120, 80});
    ASSERT_TRUE(turn.gameOver);
    EXPECT_FALSE(covered(1));
    EXPECT_TRUE(covered(2)) << "after the game too";
    EXPECT_TRUE(covered(3));
}

// DiceTumble over six frames, hopping up to three pixels.
class TumbleTest : public ExtrasFrameTest {
  protected:
    // Must equal the first number in the DiceTumble line below, since the tests count frames by
    // it.
    static constexpr int frames = 6;
    void addToSkin() override { writeExtras(extrasText() + "DiceTumble: 6 3\n"); }
    // The face a slot's die shows, 0 to 5, or -1 for none; read low in the
    // die, where neither the hop nor the hold marker takes it away.
    int shownFace(int slot) const {
        const Uint32 drawn = pixel(dieSlot(slot).x + 8, dieSlot(slot).y + 12);
        for (int face = 0; face < faceCount; ++face)
            if (drawn == faceColour(face)) return face;
        return -1;
    }
    // Both sides count faces from 0, so they compare directly. A slot showing no known face gives
    // -1 and never matches.
    bool showsItsFace(int slot) const { return shownFace(slot) == turn.dice[slot]; }
    // A die that has hopped covers the pixel just above its slot, which is background while the
    // die rests.
    bool hopping(int slot) const {
        return pixel(dieSlot(slot).x + 8, dieSlot(slot).y - 1) != guiBackground;
    }
};

TEST_F(TumbleTest, TheRolledDiceTumbleForTheSkinsFramesAndThenShowTheirFaces) {
    // The faces are fixed before the roll, unlike in rollTo, because setting them afterwards would
    // take an extra frame out of the tumble.
    rollsShow(2, 3, 4, 5, 6);
    roll();
    const int rolled[diceCount] = {1, 2, 3, 4, 5};
    for (int slot = 0; slot < diceCount; ++slot)
        ASSERT_EQ(turn.dice[slot], rolled[slot]) << "the faces are the roll's at once";
    // Gathered over all dice and frames, since a die need not be off the ground in every frame.
    bool hopped = false;
    for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(testing::Message() << "tumble frame " << frame);
        for (int slot = 0; slot < diceCount; ++slot) {
            EXPECT_NE(shownFace(slot), -1) << slot;
            // While tumbling a die shows some face but never the rolled one, so the end of the
            // tumble can be told from the picture alone.
            EXPECT_FALSE(showsItsFace(slot)) << slot;
            hopped = hopped || hopping(slot);
        }
        EXPECT_EQ(numberStart(0, Chance, previewColour), -1) << "the preview waits for the faces";
        // Comes last in the loop because the roll has already drawn the first tumble frame. The
        // sixth call is then the first to show the rolled faces.
        gameFrame(pass);
    }
    EXPECT_TRUE(hopped);
    for (int slot = 0; slot < diceCount; ++slot) {
        EXPECT_TRUE(showsItsFace(slot)) << slot;
        EXPECT_FALSE(hopping(slot)) << slot;
    }
    // The faces 2 to 6 add up to 20, hence two digits.
    EXPECT_EQ(numberStart(0, Chance, previewColour), startOfDigits(2));
    gameFrame(pass);
    EXPECT_TRUE(showsItsFace(0)) << "and go on showing them";
}

// Clicks act at once, as they do without the tumble: a held die stops on its
// face and the others tumble on; a second roll tumbles the dice not held
// again; a write scores the faces rolled and stops the tumble.
TEST_F(TumbleTest, ClicksDuringTheTumbleActAtOnce) {
    rollsShow(6, 6, 6, 2, 1);
    roll();
    pushClick(dieSlot(0).x + 3, dieSlot(0).y + 3);
    gameFrame(pass);
    ASSERT_TRUE(turn.held[0]);
    // Die 0 settles in the same frame as the click, while die 1, which is not held, has to go on
    // tumbling.
    EXPECT_TRUE(showsItsFace(0));
    EXPECT_FALSE(showsItsFace(1));
    rollsShow(6, 6, 6, 6, 6);
    roll();
    EXPECT_EQ(cards[0].rollsLeft, 1);
    EXPECT_TRUE(showsItsFace(0));
    gameFrame(pass);
    gameFrame(pass);
    EXPECT_FALSE(showsItsFace(4)) << "the second roll tumbles from its own first frame";
    // Claims while dice are still tumbling. The 100 shows that the score comes from the rolled
    // faces, not from those on the screen, and all five dice must settle at once.
    claim(FiveOfAKind);
    EXPECT_EQ(cards[0].rowValue[FiveOfAKind], 100);
    for (int slot = 0; slot < diceCount; ++slot)
        EXPECT_TRUE(showsItsFace(slot)) << slot;
}

class BrokenExtrasTest : public GameTest {
  protected:
    void addToSkin() override {
        std::string text = extrasText();
        const size_t at = text.find("PreviewColour");
        text.replace(at, text.find('\n', at) - at, "PreviewColour: grey");
        writeExtras(text);
        // The capture has to begin before the skin is read. Each test of this fixture must end it
        // with GetCapturedStderr, because googletest allows only one capture of stderr at a time.
        testing::internal::CaptureStderr();
    }
};

TEST_F(BrokenExtrasTest, OnlyTheBrokenFeatureStaysOff) {
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("skin/Extras.txt:2: PreviewColour: expected 3 numbers"), std::string::npos)
        << said;
    EXPECT_EQ(pass.previewFont, nullptr);
    startGame();
    roll();
    // The tint and the prompt are other features of the same extension and must work although one
    // line was refused.
    EXPECT_EQ(pixel(scoreGrid.x + 10, scoreGrid.y + 3), tintColour);
    EXPECT_EQ(pixel(rollPrompt.x + 1, rollPrompt.y + 1), holdHintColour);
}

}  // namespace

namespace {

class MissingSoundTest : public GameTest {
  protected:
    void addToSkin() override {
        std::string text = testskin::extrasText();
        // The 7 is the length of "end.wav". Only the file name changes, so the line stays readable
        // and the failure comes when the sound is loaded.
        text.replace(text.find("end.wav"), 7, "missing.wav");
        testskin::writeExtras(text);
        testing::internal::CaptureStderr();
    }
};

TEST_F(MissingSoundTest, ASoundThatWillNotLoadIsNamedWithItsLineAndOnlyItStaysOff) {
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("skin/Extras.txt:20: EndSound: cannot play \"skin/missing.wav\""),
              std::string::npos)
        << said;
    // The effect that failed to load is null, while one from another line of the same extension is
    // still loaded.
    EXPECT_EQ(pass.effects[EndEffect], nullptr);
    EXPECT_NE(pass.effects[RollEffect], nullptr);
}

}  // namespace
