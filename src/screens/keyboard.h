// Keyboard play and what the interface shows beside the game: the focus ring, the question
// before a game in progress is left, the help screen and the name entry's refusals.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "gfx/font.h"
#include "i18n/i18n.h"
#include "screens/input.h"

// What the ring can stand on: a row of the score card (its ScoreRow) or a button.
enum FocusTarget : int {
    FocusRollButton = 100,
    FocusHintButton,
    FocusHelpButton,
    FocusSoundButton,
    FocusQuitButton,
    FocusEffectsButton,
    FocusUndoButton,
};

// How leaving was asked for, which the question names.
enum LeaveAsk : int { NotAsked, AskedByQuitButton, AskedByEscape };
// Why a key typed nothing into the name.
enum NameRefusal : int { NotRefused, CharacterRefused, NameFull };

inline constexpr const char* askedByQuitLine = N_("Click QUIT again to leave");
inline constexpr const char* askedByEscapeLine = N_("Press Esc again to leave");
inline constexpr const char* characterRefusedLine = N_("A name cannot hold that character");
inline constexpr const char* nameFullLine = N_("The name is full");

// Keyboard play comes with the skin's extension: without Extras.txt only the
// name entry reads keys, as it always has.
bool keyboardPlay();

// A new game's keyboard play: no ring placed, no question, the help closed (fields of ui).
void resetKeyboardUi();
// The font the name entry and the help screen measure with, from start-up.
void setUiFont(const BitmapFont* font);

// Kept: The character a key symbol types by itself: 33 to 122 type themselves and shift
// makes letters capitals (shift with 1 types 1); 0 for every other key.
int keySymbolCharacter(const SDL_keysym& key, const Uint8* keyState);
// A key on the game screen into the moves it asks for, with keyboard play.
void interpretGameKey(const SDL_keysym& key, const Uint8* keyState, MoveList& moves);
// QUIT pressed: the question first while a game in progress has not been asked about.
void interpretQuit(LeaveAsk how, MoveList& moves);
// A release while the help is shown turns its page.
void interpretHelpClick(MoveList& moves);
// A key on the title into the moves it asks for, with keyboard play.
void interpretTitleKey(const SDL_keysym& key, int menuCursor, MoveList& moves);

// True for the moves that change the interface alone.
bool isInterfaceMove(const Move& move);
// Applies an interface move; Rejected when it cannot be made now.
MoveOutcome applyInterfaceMove(const Move& move);
// After every move: the ring goes to the first free row when a turn begins or
// its place has gone, and an answered question or refusal is forgotten.
void settleKeyboardUi(const Move* applied, bool duringComputerTurn);

// The line the interface has for the player on the message line, or null.
const char* interfaceLine();
// The ring around the focused row or button.
void drawFocusRing(SDL_Surface* target);
// The ring just outside the hot spot x, y, w, h (w + 1 by h + 1 pixels), with the skin's ring.
void drawRingAround(SDL_Surface* target, int x, int y, int w, int h);

// Words on lines no wider than width; a word wider than a line stands on its own.
void wrapText(const BitmapFont* font, const std::string& text, int width,
              std::vector<std::string>& lines);
// The help screen: its pages laid out for the font, and the page drawn over the game.
int helpPageCount(const BitmapFont* font);
void drawHelp(const BitmapFont* font, SDL_Surface* target);
// The help's text, one paragraph a line, headings first in their pages; for the tests.
std::string helpScreenText();
