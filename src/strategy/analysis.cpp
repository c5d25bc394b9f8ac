// A replay analysed: its games played again through the rules, each decision coached, and the
// result as a table for people or as JSON for programs.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "files/files.h"
#include "i18n/i18n.h"
#include "replay/replay.h"
#include "rules/turn.h"
#include "strategy/coach.h"

namespace {

bool decides(const Move& move) {
    return move.kind == MoveKind::Roll || move.kind == MoveKind::WriteRow ||
           move.kind == MoveKind::TakeBonus;
}

bool titleMove(const Move& move) {
    switch (move.kind) {
        case MoveKind::PointAt:
        case MoveKind::ChangePlayers:
        case MoveKind::Start:
        case MoveKind::ToggleSeat:
        case MoveKind::ChangeLevel:
        case MoveKind::ShowStats:
            return true;
        default:
            return false;
    }
}

// The run as the replay drives it: on the title or in a game.
struct Run {
    DetachedGame game;
    bool onTitle = true;
    int menuCursor = 0;
    ReplayAnalysis& analysis;

    explicit Run(ReplayAnalysis& into) : analysis(into) { resetGame(game.state, game.ui); }

    void startGame() {
        onTitle = false;
        resetGame(game.state, game.ui);
        AnalysedGame& played = analysis.games.emplace_back();
        const TurnState& turn = game.state.turn;
        played.playerCount = turn.playerCount;
        std::copy(turn.computerSeat, turn.computerSeat + maxPlayers, played.computerSeat);
        std::copy(turn.computerLevel, turn.computerLevel + maxPlayers, played.computerLevel);
    }

    void noteTotals() {
        AnalysedGame& played = analysis.games.back();
        played.finished = game.state.turn.gameOver;
        for (int seat = 0; seat < played.playerCount; ++seat)
            played.totals[seat] = bankedScore(game.state.cards[seat]);
    }

    void backToTitle() {
        onTitle = true;
        menuCursor = 0;
    }

    // The title's moves; every offer a skin may make is open, as the replay was made on one.
    bool playOnTitle(const Move& move) {
        TurnState& turn = game.state.turn;
        const MoveOutcome outcome = applyTitleMove(
            {menuCursor, turn.playerCount, turn.computerSeat, turn.computerLevel}, move);
        if (outcome == MoveOutcome::StartGame) startGame();
        return outcome != MoveOutcome::EndProgram;
    }

