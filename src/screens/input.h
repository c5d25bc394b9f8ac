// Input on the screens: SDL events interpreted into moves, and the moves played on the game.
#pragma once

#include <SDL.h>

#include "rules/moves.h"

struct Pass;

// The moves one event asks for, in the order they are tried. One release asks
// for a handful at most (the buttons, five dice, the bonus, thirteen rows).
struct MoveList {
    static constexpr int capacity = 32;
    Move moves[capacity];
    int count = 0;

    void add(const Move& move) {
        if (count < capacity) moves[count++] = move;
    }
};

// What a game-screen event asks for: hot spots tested in the current
// player's column, the name entry's keys with shift applied. A Roll comes
// without its faces: the input rolls them, once the roll is allowed.
void interpretGameEvent(const SDL_Event& event, const Uint8* keyState, MoveList& moves);
// Whether an event asks to take the last write back: the undo button, Ctrl+Z, U.
bool asksForUndo(const SDL_Event& event);
// What a title event asks for: the menu items under the pointer.
void interpretTitleEvent(const SDL_Event& event, MoveList& moves);

// Where the game screen's rolls take their faces: by default the game's own
// roll procedure on the system clock (rollMove); a test puts chosen faces here.
using RollSource = Move (*)(const TurnState& turn);
extern RollSource rollSource;
Move rollOnSystemClock(const TurnState& turn);

// Plays a move on the game screen: applies it to the global game, records it
// when it took effect and follows its outcome: a typed name is stored. Returns
// the outcome, LeaveForTitle for every move after which the game is left.
MoveOutcome playGameMove(const Move& move);
// Plays a move asked for on the game screen, by a click or a computer seat: a
// Roll takes its faces from rollSource first, once the roll is allowed.
MoveOutcome playAskedMove(Move move);
// Plays a move on the title screen; throws ExitGame for the program's end.
MoveOutcome playTitleMove(Pass& pass, const Move& move);

// Stores the typed name with the winner's total in the table.
void storeTypedName();
