// The rule book: what the dice score in each row, the bonus and the totals.
// Pure computations over the plain state records; nothing here touches SDL.
#pragma once

#include "state/state.h"

using Dice = int[diceCount];

inline constexpr int upperBonusThreshold = 63;
inline constexpr int upperBonusValue = 35;
inline constexpr int smallStraightValue = 30;
inline constexpr int largeStraightValue = 40;
inline constexpr int fullHouseValue = 25;
inline constexpr int fiveOfAKindValue = 100;

// Pattern kinds for scorePattern.
inline constexpr int smallStraightKind = 0;
inline constexpr int largeStraightKind = 1;
inline constexpr int fullHouseKind = 2;

// Sum of all five faces when some face shows on more than moreThan dice, else 0.
int scoreOfAKind(const Dice& dice, int moreThan);
// Small straight 30, large straight 40, full house 25, or 0.
int scorePattern(const Dice& dice, int kind);
int scoreChance(const Dice& dice);
int isFiveOfAKind(const Dice& dice);
int faceTotal(const Dice& dice, int storedFace);

// What a claim of a category row other than FiveOfAKind writes for these dice.
int categoryScore(int row, const Dice& dice);
// True for the thirteen rows a player can write into.
bool isClaimableRow(int row);

// Rebuilds the bonus and the three totals of one card from its rows.
void updateCardTotals(PlayerCard& card);
