// The coach's accounts: each card's expectation followed move by move, the luck of each roll and
// the cost of each decision against the exact values of the solved table.
#include "strategy/coach.h"

#include <algorithm>
#include <cstdio>

#include "i18n/i18n.h"
#include "rules/turn.h"

namespace {

const char* const categoryNames[categoryCount] = {
    N_("Ones"),           N_("Twos"),           N_("Threes"),          N_("Fours"),
    N_("Fives"),          N_("Sixes"),          N_("Three of a kind"), N_("Four of a kind"),
    N_("Small straight"), N_("Large straight"), N_("Full house"),      N_("Five of a kind"),
    N_("Chance")};

using AimChances = double[categoryCount];

// Every throw of the dice not held, each once as a multiset with its probability, and what the
// best play makes of it: a write adds the chance to its category, a keep throws again.
void addAims(const TurnPlan& plan, const int (&dice)[diceCount], const bool (&hold)[diceCount],
             int rollsLeft, double chance, AimChances& aims) {
    int freeDice[diceCount];
    int freeCount = 0;
    for (int die = 0; die < diceCount; ++die)
        if (!hold[die]) freeDice[freeCount++] = die;
    int faces[diceCount] = {};
    int next[diceCount];
    // Faces in rising order, so each multiset comes once; its orderings are counted by the
    // multinomial weight.
    const auto visit = [&](auto& self, int place, int lowest, double weight) -> void {
        if (place == freeCount) {
            std::copy(dice, dice + diceCount, next);
            for (int index = 0; index < freeCount; ++index)
                next[freeDice[index]] = faces[index];
            const double p = chance * weight;
            const TurnDecision d = decideTurn(plan, next, rollsLeft - 1);
            if (d.choice == Choice::Roll)
                addAims(plan, next, d.hold, rollsLeft - 1, p, aims);
            else
                aims[d.choice == Choice::Write ? d.category : categoryOfRow(FiveOfAKind)] += p;
            return;
        }
        for (int face = lowest; face < faceCount; ++face) {
            faces[place] = face;
            int same = 1;
            while (same <= place && faces[place - same] == face)
                ++same;
            self(self, place + 1, face, weight * (place + 1) / same / faceCount);
        }
    };
    visit(visit, 0, 0, 1.0);
}

bool samePosition(const CardPosition& a, const CardPosition& b) {
    return a.written == b.written && a.upperSum == b.upperSum &&
           a.fiveOfAKindScored == b.fiveOfAKindScored;
}

// One turn's values serve all of its decisions; a new card position needs new ones.
const TurnPlan& planFor(Coach& coach, const StrategyTable& table, int seat,
                        const PlayerCard& card) {
    const CardPosition position = positionOfCard(card);
    if (!coach.plan || coach.planSeat != seat || !samePosition(coach.planPosition, position)) {
        coach.plan = planTurn(table, position);
        coach.planSeat = seat;
        coach.planPosition = position;
    }
    return *coach.plan;
}

TurnDecision madeChoice(const TurnPlan& plan, const TurnState& turn, const PlayerCard& card,
                        const Move& move) {
    TurnDecision made;
    switch (move.kind) {
        case MoveKind::Roll:
            std::copy(turn.held, turn.held + diceCount, made.hold);
            made.expected = keepValue(plan, turn.dice, turn.held, card.rollsLeft);
            break;
        case MoveKind::WriteRow:
            made.choice = Choice::Write;
            made.category = categoryOfRow(move.row);
            made.expected = writeValue(plan, turn.dice, made.category);
            break;
        default:
            made.choice = Choice::TakeBonus;
            made.expected = bonusTakenValue(plan);
            break;
    }
    return made;
}

// Notes the decision and returns the value to come that it leaves.
double noteDecision(Coach& coach, const TurnPlan& plan, const TurnState& turn,
                    const PlayerCard& card, const Move& move) {
    const int seat = turn.currentPlayer;
    SeatAccount& account = coach.seats[seat];
    CoachDecision decision;
    decision.seat = seat;
    decision.turn = account.turns;
    decision.rollsLeft = card.rollsLeft;
    std::copy(turn.dice, turn.dice + diceCount, decision.dice);
    decision.made = madeChoice(plan, turn, card, move);
    decision.best = decideTurn(plan, turn.dice, card.rollsLeft);
    decision.cost = bestValue(plan, turn.dice, card.rollsLeft) - decision.made.expected;
    account.cost += decision.cost;
    ++account.decisions;
    coach.decisions.push_back(decision);
    return decision.made.expected;
}

// The write taken back was the account's last decision: the account returns to before it.
void takeBackWrite(Coach& coach) {
    if (!coach.undoable) return;
    coach.seats[coach.writeSeat] = coach.beforeWrite;
    coach.decisions.resize(coach.decisionsBeforeWrite);
    coach.undoable = false;
}

void noteWriteForUndo(Coach& coach, int seat) {
    coach.undoable = true;
    coach.writeSeat = seat;
    coach.beforeWrite = coach.seats[seat];
    coach.decisionsBeforeWrite = coach.decisions.size();
}

}  // namespace

