// What a frame costs: the game frame and the title iteration as the game runs
// them, the background blit in its possible forms, and the floor they are
// measured against, one 640 x 480 x 32 frame copied with memcpy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "history/history.h"
#include "scores/highscores.h"
#include "state/state.h"

namespace {

constexpr size_t frameBytes = 640 * 480 * 4;

void BM_FrameCopyFloor(benchmark::State& state) {
    copyFloor(state, frameBytes);
}
BENCHMARK(BM_FrameCopyFloor)->ComputeStatistics("min", fastest);

// For the frames drawn as before the glyphs were blended from their runs of
// ink: the fonts forget their runs, so each glyph is SDL's blit of its cut of
// the texture again, for the figures side by side in one run.
struct TextBySdl {
    Pass& pass;
    const SDL_Surface* inkOf[2];
    TextBySdl(Pass& pass, bool bySdl)
        : pass(pass),
          inkOf{pass.font ? pass.font->inkOf : nullptr,
                pass.previewFont ? pass.previewFont->inkOf : nullptr} {
        if (!bySdl) return;
        if (pass.font) pass.font->inkOf = nullptr;
        if (pass.previewFont) pass.previewFont->inkOf = nullptr;
    }
    ~TextBySdl() {
        if (pass.font) pass.font->inkOf = inkOf[0];
        if (pass.previewFont) pass.previewFont->inkOf = inkOf[1];
    }
};

// Registered by name: BENCHMARK_CAPTURE would put the function's name before it.
bool registerTextBySdl(const char* name, void (*frames)(benchmark::State&, bool)) {
    benchmark::RegisterBenchmark(name, frames, true)->ComputeStatistics("min", fastest);
    return true;
}

void endOfGameFrames(benchmark::State& state, bool textBySdl) {
    Pass& pass = startedGame();
    const TextBySdl textForm(pass, textBySdl);
    setUpEndOfGame();
    pass.fullRefresh = true;
    gameFrame(pass);  // ranks the players and opens the name entry
    if (ui.highScoreQualified != 1) state.SkipWithError("the winner did not qualify");
    for (auto _ : state) {
        pass.drawn.valid = false;  // the whole screen, as after any change of the state
        gameFrame(pass);
    }
    state.SetLabel(skinDescription());
}
void BM_GameFrameEndOfGame(benchmark::State& state) {
    endOfGameFrames(state, false);
}
BENCHMARK(BM_GameFrameEndOfGame)->ComputeStatistics("min", fastest);
const bool endOfGameFramesRegistered =
    registerTextBySdl("BM_GameFrameEndOfGame_TextBySdl", endOfGameFrames);

void midGameFrames(benchmark::State& state, bool textBySdl) {
    Pass& pass = startedGame();
    const TextBySdl textForm(pass, textBySdl);
    wholeMidGameFrames(state, pass);
}
void BM_GameFrameMidGame(benchmark::State& state) {
    midGameFrames(state, false);
}
BENCHMARK(BM_GameFrameMidGame)->ComputeStatistics("min", fastest);
const bool midGameFramesRegistered =
    registerTextBySdl("BM_GameFrameMidGame_TextBySdl", midGameFrames);

// The same frames drawn over a picture the game knows nothing of, as its first frame and
// the first after the window changed are: the background is copied whole, not only where
// the frame before drew over it.
void framesFromNothing(benchmark::State& state, void (*setUp)()) {
    Pass& pass = startedGame();
    setUp();
    pass.fullRefresh = true;
    gameFrame(pass);  // at the end of a game, ranks the players and opens the name entry
    for (auto _ : state) {
        forgetDrawn();
        pass.drawn.valid = false;
        gameFrame(pass);
    }
}
const bool framesFromNothingRegistered = [] {
    benchmark::RegisterBenchmark("BM_GameFrameEndOfGameFromNothing", framesFromNothing,
                                 setUpEndOfGame)
        ->ComputeStatistics("min", fastest);
    benchmark::RegisterBenchmark("BM_GameFrameMidGameFromNothing", framesFromNothing, setUpMidGame)
        ->ComputeStatistics("min", fastest);
    return true;
}();

// The frame of a turn in which nothing is clicked: the state stays as drawn,
// and only the turn indicator's rectangle is drawn again and shown.
void BM_GameFrameMidGameSteady(benchmark::State& state) {
    steadyMidGameFrames(state, startedGame());
}
BENCHMARK(BM_GameFrameMidGameSteady)->ComputeStatistics("min", fastest);

// As the game loop runs them: each after a 1/60 s sleep, by which time other
// work has taken the caches, so what was hot in the loops above is cold here.
void BM_FrameCopyFloorPaced(benchmark::State& state) {
    std::vector<unsigned char> from(frameBytes, 0x5A), to(frameBytes);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_Delay(16);
        state.ResumeTiming();
        std::memcpy(to.data(), from.data(), frameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopyFloorPaced)->Iterations(60)->ComputeStatistics("min", fastest);

void BM_GameFrameMidGamePaced(benchmark::State& state) {
    Pass& pass = startedGame();
    setUpMidGame();
    pass.fullRefresh = true;
    for (auto _ : state) {
        state.PauseTiming();
        SDL_Delay(16);
        state.ResumeTiming();
        pass.drawn.valid = false;
        gameFrame(pass);
    }
}
BENCHMARK(BM_GameFrameMidGamePaced)->Iterations(60)->ComputeStatistics("min", fastest);

void fillHighScores() {
    for (int place = 0; place < highScorePlaces; ++place) {
        std::snprintf(highScores.places[place].name, sizeof highScores.places[place].name,
                      "Player%d", place);
        highScores.places[place].score = 300 - 10 * place;
    }
}

void titleIterations(benchmark::State& state, bool textBySdl) {
    Pass& pass = startedGame();
    const TextBySdl textForm(pass, textBySdl);
    resetGame();
    fillHighScores();
    pass.titleActive = true;
    pass.fullRefresh = true;
    titleIteration(pass);  // the first iteration flips the whole screen
    for (auto _ : state) {
        pass.titleCursorDrawn = -1;  // drawn again, as after a move of the cursor
        titleIteration(pass);
    }
}
void BM_TitleIteration(benchmark::State& state) {
    titleIterations(state, false);
}
BENCHMARK(BM_TitleIteration)->ComputeStatistics("min", fastest);

// The whole title, as its first iteration and a new video mode draw it: after a
// move of the cursor only the cursor's, the count's and the seats' places are.
void BM_TitleIterationWhole(benchmark::State& state) {
    Pass& pass = startedGame();
    resetGame();
    fillHighScores();
    pass.titleActive = true;
    for (auto _ : state) {
        pass.fullRefresh = true;
        titleIteration(pass);
    }
}
BENCHMARK(BM_TitleIterationWhole)->ComputeStatistics("min", fastest);
const bool titleIterationsRegistered =
    registerTextBySdl("BM_TitleIteration_TextBySdl", titleIterations);

// The title while the pointer rests: nothing to draw, only the events taken.
void BM_TitleIterationSteady(benchmark::State& state) {
    Pass& pass = startedGame();
    pass.titleActive = true;
    pass.fullRefresh = true;
    titleIteration(pass);
    for (auto _ : state)
        titleIteration(pass);
}
BENCHMARK(BM_TitleIterationSteady)->ComputeStatistics("min", fastest);

void BM_TitleIterationPaced(benchmark::State& state) {
    Pass& pass = startedGame();
    pass.titleActive = true;
    pass.fullRefresh = true;
    titleIteration(pass);
    for (auto _ : state) {
        state.PauseTiming();
        SDL_Delay(16);
        state.ResumeTiming();
        pass.titleCursorDrawn = -1;
        titleIteration(pass);
    }
}
BENCHMARK(BM_TitleIterationPaced)->Iterations(60)->ComputeStatistics("min", fastest);

// The statistics screen over the title, drawn whole as when it opens: the figures of a
// history of 300 games by eight names, the plot over its last 100 results (target: within
// one 1/60 s frame).
void BM_TitleStatsWhole(benchmark::State& state) {
    Pass& pass = startedGame();
    if (!extras.statsPage.on) state.SkipWithError("the skin has no statistics screen");
    std::vector<HistoryGame> games(300);
    for (int index = 0; index < int(games.size()); ++index) {
        HistorySeat& seat = games[size_t(index)].seats.emplace_back();
        seat.name = "Player";
        seat.name += std::to_string(index % 8);
        seat.total = 120 + index * 37 % 220;
        seat.cost = index * 13 % 45;
    }
    pass.stats = historyFigures(games);
    pass.statsProblem.clear();
    pass.statsShown = true;
    pass.titleActive = true;
    for (auto _ : state) {
        pass.fullRefresh = true;
        titleIteration(pass);
    }
    pass.statsShown = false;
    pass.fullRefresh = true;
    titleIteration(pass);
}
BENCHMARK(BM_TitleStatsWhole)->ComputeStatistics("min", fastest);

// The game background, 640 x 580, blitted onto the screen in each form a
// keyed sheet can take. The last form is the sheet as the game prepared it.
enum BackgroundForm { asLoaded, converted, convertedRle, asTheGameHasIt };

SDL_Surface* guiSheetIn(BackgroundForm form, const Pass& pass) {
    if (form == asTheGameHasIt) return pass.guiSheet->getSurface();
    SDL_Surface* loaded = SDL_LoadBMP(skin.guiPath);
    if (!loaded) return nullptr;
    applyColorKey(loaded, 255, 0, 255);
    if (form == asLoaded) return loaded;
    SDL_Surface* display = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
    if (!display) return nullptr;
    const Uint32 key = SDL_MapRGB(display->format, 255, 0, 255);
    SDL_SetColorKey(display, SDL_SRCCOLORKEY | (form == convertedRle ? SDL_RLEACCEL : 0), key);
    return display;
}

std::vector<unsigned char> screenPixels(SDL_Surface* screen) {
    const auto* first = static_cast<const unsigned char*>(screen->pixels);
    return {first, first + size_t(screen->pitch) * size_t(screen->h)};
}

void blitBackground(SDL_Surface* screen, SDL_Surface* sheet) {
    blitPart(screen, 0, 0, sheet, 0, 0, 640, 580);
}

void BM_BackgroundBlit(benchmark::State& state) {
    const auto form = BackgroundForm(state.range(0));
    Pass& pass = startedGame();
    SDL_Surface* screen = pass.screen->getSurface();
    SDL_Surface* sheet = guiSheetIn(form, pass);
    if (!sheet) {
        state.SkipWithError("the background sheet could not be loaded");
        return;
    }
    // Every form must draw what the sheet as loaded draws.
    SDL_Surface* reference = guiSheetIn(asLoaded, pass);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    blitBackground(screen, reference);
    const std::vector<unsigned char> expected = screenPixels(screen);
    SDL_FreeSurface(reference);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
    blitBackground(screen, sheet);
    const bool samePixels = screenPixels(screen) == expected;

    for (auto _ : state)
        blitBackground(screen, sheet);

    static const char* const names[] = {"as loaded, keyed", "display format, keyed",
                                        "display format, keyed, RLE", "the game's guiSheet"};
    const bool rle = (sheet->flags & SDL_RLEACCEL) != 0;
    state.SetLabel(std::string(names[form]) + (rle ? " [RLE in use]" : " [no RLE]") +
                   (samePixels ? "" : " [PIXELS DIFFER]"));
    if (form != asTheGameHasIt) SDL_FreeSurface(sheet);
}
BENCHMARK(BM_BackgroundBlit)
    ->ComputeStatistics("min", fastest)
    ->DenseRange(asLoaded, asTheGameHasIt);

}  // namespace

namespace {

// The end-of-game frame cut into its parts, drawn as gameFrame draws them,
// to show in wall time where a frame goes.
enum FramePart { background, scoreCardText, dialogs, smallPictures };

void drawScoreCardText(const Pass& pass, SDL_Surface* screen, const BitmapFont* font) {
    const SkinRect& grid = layout.scoreGrid;
    for (int player = 0; player < turn.playerCount; ++player)
        for (int row = 0; row < scoreRowCount; ++row)
            if (row != UpperSpacer && row != LowerSpacer && cards[player].rowFilled[row] == 1)
                drawText(screen, font, int(grid.X + player * grid.W), int(grid.Y + row * grid.H),
                         "%d", cards[player].rowValue[row]);
    (void)pass;
}

void drawSprite(SDL_Surface* screen, SDL_Surface* sheet, const SkinSprite& s, int across = 0,
                int down = 0) {
    blitPart(screen, int(s.X), int(s.Y), sheet, int(s.X2 + across * s.W), int(s.Y2 + down * s.H),
             int(s.W), int(s.H));
}

// Everything the end-of-game frame cuts from the GUI sheet but the background.
void drawSmallPictures(SDL_Surface* screen, SDL_Surface* sheet) {
    drawSprite(screen, sheet, layout.soundButton, soundEnabled);
    drawSprite(screen, sheet, layout.rollButton, ui.rollButtonFrame);
    for (int slot = 0; slot < diceCount; ++slot) {
        const SkinSprite& place = layout.dieSprites[slot];
        const SkinSprite& face = layout.dieSprites[turn.dice[slot]];
        blitPart(screen, int(place.X), int(place.Y), sheet, int(face.X2), int(face.Y2), int(face.W),
                 int(face.H));
        const HoldLayout& m = layout.holdMarker;
        if (turn.held[slot])
            blitPart(screen, int(place.X - m.O), int(place.Y - m.O), sheet, int(m.X2), int(m.Y2),
                     int(m.H), int(m.W));
    }
    drawSprite(screen, sheet, layout.rollsLeftCounter, cards[turn.currentPlayer].rollsLeft);
    drawSprite(screen, sheet, layout.rollPrompt);
}

void BM_EndOfGameFramePart(benchmark::State& state) {
    const auto part = FramePart(state.range(0));
    Pass& pass = startedGame();
    setUpEndOfGame();
    pass.fullRefresh = true;
    gameFrame(pass);
    SDL_Surface* screen = pass.screen->getSurface();
    for (auto _ : state) {
        switch (part) {
            case background:
                forgetDrawn();  // whole, not only where the frame drew over it
                pass.guiSheet->draw(*pass.screen);
                break;
            case scoreCardText:
                drawScoreCardText(pass, screen, pass.font);
                break;
            case dialogs:
                drawEndOfGame(pass);
                break;
            case smallPictures:
                drawSmallPictures(screen, pass.guiSheet->getSurface());
                break;
        }
    }
    static const char* const names[] = {"background", "score card, 68 numbers",
                                        "both dialogs, the standings and the name",
                                        "buttons, dice, markers"};
    state.SetLabel(names[part]);
}
BENCHMARK(BM_EndOfGameFramePart)
    ->ComputeStatistics("min", fastest)
    ->DenseRange(background, smallPictures);

// The small pictures drawn from the GUI sheet as the game prepared it (each
// from a picture cut out of the sheet at its first blit), from a run-length
// encoded copy of the sheet itself, and from a keyed display-format copy
// without RLE. An RLE blit of a small rectangle inside a sheet walks every run
// above it and left of it in the sheet; a cut-out picture holds its own runs.
enum SmallPictureSource { cutOutPictures, rleSheet, keyedSheet };

void BM_SmallPicturesSheetForm(benchmark::State& state) {
    const auto form = SmallPictureSource(state.range(0));
    Pass& pass = startedGame();
    setUpEndOfGame();
    SDL_Surface* screen = pass.screen->getSurface();
    SDL_Surface* sheet = form == cutOutPictures
                             ? pass.guiSheet->getSurface()
                             : guiSheetIn(form == rleSheet ? convertedRle : converted, pass);
    SDL_Surface* reference = guiSheetIn(convertedRle, pass);
    if (!sheet || !reference) {
        state.SkipWithError("the GUI sheet could not be loaded");
        if (form != cutOutPictures) SDL_FreeSurface(sheet);
        SDL_FreeSurface(reference);
        return;
    }
    auto drawOnBackground = [&](SDL_Surface* from) {
        pass.guiSheet->draw(*pass.screen);
        drawSmallPictures(screen, from);
        return screenPixels(screen);
    };
    const bool samePixels = drawOnBackground(reference) == drawOnBackground(sheet);
    for (auto _ : state)
        drawSmallPictures(screen, sheet);
    static const char* const names[] = {"the game's guiSheet, cut-out pictures",
                                        "the RLE sheet itself", "display format, keyed, no RLE"};
    state.SetLabel(std::string(names[form]) + (samePixels ? ", same pixels" : ", PIXELS DIFFER"));
    if (form != cutOutPictures) SDL_FreeSurface(sheet);
    SDL_FreeSurface(reference);
}
BENCHMARK(BM_SmallPicturesSheetForm)
    ->ComputeStatistics("min", fastest)
    ->DenseRange(cutOutPictures, keyedSheet);

// The score card's numbers as the game draws them (blended from each glyph's
// runs of ink), and drawn by SDL's blits from a copy of the font's texture (a
// per-pixel alpha blit) and from a run-length-encoded copy of it.
void BM_ScoreCardTextFontForm(benchmark::State& state) {
    const int form = int(state.range(0));
    Pass& pass = startedGame();
    if (!pass.font) {
        state.SkipWithError("the skin has no usable font");
        return;
    }
    setUpEndOfGame();
    BitmapFont font = *pass.font;
    if (form > 0) font.texture = SDL_DisplayFormatAlpha(pass.font->texture);
    if (form == 2) SDL_SetAlpha(font.texture, SDL_SRCALPHA | SDL_RLEACCEL, SDL_ALPHA_OPAQUE);
    SDL_Surface* screen = pass.screen->getSurface();

    auto drawOnBackground = [&](const BitmapFont* with) {
        pass.guiSheet->draw(*pass.screen);
        drawScoreCardText(pass, screen, with);
        return screenPixels(screen);
    };
    BitmapFont bySdl = *pass.font;
    bySdl.inkOf = nullptr;
    const bool samePixels = drawOnBackground(&bySdl) == drawOnBackground(&font);
    for (auto _ : state)
        drawScoreCardText(pass, screen, &font);
    const char* names[] = {"runs of ink, as the game draws", "SDL's blit of the texture",
                           "SDL's RLE copy of the texture"};
    state.SetLabel(std::string(names[form]) + (samePixels ? ", same pixels" : ", PIXELS DIFFER"));
    if (form > 0) SDL_FreeSurface(font.texture);
}
BENCHMARK(BM_ScoreCardTextFontForm)->ComputeStatistics("min", fastest)->DenseRange(0, 2);

}  // namespace