    // False once the replay cannot go on: the program ended, or a move did not fit.
    bool play(const StrategyTable& table, const Move& move, bool& refused) {
        // The name typed after a high score ends on the title; its entry is the screens'
        // business, so a title move after a game is what tells that it is over.
        if (!onTitle && titleMove(move)) backToTitle();
        if (onTitle) return playOnTitle(move);
        Coach& coach = analysis.games.back().coach;
        if (decides(move)) coachMove(coach, table, game.state, move);
        const MoveOutcome outcome = applyMove(game.records(), move);
        if (move.kind == MoveKind::Undo && outcome == MoveOutcome::Applied)
            coachMove(coach, table, game.state, move);
        noteTotals();
        refused = outcome == MoveOutcome::Rejected && decides(move);
        if (outcome == MoveOutcome::LeaveForTitle || outcome == MoveOutcome::StoreName)
            backToTitle();
        return !refused && move.kind != MoveKind::Close;
    }
};

// Adds item to a list, after sep unless it is the first.
void join(std::string& list, const char* sep, const std::string& item) {
    if (!list.empty()) list += sep;
    list += item;
}

std::string facesText(const int (&dice)[diceCount]) {
    std::string text;
    for (int die : dice)
        join(text, " ", std::to_string(die + 1));
    return text;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vsnprintf(text, sizeof text, pattern, arguments);
    va_end(arguments);
    return text;
}

std::string seatName(const AnalysedGame& game, int seat) {
    if (!game.computerSeat[seat]) return format("P%d", seat + 1);
    return format("P%d (CPU, %s)", seat + 1, levelName(game.computerLevel[seat]));
}

std::string decisionLine(const CoachDecision& d) {
    return format("  %4d %5d  %-10s  %-24s %7.2f  %s\n", d.turn, d.rollsLeft,
                  facesText(d.dice).c_str(), shownChoiceText(d.made, d.dice).c_str(), d.cost,
                  shownChoiceText(d.best, d.dice).c_str());
}

std::string seatSummary(const AnalysedGame& game, int seat) {
    const SeatAccount& account = game.coach.seats[seat];
    // TRANSLATORS: the seat (such as P1), its total (or what it had written when
    // the game was left), then the expectation, the luck and the cost in points.
    const char* summary =
        game.finished
            ? _("%s: total %d; expected at the start %.2f, luck %+.2f, cost of the choices %.2f\n")
            : _("%s: written before leaving %d; expected at the start %.2f, luck %+.2f, cost of "
                "the choices %.2f\n");
    std::string text = format(summary, seatName(game, seat).c_str(), game.totals[seat],
                              account.startExpectation, account.luck, account.cost);
    for (const CoachDecision& d : costliestDecisions(game.coach, seat))
        // TRANSLATORS: the turn, the dice, the rolls left, the move made and its
        // cost in points, then the best move.
        text += format(P_("  costliest: turn %d, %s with %d roll left: %s cost %.2f; best %s\n",
                          "  costliest: turn %d, %s with %d rolls left: %s cost %.2f; best %s\n",
                          (unsigned long)d.rollsLeft),
                       d.turn, facesText(d.dice).c_str(), d.rollsLeft,
                       shownChoiceText(d.made, d.dice).c_str(), d.cost,
                       shownChoiceText(d.best, d.dice).c_str());
    return text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string jsonDecision(const CoachDecision& d) {
    std::string dice;
    for (int die : d.dice)
        join(dice, ",", std::to_string(die + 1));
    return format(
        "{\"turn\":%d,\"rollsLeft\":%d,\"dice\":[%s],\"move\":%s,\"cost\":%.6f,"
        "\"best\":%s}",
        d.turn, d.rollsLeft, dice.c_str(), jsonString(choiceText(d.made, d.dice)).c_str(), d.cost,
        jsonString(choiceText(d.best, d.dice)).c_str());
}

std::string jsonDecisions(const std::vector<CoachDecision>& decisions, int seat) {
    std::string text;
    for (const CoachDecision& d : decisions)
        if (d.seat == seat) join(text, ",", jsonDecision(d));
    return "[" + text + "]";
}

std::string jsonSeat(const AnalysedGame& game, int seat) {
    const SeatAccount& account = game.coach.seats[seat];
    const bool computer = game.computerSeat[seat];
    return format(
               "{\"seat\":%d,\"computer\":%s,\"level\":%s,\"total\":%d,"
               "\"startExpectation\":%.6f,\"luck\":%.6f,\"cost\":%.6f,",
               seat + 1, computer ? "true" : "false",
               computer ? jsonString(levelName(game.computerLevel[seat])).c_str() : "null",
               game.totals[seat], account.startExpectation, account.luck, account.cost) +
           "\"decisions\":" + (computer ? "[]" : jsonDecisions(game.coach.decisions, seat)) +
           ",\"costliest\":" + jsonDecisions(costliestDecisions(game.coach, seat), seat) + "}";
}

}  // namespace

bool analyseReplay(const ReplayFile& replay, const StrategyTable& table, const std::string& path,
                   ReplayAnalysis& analysis, std::string& error) {
    analysis = {};
    Run run(analysis);
    for (const RecordedMove& recorded : replay.moves) {
        bool refused = false;
        const bool goesOn = run.play(table, recorded.move, refused);
        if (refused) {
            error = format(_("%s:%d: '%s' cannot be played; the replay does not match"),
                           printable(path).c_str(), recorded.line, moveText(recorded.move).c_str());
            return false;
        }
        if (!goesOn) break;
    }
    return true;
}

std::string analysisText(const ReplayAnalysis& analysis) {
    if (analysis.games.empty()) return _("No game was started in this replay.\n");
    std::string text;
    for (std::size_t index = 0; index < analysis.games.size(); ++index) {
        const AnalysedGame& game = analysis.games[index];
        const unsigned long players = (unsigned long)game.playerCount;
        const char* heading =
            game.finished
                ? P_("Game %zu: %d player, finished\n", "Game %zu: %d players, finished\n", players)
                : P_("Game %zu: %d player, left before its end\n",
                     "Game %zu: %d players, left before its end\n", players);
        text += format(heading, index + 1, game.playerCount);
        for (int seat = 0; seat < game.playerCount; ++seat) {
            if (game.computerSeat[seat]) continue;
            // TRANSLATORS: the seat (such as P1), then the headings of the columns
            // "move" and "cost"; the headings stand above the columns of numbers,
            // so each keeps the width of the English.
            text += format(_("%s's decisions:\n  turn rolls  dice        %-24s %7s  best\n"),
                           seatName(game, seat).c_str(), _("move"), _("cost"));
            for (const CoachDecision& d : game.coach.decisions)
                if (d.seat == seat) text += decisionLine(d);
        }
        for (int seat = 0; seat < game.playerCount; ++seat)
            text += seatSummary(game, seat);
    }
    return text;
}

std::string analysisJson(const ReplayAnalysis& analysis) {
    std::string games;
    for (const AnalysedGame& game : analysis.games) {
        std::string seats;
        for (int seat = 0; seat < game.playerCount; ++seat)
            join(seats, ",", jsonSeat(game, seat));
        join(games, ",",
             format("{\"players\":%d,\"finished\":%s,\"seats\":[", game.playerCount,
                    game.finished ? "true" : "false") +
                 seats + "]}");
    }
    return "{\"games\":[" + games + "]}\n";
}
