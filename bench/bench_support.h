// What every benchmark shares: a working directory holding a skin, the game
// started on it once, and the game states the frame benchmarks draw.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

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

// On a shared machine other work only ever adds time, so of repeated runs the
// fastest is the truest figure of what a frame itself costs.
double fastest(const std::vector<double>& times);
// The floor a frame is measured against: a picture of that many bytes copied
// with memcpy.
void copyFloor(benchmark::State& state, size_t bytes);

// Frames of the game half played (setUpMidGame) on pass: each drawn whole, as
// after any change of the state, or each steady, where only the turn
// indicator moves and its rectangle alone is drawn again.
void wholeMidGameFrames(benchmark::State& state, Pass& pass);
void steadyMidGameFrames(benchmark::State& state, Pass& pass);

// Resident memory of this process in kilobytes (VmRSS).
long residentKilobytes();
