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
// without its faces; playGameMove rolls them.
void interpretGameEvent(const SDL_Event& event, const Uint8* keyState, MoveList& moves);
// What a title event asks for: the menu items under the pointer.
void interpretTitleEvent(const SDL_Event& event, MoveList& moves);

// Where the game screen's rolls take their faces: by default the game's own
// roll procedure on the system clock (rollMove); a test puts chosen faces here.
using RollSource = Move (*)(const TurnState& turn);
extern RollSource rollSource;
Move rollOnSystemClock(const TurnState& turn);

// Plays a move on the game screen: a Roll from input is rolled first, then
// the move is applied to the global game and its outcome followed (the title
// or the high-score table). Returns the outcome; does not return for a move
// that leaves for the title.
MoveOutcome playGameMove(Move move);
// Plays a move on the title screen; throws ExitGame for the program's end.
MoveOutcome playTitleMove(Pass& pass, const Move& move);

// Stores the typed name with the winner's total and returns to the title.
[[noreturn]] void storeTypedName();
