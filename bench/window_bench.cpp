// What the magnified window costs: whole game frames and steady ones at 1x, 2x and 3x on the
// dummy display, beside the floor of copying the magnified window once with memcpy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gfx/display.h"

namespace {

double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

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
    const size_t bytes = size_t(640 * 480 * 4) * size_t(state.range(0) * state.range(0));
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WindowCopyFloor)->Arg(1)->Arg(2)->Arg(3)->ComputeStatistics("min", fastest);

// A whole frame, as after any change of the state: drawn, magnified and shown.
void BM_WholeFrameAtScale(benchmark::State& state) {
    Pass& pass = gameAtScale(state);
    setUpMidGame();
    pass.fullRefresh = true;
    for (auto _ : state) {
        pass.drawn.valid = false;
        gameFrame(pass);
    }
}

// A frame in which only the turn indicator moves: its rectangle alone is
// drawn, magnified and shown.
void BM_SteadyFrameAtScale(benchmark::State& state) {
    Pass& pass = gameAtScale(state);
    setUpMidGame();
    pass.fullRefresh = true;
    pass.drawn.valid = false;
    gameFrame(pass);
    for (auto _ : state)
        gameFrame(pass);
    if (!pass.drawn.valid) state.SkipWithError("the state changed between frames");
}

BENCHMARK(BM_SteadyFrameAtScale)->Arg(1)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WholeFrameAtScale)->Arg(1)->ComputeStatistics("min", fastest);
BENCHMARK(BM_WholeFrameAtScale)->Arg(2)->Arg(3)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SteadyFrameAtScale)->Arg(3)->ComputeStatistics("min", fastest);

}  // namespace
