// The new-game reset: what it sets and what it deliberately leaves alone.
#include <gtest/gtest.h>

#include <cstring>

#include "state/state.h"

TEST(ResetGame, StartsAFreshGameAndKeepsWhatTheTitleAndNameEntryReuse) {
    turn.playerCount = 3;
    ui.running = false;
    std::strcpy(ui.nameBuffer, "Ada");
    ui.nameLength = 3;
    turn.currentPlayer = 2;
    turn.gameOver = true;
    ui.nameEntryActive = true;
    ui.highScoreQualified = 1;
    turn.leadingPlayer = 1;
    ui.rollButtonFrame = 1;
    turn.held[4] = true;
    turn.dice[4] = 5;
    cards[3].rowValue[Chance] = 20;
    cards[3].rowFilled[Chance] = 1;
    cards[3].turnsTaken = 7;
    cards[3].rollsLeft = 0;
    cards[3].fiveOfAKindCount = 2;

    resetGame();

    EXPECT_EQ(turn.playerCount, 3);
    EXPECT_FALSE(ui.running);
    EXPECT_STREQ(ui.nameBuffer, "Ada");
    EXPECT_EQ(ui.nameLength, 3);
    EXPECT_EQ(turn.currentPlayer, 0);
    EXPECT_FALSE(turn.gameOver);
    EXPECT_FALSE(ui.nameEntryActive);
    EXPECT_EQ(ui.highScoreQualified, 0);
    EXPECT_EQ(turn.leadingPlayer, 0);
    EXPECT_EQ(ui.rollButtonFrame, 0);
    for (int die = 0; die < diceCount; ++die) {
        EXPECT_FALSE(turn.held[die]);
        EXPECT_EQ(turn.dice[die], 0);
    }
    for (const PlayerCard& card : cards) {
        for (int row = 0; row < scoreRowCount; ++row) {
            const bool total = row == UpperTotal || row == LowerTotal || row == GrandTotal;
            EXPECT_EQ(card.rowFilled[row], total ? 1 : 0) << "row " << row;
            EXPECT_EQ(card.rowValue[row], 0) << "row " << row;
        }
        EXPECT_EQ(card.turnsTaken, 0);
        EXPECT_EQ(card.rollsLeft, 3);
        EXPECT_EQ(card.fiveOfAKindCount, 0);
    }
}
