// Turn flow: rolling, holding, claiming rows, the bonus and passing the turn.
#pragma once

#include "state/state.h"

// The turn flow below trusts applyMove (rules/moves.h) to have checked that the action is allowed:
// a roll only while the current player has rolls left, a claim only of a free claimable row
// after the first roll, the bonus only on a FiveOfAKind row above 0 with five of a kind showing.
//
// Passing the turn (endTurn and the bonus) goes to the next player in seat order whose card is
// not complete, so play never waits on a player with no row left to claim; once every played
// card is complete it simply moves to the next seat.

// Puts faces (a Roll move's, from rollMove) on the dice not held and takes one roll from the
// current player's card.
void takeRoll(TurnState& state, PlayerCard (&playerCards)[maxPlayers],
              const int (&faces)[diceCount]);
// Writes row into the current player's card and ends the turn. An upper row takes the face
// total of the dice as they lie now, so a roll and a claim in one frame score the dice shown.
void claimRow(TurnState& state, PlayerCard (&playerCards)[maxPlayers], int row);
// A further five of a kind on a FiveOfAKind row that already scored: +100, fresh turn.
void claimFiveOfAKindBonus(TurnState& state, PlayerCard (&playerCards)[maxPlayers]);
// Resets the rolls, counts the turn, clears the holds and passes to the next player.
void endTurn(TurnState& state, PlayerCard (&playerCards)[maxPlayers]);
// True once the card's player has rolled this turn: from then on dice can be
// held and rows written.
bool rolledThisTurn(const PlayerCard& card);
// True once all thirteen categories of the card are written.
bool cardComplete(const PlayerCard& card);
// True once every card in play is complete: the game is over.
bool allCardsComplete(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers]);
// The played seats from the highest grand total down, equal totals in seat order.
void rankSeats(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers],
               int (&seats)[maxPlayers]);
// The seat with the highest grand total; of equal totals the earlier seat.
int rankWinner(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers]);
// What writing row now would put into it: the same value a claim writes.
int scoreIfClaimed(const PlayerCard& card, const int (&dice)[diceCount], int row);
// A further five of a kind may be taken as the bonus: after a roll, on a Five of
// a kind row that already scored, with five of a kind showing.
bool bonusAvailable(const PlayerCard& card, const int (&dice)[diceCount]);
// What the Five of a kind row would hold after the bonus.
int scoreWithBonus(const PlayerCard& card);
// What row of the card of the player to move would get from the dice on the
// table: a free row what a claim writes, Five of a kind what the bonus makes of
// it while the bonus is available; -1 where nothing can be written, and
// everywhere before the turn's first roll.
int previewScore(const PlayerCard& card, const int (&dice)[diceCount], int row);
