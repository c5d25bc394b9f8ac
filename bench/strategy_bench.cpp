// The optimal strategy's figures: both rule sets' values, the solve's time and memory, the
// time of one decision, and a Monte Carlo of the policy against its own exact value.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "reference_solver.h"
#include "state/state.h"
#include "strategy/strategy.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures the strategy solver and checks its answers, printing each figure as it goes. One solved
// table for the game's rules feeds everything after it: it is compared with repeated, baseline and
// reference solves, played by simulated cards, and written to a cache and read back. The
// simulations share one card player and one thread helper, in which each thread counts into a slot
// of its own and the slots are added after the joins. The first solve has to come first, since its
// memory figures would otherwise include the later solves.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Finds the line that starts with `field` and reads the number after it; strtol skips the blanks
// and stops at the unit. Pass the colon with the name, as in "VmRSS:", or the number is not
// reached. Gives -1 when the field is absent or the file cannot be opened, since the first getline
// then fails.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

struct GameResult {
    int score = 0;
    int bonuses = 0;
    bool upperBonus = false;
};

using TurnWatch = std::function<void(const CardPosition&, int score)>;

// One card played by the strategy with fair dice; `decisionSeconds`, when given, receives the
// time of every decision taken from scratch, as the game takes it: the turn's values and the move.
// `atTurn` sees the card before every turn.
GameResult playCard(const StrategyTable& table, std::mt19937_64& rng,
                    std::vector<double>* decisionSeconds = nullptr, const TurnWatch& atTurn = {}) {
    GameResult game;
    CardPosition position;
    // One pass is one turn, not one row: a turn that ends in the bonus leaves `position` as it
    // was, so a game can take more turns than there are rows.
    while (std::popcount(position.written) < categoryCount) {
        if (atTurn) atTurn(position, game.score);
        int dice[5];
        for (int& die : dice)
            die = int(rng() % 6);
        // The plan depends on the card and not on the dice, so one serves all the decisions of the
        // turn.
        TurnPlanPtr plan = planTurn(table, position);
        // The loop has no end condition of its own and leaves only by a break, so it relies on the
        // decision with 0 rolls left being a write or the bonus.
        for (int rollsLeft = 2;; --rollsLeft) {
            const TurnDecision d = decideTurn(*plan, dice, rollsLeft);
            // The timed decision is thrown away and the play follows `d`. It draws nothing from
            // `rng`, so timing does not change the games played.
            if (decisionSeconds) {
                const Clock::time_point start = Clock::now();
                decideTurn(table, position, dice, rollsLeft);
                decisionSeconds->push_back(secondsSince(start));
            }
            if (d.choice == Choice::TakeBonus) {
                game.score += 100;
                ++game.bonuses;
                break;
            }
            if (d.choice == Choice::Write) {
                const int score = strategyScore(table.rules, d.category, dice);
                game.score += score;
                position.written |= 1u << d.category;
                if (d.category < faceCount) {
                    // The sum stops at the cap, and the bonus needs a sum that was below the cap
                    // before this write. It is therefore paid once, however many upper rows are
                    // written afterwards.
                    const int before = position.upperSum;
                    position.upperSum = std::min(upperCap, before + score);
                    if (before < upperCap && position.upperSum >= upperCap) {
                        game.score += 35;
                        game.upperBonus = true;
                    }
                }
                // A row written as 0 leaves the flag false, which keeps the further bonuses closed
                // for the rest of the card.
                if (d.category == categoryOfRow(FiveOfAKind))
                    position.fiveOfAKindScored = score > 0;
                break;
            }
            for (int die = 0; die < 5; ++die)
                if (!d.hold[die]) dice[die] = int(rng() % 6);
        }
    }
    return game;
}

// Sums and sums of squares are enough for the mean and the deviation, and they can be added across
// threads without keeping the single scores.
struct Tally {
    double sum = 0, squares = 0, bonuses = 0, upperBonuses = 0;
    long games = 0;
    void add(const GameResult& g) {
        sum += g.score;
        squares += double(g.score) * g.score;
        bonuses += g.bonuses;
        upperBonuses += g.upperBonus;
        ++games;
    }
    void add(const Tally& t) {
        sum += t.sum;
        squares += t.squares;
        bonuses += t.bonuses;
        upperBonuses += t.upperBonuses;
        games += t.games;
    }
};

