// Turn flow: passing the turn, claims, the five-of-a-kind bonus and the reseeding roll.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "rules/moves.h"
#include "rules/turn.h"

namespace {

// Passed to rollMove in place of the real clock, so that a roll sees the same time in each run.
std::time_t fixedClock() {
    return std::time_t{1700000000};
}

// Plain turn state and cards with no screen behind them. Tests with a table of cases call
// startGame for each case, since the fixture itself is new only once per test.
class TurnFlow : public ::testing::Test {
  protected:
    TurnState state;
    PlayerCard playerCards[maxPlayers];

    // Resets the cards of all seats, not just those playing, and puts the turn back at seat 0. The
    // three totals are marked as filled because they are not among the thirteen rows a player
    // claims.
    void startGame(int players) {
        state = TurnState{};
        state.playerCount = players;
        for (PlayerCard& card : playerCards) {
            card = PlayerCard{};
            card.rowFilled[UpperTotal] = 1;
            card.rowFilled[LowerTotal] = 1;
            card.rowFilled[GrandTotal] = 1;
        }
    }
    // Takes faces as printed on the dice, 1 to 6, and stores them as 0 to 5, so {6, 1} becomes 5,
    // 0. The list must not be longer than diceCount, and dice beyond a shorter list keep their
    // values.
    void showFaces(std::initializer_list<int> faces) {
        int die = 0;
        for (int face : faces)
            state.dice[die++] = face - 1;
    }
    void holdAll(bool held) {
        for (bool& h : state.held)
            h = held;
    }
    // Looks the seat up at each call, so after the turn has passed it gives the next player's
    // card. Tests that go on checking the old player index playerCards or keep a reference.
    PlayerCard& current() { return playerCards[state.currentPlayer]; }
    // The game's roll on a fixed clock, taken as a Roll move takes it.
    void roll() { takeRoll(state, playerCards, rollMove(state, fixedClock).faces); }
};

TEST_F(TurnFlow, EndTurnPassesInSeatOrderAndWraps) {
    struct Case {
        int players, from, to;
    };
    // The last seat in play wraps to 0 whatever the number of players: seat 1 of two, seat 3 of
    // four.
    const Case cases[] = {{1, 0, 0}, {2, 0, 1}, {2, 1, 0}, {3, 1, 2}, {4, 2, 3}, {4, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, from " << c.from);
        startGame(c.players);
        state.currentPlayer = c.from;
        endTurn(state, playerCards);
        EXPECT_EQ(state.currentPlayer, c.to);
    }
}

TEST_F(TurnFlow, EndTurnCountsTheTurnAndClearsHoldsButLeavesTheDice) {
    startGame(2);
    showFaces({6, 5, 4, 3, 2});
    holdAll(true);
    current().rollsLeft = 1;
    endTurn(state, playerCards);
    // The three rolls go back to the player who has just finished, ready for that card's next
    // turn.
    EXPECT_EQ(playerCards[0].rollsLeft, 3);
    EXPECT_EQ(playerCards[0].turnsTaken, 1);
    EXPECT_EQ(playerCards[1].turnsTaken, 0);
    for (int die = 0; die < diceCount; ++die) {
        EXPECT_FALSE(state.held[die]);
        // The faces 6, 5, 4, 3, 2 are stored as 5, 4, 3, 2, 1, which is 5 minus the index.
        EXPECT_EQ(state.dice[die], 5 - die);
    }
}

TEST_F(TurnFlow, TheTurnNeverLandsOnACompleteCard) {
    struct Case {
        int players, from, fromTurns;
        std::initializer_list<int> complete;
        int to;
    };
    // In the fourth row seats 2, 3 and 0 are all passed over and the search comes back to seat 1,
    // whose own card still has rows to write.
    const Case cases[] = {
        {3, 0, 5, {1}, 2},
        {3, 2, 5, {0}, 1},
        {4, 0, 5, {1, 2}, 3},
        {4, 1, 5, {2, 3, 0}, 1},
        {2, 0, 5, {1}, 0},
        // The last row of the game: every card is complete and the turn just moves on.
        {3, 1, turnsPerGame - 1, {0, 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.players << " players, from " << c.from);
        startGame(c.players);
        for (int seat : c.complete)
            playerCards[seat].turnsTaken = turnsPerGame;
        state.currentPlayer = c.from;
        // Must follow the line that sets currentPlayer, as current() depends on it. The number is
        // the count before endTurn adds the turn being finished.
        current().turnsTaken = c.fromTurns;
        endTurn(state, playerCards);
        EXPECT_EQ(state.currentPlayer, c.to);
    }
}

// Player 0 has written all thirteen rows; player 1, one row short, scores a further five of
// a kind. Passed strictly in seat order, the turn would rest with player 0, who can never
// claim and so never pass it on.
TEST_F(TurnFlow, ABonusBesideAFinishedCardGivesTheTurnBack) {
    startGame(2);
    playerCards[0].turnsTaken = turnsPerGame;
    PlayerCard& second = playerCards[1];
    second.turnsTaken = turnsPerGame - 1;
    // A bonus needs the row to be written already with a real five of a kind, hence the count of 1
    // and the value 100 beside the flag.
    second.rowFilled[FiveOfAKind] = 1;
    second.fiveOfAKindCount = 1;
    second.rowValue[FiveOfAKind] = 100;
    second.rollsLeft = 1;
    state.currentPlayer = 1;
    showFaces({3, 3, 3, 3, 3});

    claimFiveOfAKindBonus(state, playerCards);
    // Player 0 is complete and the bonus used up none of player 1's turns, so player 1 is the only
    // one left who can play.
    EXPECT_EQ(state.currentPlayer, 1);
    EXPECT_EQ(second.rollsLeft, 3);

    // Chance is the last open row; this claim brings turnsTaken up to turnsPerGame and completes
    // the second card.
    claimRow(state, playerCards, Chance);
    EXPECT_TRUE(cardComplete(playerCards[0]));
    EXPECT_TRUE(cardComplete(second));
}

TEST_F(TurnFlow, BonusWithOnePlayerIsAFreshTurnThatUsesNoRow) {
    startGame(1);
    PlayerCard& card = current();
    card.rowFilled[FiveOfAKind] = 1;
    card.fiveOfAKindCount = 1;
    card.rowValue[FiveOfAKind] = 100;
    card.turnsTaken = 4;
    card.rollsLeft = 0;
    showFaces({6, 6, 6, 6, 6});
    holdAll(true);

    claimFiveOfAKindBonus(state, playerCards);
    EXPECT_EQ(state.currentPlayer, 0);
    EXPECT_EQ(card.rollsLeft, 3);
    // Unlike a written row, the bonus does not count as a turn. If it did, the card would be
    // complete with a row still empty.
    EXPECT_EQ(card.turnsTaken, 4);
    EXPECT_EQ(card.fiveOfAKindCount, 2);
    EXPECT_EQ(card.rowValue[FiveOfAKind], 200);
    for (bool held : state.held)
        EXPECT_FALSE(held);

    // Another bonus straight after, with no roll between, adds 100 once more: 200 becomes 300.
    claimFiveOfAKindBonus(state, playerCards);
    EXPECT_EQ(card.rowValue[FiveOfAKind], 300);
}

TEST_F(TurnFlow, ClaimWritesTheRowForTheDiceOnTheTableAndEndsTheTurn) {
    struct Case {
        int row;
        std::initializer_list<int> faces;
        int value;
        int fiveOfAKindCount;
    };
    // The second case writes a 0 that still counts as written: the faces hold no 1, yet rowFilled
    // must be set. In the first, three sixes make 18; for Chance, 1 + 2 + 3 + 4 + 6 make 16.
    const Case cases[] = {
        {Sixes, {6, 1, 6, 2, 6}, 18, 0},
        {Ones, {2, 3, 4, 5, 6}, 0, 0},
        {FullHouse, {2, 5, 2, 5, 5}, 25, 0},
        {Chance, {1, 2, 3, 4, 6}, 16, 0},
        {FiveOfAKind, {4, 4, 4, 4, 4}, 100, 1},
        // Written without five of a kind, the row stays 0 and never earns a bonus.
        {FiveOfAKind, {4, 4, 4, 4, 5}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "row " << c.row);
        startGame(2);
        showFaces(c.faces);
        // Claiming with rolls to spare is allowed, and the 2 must go back up to 3.
        current().rollsLeft = 2;
        claimRow(state, playerCards, c.row);
        // Seat 0 by number, because current() would now be the card of seat 1.
        const PlayerCard& card = playerCards[0];
        EXPECT_EQ(card.rowValue[c.row], c.value);
        EXPECT_EQ(card.rowFilled[c.row], 1);
        EXPECT_EQ(card.fiveOfAKindCount, c.fiveOfAKindCount);
        EXPECT_EQ(card.turnsTaken, 1);
        EXPECT_EQ(card.rollsLeft, 3);
        EXPECT_EQ(state.currentPlayer, 1);
    }
}

TEST_F(TurnFlow, ThirteenClaimsCompleteTheCard) {
    startGame(1);
    const int rows[] = {Ones,      Twos,         Threes,      Fours,         Fives,
                        Sixes,     ThreeOfAKind, FourOfAKind, SmallStraight, LargeStraight,
                        FullHouse, FiveOfAKind,  Chance};
    for (int row : rows) {
        // Checked before each claim, so the card must still be open after twelve rows and complete
        // only after the thirteenth.
        EXPECT_FALSE(cardComplete(current())) << "before row " << row;
        claimRow(state, playerCards, row);
    }
    EXPECT_TRUE(cardComplete(current()));
}

TEST_F(TurnFlow, RollTakesOneRollFromTheCurrentPlayer) {
    startGame(3);
    state.currentPlayer = 2;
    roll();
    EXPECT_EQ(playerCards[2].rollsLeft, 2);
    EXPECT_EQ(playerCards[0].rollsLeft, 3);
}

TEST_F(TurnFlow, HeldDiceKeepTheirFacesAndDrawNoRandomNumbers) {
    startGame(1);
    // This roll, with nothing held, records what the seed 4321 yields die by die, for comparison
    // with the roll below.
    std::srand(4321);
    roll();
    int freeRoll[diceCount];
    for (int die = 0; die < diceCount; ++die)
        freeRoll[die] = state.dice[die];

    startGame(1);
    showFaces({6, 1, 6, 1, 1});
    state.held[0] = true;
    state.held[2] = true;
    // The same seed again. With dice 0 and 2 held, dice 1, 3 and 4 must use up the first three
    // numbers; skipping a number for a held die would shift them.
    std::srand(4321);
    roll();
    EXPECT_EQ(state.dice[0], 5);
    EXPECT_EQ(state.dice[2], 5);
    // The unheld dice take the values the first three dice had in the free roll.
    EXPECT_EQ(state.dice[1], freeRoll[0]);
    EXPECT_EQ(state.dice[3], freeRoll[1]);
    EXPECT_EQ(state.dice[4], freeRoll[2]);

    startGame(1);
    holdAll(true);
    std::srand(99);
    // Looks ahead at the first number of the seed, then seeds again to go back to it. If a roll
    // with all dice held drew a number or reseeded, the next one would no longer match.
    const int expectedNext = std::rand();
    std::srand(99);
    roll();
    EXPECT_EQ(std::rand(), expectedNext);
}

}  // namespace
