// Moves: the roll procedure that makes a roll's faces, what the game allows, and applying a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>
#include <string>

#include "rules/moves.h"
#include "rules/scoring.h"
#include "rules/turn.h"

namespace {

// A time that stands still, so that a roll seeded from the clock comes out the same on every run.
std::time_t fixedClock() {
    return std::time_t{1700000000};
}
// Its product with a draw overflows a signed 32-bit number, which the
// sanitizer build would report if the product were ever taken signed.
std::time_t wideClock() {
    return std::time_t{0xFFFFFFF0};
}

// Takes faces as they are on a die, 1 to 6, and stores them as 0 to 5. Faces outside the range are
// passed on unchecked: 7 becomes 6 and 0 becomes -1, which the tests use for bad rolls. The list
// may hold at most diceCount faces.
Move rollOf(std::initializer_list<int> faces) {
    Move move{.kind = MoveKind::Roll};
    int die = 0;
    for (int face : faces)
        move.faces[die++] = face - 1;
    return move;
}

class MovesTest : public ::testing::Test {
  protected:
    TurnState state;
    PlayerCard playerCards[maxPlayers];
    GameUi shown;
    int sound = 1;
    int effects = 1;
    // Ties the fixture's own records together: a move applied through game shows in state,
    // playerCards, shown, sound and effects. It is declared after them because it is built from
    // them.
    GameRecords game{state, playerCards, shown, sound, effects};