// Plays `games` games on every processor, each thread with dice of its own, and adds up what
// each thread counted.
template <class Count, class Game>
Count onEveryProcessor(long games, std::uint64_t seed, const Game& game) {
    const int threads = availableProcessors();
    std::vector<Count> counts(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // The seed moves with the thread number, so the same total of games gives other dice
            // on a machine with another processor count.
            std::mt19937_64 rng(seed + t);
            // Games are dealt out in strides: with 10 games on 4 threads, thread 0 takes 0, 4 and
            // 8, thread 1 takes 1, 5 and 9, and the last two take two each, 10 in all.
            for (long g = t; g < games; g += threads)
                game(rng, counts[t]);
        });
    // Each slot is read only after its own thread has been joined, so the counts need no lock.
    // `game` itself runs on all the threads at once and must change nothing but its two arguments.
    Count all;
    for (int t = 0; t < threads; ++t) {
        pool[t].join();
        all.add(counts[t]);
    }
    return all;
}

Tally simulate(const StrategyTable& table, long games) {
    return onEveryProcessor<Tally>(games, 0x51ced, [&](std::mt19937_64& rng, Tally& tally) {
        tally.add(playCard(table, rng));
    });
}

// The chance that a card with one free row gains more than `needed` points when its last turn
// is played to win instead: each throw it may end on is worth 1 when it wins, and a further
// five of a kind, where the bonus is open, is worth the same chance of a turn that needs 100 less.
double winChance(const StrategyTable& table, const CardPosition& p, int needed) {
    // The card is already ahead, and a turn cannot lose points. This also ends the recursion
    // below: 150 needed asks for 50, which asks for -50 and gets 1. Exactly 0 needed is not yet a
    // win, as a tie does not count.
    if (needed < 0) return 1;
    // Finds the lowest clear bit. The card must still have a free row, or the search would run
    // past the last one.
    int free = 0;
    while (p.written >> free & 1)
        ++free;
    const bool bonusOpen = p.fiveOfAKindScored && table.rules.fiveOfAKindBonus;
    // Taking the bonus writes no row, so the same position is passed on and only the need shrinks.
    const double afterBonus = bonusOpen ? winChance(table, p, needed - 100) : 0;
    double last[throwCount];
    for (int r = 0; r < throwCount; ++r) {
        int dice[5];
        throwDice(r, dice);
        const int score = strategyScore(table.rules, free, dice);
        const bool upperBonus =
            free < faceCount && p.upperSum < upperCap && p.upperSum + score >= upperCap;
        // The upper bonus counts towards the win: a score of 12 that completes the upper sum makes
        // 47, which beats a need of 46 but not one of 47.
        last[r] = score + (upperBonus ? 35 : 0) > needed ? 1 : 0;
        const bool five = std::all_of(dice, dice + 5, [&](int d) { return d == dice[0]; });
        // The player may choose between writing the throw and taking the bonus, so the better
        // chance stands.
        if (bonusOpen && five) last[r] = std::max(last[r], afterBonus);
    }
    // The ends are worth 1, 0 or a chance, so the expected value of the turn is itself a
    // probability.
    return bestTurn(last);
}

// Two cards, the second's last turn played knowing the first card's final total: how often
// the expected-score play wins it, against the best chance of winning it.
struct WinTally {
    long games = 0, open = 0;
    // `bestChance` adds up probabilities while `wins` adds up outcomes; `gainSquares` holds the
    // squares of their difference game by game, for the standard error of the gain.
    double wins = 0, bestChance = 0, gainSquares = 0;
    void add(const WinTally& t) {
        games += t.games;
        open += t.open;
        wins += t.wins;
        bestChance += t.bestChance;
        gainSquares += t.gainSquares;
    }
};

WinTally playToWin(const StrategyTable& table, long games) {
    return onEveryProcessor<WinTally>(games, 0xbeef, [&](std::mt19937_64& rng, WinTally& tally) {
        const int first = playCard(table, rng).score;
        // -1 marks a chance not yet worked out. It is always replaced, because a card passes
        // through the state with one free row before it is full.
        double chance = -1;
        const TurnWatch lastTurn = [&](const CardPosition& p, int score) {
            // A bonus taken on the last row brings the same position round again. Only the first
            // visit counts, because winChance already covers the turns that follow a bonus.
            if (chance < 0 && std::popcount(p.written) == categoryCount - 1)
                chance = winChance(table, p, first - score);
        };
        const bool won = playCard(table, rng, nullptr, lastTurn).score > first;
        ++tally.games;
        tally.wins += won;
        tally.bestChance += chance;
        // A single difference may be negative: with a chance of 0.4, a win gives -0.6 and adds
        // 0.36, a loss adds 0.16.
        tally.gainSquares += (chance - won) * (chance - won);
        tally.open += chance > 0 && chance < 1;
    });
}

