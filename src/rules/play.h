// Play input and turn flow: rolling, holding, claiming rows, the bonus and passing the turn.
#pragma once

#include "core/state.h"

struct Screen;

// Rolls every die that is not held, with the game's ten-pass reseeding roll.
void rollDice(TurnState& state);
// Writes row into the current player's card and ends the turn.
void claimRow(TurnState& state, PlayerCard (&playerCards)[maxPlayers], int row);
// A further five of a kind on a FiveOfAKind row that already scored: +100, fresh turn.
void claimFiveOfAKindBonus(TurnState& state, PlayerCard (&playerCards)[maxPlayers]);
// Resets the rolls, counts the turn, clears the holds and passes to the next player.
void endTurn(TurnState& state, PlayerCard (&playerCards)[maxPlayers]);
// True once all thirteen categories of the card are written.
bool cardComplete(const PlayerCard& card);

// Drains the event queue and applies every event to the game state.
void handleGameEvents(Screen& screen);
