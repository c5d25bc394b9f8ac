// The benchmarks' working directory and skin, the started game and its states.
#include "bench_support.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "gfx/skin.h"
#include "scores/highscores.h"
#include "state/state.h"
#include "strategy/strategy.h"

namespace fs = std::filesystem;

namespace {

// Shared state of the staging: stageSkin fills both strings once per process, and a workDirectory
// that is not empty marks the staging as begun. startedGame stages before it starts the game,
// because the process's current directory must already hold skin.txt and the links.
std::string workDirectory;
std::string description;

// Runs as an exit handler, so errors go into an error_code instead of being thrown. remove_all
// deletes the symlinks themselves and does not follow them, so the source tree they point to
// stays.
void removeWorkDirectory() {
    std::error_code ignored;
    fs::remove_all(workDirectory, ignored);
}

// Every file the game reads must be there: a missing picture would be
// measured as a blit of nothing.
bool shippedSkinComplete(const fs::path& source, std::string& directory, std::string& musicFile) {
    std::ifstream skinTxt(source / "skin.txt");
    if (!(skinTxt >> directory)) return false;
    // The second word may be absent: musicFile then stays empty and linkFirstComponent returns at
    // once for it.
    skinTxt >> musicFile;
    for (const char* name : {"Title.txt", "GUI.txt", "Indicator.txt", "Dialog.txt", "FontColor.txt",
                             "GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp",
                             "font/font.ini", "font/font.raw", "font/font.dat"}) {
        if (!fs::is_regular_file(source / directory / name)) return false;
    }
    return true;
}

// Links only the top directory of a relative path into the current directory, so "a/b/c" gives one
// link named "a" through which the whole path resolves. The caller must have entered the working
// directory first.
void linkFirstComponent(const fs::path& source, const std::string& relative) {
    if (relative.empty()) return;
    const fs::path first = *fs::path(relative).begin();
    // symlink_status looks at the link itself. When skin and music share a top directory, the
    // second call finds the link and stops here instead of failing on a duplicate.
    if (fs::exists(fs::symlink_status(first))) return;
    fs::create_directory_symlink(source / first, first);
}

// Fills the first rows entries of claimable, so rows must not exceed its 13 entries. The totals
// are only marked as filled; their values stay as PlayerCard{} sets them.
void fillCard(PlayerCard& card, int rows, int seed) {
    static const int claimable[] = {
        Ones,        Twos,          Threes,        Fours,     Fives,       Sixes, ThreeOfAKind,
        FourOfAKind, SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance};
    card = PlayerCard{};
    card.rowFilled[UpperTotal] = card.rowFilled[LowerTotal] = card.rowFilled[GrandTotal] = 1;
    for (int i = 0; i < rows; ++i) {
        card.rowFilled[claimable[i]] = 1;
        // Repeatable values from 3 to 29 that differ between players: seed 2 at i = 4 gives 3 +
        // (14 + 20) % 27 = 10.
        card.rowValue[claimable[i]] = 3 + (seed * 7 + i * 5) % 27;
    }
    card.turnsTaken = rows;
}

}  // namespace

std::string stageSkin() {
    if (!workDirectory.empty()) return description;
    char pattern[] = "/tmp/quintroll-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a working directory in /tmp");
    workDirectory = pattern;
    // Registered before the steps below that can throw, so a staging that fails part-way is still
    // removed at a normal exit.
    std::atexit(removeWorkDirectory);
    fs::current_path(workDirectory);

    const fs::path source = QUINTROLL_SOURCE_DIR;
    std::string directory, musicFile;
    if (!shippedSkinComplete(source, directory, musicFile))
        throw std::runtime_error("the shipped skin named by skin.txt is incomplete");
    fs::copy_file(source / "skin.txt", "skin.txt");
    linkFirstComponent(source, directory);
    linkFirstComponent(source, musicFile);
    description = "shipped skin " + directory;
    return description;
}

const std::string& skinDescription() {
    return description;
}

Pass& startedGame() {
    // The static's initialiser runs the start-up on the first call only; later calls return the
    // same Pass, which is never deleted.
    static Pass* pass = [] {
        stageSkin();
        // The 0 keeps a driver already set in the environment. Both must be set before startUp,
        // since SDL reads them when it initialises.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // bench/run-all keeps the table its strategy part solved in a cache of its own.
        if (const char* cache = std::getenv("QUINTROLL_BENCH_STRATEGY_CACHE"))
            strategyCachePath = cache;
        auto* started = new Pass;
        startUp(*started);
        // The shipped skin offers computer seats: their table is solved before anything is
        // measured, so the solve neither competes with the frames nor grows the memory later.
        waitForGameStrategy();
        return started;
    }();
    return *pass;
}

void setUpEndOfGame() {
    resetGame();
    turn.playerCount = maxPlayers;
    for (int player = 0; player < maxPlayers; ++player)
        fillCard(cards[player], turnsPerGame, player);
    for (int die = 0; die < diceCount; ++die) {
        turn.dice[die] = die;
        turn.held[die] = true;
    }
    std::snprintf(ui.nameBuffer, sizeof ui.nameBuffer, "%s", "BENCHMARKER");
    // Measured from the buffer, not the literal, so the length still matches if snprintf had to
    // cut the name.
    ui.nameLength = int(std::strlen(ui.nameBuffer));
    highScores = HighScoreTable{};  // every place 0, so the winner qualifies
}

void setUpMidGame() {
    resetGame();
    turn.playerCount = maxPlayers;
    // Six rows are the first six of claimable, Ones to Sixes, which leaves the other seven open.
    for (int player = 0; player < maxPlayers; ++player)
        fillCard(cards[player], 6, player);
    turn.currentPlayer = 2;
    cards[2].rollsLeft = 1;
    for (int die = 0; die < diceCount; ++die)
        turn.dice[die] = (die * 2) % faceCount;
    turn.held[1] = turn.held[3] = true;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the six characters of "VmRSS:"; strtol skips the blanks and
        // stops at the unit, so "VmRSS:  5120 kB" gives 5120. Without such a line the result is
        // -1.
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// The list must not be empty, since the iterator is dereferenced unchecked.
double fastest(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

void copyFloor(benchmark::State& state, size_t bytes) {
    std::vector<unsigned char> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        // These two calls make the compiler treat the copy as read, so it cannot drop the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void wholeMidGameFrames(benchmark::State& state, Pass& pass) {
    setUpMidGame();
    pass.fullRefresh = true;
    for (auto _ : state) {
        pass.drawn.valid = false;
        gameFrame(pass);
    }
}

void steadyMidGameFrames(benchmark::State& state, Pass& pass) {
    setUpMidGame();
    pass.fullRefresh = true;
    pass.drawn.valid = false;
    // This untimed frame does the whole drawing, so the loop times only the frames that follow an
    // unchanged state.
    gameFrame(pass);
    for (auto _ : state)
        gameFrame(pass);
    if (!pass.drawn.valid) state.SkipWithError("the state changed between frames");
}
