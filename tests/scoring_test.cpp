// The rule book against hand-scored rolls, the upper bonus and the totals of a card.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "rules/scoring.h"

namespace {

// Holds a roll as written on paper, with faces 1 to 6, while the scoring works on zero-based dice:
// 5 4 3 6 2 is stored as 4 3 2 5 1. Keeping the conversion here lets the table below be checked by
// hand.
struct Roll {
    int faces[diceCount];
    void into(Dice& dice) const {
        for (int die = 0; die < diceCount; ++die)
            dice[die] = faces[die] - 1;
    }
    std::string text() const {
        std::string s;
        for (int face : faces)
            s += std::to_string(face);
        return s;
    }
};

// The position in this list ties a row to its expected score in both scoring tests, so the order
// must match the table's columns and the indexes 0 to 12 used further down. The six face rows come
// first because the score of a face is stored at face - 1.
constexpr int categoryRows[] = {Ones,      Twos,         Threes,      Fours,         Fives,
                                Sixes,     ThreeOfAKind, FourOfAKind, SmallStraight, LargeStraight,
                                FullHouse, FiveOfAKind,  Chance};

// Expected scores in the order of categoryRows.
struct RollCase {
    Roll roll;
    int expected[13];
};

const RollCase rollCases[] = {
    //   dice           1  2  3  4  5   6  3k  4k  ss  ls  fh  5k   ch
    {{{2, 2, 2, 2, 2}}, {0, 10, 0, 0, 0, 0, 10, 10, 0, 0, 25, 100, 10}},
    {{{1, 2, 3, 4, 5}}, {1, 2, 3, 4, 5, 0, 0, 0, 30, 40, 0, 0, 15}},
    {{{2, 3, 4, 5, 6}}, {0, 2, 3, 4, 5, 6, 0, 0, 30, 40, 0, 0, 20}},
    {{{5, 4, 3, 6, 2}}, {0, 2, 3, 4, 5, 6, 0, 0, 30, 40, 0, 0, 20}},
    {{{1, 1, 2, 3, 4}}, {2, 2, 3, 4, 0, 0, 0, 0, 30, 0, 0, 0, 11}},
    {{{6, 3, 4, 5, 6}}, {0, 0, 3, 4, 5, 12, 0, 0, 30, 0, 0, 0, 24}},
    {{{3, 4, 3, 5, 6}}, {0, 0, 6, 4, 5, 6, 0, 0, 30, 0, 0, 0, 21}},
    {{{1, 2, 2, 3, 4}}, {1, 4, 3, 4, 0, 0, 0, 0, 30, 0, 0, 0, 12}},
    {{{3, 4, 5, 5, 6}}, {0, 0, 3, 4, 10, 6, 0, 0, 30, 0, 0, 0, 23}},
    {{{1, 2, 3, 4, 6}}, {1, 2, 3, 4, 0, 6, 0, 0, 30, 0, 0, 0, 16}},
    {{{1, 3, 4, 5, 6}}, {1, 0, 3, 4, 5, 6, 0, 0, 30, 0, 0, 0, 19}},
    {{{1, 2, 3, 5, 6}}, {1, 2, 3, 0, 5, 6, 0, 0, 0, 0, 0, 0, 17}},
    {{{1, 2, 4, 5, 6}}, {1, 2, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 18}},
    {{{1, 2, 3, 3, 5}}, {1, 2, 6, 0, 5, 0, 0, 0, 0, 0, 0, 0, 14}},
    {{{3, 3, 3, 5, 5}}, {0, 0, 9, 0, 10, 0, 19, 0, 0, 0, 25, 0, 19}},
    {{{5, 3, 5, 3, 3}}, {0, 0, 9, 0, 10, 0, 19, 0, 0, 0, 25, 0, 19}},
    {{{6, 6, 1, 1, 1}}, {3, 0, 0, 0, 0, 12, 15, 0, 0, 0, 25, 0, 15}},
    {{{4, 4, 4, 4, 6}}, {0, 0, 0, 16, 0, 6, 22, 22, 0, 0, 0, 0, 22}},
    {{{6, 1, 6, 6, 6}}, {1, 0, 0, 0, 0, 24, 25, 25, 0, 0, 0, 0, 25}},
    {{{1, 1, 2, 2, 3}}, {2, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}},
    {{{6, 6, 6, 6, 6}}, {0, 0, 0, 0, 0, 30, 30, 30, 0, 0, 25, 100, 30}},
    {{{1, 1, 1, 1, 1}}, {5, 0, 0, 0, 0, 0, 5, 5, 0, 0, 25, 100, 5}},
};

TEST(Scoring, EveryCategoryRowScoresTheRollOnTheTable) {
    for (const RollCase& c : rollCases) {
        Dice dice;
        c.roll.into(dice);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(categoryScore(categoryRows[i], dice), c.expected[i])
                << "dice " << c.roll.text() << ", row " << categoryRows[i];
        }
    }
}

