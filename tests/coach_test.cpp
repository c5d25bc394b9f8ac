// The coach: known costs worked out by hand, the luck and cost that add up to every final
// total, and the words it uses for a choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "replay/replay.h"
#include "rules/turn.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"

namespace {

constexpr unsigned allWritten = (1u << categoryCount) - 1;

const StrategyTable& gameTable() {
    static const StrategyTable table =
        cachedStrategy(QUINTROLL_BUILD_DIR "/strategy-test.cache", gameRules);
    return table;
}

using Table = GameState;

// One player's card with every row written but the free ones, the upper rows summing to
// upperSum, and the Five of a kind row written as 0; the dice show faces.
Table tableWithFree(const int (&freeRows)[2], int upperSum, const int (&faces)[5], int rollsLeft) {
    Table t;
    PlayerCard& card = t.cards[0];
    int upperLeft = upperSum;
    for (int row = 0; row < scoreRowCount; ++row) {
        if (categoryOfRow(row) < 0 || std::find(freeRows, freeRows + 2, row) != freeRows + 2)
            continue;
        card.rowFilled[row] = 1;
        // The whole upper sum goes into the first written upper row.
        if (row <= Sixes) {
            card.rowValue[row] = upperLeft;
            upperLeft = 0;
        }
        ++card.turnsTaken;
    }
    card.rollsLeft = rollsLeft;
    for (int die = 0; die < diceCount; ++die)
        t.turn.dice[die] = faces[die] - 1;
    return t;
}

struct CostCase {
    const char* what;
    int freeRows[2];  // -1 for none
    int upperSum;
    const char* faces;
    int rollsLeft;
    const char* move;  // "keep xx..." for a roll keeping the dice marked x, or a replay line
    double cost;       // NAN: worked out from the table's values below
};

// With only Chance free and one roll to go, each die thrown again is worth 3.5.
const CostCase costCases[] = {
    {"Chance written early: three dice of 3.5", {Chance, -1}, 63, "66111", 1, "write Chance", 7.5},
    {"keeping a one gives up 2.5", {Chance, -1}, 63, "66111", 1, "keep xx.x.", 2.5},
    {"keeping the sixes costs nothing", {Chance, -1}, 63, "66111", 1, "keep xx...", 0},
    {"the last roll's one free row is free", {Chance, -1}, 63, "66111", 0, "write Chance", 0},
    {"three ones would reach the bonus", {Chance, Ones}, 60, "11122", 0, "write Chance", NAN},
};

Move caseMove(const CostCase& c, TurnState& turn) {
    Move move{.kind = MoveKind::Roll};
    const std::string text = c.move;
    if (text.rfind("keep ", 0) == 0) {
        for (int die = 0; die < diceCount; ++die)
            turn.held[die] = text[5 + die] == 'x';
    } else {
        EXPECT_TRUE(parseMove(text, move));
    }
    return move;
}

TEST(CoachTest, CostsOfKnownPositions) {
    for (const CostCase& c : costCases) {
        SCOPED_TRACE(c.what);
        int faces[5];
        for (int die = 0; die < diceCount; ++die)
            faces[die] = c.faces[die] - '0';
        Table t = tableWithFree(c.freeRows, c.upperSum, faces, c.rollsLeft);
        const Move move = caseMove(c, t.turn);
        double cost = c.cost;
        if (std::isnan(cost)) {
            // Three ones reach 63 and the bonus with Chance still to come; Chance now leaves
            // the Ones to make three points for the bonus.
            const CardPosition chanceLeft{allWritten & ~(1u << categoryOfRow(Chance)), 63, false};
            const CardPosition onesLeft{allWritten & ~(1u << categoryOfRow(Ones)), 60, false};
            cost = (3 + 35 + gameTable().valueOf(chanceLeft)) - (7 + gameTable().valueOf(onesLeft));
            ASSERT_GT(cost, 30);
        }
        Coach coach;
        coachMove(coach, gameTable(), t, move);
        ASSERT_EQ(coach.decisions.size(), 1u);
        EXPECT_NEAR(coach.decisions[0].cost, cost, 1e-9);
        EXPECT_NEAR(coach.seats[0].cost, cost, 1e-9);
        EXPECT_EQ(coach.decisions[0].best.choice, c.rollsLeft > 0 ? Choice::Roll : Choice::Write);
    }
}

TEST(CoachTest, MovesThatDecideNothingOrAreRefusedAreNotCounted) {
    Table t = tableWithFree({Chance, -1}, 63, {6, 6, 1, 1, 1}, 1);
    Coach coach;
    coachMove(coach, gameTable(), t, {.kind = MoveKind::Hold, .die = 0});
    coachMove(coach, gameTable(), t, {.kind = MoveKind::WriteRow, .row = Ones});
    coachMove(coach, gameTable(), t, {.kind = MoveKind::TakeBonus});
    EXPECT_TRUE(coach.decisions.empty());
    EXPECT_FALSE(coach.seats[0].started);
}

struct PlayedGame {
    int total = 0;
    Coach coach;
};

PlayedGame coachedGame(Level level, std::mt19937_64& rng) {
    PlayedGame game;
    game.total = playAlone(gameTable(), level, rng, [&](const GameState& state, const Move& move) {
        coachMove(game.coach, gameTable(), state, move);
    });
    return game;
}

// Whatever the play, the dice's luck and the choices' cost account for every point between
// the expectation at the start and the final total.
TEST(CoachTest, FinalTotalIsTheStartPlusLuckLessCost) {
    std::mt19937_64 rng(2027);
    for (int index = 0; index < levelCount; ++index)
        for (int game = 0; game < 6; ++game) {
            SCOPED_TRACE(std::string(levelName(Level(index))) + " game " + std::to_string(game));
            const PlayedGame played = coachedGame(Level(index), rng);
            ASSERT_GT(played.total, 0);
            const SeatAccount& account = played.coach.seats[0];
            EXPECT_DOUBLE_EQ(account.startExpectation, gameTable().valueOf({}));
            EXPECT_NEAR(account.startExpectation + account.luck - account.cost, played.total, 1e-9);
            EXPECT_GE(account.turns, turnsPerGame);
            EXPECT_GE(account.decisions, turnsPerGame);
            for (const CoachDecision& decision : played.coach.decisions)
                EXPECT_GE(decision.cost, 0);
        }
}

TEST(CoachTest, PerfectPlayCostsNothingAndWeakPlayCostsSomething) {
    std::mt19937_64 rng(5);
    for (int game = 0; game < 4; ++game) {
        const PlayedGame perfect = coachedGame(Level::Perfect, rng);
        EXPECT_LT(perfect.coach.seats[0].cost, 1e-9);
        EXPECT_TRUE(costliestDecisions(perfect.coach, 0).empty());
        const PlayedGame beginner = coachedGame(Level::Beginner, rng);
        EXPECT_GT(beginner.coach.seats[0].cost, 1);
    }
}

TEST(CoachTest, TheCostliestComeFirstAndEachNamesTheBest) {
    std::mt19937_64 rng(11);
    const PlayedGame played = coachedGame(Level::Beginner, rng);
    const std::vector<CoachDecision> worst = costliestDecisions(played.coach, 0);
    ASSERT_EQ(worst.size(), 3u);
    EXPECT_GE(worst[0].cost, worst[1].cost);
    EXPECT_GE(worst[1].cost, worst[2].cost);
    for (const CoachDecision& decision : played.coach.decisions)
        EXPECT_LE(decision.cost, worst[0].cost);
    for (const CoachDecision& decision : worst)
        EXPECT_GT(decision.best.expected, decision.made.expected);
    EXPECT_TRUE(costliestDecisions(played.coach, 1).empty());
}

TEST(CoachTest, ChoicesInWords) {
    const int dice[5] = {5, 0, 5, 3, 5};  // 6 1 6 4 6
    TurnDecision keep{.choice = Choice::Roll, .hold = {true, false, true, false, true}};
    EXPECT_EQ(choiceText(keep, dice), "keep 6 6 6");
    keep.hold[3] = keep.hold[1] = true;
    EXPECT_EQ(choiceText(keep, dice), "keep 1 4 6 6 6");
    EXPECT_EQ(choiceText(TurnDecision{}, dice), "roll all five");
    const int house[5] = {2, 4, 2, 4, 4};
    const TurnDecision write{.choice = Choice::Write, .category = categoryOfRow(FullHouse)};
    EXPECT_EQ(choiceText(write, house), "write 25 in Full house");
    EXPECT_EQ(choiceText(TurnDecision{.choice = Choice::TakeBonus}, house), "take the bonus");
}

}  // namespace