void coachMove(Coach& coach, const StrategyTable& table, const GameState& game, const Move& move) {
    if (move.kind == MoveKind::Undo) {
        takeBackWrite(coach);
        return;
    }
    if (move.kind != MoveKind::Roll && move.kind != MoveKind::WriteRow &&
        move.kind != MoveKind::TakeBonus)
        return;
    // The move tried on a copy, through the one set of rules, tells what it does.
    DetachedGame after;
    after.state = game;
    if (applyMove(after.records(), move) == MoveOutcome::Rejected) return;

    const TurnState& turn = game.turn;
    const int seat = turn.currentPlayer;
    const PlayerCard& card = game.cards[seat];
    SeatAccount& account = coach.seats[seat];
    const TurnPlan& plan = planFor(coach, table, seat, card);
    const double banked = bankedScore(card);
    if (!account.started) {
        account.started = true;
        account.startExpectation = account.expectation =
            banked + table.valueOf(positionOfCard(card));
    }
    coach.undoable = false;
    if (move.kind != MoveKind::Roll) {
        noteWriteForUndo(coach, seat);
        account.expectation = banked + noteDecision(coach, plan, turn, card, move);
        return;
    }
    if (rolledThisTurn(card))
        account.expectation = banked + noteDecision(coach, plan, turn, card, move);
    else
        ++account.turns;
    const double rolled = banked + bestValue(plan, after.state.turn.dice, card.rollsLeft - 1);
    account.luck += rolled - account.expectation;
    account.expectation = rolled;
}

std::vector<CoachDecision> costliestDecisions(const Coach& coach, int seat, int count) {
    std::vector<CoachDecision> chosen;
    for (const CoachDecision& decision : coach.decisions)
        if (decision.seat == seat && decision.cost > 0) chosen.push_back(decision);
    std::stable_sort(
        chosen.begin(), chosen.end(),
        [](const CoachDecision& a, const CoachDecision& b) { return a.cost > b.cost; });
    if (int(chosen.size()) > count) chosen.resize(std::max(0, count));
    return chosen;
}

const char* categoryName(int category) {
    return category >= 0 && category < categoryCount ? categoryNames[category] : "?";
}

namespace {

const char* asWritten(const char* text) {
    return text;
}

// The words of a choice, each put through say: as written, or translated.
std::string describeChoice(const TurnDecision& choice, const int (&dice)[diceCount],
                           const StrategyRules& rules, const char* (*say)(const char*)) {
    if (choice.choice == Choice::TakeBonus) return say(N_("take the bonus"));
    if (choice.choice == Choice::Write) {
        // TRANSLATORS: the points written, then the row's name.
        return formatText(say(N_("write %d in %s")), strategyScore(rules, choice.category, dice),
                          say(categoryName(choice.category)));
    }
    const std::string kept = keptFaces(choice.hold, dice);
    // TRANSLATORS: the faces kept, such as "2 2 5".
    return kept.empty() ? say(N_("roll all five")) : formatText(say(N_("keep %s")), kept.c_str());
}

}  // namespace

std::string choiceText(const TurnDecision& choice, const int (&dice)[diceCount],
                       const StrategyRules& rules) {
    return describeChoice(choice, dice, rules, asWritten);
}

std::string shownChoiceText(const TurnDecision& choice, const int (&dice)[diceCount],
                            const StrategyRules& rules) {
    return describeChoice(choice, dice, rules, translate);
}

std::string keptFaces(const bool (&hold)[diceCount], const int (&dice)[diceCount]) {
    std::string text;
    for (int face = 0; face < faceCount; ++face)
        for (int die = 0; die < diceCount; ++die)
            if (hold[die] && dice[die] == face) {
                if (!text.empty()) text += ' ';
                text += std::to_string(face + 1);
            }
    return text;
}

int keepAim(const TurnPlan& plan, const int (&dice)[diceCount], const bool (&hold)[diceCount],
            int rollsLeft) {
    AimChances aims = {};
    addAims(plan, dice, hold, rollsLeft, 1.0, aims);
    return int(std::max_element(aims, aims + categoryCount) - aims);
}
