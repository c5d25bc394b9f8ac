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

// The state is the one from before the move, because coachMove weighs a move against the position
// it was made in; by the time the table is ready the live game has moved on.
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

// Undo counts too, so that coachMove gets it in its place among the moves around it.
bool coachable(const Move& move) {
    return move.kind == MoveKind::Roll || move.kind == MoveKind::WriteRow ||
           move.kind == MoveKind::TakeBonus || move.kind == MoveKind::Undo;
}

// True once nothing waits.
bool catchUp() {
    const StrategyTable* table = gameStrategy();
    // Without a table the queue stays as it is, and an empty one already counts as caught up.
    if (!table) return session.waiting.empty();
    for (const WaitingMove& waiting : session.waiting)
        coachMove(session.coach, *table, waiting.before, waiting.move);
    session.waiting.clear();
    return true;
}

}  // namespace

// The caller hands over the state as it was before the move was applied. Even with the table ready
// the move goes through the queue, so one path keeps the order in which moves were played.
void coachSessionMove(const GameState& before, const Move& move) {
    // Moves made before the strategy is started are dropped, not queued, so a coach switched on in
    // mid-game knows only the moves from then on.
    if (!coachable(move) || !gameStrategyStarted()) return;
    session.waiting.push_back({before, move});
    catchUp();
}

// Drops the queued moves as well, so none of them is coached into the next game.
void resetSessionCoach() {
    session = SessionCoaching{};
}

// Null means that the strategy was not started or that moves still wait for the table. With
// waitForTable the call blocks until the table is there, but only if something is queued. The
// pointer leads to the session's own coach, which resetSessionCoach empties in place.
const Coach* sessionCoach(bool waitForTable) {
    if (!gameStrategyStarted()) return nullptr;
    if (waitForTable && !session.waiting.empty()) waitForGameStrategy();
    return catchUp() ? &session.coach : nullptr;
}

// --- The coach's warning ------------------------------------------------------

namespace {

// A skin that offers the strategy (the hint or the computer) has the game coached from its start.
bool summaryOffered() {
    return turn.gameOver && extras.helpPage.on && (extras.hintButton.on || extras.seats.on);
}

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
    // A throwaway coach takes the move, so weighing a write that may never be made leaves the
    // session's account alone. The state weighed is the live game, so this has to run before the
    // write is applied.
    Coach scratch;
    coachMove(scratch, *table, game, move);
    if (scratch.decisions.empty()) return false;
    decision = scratch.decisions.back();
    return true;
}

