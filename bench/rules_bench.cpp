// The scorers over random dice, and the totals a frame rebuilds for every card.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "rules/scoring.h"
#include "state/state.h"

namespace {

// Times two pieces of the rules code with Google Benchmark: scoring a throw on the rows, and
// rebuilding the totals of a table of filled cards. The scoring loop cycles through throws made
// once from a fixed seed, so runs of one build score the same dice. The cards are filled before
// their timed loop, so only the totals are measured.
struct Roll {
    int dice[diceCount];
};

const std::vector<Roll>& randomRolls() {
    static const std::vector<Roll> rolls = [] {
        std::mt19937 random(2024);
        std::uniform_int_distribution<int> face(0, faceCount - 1);
        std::vector<Roll> made(4096);
        for (Roll& roll : made)
            for (int& die : roll.dice)
                die = face(random);
        return made;
    }();
    return rolls;
}

// Every row a claim can write, for one roll after another.
void BM_ScoreEveryRow(benchmark::State& state) {
    const std::vector<Roll>& rolls = randomRolls();
    size_t next = 0;
    for (auto _ : state) {
        const Roll& roll = rolls[next++ % rolls.size()];
        // The five-of-a-kind test takes the place of that row's score, which the loop below skips.
        // Everything is summed into one value for DoNotOptimize, so the compiler cannot drop the
        // scoring as unused.
        int sum = isFiveOfAKind(roll.dice);
        for (int row = 0; row < scoreRowCount; ++row)
            if (isClaimableRow(row) && row != FiveOfAKind) sum += categoryScore(row, roll.dice);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_ScoreEveryRow);

void BM_UpdateFourCardTotals(benchmark::State& state) {
    PlayerCard fourCards[maxPlayers];
    for (int player = 0; player < maxPlayers; ++player) {
        for (int row = 0; row < scoreRowCount; ++row) {
            fourCards[player].rowFilled[row] = 1;
            fourCards[player].rowValue[row] = (row * 7 + player) % 30;
        }
    }
    for (auto _ : state) {
        for (PlayerCard& card : fourCards)
            updateCardTotals(card);
        benchmark::DoNotOptimize(fourCards);
    }
}
BENCHMARK(BM_UpdateFourCardTotals);

}  // namespace