// `threads` of 0 is printed as the number of available processors. The clock stops before the
// printing, so that is not part of the time.
StrategyTable timedSolve(const char* name, const StrategyRules& rules, int threads,
                         double* seconds = nullptr) {
    const Clock::time_point start = Clock::now();
    StrategyTable table = solveStrategy(rules, threads);
    const double took = secondsSince(start);
    std::printf("strategy: %s rules: optimal expected score %.4f, solved in %.3f s on %d threads\n",
                name, table.valueOf({}), took, threads ? threads : availableProcessors());
    if (seconds) *seconds = took;
    return table;
}

// Runs `work` with this thread (and the threads it starts) on the first `cores` processors it
// may use, as taskset would.
template <class Work>
void onCores(int cores, const Work& work) {
    // The whole mask is saved first so that it can be put back after `work`; otherwise every later
    // measurement would stay confined to these cores.
    cpu_set_t all, some;
    sched_getaffinity(0, sizeof all, &all);
    CPU_ZERO(&some);
    // Takes the lowest allowed processors, which need not start at 0 or be adjacent: with 2, 5 and
    // 7 allowed and two wanted, it picks 2 and 5. If fewer are allowed than wanted, it takes them
    // all.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &some);
            ++taken;
        }
    sched_setaffinity(0, sizeof some, &some);
    work();
    sched_setaffinity(0, sizeof all, &all);
}

// NaN marks positions no game reaches, so two NaNs agree, while a NaN on one side only, or a
// difference in length, counts as infinite. A plain subtraction would give NaN and be lost in the
// max.
template <class A, class B>
double largestDifference(const A& a, const B& b) {
    double largest = a.size() == b.size() ? 0 : INFINITY;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::isnan(a[i]) != std::isnan(b[i]))
            largest = INFINITY;
        else if (!std::isnan(a[i]))
            largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// The game's solve on 1, 2 and all processors, each sized by its affinity, beside the same
// solve kept to the baseline target's vectors and the solver as it was
// (bench/reference_solver.cpp) on the same processors: the fastest of three runs of the game's
// solve, one run of each of the others.
void compareSolves(const StrategyTable& game) {
    const int all = availableProcessors();
    std::printf(
        "strategy: the solve, this game's rules (fastest of 3; baseline vectors and the "
        "reference once):\n");
    std::printf("strategy:   %-10s %10s %12s %10s %10s %8s\n", "processors", "solve",
                "its CPU time", "baseline", "reference", "speed-up");
    std::vector<double> referenceTable;
    // Avoids measuring a count twice: 1 processor gives only 1, 2 give 1 and 2, and 8 give 1, 2
    // and 8.
    std::vector<int> counts{1};
    if (all >= 2) counts.push_back(2);
    if (all > 2) counts.push_back(all);
    for (int cores : counts) {
        double fastest = INFINITY, cpu = 0, baseline = 0, reference = 0;
        onCores(cores, [&] {
            for (int run = 0; run < 3; ++run) {
                // std::clock counts the processor time of all the process's threads together, so
                // on several cores this figure can exceed the elapsed time.
                const std::clock_t cpuStart = std::clock();
                const Clock::time_point start = Clock::now();
                const StrategyTable table = solveStrategy(gameRules);
                const double took = secondsSince(start);
                if (took < fastest) {
                    fastest = took;
                    cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
                }
                // The test is for exactly 0, not for a tolerance: the number of threads must not
                // change any value.
                if (largestDifference(table.values, game.values) != 0)
                    std::printf("strategy: the solve on %d processors DIFFERS from the first\n",
                                cores);
            }
            Clock::time_point start = Clock::now();
            const StrategyTable portable =
                solveStrategy(gameRules, 0, nullptr, SolveLanes::Portable);
            baseline = secondsSince(start);
            if (largestDifference(portable.values, game.values) != 0)
                std::printf("strategy: the baseline solve on %d processors DIFFERS\n", cores);
            start = Clock::now();
            // The reference solver takes 0 threads as 1, so it has to be given the count outright.
            referenceTable = referenceSolve(gameRules, availableProcessors());
            reference = secondsSince(start);
        });
        std::printf("strategy:   %-10d %8.3f s %10.3f s %8.3f s %8.3f s %7.1fx%s\n", cores, fastest,
                    cpu, baseline, reference, reference / fastest,
                    cores == 1   ? "   (target: at most 1.0 s)"
                    : cores == 2 ? "   (target: at most 0.6 s)"
                                 : "");
    }
    std::printf(
        "strategy: largest difference from the reference table: %.3g (target: below 1e-9)\n",
        largestDifference(game.values, referenceTable));
}

}  // namespace