// Every one of the 7776 rolls against the rule book worked out from how many dice show
// each face, which is not how the scoring finds its patterns: a straight with a pair in it,
// a full house in any order, five of a kind as a full house.
TEST(Scoring, EveryRollScoresWhatItsFaceCountsSay) {
    // Each code is a five-digit number in base six, one digit per die, so 0 to 7775 gives every
    // ordered roll exactly once. Code 7 splits into the digits 1 1 0 0 0, the faces 2 2 1 1 1,
    // with a sum of 7.
    for (int code = 0; code < 7776; ++code) {
        Dice dice;
        int counts[faceCount] = {};
        int sum = 0;
        for (int die = 0, rest = code; die < diceCount; ++die, rest /= faceCount) {
            dice[die] = rest % faceCount;
            ++counts[dice[die]];
            sum += dice[die] + 1;
        }
        int most = 0, pairs = 0, triples = 0;
        for (int count : counts) {
            most = std::max(most, count);
            // The comparisons add 1 or 0 and want the exact count: 2 2 1 1 1 gives one pair and
            // one triple, while five equal dice give neither and are recognised by the largest
            // count.
            pairs += count == 2;
            triples += count == 3;
        }
        // Takes printed faces, both ends included, and asks just for presence, so a doubled face
        // does no harm. For 1 1 2 3 4 the span 1 to 4 is there and scores 30, but 1 to 5 lacks the
        // five and the large straight gets 0.
        const auto shows = [&](int from, int to) {
            for (int face = from; face <= to; ++face)
                if (counts[face - 1] == 0) return false;
            return true;
        };
        int expected[13];
        for (int face = 1; face <= 6; ++face)
            expected[face - 1] = counts[face - 1] * face;
        // Four or five alike also meet this condition, and the score is the sum of all five dice:
        // 4 4 4 4 6 is worth 22 here, not 16.
        expected[6] = most >= 3 ? sum : 0;
        expected[7] = most >= 4 ? sum : 0;
        expected[8] = shows(1, 4) || shows(2, 5) || shows(3, 6) ? 30 : 0;
        expected[9] = shows(1, 5) || shows(2, 6) ? 40 : 0;
        expected[10] = (pairs == 1 && triples == 1) || most == 5 ? 25 : 0;
        expected[11] = most == 5 ? 100 : 0;
        expected[12] = sum;
        // Stops at the first mismatch, because a broken rule could otherwise print thousands of
        // failures.
        for (int i = 0; i < 13; ++i)
            ASSERT_EQ(categoryScore(categoryRows[i], dice), expected[i])
                << "dice " << dice[0] + 1 << dice[1] + 1 << dice[2] + 1 << dice[3] + 1
                << dice[4] + 1 << ", row " << categoryRows[i];
    }
}

