// A whole four-player game played through the real frame functions, from the
// title to a stored high score and back to the title.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "scores/highscores.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Plays a complete game with dice fixed in advance, so that the totals are known beforehand. Each
// player has a queue of turns, a turn being five faces and the row to claim. The loop takes the
// front entry of whoever's turn it is, rolls, puts the planned faces over the rolled ones and
// claims the row. When the game is over the winner types a name, and the list is checked first in
// the file and then on the title.
struct Action {
    int faces[diceCount];
    int row;
};

// Rows the dice do not fit score 0. For 1, 2, 3, 5, 6 the upper rows give 17 and Chance another
// 17, so 34; for 1, 1, 1, 2, 2 it is 7 + 7 + 25 + 7 = 46.
std::deque<Action> sameDiceForEveryRow(int a, int b, int c, int d, int e) {
    std::deque<Action> plan;
    for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                    SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance})
        plan.push_back({{a, b, c, d, e}, row});
    return plan;
}

// Upper 84 + bonus 35; lower 28 + 29 + 30 + 40 + 25 + 200 (one bonus) + 29: 500.
std::deque<Action> winningPlan() {
    // Fourteen turns for thirteen rows. The second FiveOfAKind earns the bonus only because that
    // row is already filled, so the order of these two matters.
    return {
        {{1, 1, 1, 1, 2}, Ones},          {{2, 2, 2, 2, 1}, Twos},
        {{3, 3, 3, 3, 1}, Threes},        {{4, 4, 4, 4, 1}, Fours},
        {{5, 5, 5, 5, 1}, Fives},         {{6, 6, 6, 6, 1}, Sixes},
        {{6, 6, 6, 5, 5}, ThreeOfAKind},  {{6, 6, 6, 6, 5}, FourOfAKind},
        {{1, 2, 3, 4, 6}, SmallStraight}, {{2, 3, 4, 5, 6}, LargeStraight},
        {{2, 2, 3, 3, 3}, FullHouse},     {{6, 6, 6, 6, 6}, FiveOfAKind},
        {{3, 3, 3, 3, 3}, FiveOfAKind},  // the bonus: a fresh turn, no row used
        {{6, 6, 6, 6, 5}, Chance},
    };
}

class WholeGameTest : public GameTest {};

TEST_F(WholeGameTest, FourPlayersPlayThirteenRoundsAndTheWinnerIsListed) {
    // Must be written before startUp. The table is full, and Amy's 500 ties with the winner's
    // total.
    writeFile("highscore.dat",
              "Zed 600\nAmy 500\nBob 450\nCy 300\nDee 250\nEve 200\nFay 150\nGus 100\nHal 50\n"
              "Ivy 10\n");
    startUp(pass);
    for (int click = 0; click < 3; ++click)
        pushClick(playersItem.x + 5, playersItem.y + 5);
    titleIteration(pass);
    ASSERT_EQ(turn.playerCount, 4);
    startGame();

    std::vector<std::deque<Action>> plans = {
        winningPlan(), sameDiceForEveryRow(1, 2, 3, 5, 6),  // 34
        sameDiceForEveryRow(2, 2, 4, 4, 6),                 // 36
        sameDiceForEveryRow(1, 1, 1, 2, 2),                 // 46
    };
    int turns = 0;
    while (!turn.gameOver) {
        // Three players take 13 turns and the winner 14, so 53 in all; the limit only stops a game
        // that never ends.
        ASSERT_LT(++turns, 60) << "the game does not end";
        std::deque<Action>& plan = plans[turn.currentPlayer];
        ASSERT_FALSE(plan.empty()) << "player " << turn.currentPlayer << " has nothing left";
        const Action action = plan.front();
        plan.pop_front();
        roll();
        const int* f = action.faces;
        // Has to follow the roll, which would otherwise replace these faces.
        setFaces(f[0], f[1], f[2], f[3], f[4]);
        claim(action.row);
    }

    const int expectedTotals[] = {500, 34, 36, 46};
    for (int player = 0; player < maxPlayers; ++player) {
        EXPECT_EQ(cards[player].rowValue[GrandTotal], expectedTotals[player]) << player;
        // Holds for the winner too: the bonus turn is not counted.
        EXPECT_EQ(cards[player].turnsTaken, turnsPerGame) << player;
    }
    EXPECT_EQ(turn.leadingPlayer, 0);
    ASSERT_EQ(ui.highScoreQualified, 1);

    Uint8* keys = SDL_GetKeyState(nullptr);
    // SDL hands out its own key array, so writing to it acts as holding Shift. It is let go only
    // after the frame that handles the w, which makes "Win" and not "win" or "WIN".
    keys[SDLK_LSHIFT] = 1;
    pushKey(SDLK_w);
    gameFrame(pass);
    keys[SDLK_LSHIFT] = 0;
    pushKey(SDLK_i);
    pushKey(SDLK_n);
    pushKey(SDLK_RETURN);
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);

    HighScoreTable saved;
    // Loaded into a table of its own, so the file is tested and not the list in memory.
    loadHighScores(saved);
    // On a tie the newcomer goes below the older entry, so Win follows Amy, and Ivy drops off the
    // end.
    const std::vector<std::pair<std::string, int>> expected = {
        {"Zed", 600}, {"Amy", 500}, {"Win", 500}, {"Bob", 450}, {"Cy", 300},
        {"Dee", 250}, {"Eve", 200}, {"Fay", 150}, {"Gus", 100}, {"Hal", 50},
    };
    for (int place = 0; place < highScorePlaces; ++place) {
        SCOPED_TRACE(testing::Message() << "place " << place);
        EXPECT_EQ(saved.places[place].name, expected[place].first);
        EXPECT_EQ(saved.places[place].score, expected[place].second);
    }

    startUp(pass);
    EXPECT_FALSE(turn.gameOver);
    EXPECT_EQ(turn.playerCount, 4);
    titleIteration(pass);
    EXPECT_STREQ(highScores.places[2].name, "Win");
    // "Win: 500" is eight glyphs; "Zed: 600" too, "Hal: 50" seven.
    EXPECT_EQ(pixel(scoreList.x + 7 * glyphWidth + 2, scoreList.y + 2 * 20 + 2), textColour);
    // The point lies in the eighth glyph of the tenth line, just past the seven of "Hal: 50".
    EXPECT_EQ(pixel(scoreList.x + 7 * glyphWidth + 2, scoreList.y + 9 * 20 + 2), titleBackground);
}

}  // namespace
