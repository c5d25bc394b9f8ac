// What every benchmark shares: a working directory holding a skin, the game
// started on it once, and the game states the frame benchmarks draw.
#pragma once

#include <string>

#include "screens/cycle.h"

// Enters a fresh working directory holding skin.txt and the shipped skin it
// names, and returns a line saying which skin that is. The directory goes at
// exit.
std::string stageSkin();

// The game after its first start-up on the staged skin (dummy video and audio
// unless the environment says otherwise), ready for title iterations.
Pass& startedGame();
const std::string& skinDescription();

// Four full cards, the winner qualified, a typed name: the end of a game, so
// the frame draws everything it can draw, both dialogs included.
void setUpEndOfGame();
// Four cards half full, two dice held, the turn indicator moving.
void setUpMidGame();

// Resident memory of this process in kilobytes (VmRSS).
long residentKilobytes();
