// The terminal's reports: a replay's analysis against the exact strategy.
#include "app/reports.h"

#include <cstdio>

#include "app/userdata.h"
#include "history/history.h"
#include "i18n/i18n.h"
#include "replay/replay.h"
#include "strategy/coach.h"

namespace {

// The table kept in the user's cache directory, or solved here when there is none.
StrategyTable reportStrategy() {
    // Run this before the test below: it sets strategyCachePath, or clears it after a line on
    // stderr when the cache directory cannot be used, and an empty path means solving the table in
    // memory.
    useCacheDirectory();
    if (strategyCachePath.empty()) return solveStrategy(gameRules);
    return cachedStrategy(strategyCachePath, gameRules);
}

}  // namespace

int runAnalysis(const std::string& path, bool json) {
    ReplayFile replay;
    std::string error;
    if (!readReplay(path.c_str(), replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Fetched only after the replay has been read, so an unreadable file fails without waiting for
    // a table that may have to be solved.
    const StrategyTable table = reportStrategy();
    ReplayAnalysis analysis;
    if (!analyseReplay(replay, table, path, analysis, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Only the report goes to stdout; problems go to stderr, so redirected JSON holds no messages.
    const std::string text = json ? analysisJson(analysis) : analysisText(analysis);
    std::fputs(text.c_str(), stdout);
    return 0;
}

std::string historyPath() {
    const std::string directory = userDataDirectory();
    // Without a home the result stays empty rather than becoming a path under the root, and
    // runStats tests for that.
    return directory.empty() ? "" : directory + "/" + historyFileName;
}

int runStats() {
    const std::string path = historyPath();
    if (path.empty()) {
        std::fputs(_("quintroll: no home directory for the history; set HOME or XDG_DATA_HOME\n"),
                   stderr);
        return 1;
    }
    std::vector<HistoryGame> games;
    const HistoryOutcome read = readHistory(path, games);
    // A problem ends the run before any figures are printed, even if some games were already read.
    if (!read.problem.empty()) {
        std::fprintf(stderr, "%s\n", read.problem.c_str());
        return 1;
    }
    std::fputs(historyFiguresText(historyFigures(games)).c_str(), stdout);
    return 0;
}
