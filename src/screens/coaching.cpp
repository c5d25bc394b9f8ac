// The session's coach: the moves the game screen applies, coached against the game's table as
// soon as it is there.
#include "screens/coaching.h"

#include <vector>

#include "strategy/strategy.h"

namespace {

struct WaitingMove {
    GameState before;
    Move move;
};

struct SessionCoaching {
    Coach coach;
    // Moves applied before the table was ready, coached in their order once it is.
    std::vector<WaitingMove> waiting;
};
SessionCoaching session;

bool coachable(const Move& move) {
    return move.kind == MoveKind::Roll || move.kind == MoveKind::WriteRow ||
           move.kind == MoveKind::TakeBonus || move.kind == MoveKind::Undo;
}

// True once nothing waits.
bool catchUp() {
    const StrategyTable* table = gameStrategy();
    if (!table) return session.waiting.empty();
    for (const WaitingMove& waiting : session.waiting)
        coachMove(session.coach, *table, waiting.before, waiting.move);
    session.waiting.clear();
    return true;
}

}  // namespace

void coachSessionMove(const GameState& before, const Move& move) {
    if (!coachable(move) || !gameStrategyStarted()) return;
    session.waiting.push_back({before, move});
    catchUp();
}

void resetSessionCoach() {
    session = SessionCoaching{};
}

const Coach* sessionCoach(bool waitForTable) {
    if (!gameStrategyStarted()) return nullptr;
    if (waitForTable && !session.waiting.empty()) waitForGameStrategy();
    return catchUp() ? &session.coach : nullptr;
}
