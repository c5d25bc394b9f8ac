// Turn flow (to be written).
#include "rules/play.h"

void rollDice(TurnState&) {}
void claimRow(TurnState&, PlayerCard (&)[maxPlayers], int) {}
void claimFiveOfAKindBonus(TurnState&, PlayerCard (&)[maxPlayers]) {}
void endTurn(TurnState&, PlayerCard (&)[maxPlayers]) {}
bool cardComplete(const PlayerCard&) { return false; }
