// The session's coach: the moves the game screen applies, coached against the game's table as
// soon as it is there.
#include "screens/coaching.h"

#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "rules/turn.h"
#include "settings/settings.h"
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

// --- The coach's warning ------------------------------------------------------

namespace {

bool isWrite(const Move& move) {
    return move.kind == MoveKind::WriteRow || move.kind == MoveKind::TakeBonus;
}

int rowOfWrite(const Move& move) {
    return move.kind == MoveKind::TakeBonus ? int(FiveOfAKind) : move.row;
}

// The write's decision as the coach sees it: its cost and the best choice for the dice.
bool coachWrite(const Move& move, CoachDecision& decision) {
    const StrategyTable* table = gameStrategy();
    if (!table) return false;
    Coach scratch;
    coachMove(scratch, *table, game, move);
    if (scratch.decisions.empty()) return false;
    decision = scratch.decisions.back();
    return true;
}

// A write in row: the bonus where it can be taken, else the row written.
Move writeIn(int row) {
    const Move bonus{.kind = MoveKind::TakeBonus};
    if (row == FiveOfAKind && moveAllowed(liveGame(), bonus)) return bonus;
    return {.kind = MoveKind::WriteRow, .row = row};
}

bool writable(int row) {
    return moveAllowed(liveGame(), writeIn(row));
}

}  // namespace

double coachWarningThreshold() {
    return playerSettings.kept ? playerSettings.settings.coachThreshold : defaultCoachThreshold;
}

Move warnedMove(const Move& move) {
    if (!ui.coachWarning || !isWrite(move) || turn.computerSeat[turn.currentPlayer] ||
        ui.coachWarned == rowOfWrite(move) || !moveAllowed(liveGame(), move))
        return move;
    CoachDecision decision;
    if (!coachWrite(move, decision) || decision.cost <= coachWarningThreshold()) return move;
    return {.kind = MoveKind::WarnWrite, .row = rowOfWrite(move)};
}

MoveOutcome applyCoachMove(const Move& move) {
    if (move.kind == MoveKind::ToggleCoach) {
        ui.coachWarning = !ui.coachWarning;
        ui.coachToggled = true;
        // The warning weighs each write against the table, which a skin without the
        // computer or the hint has not asked for yet.
        if (ui.coachWarning) startGameStrategy();
        return MoveOutcome::Applied;
    }
    if (move.kind != MoveKind::WarnWrite || ui.coachWarned == move.row ||
        turn.computerSeat[turn.currentPlayer] || !writable(move.row))
        return MoveOutcome::Rejected;
    ui.coachWarned = move.row;
    return MoveOutcome::Applied;
}

void settleCoachWarning(const Move& applied) {
    if (applied.kind != MoveKind::WarnWrite) ui.coachWarned = -1;
    if (applied.kind != MoveKind::ToggleCoach) ui.coachToggled = false;
}

const char* coachLine() {
    if (ui.coachToggled) return ui.coachWarning ? coachOnLine : coachOffLine;
    if (ui.coachWarned >= 0 && !extras.hintScore.on) return coachWarnedLine;
    return nullptr;
}

CoachWarningText coachWarningText(const BitmapFont* font) {
    CoachDecision decision;
    if (ui.coachWarned < 0 || !coachWrite(writeIn(ui.coachWarned), decision)) return {};
    const TurnDecision& best = decision.best;
    if (best.choice == Choice::Roll) {
        const std::string kept = keptFaces(best.hold, turn.dice);
        if (kept.empty())
            return {formatText(inFont(font, coachWarnRollAllFormat).c_str(), decision.cost)};
        return {formatText(inFont(font, coachWarnKeepFormat).c_str(), decision.cost, kept.c_str())};
    }
    const int row =
        best.choice == Choice::TakeBonus ? int(FiveOfAKind) : rowOfCategory(best.category);
    const int score = previewScore(cards[turn.currentPlayer], turn.dice, row);
    return {formatText(inFont(font, coachWarnWriteFormat).c_str(), decision.cost, score,
                       inFont(font, categoryName(categoryOfRow(row))).c_str()),
            row};
}
