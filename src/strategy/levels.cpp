// The computer's levels: the exact values of every choice, blurred by a level's noise.
#include <cmath>

#include "rules/moves.h"
#include "rules/turn.h"
#include "strategy/strategy.h"

namespace {

struct LevelNoise {
    const char* name;
    double scale;   // the spread of the noise, in expected final points
    double window;  // choices more than this below the best are never taken
};

// Measured by make bench: each level's mean lies well apart from the next (docs/performance.md).
const LevelNoise levelNoise[levelCount] = {
    {"Beginner", 4.5, 22.0},
    {"Casual", 2.0, 10.0},
    {"Strong", 0.9, 5.0},
    {"Perfect", 0.0, 0.0},
};

// A standard Gumbel draw: the best of values moved by such draws is a softmax choice.
double gumbel(std::mt19937_64& noise) {
    const double u = (double(noise() >> 11) + 0.5) * 0x1.0p-53;
    return -std::log(-std::log(u));
}

}  // namespace

const char* levelName(Level level) {
    const int index = int(level);
    return index >= 0 && index < levelCount ? levelNoise[index].name : "?";
}

TurnDecision levelDecision(const TurnPlan& plan, const int dice[5], int rollsLeft, Level level,
                           std::mt19937_64& noise) {
    const TurnDecision best = decideTurn(plan, dice, rollsLeft);
    const int index = int(level);
    if (index < 0 || index >= levelCount || levelNoise[index].scale <= 0 ||
        rollsLeft >= rollsPerTurn)
        return best;
    const LevelNoise& blur = levelNoise[index];
    TurnOptions options;
    listTurnOptions(plan, dice, rollsLeft, options);
    double bestValueSeen = best.expected;
    for (int i = 0; i < options.count; ++i)
        bestValueSeen = std::max(bestValueSeen, options.option[i].expected);
    TurnDecision chosen = best;
    double chosenScore = -INFINITY;
    for (int i = 0; i < options.count; ++i) {
        const TurnDecision& option = options.option[i];
        if (option.expected < bestValueSeen - blur.window) continue;
        const double score = option.expected + blur.scale * gumbel(noise);
        if (score > chosenScore) {
            chosenScore = score;
            chosen = option;
        }
    }
    return chosen;
}

bool playByLevels(const StrategyTable& table, GameState& state, std::mt19937_64& rng,
                  const MoveWatch& watch) {
    DetachedGame detached;
    detached.state = state;
    const GameRecords game = detached.records();
    const TurnState& turn = detached.state.turn;
    TurnPlanPtr plan;
    TurnDecision decision;
    bool decided = false;
    while (!turn.gameOver) {
        const PlayerCard& card = detached.state.cards[turn.currentPlayer];
        Move move{.kind = MoveKind::Roll};
        if (rolledThisTurn(card)) {
            // One decision a throw, followed step by step, as a computer seat plays it.
            if (!plan) plan = planTurn(table, positionOfCard(card));
            if (!decided)
                decision = levelDecision(*plan, turn.dice, card.rollsLeft,
                                         turn.computerLevel[turn.currentPlayer], rng);
            decided = true;
            move = moveToward(decision, turn);
        }
        if (move.kind == MoveKind::Roll)
            for (int die = 0; die < diceCount; ++die)
                move.faces[die] = turn.held[die] ? turn.dice[die] : int(rng() % faceCount);
        if (watch) watch(detached.state, move);
        // A refused move would be offered again for ever.
        if (applyMove(game, move) == MoveOutcome::Rejected) return false;
        if (move.kind != MoveKind::Hold) decided = false;
        if (move.kind == MoveKind::WriteRow || move.kind == MoveKind::TakeBonus) plan.reset();
    }
    state = detached.state;
    return true;
}

int playAlone(const StrategyTable& table, Level level, std::mt19937_64& rng,
              const MoveWatch& watch) {
    GameState state;
    GameUi ui;
    resetGame(state, ui);
    state.turn.computerLevel[0] = level;
    if (!playByLevels(table, state, rng, watch)) return -1;
    return bankedScore(state.cards[0]);
}
