// The history of finished games: a per-user SQLite database holding each game's time, seats,
// levels, totals, replay and the coach's figures, and the figures drawn from it. No SDL.
#pragma once

#include <string>
#include <vector>

#include "state/state.h"

inline constexpr const char* historyFileName = "history.sqlite";
// The schema this version writes; an older database is brought up to it, one step at a time.
inline constexpr int historySchemaVersion = 1;

struct HistorySeat {
    std::string name;  // the name typed for the high-score table, else "P1" to "P4"
    bool computer = false;
    Level level = Level::Perfect;  // a computer seat's
    int total = 0;
    // The coach's figures: total = startExpectation + luck - cost.
    double startExpectation = 0, luck = 0, cost = 0;
};

struct HistoryGame {
    long long id = 0;          // given by the database
    long long finishedAt = 0;  // seconds since 1970 (UTC)
    std::vector<HistorySeat> seats;
    std::string replay;  // a replay that plays the game (docs/replays.md)
};

// What a write or a read came to. problem is the one line to show when the history could
// not be used (the game goes on, and nothing else is lost); notice the one line saying that a
// damaged database was moved aside and a new one begun.
struct HistoryOutcome {
    long long id = 0;  // the game added
    std::string problem;
    std::string notice;
};

// Adds a finished game in one transaction. Two copies of the game adding at once both keep
// theirs: each waits for the other's transaction, up to historyBusyMilliseconds.
HistoryOutcome addHistoryGame(const std::string& path, const HistoryGame& game);
// The name typed after the game, for its seat.
HistoryOutcome nameHistorySeat(const std::string& path, long long id, int seat,
                               const std::string& name);
// Every game, oldest first. A missing database is an empty history.
HistoryOutcome readHistory(const std::string& path, std::vector<HistoryGame>& games);
extern int historyBusyMilliseconds;

// The figures of the statistics screen and of --stats, over the people's seats.
inline constexpr int historyBins = 16;  // totals 0-24, 25-49, ..., 375 and more
inline constexpr int historyBinWidth = 25;
inline constexpr int historyRecentGames = 100;
struct NameFigures {
    std::string name;
    int games = 0;
    double mean = 0;
    int best = 0;
};
struct HistoryFigures {
    int games = 0;
    std::vector<NameFigures> names;  // by name
    int histogram[historyBins] = {};
    // The last 100 people's results, oldest first: their totals and their choices' cost.
    std::vector<int> recentTotals;
    std::vector<double> recentCosts;
};
HistoryFigures historyFigures(const std::vector<HistoryGame>& games);
// The figures as lines for the terminal.
std::string historyFiguresText(const HistoryFigures& figures);