// The checks only print their verdicts; the result is 0 even when one of them disagrees.
int runStrategy(long games) {
    const long residentBefore = statusKilobytes("VmRSS:");
    double solveSeconds = 0;
    const StrategyTable game = timedSolve("game", gameRules, 0, &solveSeconds);
    // VmHWM is the highest use since the process began, so it is read right after the first solve.
    const long peak = statusKilobytes("VmHWM:");
    std::printf(
        "strategy: table of %d positions, %zu kB; peak resident memory %ld kB, %ld kB above "
        "the %ld kB before the solve\n",
        positionCount(), game.values.size() * sizeof(double) / 1024, peak, peak - residentBefore,
        residentBefore);
    compareSolves(game);
    if (const char* cache = std::getenv("QUINTROLL_BENCH_STRATEGY_CACHE"))
        if (!saveStrategy(cache, game)) std::printf("strategy: %s cannot be written\n", cache);
    timedSolve("textbook", textbookRules, 0);

    std::mt19937_64 rng(13);
    std::vector<double> seconds;
    for (int g = 0; g < 20; ++g)
        playCard(game, rng, &seconds);
    // Sorting puts the median in the middle, the upper of the two middle times when their number
    // is even, and the worst at the end.
    std::sort(seconds.begin(), seconds.end());
    std::printf(
        "strategy: one decision from scratch over 20 games: median "
        "%.1f us, worst %.1f us (target: 5 ms)\n",
        seconds[seconds.size() / 2] * 1e6, seconds.back() * 1e6);

    const Clock::time_point start = Clock::now();
    const Tally t = simulate(game, games);
    const double mean = t.sum / t.games;
    // The sample deviation from the two sums: scores of 200 and 220 give a sum of 420, squares of
    // 88400 and a mean of 210, so (88400 - 88200) / 1 = 200 and a deviation of about 14.1. It
    // needs at least two games.
    const double deviation = std::sqrt((t.squares - t.sum * mean) / (t.games - 1));
    const double error = deviation / std::sqrt(double(t.games));
    const double exact = game.valueOf({});
    std::printf(
        "strategy: %ld simulated games in %.1f s: mean %.4f, standard error %.4f, "
        "deviation %.2f; exact %.4f is %.2f standard errors away (agrees within 3: %s)\n",
        t.games, secondsSince(start), mean, error, deviation, exact, std::abs(mean - exact) / error,
        std::abs(mean - exact) <= 3 * error ? "yes" : "NO");
    std::printf("strategy: upper bonus in %.2f%% of games; %.4f five-of-a-kind bonuses a game\n",
                100 * t.upperBonuses / t.games, t.bonuses / t.games);

    const std::string cache = "/tmp/quintroll-bench-strategy.cache";
    saveStrategy(cache, game);
    const Clock::time_point read = Clock::now();
    StrategyTable loaded;
    // Only the load is timed, not the save before it.
    const bool ok = loadStrategy(cache, gameRules, loaded);
    const double readSeconds = secondsSince(read);
    // Bytes are compared because NaN is not equal to itself under ==. `ok` is tested first, so a
    // failed load is not compared.
    std::printf("strategy: the table read back from its cache in %.1f ms (%s)\n", readSeconds * 1e3,
                ok && std::memcmp(loaded.values.data(), game.values.data(),
                                  game.values.size() * sizeof(double)) == 0
                    ? "identical"
                    : "DIFFERENT");
    std::remove(cache.c_str());
    std::printf(
        "strategy: a game's first hint or computer decision waits for the table, begun at "
        "start-up: at most %.2f s on the very first start (the solve), %.1f ms on every "
        "later one (the cache) (target: 1 s)\n",
        solveSeconds, readSeconds * 1e3);

    const long duels = games / 5;
    const WinTally w = playToWin(game, duels);
    const double gain = (w.bestChance - w.wins) / w.games;
    // The standard error of the gain, from the mean square less the squared mean: a mean square of
    // 0.1 and a gain of 0.01 over 10000 games give 0.316 / 100, or about 0.32 points of
    // percentage.
    const double spread =
        std::sqrt(w.gainSquares / w.games - gain * gain) / std::sqrt(double(w.games));
    std::printf(
        "strategy: %ld two-card games, the second card's last turn played knowing the "
        "first total: still open in %.1f%%; the expected-score play wins %.2f%%, playing "
        "that turn to win would win %.2f%% (+%.2f +- %.2f points of percentage)\n",
        w.games, 100.0 * w.open / w.games, 100 * w.wins / w.games, 100 * w.bestChance / w.games,
        100 * gain, 100 * spread);
    return 0;
}
