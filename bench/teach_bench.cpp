// The teaching aids' figures: each computer level's mean and spread over many games played
// alone, and what the coach takes for one decision.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "history/history.h"
#include "replay/replay.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"

namespace {

using Clock = std::chrono::steady_clock;

// steady_clock only moves forward, so a change of the system time during a run cannot stretch a
// span or make it negative.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Running totals are enough for the mean and the deviation, so no score is stored, and the tallies
// of several threads join by plain addition.
struct LevelTally {
    double sum = 0, squares = 0;
    long games = 0;
};

// Deals the games out by stride: thread t plays games t, t + threads, t + 2 * threads and so on.
// Ten games on four threads come to 3, 3, 2 and 2. A thread adds to its own tally alone, so no
// lock is needed.
LevelTally playLevel(const StrategyTable& table, Level level, long games, int threads) {
    // Full size from the start: the threads hold references into this vector, and growing it would
    // break them.
    std::vector<LevelTally> tallies(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // The seed depends on the thread and the level alone, so a run with the same thread
            // count starts from the same seeds. Another thread count deals the games to other
            // sequences and can shift the figures.
            std::mt19937_64 rng(0x1e7e1 + 7919 * t + 104729 * int(level));
            LevelTally& tally = tallies[t];
            for (long g = t; g < games; g += threads) {
                const double score = playAlone(table, level, rng);
                tally.sum += score;
                tally.squares += score * score;
                ++tally.games;
            }
        });
    LevelTally all;
    for (int t = 0; t < threads; ++t) {
        // The join has to come before the tally is read: it makes the thread's last writes visible
        // here.
        pool[t].join();
        all.sum += tallies[t].sum;
        all.squares += tallies[t].squares;
        all.games += tallies[t].games;
    }
    return all;
}

void printLevels(const StrategyTable& table, long games, int threads) {
    std::printf("teach: computer levels, %ld games each played alone on %d threads:\n", games,
                threads);
    for (int index = 0; index < levelCount; ++index) {
        const Clock::time_point start = Clock::now();
        const LevelTally t = playLevel(table, Level(index), games, threads);
        const double mean = t.sum / t.games;
        // The sum of squares less sum * mean is the sum of squared distances from the mean. Scores
        // of 200, 220 and 240 give 146000 - 660 * 220 = 800, halved 400, so a deviation of 20.
        // Dividing by games - 1 asks for at least two games.
        const double deviation = std::sqrt((t.squares - t.sum * mean) / double(t.games - 1));
        std::printf("teach:   %-8s mean %7.2f, deviation %6.2f, standard error %.2f  (%.1f s)\n",
                    levelName(Level(index)), mean, deviation, deviation / std::sqrt(t.games),
                    secondsSince(start));
    }
}

// Each decision of a few games coached from scratch, with no values kept from the one before.
void printCoachDecision(const StrategyTable& table) {
    std::vector<double> seconds;
    std::mt19937_64 rng(77);
    for (int game = 0; game < 20; ++game)
        playAlone(table, Level::Casual, rng, [&](const GameState& state, const Move& move) {
            Coach coach;
            const Clock::time_point start = Clock::now();
            coachMove(coach, table, state, move);
            // A move that leaves no decision in the fresh coach is left out, so the figures are
            // per decision and not per move.
            if (!coach.decisions.empty()) seconds.push_back(secondsSince(start));
        });
    std::sort(seconds.begin(), seconds.end());
    // The samples are sorted, so a rank is an index: of 200 decisions the median is index 100, the
    // 99th percentile index 198 and the worst index 199.
    std::printf(
        "teach: the coach's cost of one decision, from scratch, over %zu decisions: median "
        "%.1f us, 99th percentile %.1f us, worst %.1f us (target: 1 ms)\n",
        seconds.size(), seconds[seconds.size() / 2] * 1e6, seconds[seconds.size() * 99 / 100] * 1e6,
        seconds.back() * 1e6);
}

// Four cards played through as Casual plays them, each move handed to noteMove first.
template <class NoteMove>
void playFourCasualCards(const StrategyTable& table, unsigned seed, NoteMove noteMove) {
    GameState state;
    GameUi ui;
    resetGame(state, ui);
    state.turn.playerCount = maxPlayers;
    for (Level& level : state.turn.computerLevel)
        level = Level::Casual;
    std::mt19937_64 rng(seed);
    playByLevels(table, state, rng, noteMove);
}

