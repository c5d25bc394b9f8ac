// What a start-up reads: the skin description, the four sheets and the font.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "screens/cycle.h"

namespace {

// Each round reads skin.txt and the description files again and overwrites the global layout;
// startedGame comes first because it enters the directory they are read from.
void BM_LoadSkinDescription(benchmark::State& state) {
    startedGame();
    for (auto _ : state) {
        loadSkinFiles(readSkinTxt(), nullptr);
        benchmark::DoNotOptimize(layout);
    }
}
BENCHMARK(BM_LoadSkinDescription);

// Loaded, keyed and prepared for the display as a start-up does it.
void BM_LoadFourSheets(benchmark::State& state) {
    // The game must be started first: the paths in skin and the indicator's numbers come from its
    // loaded description.
    startedGame();
    const IndicatorLayout& i = layout.indicator;
    for (auto _ : state) {
        SpriteSheet gui(skin.guiPath, 0, 640, 580, 0, 0);
        SpriteSheet startUp(skin.startUpPath);
        SpriteSheet indicator(skin.indicatorPath, int(i.F), int(i.W), int(i.H), int(i.X), int(i.Y));
        SpriteSheet dialogs(skin.dialogsPath);
        // The colour key is set on each sheet before it is prepared. The sheets are locals of the
        // loop body, so their destruction is timed with the loading.
        for (SpriteSheet* sheet : {&gui, &indicator, &startUp, &dialogs}) {
            applyColorKey(sheet->getSurface(), 255, 0, 255);
            sheet->prepareForDisplay();
        }
        benchmark::DoNotOptimize(dialogs.surface);
    }
}
BENCHMARK(BM_LoadFourSheets)->Unit(benchmark::kMillisecond);

void BM_LoadFont(benchmark::State& state) {
    startedGame();
    for (auto _ : state) {
        BitmapFont* font = loadFont(skin.fontDirectory, float(skin.fontRed), float(skin.fontGreen),
                                    float(skin.fontBlue));
        benchmark::DoNotOptimize(font);
        // Freed in the same round, so fonts do not pile up over the iterations; the time includes
        // the freeing.
        freeFont(font);
    }
}
BENCHMARK(BM_LoadFont)->Unit(benchmark::kMillisecond);

}  // namespace
