// The strategy at the table: the game's cards read as positions, the computer's next move, the
// hint, and the game's table solved in the background.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "rules/moves.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "state/state.h"
#include "strategy/strategy.h"

// In the working directory of a run from a skin's directory; the installed game keeps it in the
// user's cache directory.
std::string strategyCachePath = strategyCacheName;

namespace {

// The first solve takes about a second on all processors, a read of the cache a few
// milliseconds: either runs beside the title, so a game that starts at once waits only briefly.
struct BackgroundSolve {
    std::thread thread;
    std::unique_ptr<StrategyTable> table;
    std::atomic<const StrategyTable*> ready{nullptr};
    std::atomic<bool> stop{false};

    ~BackgroundSolve() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

BackgroundSolve& background() {
    static BackgroundSolve solve;
    return solve;
}

}  // namespace

CardPosition positionOfCard(const PlayerCard& card) {
    CardPosition position;
    for (int category = 0; category < categoryCount; ++category) {
        const int row = rowOfCategory(category);
        if (!card.rowFilled[row]) continue;
        position.written |= 1u << category;
        if (row <= Sixes) position.upperSum += card.rowValue[row];
    }
    position.upperSum = std::min(position.upperSum, upperCap);
    position.fiveOfAKindScored = card.rowFilled[FiveOfAKind] && card.rowValue[FiveOfAKind] > 0;
    return position;
}

int bankedScore(const PlayerCard& card) {
    int total = 0, upper = 0;
    for (int category = 0; category < categoryCount; ++category) {
        const int row = rowOfCategory(category);
        if (!card.rowFilled[row]) continue;
        total += card.rowValue[row];
        if (row <= Sixes) upper += card.rowValue[row];
    }
    return total + (upper >= upperBonusThreshold ? upperBonusValue : 0);
}

Hint hintFor(const StrategyTable& table, const TurnState& turn, const PlayerCard& card) {
    const TurnDecision decision =
        decideTurn(table, positionOfCard(card), turn.dice, card.rollsLeft);
    return {decision, bankedScore(card) + decision.expected};
}

Move moveToward(const TurnDecision& d, const TurnState& turn) {
    if (d.choice == Choice::TakeBonus) return {.kind = MoveKind::TakeBonus};
    if (d.choice == Choice::Write)
        return {.kind = MoveKind::WriteRow, .row = rowOfCategory(d.category)};
    for (int die = 0; die < diceCount; ++die)
        if (turn.held[die] != d.hold[die]) return {.kind = MoveKind::Hold, .die = die};
    return {.kind = MoveKind::Roll};
}

namespace {

Move strategyMove(const StrategyTable& table, const TurnState& turn, const PlayerCard& card) {
    if (!rolledThisTurn(card)) return {.kind = MoveKind::Roll};
    return moveToward(decideTurn(table, positionOfCard(card), turn.dice, card.rollsLeft), turn);
}

// Whether the rules take the move from this card as the game stands.
bool allowedFor(const TurnState& turn, const PlayerCard& card, const Move& move) {
    TurnState copy = turn;
    PlayerCard copies[maxPlayers];
    copies[turn.currentPlayer] = card;
    GameUi shown;
    int sound = 0;
    int effects = 0;
    return moveAllowed({copy, copies, shown, sound, effects}, move);
}

// The best write the rules allow, the bonus, or a roll: what a computer does when the table's
// move is refused, so that its turn always goes on. On a damaged table a write's value may be no
// number; the first allowed write stands then.
Move allowedFallback(const StrategyTable& table, const TurnState& turn, const PlayerCard& card) {
    Move best{.kind = MoveKind::TakeBonus};
    if (allowedFor(turn, card, best)) return best;
    const CardPosition position = positionOfCard(card);
    double bestWorth = -HUGE_VAL;
    for (int category = 0; category < categoryCount; ++category) {
        const Move write{.kind = MoveKind::WriteRow, .row = rowOfCategory(category)};
        if (!allowedFor(turn, card, write)) continue;
        const double worth = writeValue(table, position, turn.dice, category);
        if (best.kind != MoveKind::WriteRow || worth > bestWorth) {
            best = write;
            bestWorth = worth;
        }
    }
    return best.kind == MoveKind::WriteRow ? best : Move{.kind = MoveKind::Roll};
}

}  // namespace

Move computerMove(const StrategyTable& table, const TurnState& turn, const PlayerCard& card) {
    const Move move = strategyMove(table, turn, card);
    return allowedFor(turn, card, move) ? move : allowedFallback(table, turn, card);
}

void startGameStrategy() {
    // The solver's own tables are built here first, so that they outlive the thread's record,
    // whose end waits for the thread.
    const int dice[diceCount] = {};
    strategyScore(gameRules, 0, dice);
    positionCount();
    // Called from the game's one thread only: a solve given up at a closing starts afresh.
    BackgroundSolve& solve = background();
    if (solve.ready || solve.thread.joinable()) return;
    solve.stop = false;
    solve.thread = std::thread([&solve] {
        solve.table = std::make_unique<StrategyTable>(
            cachedStrategy(strategyCachePath, gameRules, &solve.stop));
        if (!solve.table->values.empty()) solve.ready = solve.table.get();
    });
}

const StrategyTable* gameStrategy() {
    return background().ready.load();
}

void releaseGameStrategyPages() {
    BackgroundSolve& solve = background();
    if (solve.ready) solve.table->values.release();
}

bool gameStrategyStarted() {
    BackgroundSolve& solve = background();
    return solve.ready || solve.thread.joinable();
}

void waitForGameStrategy() {
    BackgroundSolve& solve = background();
    if (solve.thread.joinable()) solve.thread.join();
}

void stopGameStrategy() {
    background().stop = true;
    waitForGameStrategy();
}