// A whole replay of four people's cards, played as Casual plays, analysed again and again.
void printReplayAnalysis(const StrategyTable& table) {
    ReplayFile replay;
    // One ChangePlayers step for each seat after the first, then Start. With four seats these take
    // frames 1 to 4, and the played moves follow from frame 5, one a frame.
    for (int added = 1; added < maxPlayers; ++added)
        replay.moves.push_back(
            {.frame = added, .move = {.kind = MoveKind::ChangePlayers, .step = 1}});
    replay.moves.push_back({.frame = maxPlayers, .move = {.kind = MoveKind::Start}});
    playFourCasualCards(table, 4, [&](const GameState&, const Move& move) {
        replay.moves.push_back({.frame = long(replay.moves.size()) + 1, .move = move});
    });
    std::vector<double> seconds;
    std::size_t decisions = 0;
    for (int round = 0; round < 20; ++round) {
        // The clock covers the analysis and both renderings of it; building the replay and
        // counting its decisions stay outside.
        const Clock::time_point start = Clock::now();
        ReplayAnalysis analysis;
        std::string error;
        analyseReplay(replay, table, "bench.replay", analysis, error);
        const std::string text = analysisText(analysis) + analysisJson(analysis);
        seconds.push_back(secondsSince(start));
        decisions = analysis.games.empty() ? 0 : analysis.games[0].coach.decisions.size();
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "teach: a whole replay analysed (four cards, %zu moves, %zu decisions) with its text and "
        "JSON: median %.2f ms, worst %.2f ms (target: 50 ms)\n",
        replay.moves.size(), decisions, seconds[seconds.size() / 2] * 1e3, seconds.back() * 1e3);
}

// A finished game of two people and two computer seats, as the history keeps it.
HistoryGame fourSeatGame() {
    HistoryGame game;
    game.finishedAt = 1700000000;
    game.replay = std::string(6000, 'r');  // a four-card game's replay is about this long
    for (int seat = 0; seat < maxPlayers; ++seat) {
        std::string name = "P";
        name += std::to_string(seat + 1);
        // Seats 0 and 1 are people, the later ones computers. The figures agree with one another:
        // 271.4 - 10 - 31.4 = 230.
        game.seats.push_back({name, seat > 1, Level::Casual, 230, 271.4, -10, 31.4});
    }
    return game;
}

// Finished games added to a fresh history in a scratch directory, one transaction each.
void printHistoryWrites() {
    // mkdtemp writes the real name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char directory[] = "/tmp/quintroll-bench-history-XXXXXX";
    if (!mkdtemp(directory)) return;
    const std::string path = std::string(directory) + "/" + historyFileName;
    const HistoryGame game = fourSeatGame();
    std::vector<double> seconds;
    for (int round = 0; round < 50; ++round) {
        const Clock::time_point start = Clock::now();
        addHistoryGame(path, game);
        seconds.push_back(secondsSince(start));
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "teach: a finished four-seat game added to the history (WAL, one transaction, opened "
        "each time): median %.2f ms, worst %.2f ms (target: 20 ms)\n",
        seconds[seconds.size() / 2] * 1e3, seconds.back() * 1e3);
    // rmdir takes only an empty directory, so the database and the side files of SQLite's WAL mode
    // go first. Where one does not exist, remove merely fails.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    rmdir(directory);
}

// What the coach of a four-seat game and a history of 200 games, written, read back and
// summed up for the statistics screen, add to the process's resident memory; and how long
// the statistics screen's read of that history takes.
void printHistoryAndCoachMemory(const StrategyTable& table) {
    const long before = residentKilobytes();
    Coach coach;
    playFourCasualCards(table, 9, [&](const GameState& now, const Move& move) {
        coachMove(coach, table, now, move);
    });
    char directory[] = "/tmp/quintroll-bench-history-XXXXXX";
    if (!mkdtemp(directory)) return;
    const std::string path = std::string(directory) + "/" + historyFileName;
    const HistoryGame game = fourSeatGame();
    for (int round = 0; round < 200; ++round)
        addHistoryGame(path, game);
    std::vector<double> seconds;
    HistoryFigures figures;
    for (int round = 0; round < 10; ++round) {
        const Clock::time_point start = Clock::now();
        std::vector<HistoryGame> games;
        readHistory(path, games);
        figures = historyFigures(games);
        seconds.push_back(secondsSince(start));
    }
    // Read while the coach and the last figures are still alive, so both count. The games read
    // back are already destroyed, but pages the allocator keeps for them still count as resident.
    const long after = residentKilobytes();
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "teach: the statistics screen's read of a history of %d games (%zu results) and its "
        "figures: median %.2f ms, worst %.2f ms\n",
        figures.games, figures.recentTotals.size(), seconds[seconds.size() / 2] * 1e3,
        seconds.back() * 1e3);
    std::printf(
        "teach: resident memory added by the coach of a four-seat game (%zu decisions) and that "
        "history written, read and summed up: %ld kB (target: at most 3072 kB)\n",
        coach.decisions.size(), after - before);
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
    rmdir(directory);
}

}  // namespace

// The table is solved once, outside the measured spans, and shared by const reference. `games`
// sets the length of the level runs alone; the other figures use fixed counts.
int runTeach(long games) {
    const StrategyTable table = solveStrategy(gameRules, availableProcessors());
    printCoachDecision(table);
    printReplayAnalysis(table);
    printHistoryWrites();
    printHistoryAndCoachMemory(table);
    printLevels(table, games, availableProcessors());
    return 0;
}
