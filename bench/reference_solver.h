// The solver as it stood before its lanes: the yardstick the benchmark times the game's solve
// against, and what tests/data/strategy-reference.txt was written from.
#pragma once

#include <vector>

#include "strategy/strategy.h"

// Every position's value, by positionIndex, NaN where no game reaches; on `threads` threads.
std::vector<double> referenceSolve(const StrategyRules& rules, int threads);