    // Marks the three totals as filled, since they are not rows to be claimed. Tests that replace
    // the cards or the turn call this again or repeat the part they need.
    void SetUp() override {
        state.playerCount = 2;
        for (PlayerCard& card : playerCards) {
            card.rowFilled[UpperTotal] = 1;
            card.rowFilled[LowerTotal] = 1;
            card.rowFilled[GrandTotal] = 1;
        }
    }
    // Follows the player whose turn it is: after a write or a bonus it is the next player's card,
    // so a test that still wants the old one must index playerCards.
    PlayerCard& current() { return playerCards[state.currentPlayer]; }
    MoveOutcome play(const Move& move) { return applyMove(game, move); }
};

// Golden faces for a fixed seed and clock: a change to the number of passes,
// to the reseed or to the order of the draws changes them.
TEST_F(MovesTest, TheRollProcedureGivesKnownFacesForAFixedSeedAndClock) {
    // Faces are in the stored form, so {4, 3, 3, 2, 3} is a roll of 5, 4, 4, 3, 4. They hold for
    // the C library's rand sequence they were taken from; another library may give others.
    struct Case {
        std::time_t (*clock)();
        int faces[diceCount];
    };
    const Case cases[] = {{fixedClock, {4, 3, 3, 2, 3}}, {wideClock, {2, 0, 5, 4, 4}}};
    for (const Case& c : cases) {
        // Seeded again for each case, so that the draws of one do not shift the next.
        std::srand(2024);
        const Move roll = rollMove(state, c.clock);
        EXPECT_EQ(roll.kind, MoveKind::Roll);
        for (int die = 0; die < diceCount; ++die)
            EXPECT_EQ(roll.faces[die], c.faces[die]) << "die " << die << ", clock " << c.clock();
    }
}

TEST_F(MovesTest, ARecordedRollAppliesItsFacesDrawsNoRandomNumbersAndReleasesTheButton) {
    // A die held with face 0, to show that the recorded 4 in its place is passed over.
    state.held[2] = true;
    state.dice[2] = 0;
    // Notes the first number after this seed and seeds again. If applying the moves drew a number,
    // the rand below would give the second one instead.
    std::srand(99);
    const int expectedNext = std::rand();
    std::srand(99);
    EXPECT_EQ(play({.kind = MoveKind::PressRoll}), MoveOutcome::Applied);
    EXPECT_EQ(shown.rollButtonFrame, 1);
    EXPECT_EQ(play(rollOf({6, 5, 4, 3, 2})), MoveOutcome::Applied);
    EXPECT_EQ(std::rand(), expectedNext);
    EXPECT_EQ(shown.rollButtonFrame, 0) << "the roll puts the button up again";
    // From here on this array hides the fixture's shown, so the button is checked before it. The
    // roll 6, 5, 4, 3, 2 is stored as 5, 4, 3, 2, 1, with the third die staying 0.
    const int shown[diceCount] = {5, 4, 0, 2, 1};  // the held die keeps its face
    for (int die = 0; die < diceCount; ++die)
        EXPECT_EQ(state.dice[die], shown[die]) << "die " << die;
    EXPECT_EQ(current().rollsLeft, 2);

    EXPECT_EQ(play(rollOf({7, 1, 1, 1, 1})), MoveOutcome::Rejected) << "a face of 7";
    EXPECT_EQ(play(rollOf({0, 1, 1, 1, 1})), MoveOutcome::Rejected) << "a face of 0";
    // A refused roll costs none of the turn's rolls.
    EXPECT_EQ(current().rollsLeft, 2);
}

// Each case sets up one moment of a turn and asks whether a move is allowed.
TEST_F(MovesTest, WhatATurnAllowsAtEachMoment) {
    // The order matters: a moment's value is the index into the expected answers below, which
    // follow the same order as the columns of Case.
    enum Moment { BeforeRoll, AfterRoll, NoRollsLeft, FinishedGame, NameDue };
    // Puts the records at one moment of the game. The turn is replaced whole, so the player count
    // has to be set again after it.
    auto setUp = [&](Moment moment) {
        SetUp();
        state = TurnState{};
        shown = GameUi{};
        state.playerCount = 2;
        // 3 is a turn before its first roll and 2 a turn after it; the last three moments all have
        // none left.
        current().rollsLeft = moment == BeforeRoll ? 3 : moment == AfterRoll ? 2 : 0;
        state.gameOver = moment == FinishedGame || moment == NameDue;
        // Both finished moments have gameOver set; only the one with a name due also has the entry
        // open, which is what tells LeaveGame from typing.
        shown.highScoreQualified = moment == NameDue;
        shown.nameEntryActive = moment == NameDue;
    };
    struct Case {
        Move move;
        bool before, after, noRolls, finished, nameDue;
    };
    // The edges are chosen on purpose. Die 5 is one past the last, 4. Holding and writing need a
    // roll made but none left over. A name takes '~' but neither a space nor 127. Backspace and
    // Return are refused even with a name due, because the name is still empty. TakeBonus fails
    // throughout because five of a kind is not written.
    const Case cases[] = {
        {{.kind = MoveKind::PressRoll}, true, true, false, false, false},
        {rollOf({1, 2, 3, 4, 5}), true, true, false, false, false},
        {{.kind = MoveKind::Hold, .die = 4}, false, true, true, false, false},
        {{.kind = MoveKind::Hold, .die = 5}, false, false, false, false, false},
        {{.kind = MoveKind::WriteRow, .row = Chance}, false, true, true, false, false},
        {{.kind = MoveKind::WriteRow, .row = UpperBonus}, false, false, false, false, false},
        {{.kind = MoveKind::WriteRow, .row = GrandTotal}, false, false, false, false, false},
        {{.kind = MoveKind::WriteRow, .row = 19}, false, false, false, false, false},
        {{.kind = MoveKind::TakeBonus}, false, false, false, false, false},
        {{.kind = MoveKind::ToggleSound}, true, true, true, true, true},
        {{.kind = MoveKind::Quit}, true, true, true, true, true},
        {{.kind = MoveKind::Close}, true, true, true, true, true},
        {{.kind = MoveKind::LeaveGame}, false, false, false, true, false},
        {{.kind = MoveKind::TypeCharacter, .character = 'a'}, false, false, false, false, true},
        {{.kind = MoveKind::TypeCharacter, .character = ' '}, false, false, false, false, false},
        {{.kind = MoveKind::TypeCharacter, .character = '~'}, false, false, false, false, true},
        {{.kind = MoveKind::TypeCharacter, .character = 127}, false, false, false, false, false},
        {{.kind = MoveKind::Backspace}, false, false, false, false, false},
        {{.kind = MoveKind::Return}, false, false, false, false, false},
        {{.kind = MoveKind::Start}, false, false, false, false, false},
        {{.kind = MoveKind::ChangePlayers, .step = 1}, false, false, false, false, false},
        {{.kind = MoveKind::ToggleSeat, .item = 0}, false, false, false, false, false},
        {{.kind = MoveKind::AskHint}, true, true, true, false, false},
        // The interface's moves are the screens' business, never the rules'.
        {{.kind = MoveKind::Focus, .step = 1}, false, false, false, false, false},
        {{.kind = MoveKind::ShowHelp, .item = 0}, false, false, false, false, false},
        {{.kind = MoveKind::AskToLeave, .item = 1}, false, false, false, false, false},
        {{.kind = MoveKind::RefuseName, .item = 1}, false, false, false, false, false},
        {{.kind = MoveKind::ChangeLevel, .item = 0, .step = 1}, false, false, false, false, false},
        {{.kind = MoveKind::ShowStats, .item = 1}, false, false, false, false, false},
        {{.kind = MoveKind::WarnWrite, .row = Chance}, false, false, false, false, false},
        {{.kind = MoveKind::ToggleCoach}, false, false, false, false, false},
        {{.kind = MoveKind::ShowSummary}, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // Lines the columns up with Moment, so that the value of the moment picks its answer.
        const bool expected[] = {c.before, c.after, c.noRolls, c.finished, c.nameDue};
        for (Moment moment : {BeforeRoll, AfterRoll, NoRollsLeft, FinishedGame, NameDue}) {
            SCOPED_TRACE(testing::Message()
                         << "move " << int(c.move.kind) << ", moment " << moment);
            setUp(moment);
            EXPECT_EQ(moveAllowed(game, c.move), expected[moment]);
        }
    }
}

TEST_F(MovesTest, ARefusedMoveChangesNothing) {
    // The finished game alone is reason to refuse the game's moves below, and Chance is written
    // already as well. Backspace has no name to shorten.
    current().rowFilled[Chance] = 1;
    current().rowValue[Chance] = 20;
    current().rollsLeft = 2;
    state.gameOver = true;
    // Copies to compare with after each refusal, so that a move that changed something before
    // being refused would be caught.
    const TurnState turnBefore = state;
    const PlayerCard cardBefore = current();
    for (const Move& move :
         {Move{.kind = MoveKind::WriteRow, .row = Chance}, Move{.kind = MoveKind::Hold, .die = 0},
          rollOf({1, 1, 1, 1, 1}), Move{.kind = MoveKind::PressRoll},
          Move{.kind = MoveKind::Backspace}}) {
        EXPECT_EQ(play(move), MoveOutcome::Rejected) << int(move.kind);
        EXPECT_TRUE(state == turnBefore);
        EXPECT_TRUE(current() == cardBefore);
    }
}

TEST_F(MovesTest, TheBonusNeedsAWrittenFiveOfAKindAndFiveOfAKindShowing) {
    // One roll left means that the turn has rolled, so the refusals below are not for want of a
    // roll. The stored 3s are five dice showing 4.
    current().rollsLeft = 1;
    for (int& die : state.dice)
        die = 3;
    EXPECT_FALSE(moveAllowed(game, {.kind = MoveKind::TakeBonus})) << "row not written";
    current().rowFilled[FiveOfAKind] = 1;
    EXPECT_FALSE(moveAllowed(game, {.kind = MoveKind::TakeBonus})) << "row written as 0";
    // A row written as 100 earns the bonus, where one written as 0 did not.
    current().rowValue[FiveOfAKind] = 100;
    current().fiveOfAKindCount = 1;
    EXPECT_EQ(play({.kind = MoveKind::TakeBonus}), MoveOutcome::Applied);
    EXPECT_EQ(playerCards[0].rowValue[FiveOfAKind], 200);
    // Taking the bonus uses up the turn, as a write does.
    EXPECT_EQ(state.currentPlayer, 1);
    // The turn is handed back by hand, and one die is changed so that only the dice can be the
    // reason for refusing.
    state.currentPlayer = 0;
    playerCards[0].rollsLeft = 1;
    state.dice[4] = 2;
    EXPECT_FALSE(moveAllowed(game, {.kind = MoveKind::TakeBonus})) << "no five of a kind";
}

// The rule book's thirteen rows, each written once; the bonus, the totals, the spacers and
// anything beyond the card are never written, at any moment of a game.
TEST_F(MovesTest, OnlyTheThirteenRowsOfTheRuleBookAreWrittenAndEachOnce) {
    const int ruleBook[] = {Ones,      Twos,         Threes,      Fours,         Fives,
                            Sixes,     ThreeOfAKind, FourOfAKind, SmallStraight, LargeStraight,
                            FullHouse, FiveOfAKind,  Chance};
    // Runs from one before the first row to one past the last, so indexes outside the card are
    // tried too.
    for (int row = -1; row <= scoreRowCount; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Each row starts from an empty game; SetUp comes last because it fills in what the fresh
        // state and cards lack.
        state = TurnState{};
        for (PlayerCard& card : playerCards)
            card = PlayerCard{};
        SetUp();
        const bool inRuleBook =
            std::find(std::begin(ruleBook), std::end(ruleBook), row) != std::end(ruleBook);
        const Move write{.kind = MoveKind::WriteRow, .row = row};
        // A write needs a roll first. The row need not fit the dice: a large straight can be
        // written with these and still counts as written.
        ASSERT_EQ(play(rollOf({2, 2, 2, 5, 5})), MoveOutcome::Applied);
        EXPECT_EQ(play(write), inRuleBook ? MoveOutcome::Applied : MoveOutcome::Rejected);
        if (!inRuleBook) continue;
        // Round to the same card again: the row stays written.
        state.currentPlayer = 0;
        // The new roll gives the turn everything else a write needs, so the refusal can only come
        // from the row being written already.
        ASSERT_EQ(play(rollOf({2, 2, 2, 5, 5})), MoveOutcome::Applied);
        EXPECT_EQ(play(write), MoveOutcome::Rejected) << "written twice";
    }
}

// Every row but Chance written: the totals and the end of the game come with the last write,
// without any frame.
TEST_F(MovesTest, AWriteLeavesTheTotalsSettledAndTheLastOneEndsTheGame) {
    // Both cards are one write from the end: twelve rows filled, twelve turns taken, and the lower
    // rows left at 0.
    for (PlayerCard& card : playerCards) {
        for (int row = 0; row < scoreRowCount; ++row)
            if (isClaimableRow(row) && row != Chance) card.rowFilled[row] = 1;
        for (int row = Ones; row <= Sixes; ++row)
            card.rowValue[row] = 4 * (row + 1);  // 84 in all: the bonus is due
        card.turnsTaken = turnsPerGame - 1;
    }
    // Five sixes, so Chance takes 30 and the first total is 84 + 35 + 30 = 149.
    for (int& die : state.dice)
        die = 5;
    current().rollsLeft = 2;
    EXPECT_EQ(play({.kind = MoveKind::WriteRow, .row = Chance}), MoveOutcome::Applied);
    EXPECT_EQ(playerCards[0].rowValue[UpperBonus], 35);
    EXPECT_EQ(playerCards[0].rowValue[GrandTotal], 84 + 35 + 30);
    // The second card still has a row free, so the game goes on.
    EXPECT_FALSE(state.gameOver);
    // The turn has passed, so this is the second player's card. Five ones give it 5 for Chance and
    // 124 in all.
    current().rollsLeft = 2;
    for (int& die : state.dice)
        die = 0;
    EXPECT_EQ(play({.kind = MoveKind::WriteRow, .row = Chance}), MoveOutcome::Applied);
    EXPECT_EQ(playerCards[1].rowValue[GrandTotal], 84 + 35 + 5);
    EXPECT_TRUE(state.gameOver);
    // 149 beats 124, and players count from 0.
    EXPECT_EQ(state.leadingPlayer, 0);
}

TEST_F(MovesTest, TheHintStandsUntilTheGameChanges) {
    EXPECT_EQ(play({.kind = MoveKind::AskHint}), MoveOutcome::Applied);
    EXPECT_EQ(play({.kind = MoveKind::AskHint}), MoveOutcome::Rejected) << "it shows already";
    // A roll takes the standing hint away, since it was advice for other dice.
    play(rollOf({2, 2, 3, 4, 5}));
    EXPECT_EQ(play({.kind = MoveKind::AskHint}), MoveOutcome::Applied) << "the dice changed";
}

TEST_F(MovesTest, MovesThatLeaveTheGameSayWhereToGo) {
    // Quit only reports where to go; leaving is up to the caller.
    EXPECT_EQ(play({.kind = MoveKind::Quit}), MoveOutcome::LeaveForTitle);
    EXPECT_EQ(play({.kind = MoveKind::ToggleSound}), MoveOutcome::Applied);
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(play({.kind = MoveKind::ToggleEffects}), MoveOutcome::Applied);
    EXPECT_EQ(effects, 0) << "the effects switch on their own";
    EXPECT_EQ(sound, 0);
    // Close is an ordinary applied move here, not one that leaves: it lowers the running flag.
    EXPECT_EQ(play({.kind = MoveKind::Close}), MoveOutcome::Applied);
    EXPECT_FALSE(shown.running) << "the frame is still drawn; the loop ends after it";

    // LeaveGame is refused until the game is over, where Quit was not.
    state.gameOver = true;
    EXPECT_EQ(play({.kind = MoveKind::LeaveGame}), MoveOutcome::LeaveForTitle);
}

TEST_F(MovesTest, TheNameTakesNinetyEightCharactersAndReturnStoresOnlyANonEmptyOne) {
    state.gameOver = true;
    shown.highScoreQualified = 1;
    shown.nameEntryActive = true;
    // With nothing typed there is no name to store.
    EXPECT_EQ(play({.kind = MoveKind::Return}), MoveOutcome::Rejected);
    // Three more characters than fit. Those past the limit are dropped, and the text stays a
    // terminated string of exactly the limit's length.
    for (int typed = 0; typed < maxNameLength + 3; ++typed)
        play({.kind = MoveKind::TypeCharacter, .character = 'A' + typed % 26});
    EXPECT_EQ(shown.nameLength, maxNameLength);
    EXPECT_EQ(std::strlen(shown.nameBuffer), std::size_t(maxNameLength));
    EXPECT_EQ(play({.kind = MoveKind::Backspace}), MoveOutcome::Applied);
    // The last character left is the one typed at index maxNameLength - 2. For a limit of 98 that
    // is 96, and 96 % 26 = 18 gives 'S'.
    EXPECT_EQ(std::string(shown.nameBuffer).back(), 'A' + (maxNameLength - 2) % 26);
    // The move only answers StoreName; putting the name in the table is left to the caller.
    EXPECT_EQ(play({.kind = MoveKind::Return}), MoveOutcome::StoreName);
}

TEST(TitleMoves, PointPlayersStartAndClose) {
    int cursor = 0, players = 1;
    // Built from the two variables, so the moves below show in cursor and players. Seats and
    // levels are left out, as for a skin that offers neither.
    const TitleRecords title{cursor, players};
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::PointAt, .item = 0}), MoveOutcome::Rejected)
        << "pointing where the cursor is changes nothing";
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::PointAt, .item = 2}), MoveOutcome::Applied);
    EXPECT_EQ(cursor, 2);
    // The items are 0 to 2, so 3 is refused and the cursor stays.
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::PointAt, .item = 3}), MoveOutcome::Rejected);

    // The comma expression applies the move first and then gives the count, so each comparison
    // sees the count after its step. Past 4 it goes round to 1.
    for (int expected : {2, 3, 4, 1})
        EXPECT_EQ((applyTitleMove(title, {.kind = MoveKind::ChangePlayers, .step = +1}), players),
                  expected);
    applyTitleMove(title, {.kind = MoveKind::ChangePlayers, .step = -1});
    EXPECT_EQ(players, 4);
    // Only a step of one either way is a move.
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::ChangePlayers, .step = 2}),
              MoveOutcome::Rejected);

    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::Start}), MoveOutcome::StartGame);
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::Close}), MoveOutcome::EndProgram);
    // Quit belongs to the game; the title ends the program through Close.
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::Quit}), MoveOutcome::Rejected);
    EXPECT_EQ(applyTitleMove(title, rollOf({1, 1, 1, 1, 1})), MoveOutcome::Rejected);
}

