// The rule book: row scores for the five dice, the upper bonus and the totals.
#include "rules/scoring.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorts above every stored face, so a repeated face drops to the end of the sorted dice.
constexpr int repeatMarker = 9;
constexpr int upperRowCount = 6;

using Values = int[diceCount];

int countOf(const Dice& dice, int storedFace) {
    int count = 0;
    for (int die = 0; die < diceCount; ++die) {
        if (dice[die] == storedFace) ++count;
    }
    return count;
}

// Kept: Every later copy of a face becomes the marker, so a small straight with a repeated face
// still shows four consecutive values at the front once sorted.
void markRepeats(Values& values) {
    for (int p = 0; p < diceCount; ++p) {
        for (int q = 0; q < diceCount; ++q) {
            if (q != p && values[q] == values[p]) values[q] = repeatMarker;
        }
    }
}

bool runsFrom(const Values& sorted, int position, int length, int first) {
    for (int offset = 0; offset < length; ++offset) {
        if (sorted[position + offset] != first + offset) return false;
    }
    return true;
}

bool isSmallStraight(const Values& sorted) {
    for (int position = 0; position <= 1; ++position) {
        for (int first = 0; first <= 2; ++first) {
            if (runsFrom(sorted, position, 4, first)) return true;
        }
    }
    return false;
}

bool isLargeStraight(const Values& sorted) {
    return runsFrom(sorted, 0, diceCount, 0) || runsFrom(sorted, 0, diceCount, 1);
}

// Kept: Five of a kind counts as a pair below a triple of the same face; players rely on it
// as a full house.
bool isFullHouse(const Values& sorted) {
    const bool pairBelowTriple =
        sorted[0] == sorted[1] && sorted[2] == sorted[3] && sorted[3] == sorted[4];
    const bool tripleBelowPair =
        sorted[0] == sorted[1] && sorted[1] == sorted[2] && sorted[3] == sorted[4];
    return pairBelowTriple || tripleBelowPair;
}

}  // namespace

// Kept: The whole roll counts, not only the matching dice.
int scoreOfAKind(const Dice& dice, int moreThan) {
    for (int face = 0; face < faceCount; ++face) {
        if (countOf(dice, face) > moreThan) return scoreChance(dice);
    }
    return 0;
}

int scorePattern(const Dice& dice, int kind) {
    Values values;
    for (int die = 0; die < diceCount; ++die)
        values[die] = dice[die];
    if (kind == smallStraightKind) markRepeats(values);
    std::stable_sort(std::begin(values), std::end(values));
    switch (kind) {
        case smallStraightKind:
            return isSmallStraight(values) ? smallStraightValue : 0;
        case largeStraightKind:
            return isLargeStraight(values) ? largeStraightValue : 0;
        case fullHouseKind:
            return isFullHouse(values) ? fullHouseValue : 0;
        default:
            return 0;
    }
}

int scoreChance(const Dice& dice) {
    int sum = 0;
    for (int die = 0; die < diceCount; ++die)
        sum += dice[die] + 1;
    return sum;
}

int isFiveOfAKind(const Dice& dice) {
    for (int face = 0; face < faceCount; ++face) {
        if (countOf(dice, face) > diceCount - 1) return 1;
    }
    return 0;
}

int faceTotal(const Dice& dice, int storedFace) {
    return (storedFace + 1) * countOf(dice, storedFace);
}

int categoryScore(int row, const Dice& dice) {
    switch (row) {
        case Ones:
        case Twos:
        case Threes:
        case Fours:
        case Fives:
        case Sixes:
            return faceTotal(dice, row);
        case ThreeOfAKind:
            return scoreOfAKind(dice, 2);
        case FourOfAKind:
            return scoreOfAKind(dice, 3);
        case SmallStraight:
            return scorePattern(dice, smallStraightKind);
        case LargeStraight:
            return scorePattern(dice, largeStraightKind);
        case FullHouse:
            return scorePattern(dice, fullHouseKind);
        case FiveOfAKind:
            return fiveOfAKindValue * isFiveOfAKind(dice);
        case Chance:
            return scoreChance(dice);
        default:
            return 0;
    }
}

bool isClaimableRow(int row) {
    return (row >= Ones && row <= Sixes) || (row >= ThreeOfAKind && row <= Chance);
}

// Kept: Rebuilt from the rows every frame, so the bonus is only ever settled by the six upper rows.
void updateCardTotals(PlayerCard& card) {
    int upperFilled = 0;
    int upperSum = 0;
    for (int row = Ones; row <= Sixes; ++row) {
        if (!card.rowFilled[row]) continue;
        ++upperFilled;
        upperSum += card.rowValue[row];
    }
    if (upperFilled == upperRowCount) {
        card.rowFilled[UpperBonus] = 1;
        card.rowFilled[UpperTotal] = 1;
        card.rowValue[UpperBonus] = upperSum >= upperBonusThreshold ? upperBonusValue : 0;
        upperSum += card.rowValue[UpperBonus];
    }
    card.rowValue[UpperTotal] = upperSum;

    int lowerSum = 0;
    for (int row = ThreeOfAKind; row <= Chance; ++row) {
        if (card.rowFilled[row]) lowerSum += card.rowValue[row];
    }
    card.rowValue[LowerTotal] = lowerSum;
    card.rowValue[GrandTotal] = upperSum + lowerSum;
}
