// What the magnified window costs: whole game frames and steady ones at 1x, 2x and 3x on the
// dummy display, beside the floor of copying the magnified window once with memcpy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "gfx/display.h"

namespace {

// The started game's window at scale. The 1x runs come first, while the
// window is still the picture itself, as a plain run has it.
Pass& gameAtScale(benchmark::State& state) {
    Pass& pass = startedGame();
    const int scale = int(state.range(0));
    if (scale != 1 && pass.screen->scale != scale) pass.screen->setScale(scale);
    if (pass.screen->scale != scale) state.SkipWithError("the display refused the scale");
    SDL_Surface* window = pass.screen->window;
    state.SetLabel(std::to_string(window->w) + " x " + std::to_string(window->h) + " window");
    return pass;
}

void BM_WindowCopyFloor(benchmark::State& state) {
    copyFloor(state, size_t(640 * 480 * 4) * size_t(state.range(0) * state.range(0)));
}
BENCHMARK(BM_WindowCopyFloor)->Arg(1)->Arg(2)->Arg(3)->ComputeStatistics("min", fastest);

// A whole frame, as after any change of the state: drawn, magnified and shown.
void BM_WholeFrameAtScale(benchmark::State& state) {
    wholeMidGameFrames(state, gameAtScale(state));
}

// A frame in which only the turn indicator moves: its rectangle alone is
// drawn, magnified and shown.
void BM_SteadyFrameAtScale(benchmark::State& state) {
    steadyMidGameFrames(state, gameAtScale(state));
}

BENCHMARK(BM_SteadyFrameAtScale)->Arg(1)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WholeFrameAtScale)->Arg(1)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WholeFrameAtScale)->Arg(2)->Arg(3)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SteadyFrameAtScale)->Arg(3)->ComputeStatistics("min", fastest);

}  // namespace