// A card as a new game leaves it, with the given rows written.
PlayerCard cardWith(std::initializer_list<std::pair<int, int>> rows) {
    PlayerCard card;
    // The three total rows start out as filled, but the bonus row is left alone, so that a test
    // can see whether updating the totals fills it.
    card.rowFilled[UpperTotal] = 1;
    card.rowFilled[LowerTotal] = 1;
    card.rowFilled[GrandTotal] = 1;
    for (auto [row, value] : rows) {
        card.rowValue[row] = value;
        card.rowFilled[row] = 1;
    }
    return card;
}

TEST(CardTotals, UpperBonusIsSettledOnlyByAllSixUpperRows) {
    struct Case {
        const char* name;
        PlayerCard card;
        bool bonusShown;
        int bonus;
        int upperTotal;
    };
    // The bonus begins at 63: 3 + 6 + 9 + 12 + 15 + 18 earns 35 and makes 98, and one point less
    // settles the bonus at zero. A written zero counts as a filled row, whereas 70 points from
    // five rows leave the bonus open.
    const Case cases[] = {
        {"six rows, 63",
         cardWith({{Ones, 3}, {Twos, 6}, {Threes, 9}, {Fours, 12}, {Fives, 15}, {Sixes, 18}}), true,
         35, 98},
        {"six rows, 62",
         cardWith({{Ones, 2}, {Twos, 6}, {Threes, 9}, {Fours, 12}, {Fives, 15}, {Sixes, 18}}), true,
         0, 62},
        {"five rows, 70",
         cardWith({{Twos, 10}, {Threes, 15}, {Fours, 12}, {Fives, 15}, {Sixes, 18}}), false, 0, 70},
        {"six rows with a zero, 63",
         cardWith({{Ones, 0}, {Twos, 8}, {Threes, 12}, {Fours, 8}, {Fives, 5}, {Sixes, 30}}), true,
         35, 98},
        {"nothing written", cardWith({}), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerCard card = c.card;
        updateCardTotals(card);
        EXPECT_EQ(card.rowFilled[UpperBonus], c.bonusShown ? 1 : 0);
        EXPECT_EQ(card.rowValue[UpperBonus], c.bonus);
        EXPECT_EQ(card.rowFilled[UpperTotal], 1);
        EXPECT_EQ(card.rowValue[UpperTotal], c.upperTotal);
        EXPECT_EQ(card.rowValue[GrandTotal], c.upperTotal);
    }
}

TEST(CardTotals, GrandTotalCountsTheBonusAndEveryFiveOfAKind) {
    PlayerCard card = cardWith({{Ones, 3},
                                {Twos, 6},
                                {Threes, 9},
                                {Fours, 12},
                                {Fives, 15},
                                {Sixes, 24},
                                {ThreeOfAKind, 20},
                                {FullHouse, 25},
                                {FiveOfAKind, 300},
                                {Chance, 22}});
    // The row already carries 300 for three fives of a kind. The expected lower total of 367 takes
    // it once, so adding points for this count as well would fail the test.
    card.fiveOfAKindCount = 3;
    // A value in a row that is not written yet must not count.
    card.rowValue[LargeStraight] = 40;
    updateCardTotals(card);
    EXPECT_EQ(card.rowValue[UpperTotal], 69 + 35);
    EXPECT_EQ(card.rowValue[LowerTotal], 20 + 25 + 300 + 22);
    EXPECT_EQ(card.rowValue[GrandTotal], 104 + 367);
}

TEST(CardTotals, RebuiltFromTheRowsEveryTime) {
    PlayerCard card = cardWith(
        {{Ones, 3}, {Twos, 6}, {Threes, 9}, {Fours, 12}, {Fives, 15}, {Sixes, 18}, {Chance, 20}});
    updateCardTotals(card);
    // The second call finds totals and bonus already in the card. Had it added to them, the 98 (63
    // + 35) and the 118 with the chance row would have grown.
    updateCardTotals(card);
    EXPECT_EQ(card.rowValue[UpperTotal], 98);
    EXPECT_EQ(card.rowValue[GrandTotal], 118);
}

}  // namespace