// Only a skin that offers computer seats hands the title its seats; only seats in the game change.
TEST(TitleMoves, ASeatInTheGamePassesToTheComputerAndBack) {
    int cursor = 0, players = 2;
    bool seats[maxPlayers] = {};
    // Seat 0 is in the game, so it is the absence of a seats array that refuses this.
    EXPECT_EQ(applyTitleMove({cursor, players}, {.kind = MoveKind::ToggleSeat, .item = 0}),
              MoveOutcome::Rejected);
    const TitleRecords title{cursor, players, seats};
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::ToggleSeat, .item = 1}),
              MoveOutcome::Applied);
    EXPECT_TRUE(seats[1]);
    // The array has room for this seat, but with two players only 0 and 1 are in the game.
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::ToggleSeat, .item = 2}),
              MoveOutcome::Rejected);
    EXPECT_EQ(applyTitleMove(title, {.kind = MoveKind::ToggleSeat, .item = -1}),
              MoveOutcome::Rejected);
    applyTitleMove(title, {.kind = MoveKind::ToggleSeat, .item = 1});
    EXPECT_FALSE(seats[1]);
}

// A level belongs to a computer seat in the game, and steps round the four levels.
TEST(TitleMoves, AComputerSeatsLevelStepsRound) {
    int cursor = 0, players = 2;
    // One seat of each kind for the checks below: a person's, a computer's, and a computer's that
    // is out of the game because there are two players.
    bool seats[maxPlayers] = {false, true, true, false};
    Level levels[maxPlayers] = {Level::Perfect, Level::Perfect, Level::Perfect, Level::Perfect};
    // Takes the title's records by value so that one call can pass a set without levels.
    const auto change = [&](TitleRecords title, int seat, int step) {
        return applyTitleMove(title, {.kind = MoveKind::ChangeLevel, .item = seat, .step = step});
    };
    const TitleRecords title{cursor, players, seats, levels};
    EXPECT_EQ(change({cursor, players, seats}, 1, 1), MoveOutcome::Rejected) << "no levels offered";
    EXPECT_EQ(change(title, 0, 1), MoveOutcome::Rejected) << "a person's seat";
    EXPECT_EQ(change(title, 2, 1), MoveOutcome::Rejected) << "a seat out of the game";
    EXPECT_EQ(change(title, 1, 2), MoveOutcome::Rejected);
    // Perfect is the last level, so a step up goes round to Beginner. The two steps down then go
    // back to Perfect and on to Strong.
    EXPECT_EQ(change(title, 1, 1), MoveOutcome::Applied);
    EXPECT_EQ(levels[1], Level::Beginner);
    EXPECT_EQ(change(title, 1, -1), MoveOutcome::Applied);
    EXPECT_EQ(change(title, 1, -1), MoveOutcome::Applied);
    EXPECT_EQ(levels[1], Level::Strong);
    // The refused change to the third seat left its level as it was.
    EXPECT_EQ(levels[2], Level::Perfect);
}

}  // namespace
