// Scoring rules (to be written).
#include "rules/scoring.h"

void swapInts(int& a, int& b) {
    int t = a;
    a = b;
    b = t;
}
int scoreOfAKind(const Dice&, int) { return 0; }
int scorePattern(const Dice&, int) { return 0; }
int scoreChance(const Dice&) { return 0; }
int isFiveOfAKind(const Dice&) { return 0; }
int faceTotal(const Dice&, int) { return 0; }
int categoryScore(int, const Dice&) { return 0; }
bool isClaimableRow(int) { return false; }
void updateFaceTotals(TurnState&) {}
void updateCardTotals(PlayerCard&) {}
