// The coach of the game on the screen: every move the game applies, coached as it is played.
#pragma once

#include "rules/moves.h"
#include "state/state.h"
#include "strategy/coach.h"

// Follows a move the game screen has just applied (any kind; those that decide nothing are
// passed over), given the game as it stood before it. While the table is still being read or
// solved the moves wait for it; a session that never starts the table is not coached.
void coachSessionMove(const GameState& before, const Move& move);
// Forgets the last game's coaching: a new game begins.
void resetSessionCoach();
// The coach of the game being played or just finished, every move applied so far coached,
// for every seat (a computer's too): seats[seat] holds startExpectation, luck and cost, and
// final total = startExpectation + luck - cost once the game is over. Null while moves still
// wait for the table (unless waitForTable, which waits for it) or when there is no table.
const Coach* sessionCoach(bool waitForTable = false);
