// quintroll_bench: the Google benchmarks, each frame figure also given as a
// multiple of the memcpy floor, and two plain modes run by the bench scripts:
//   --restarts=N  N returns to the title through the frame functions, with the
//                 resident memory after the first and after the last
//   --frames=N    N end-of-game frames and nothing else, for a profiler
//   --mid-game-frames=N  the same with the mid-game frame
//   --strategy=N  the optimal strategy's figures, with N simulated games
//   --reference-table=FILE  the reference solver's table digest, for the tests
//   --teach=N     the computer levels over N games each, and the coach's figures
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "bench_support.h"
#include "gfx/skin.h"
#include "state/state.h"

void profiledFrames(Pass& pass, int count);
int runStrategy(long games);
int writeReferenceTable(const char* path);
int runTeach(long games);

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median and the fastest run stand for the
        // benchmark; with one run, that run is both.
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            Figures& figures = figures_[run.run_name.str()];
            const double seconds =
                run.run_type == Run::RT_Aggregate
                    ? run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit)
                    : run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Iteration && !figures.aggregated) {
                figures.median = figures.fastest = seconds;
            } else if (run.aggregate_name == "median") {
                figures.median = seconds;
                figures.aggregated = true;
            } else if (run.aggregate_name == "min") {
                figures.fastest = seconds;
                figures.aggregated = true;
            }
        }
    }

    // Each frame figure against its floor: paced frames against the paced copy.
    void printRatios() const {
        printAgainst("BM_FrameCopyFloor", false, "hot caches, one after another");
        printAgainst("BM_FrameCopyFloorPaced", true, "each after a 1/60 s sleep, as the game runs");
    }

  private:
    void printAgainst(const std::string& floorName, bool paced, const char* how) const {
        const Figures* floor = nullptr;
        for (const auto& [name, figures] : figures_)
            if (name.rfind(floorName, 0) == 0 && (paced || name == floorName)) floor = &figures;
        if (!floor) return;
        std::printf(
            "\nAgainst the floor, one 640x480x32 frame copied with memcpy, %s (median %.1f us, "
            "fastest %.1f us):\n",
            how, floor->median * 1e6, floor->fastest * 1e6);
        std::printf("  %-40s %10s %8s %10s %8s\n", "", "median", "x floor", "fastest", "x floor");
        for (const auto& [name, figures] : figures_) {
            const bool drawsFrames = name.find("GameFrame") != std::string::npos ||
                                     name.find("Title") != std::string::npos ||
                                     name.find("Background") != std::string::npos;
            if (!drawsFrames || (name.find("Paced") != std::string::npos) != paced) continue;
            std::printf("  %-40s %7.1f us %8.2f %7.1f us %8.2f%s\n", name.c_str(),
                        figures.median * 1e6, figures.median / floor->median, figures.fastest * 1e6,
                        figures.fastest / floor->fastest, targetOf(name));
        }
    }

    static const char* targetOf(const std::string& name) {
        if (name == "BM_GameFrameEndOfGame") return "   (target: at most 2 x)";
        if (name == "BM_GameFrameMidGame") return "   (target: at most 1.6 x)";
        if (name == "BM_TitleIteration")
            return "   (target: at most 1.3 x; after a move of the cursor)";
        if (name == "BM_TitleStatsWhole") return "   (target: within one frame, 16 667 us)";
        return "";
    }

    struct Figures {
        double median = 0;
        double fastest = 0;
        bool aggregated = false;
    };
    std::map<std::string, Figures> figures_;
};

void pushRelease(Uint32 x, Uint32 y) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.type = SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_RELEASED;
    event.button.x = Uint16(x);
    event.button.y = Uint16(y);
    SDL_PushEvent(&event);
}

template <class Rect>
void releaseOver(const Rect& r) {
    pushRelease(r.X + r.W / 2, r.Y + r.H / 2);
}

// One cycle as a player makes it: START on the title, one game frame, the
// quit button, and the start-up sequence run again.
bool returnOnce(Pass& pass) {
    releaseOver(layout.startLink);
    titleIteration(pass);
    if (pass.titleActive) return false;
    pass.fullRefresh = true;
    gameFrame(pass);
    releaseOver(layout.quitButton);
    if (gameFrame(pass) != FrameOutcome::BackToTitle) return false;
    startUp(pass);
    return true;
}