// A write in row: the bonus where it can be taken, else the row written.
Move writeIn(int row) {
    // Undoes rowOfWrite: ui.coachWarned stores just a row, and the kind of write has to be found
    // again from it.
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

// Swaps a costly write for a WarnWrite on the same row. Asking for that row again lets the write
// through, since ui.coachWarned then equals it; another row is weighed afresh. With a threshold of
// 2.0, say, a cost of 2.0 passes and 2.1 warns. While the table is not ready, writes pass without
// a warning.
Move warnedMove(const Move& move) {
    if (!ui.coachWarning || !isWrite(move) || turn.computerSeat[turn.currentPlayer] ||
        ui.coachWarned == rowOfWrite(move) || !moveAllowed(liveGame(), move))
        return move;
    CoachDecision decision;
    if (!coachWrite(move, decision) || decision.cost <= coachWarningThreshold()) return move;
    return {.kind = MoveKind::WarnWrite, .row = rowOfWrite(move)};
}

MoveOutcome applyCoachMove(const Move& move) {
    if (move.kind == MoveKind::ShowSummary) {
        if (!summaryOffered() || !gameStrategyStarted() || ui.helpPage >= 0)
            return MoveOutcome::Rejected;
        ui.summaryShown = true;
        ui.helpPage = 0;
        return MoveOutcome::Applied;
    }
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

// Meant for each move once it is applied: any move but the warning itself ends the warning, so the
// same row is weighed again next time.
void settleCoachWarning(const Move& applied) {
    if (applied.kind != MoveKind::WarnWrite) ui.coachWarned = -1;
    if (applied.kind != MoveKind::ToggleCoach) ui.coachToggled = false;
}

const char* coachLine() {
    // The answer to the switch comes before a standing warning. The warning gets this line only
    // where the skin has no plate to show its full text.
    if (ui.coachToggled) return ui.coachWarning ? coachOnLine : coachOffLine;
    if (ui.coachWarned >= 0 && !extras.hintScore.on) return coachWarnedLine;
    return nullptr;
}

// Works the warning out again on each call from the live game and the warned row. When rolling is
// the better choice the text names the dice to keep and bestRow stays at its default, so no row is
// marked.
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
    // The score shown is that of the better row, not of the row the player asked for.
    const int score = previewScore(cards[turn.currentPlayer], turn.dice, row);
    return {formatText(inFont(font, coachWarnWriteFormat).c_str(), decision.cost, score,
                       inFont(font, categoryName(categoryOfRow(row))).c_str()),
            row};
}

// --- The coach's summary ------------------------------------------------------

namespace {

std::string facesInWords(const int (&dice)[diceCount]) {
    std::string text;
    for (int die : dice) {
        if (!text.empty()) text += ' ';
        // Dice count from zero, so a die of 0 reads "1" and one of 5 reads "6".
        text += char('1' + die);
    }
    return text;
}

// The dice must be those of the decision, not those on the table now. The score likewise comes
// from the dice and rules alone, as the card has changed since.
std::string choiceInWords(const BitmapFont* font, const TurnDecision& choice,
                          const int (&dice)[diceCount]) {
    if (choice.choice == Choice::TakeBonus) return inFont(font, choiceBonusLine);
    if (choice.choice == Choice::Write)
        return formatText(inFont(font, choiceWriteFormat).c_str(),
                          strategyScore(gameRules, choice.category, dice),
                          inFont(font, categoryName(choice.category)).c_str());
    const std::string kept = keptFaces(choice.hold, dice);
    if (kept.empty()) return inFont(font, choiceRollAllLine);
    return formatText(inFont(font, choiceKeepFormat).c_str(), kept.c_str());
}

PageSection seatSummary(const BitmapFont* font, const Coach& coach, int seat) {
    const SeatAccount& account = coach.seats[seat];
    PageSection section{formatText(inFont(font, summaryTitleFormat).c_str(), seat + 1), {}};
    section.paragraphs.push_back(formatText(inFont(font, summaryTotalFormat).c_str(),
                                            cards[seat].rowValue[GrandTotal],
                                            account.startExpectation, account.luck, account.cost));
    const std::vector<CoachDecision> costliest = costliestDecisions(coach, seat);
    if (costliest.empty()) {
        section.paragraphs.push_back(inFont(font, summaryAllBestLine));
        return section;
    }
    section.paragraphs.push_back(inFont(font, summaryCostliestLine));
    // The second number is the rolls already made: with three rolls a turn and one left, it is 2.
    for (const CoachDecision& d : costliest)
        section.paragraphs.push_back(formatText(
            inFont(font, summaryDecisionFormat).c_str(), d.turn, rollsPerTurn - d.rollsLeft,
            facesInWords(d.dice).c_str(), choiceInWords(font, d.made, d.dice).c_str(), d.cost,
            choiceInWords(font, d.best, d.dice).c_str()));
    return section;
}

}  // namespace

// Waits for the table if moves are still queued. An empty result means there is no coach; a game
// with computer seats only gets one untitled section saying so.
std::vector<PageSection> summarySections(const BitmapFont* font) {
    std::vector<PageSection> sections;
    const Coach* coach = sessionCoach(true);
    if (!coach) return sections;
    for (int seat = 0; seat < turn.playerCount; ++seat)
        if (!turn.computerSeat[seat]) sections.push_back(seatSummary(font, *coach, seat));
    if (sections.empty()) sections.push_back({"", {inFont(font, summaryNobodyLine)}});
    return sections;
}

// Gives an empty string when there is nothing to offer, where coachLine gives null.
const char* summaryLine() {
    // The name entry's own refusals need the line while a name is typed; F2 works then too.
    return summaryOffered() && ui.helpPage < 0 && !ui.nameEntryActive ? summaryInvitation : "";
}
