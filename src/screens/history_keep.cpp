// Keeping finished games in the history: each game's seats, totals, replay and the coach's
// figures written as the game ends, the name typed after it, and what went wrong said once.
#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "files/files.h"
#include "gfx/extras.h"
#include "i18n/i18n.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "screens/replay_run.h"

namespace {

struct KeptGame {
    long long id = 0;     // the row of the game that ended last; 0 when it was not kept
    std::string message;  // for the message line, until a game frame shows it
};
KeptGame kept;

// A skin with the extension keeps its games, unless the settings say history = off; a replay
// being played, and the game played on after it, keep nothing, as their scores are not kept.
bool keeping() {
    return runHistory.keep && !runHistory.path.empty() && extras.present &&
           moveLog.replayPath.empty();
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Each line once: on stderr in full, and its short form on the message line.
void tell(const HistoryOutcome& outcome) {
    if (!outcome.notice.empty()) {
        std::fprintf(stderr, "%s\n", outcome.notice.c_str());
        kept.message = historyRenewedLine;
    }
    if (!outcome.problem.empty()) {
        std::fprintf(stderr, "%s\n", outcome.problem.c_str());
        kept.message = gameNotKeptLine;
    }
}

HistoryGame finishedGame() {
    HistoryGame row;
    row.finishedAt = std::time(nullptr);
    row.replay = moveLog.game;
    // The coach has followed every move; without a table (a skin with neither seats nor hint)
    // there is nothing to coach from, and the figures stay 0.
    const Coach* coach = sessionCoach(true);
    for (int seat = 0; seat < turn.playerCount; ++seat) {
        HistorySeat& played = row.seats.emplace_back();
        played.name = formatText("P%d", seat + 1);
        played.computer = turn.computerSeat[seat];
        played.level = turn.computerLevel[seat];
        played.total = cards[seat].rowValue[GrandTotal];
        if (!coach) continue;
        played.startExpectation = coach->seats[seat].startExpectation;
        played.luck = coach->seats[seat].luck;
        played.cost = coach->seats[seat].cost;
    }
    return row;
}

}  // namespace

void keepFinishedGame() {
    kept.id = 0;
    if (!keeping()) return;
    const std::string directory = directoryOf(runHistory.path);
    const std::string unmade = makeDirectories(directory);
    if (!unmade.empty()) {
        HistoryOutcome outcome;
        outcome.problem =
            formatText(_("%s: cannot be made (%s); the history cannot keep this game"),
                       printable(unmade).c_str(), std::strerror(errno));
        tell(outcome);
        return;
    }
    const HistoryOutcome outcome = addHistoryGame(runHistory.path, finishedGame());
    kept.id = outcome.id;
    tell(outcome);
    // The database's pages and statements, freed as it closed, leave the process before the
    // end of the game's dialogs are loaded.
    malloc_trim(0);
}

void keepTypedName(int seat, const char* name) {
    if (kept.id == 0 || seat < 0 || !keeping()) return;
    tell(nameHistorySeat(runHistory.path, kept.id, seat, name));
}

void forgetFinishedGame() {
    kept = KeptGame{};
}

void showHistoryMessage(Pass& pass) {
    if (kept.message.empty()) return;
    pass.message = kept.message;
    kept.message.clear();
}