int runRestarts(int count) {
    std::printf("restarts: %s\n", stageSkin().c_str());
    Pass& pass = startedGame();
    long first = 0;
    for (int done = 0; done < count; ++done) {
        if (!returnOnce(pass)) {
            std::fprintf(stderr, "restarts: cycle %d did not return to the title\n", done + 1);
            return 1;
        }
        if (done == 0) first = residentKilobytes();
    }
    const long last = residentKilobytes();
    std::printf(
        "restarts: %d returns to the title; VmRSS after the first %ld kB, after the last %ld kB, "
        "growth %ld kB (target: under 1024 kB)\n",
        count, first, last, last - first);
    shutDown(pass);
    return 0;
}

int runFrames(int count, bool midGame) {
    stageSkin();
    Pass& pass = startedGame();
    if (midGame)
        setUpMidGame();
    else
        setUpEndOfGame();
    pass.fullRefresh = true;
    // The first frame ranks the players and encodes the sheets for SDL's RLE
    // blits; it is left out so that the profile shows frames as they repeat.
    gameFrame(pass);
    profiledFrames(pass, count);
    std::printf("frames: %d %s frames drawn on the %s\n", count,
                midGame ? "mid-game" : "end-of-game", skinDescription().c_str());
    shutDown(pass);
    return 0;
}

// Whether prepareForDisplay left each sheet in the display's format with an
// RLE key, whether SDL has encoded it (it does so at the first blit), and how
// many pictures the frames have cut out of it.
void describeSheets() {
    Pass& pass = startedGame();
    const SDL_PixelFormat* display = pass.screen->getSurface()->format;
    std::printf("\nSheets as the game prepared them:\n");
    const std::pair<const char*, SpriteSheet*> sheets[] = {
        {"guiSheet", pass.guiSheet.get()},
        {"startUpSheet", pass.startUpSheet.get()},
        {"indicatorSheet", pass.indicatorSheet.get()},
        {"dialogsSheet", pass.dialogsSheet.get()}};
    for (const auto& [name, sheet] : sheets) {
        const SDL_Surface* surface = sheet->getSurface();
        if (!surface) {
            std::printf("  %-15s not loaded\n", name);
            continue;
        }
        const bool sameFormat = surface->format->BitsPerPixel == display->BitsPerPixel &&
                                surface->format->Rmask == display->Rmask &&
                                surface->format->Gmask == display->Gmask &&
                                surface->format->Bmask == display->Bmask;
        std::printf("  %-15s %4dx%-4d %s, %s, %s, %d pictures cut out\n", name, surface->w,
                    surface->h, sameFormat ? "display format" : "NOT the display format",
                    surface->flags & SDL_RLEACCELOK ? "RLE key requested" : "no RLE key",
                    surface->flags & SDL_RLEACCEL ? "RLE encoded" : "not RLE encoded",
                    sheet->cutOutCount());
    }
}

bool countOption(const char* argument, const char* name, int& count) {
    const size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0) return false;
    count = std::atoi(argument + length);
    return true;
}

}  // namespace

// What bench/profile-frame counts: only the frames, by this function's name.
[[gnu::noinline]] void profiledFrames(Pass& pass, int count) {
    for (int frame = 0; frame < count; ++frame) {
        pass.drawn.valid = false;  // every frame drawn whole, not just the indicator
        gameFrame(pass);
    }
}

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--reference-table=", 18) == 0)
            return writeReferenceTable(argv[i] + 18);
        if (countOption(argv[i], "--restarts=", count)) return runRestarts(count);
        if (countOption(argv[i], "--frames=", count)) return runFrames(count, false);
        if (countOption(argv[i], "--mid-game-frames=", count)) return runFrames(count, true);
        if (countOption(argv[i], "--strategy=", count)) return runStrategy(count);
        if (countOption(argv[i], "--teach=", count)) return runTeach(count);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("Frames are drawn on the %s.\n", stageSkin().c_str());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    describeSheets();
    benchmark::Shutdown();
    return 0;
}
