// The history database: opened with its schema brought up to date, a damaged file moved aside,
// each game added in one transaction, and the figures drawn from what it holds.
#include "history/history.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "files/files.h"
#include "i18n/i18n.h"

int historyBusyMilliseconds = 5000;

namespace {

// Each step takes a database of the version before it to the next; the last is
// historySchemaVersion. A new version adds a step and never changes an old one.
const char* const migrations[] = {
    "CREATE TABLE games(id INTEGER PRIMARY KEY, finished_at INTEGER NOT NULL,"
    " players INTEGER NOT NULL, replay TEXT NOT NULL);"
    "CREATE TABLE seats(game_id INTEGER NOT NULL REFERENCES games(id), seat INTEGER NOT NULL,"
    " name TEXT NOT NULL, computer INTEGER NOT NULL, level INTEGER NOT NULL,"
    " total INTEGER NOT NULL, start_expectation REAL NOT NULL, luck REAL NOT NULL,"
    " cost REAL NOT NULL, PRIMARY KEY(game_id, seat));",
};
static_assert(sizeof migrations / sizeof migrations[0] == historySchemaVersion);

struct Statement {
    sqlite3_stmt* statement = nullptr;
    Statement(sqlite3* db, const char* sql) {
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    operator sqlite3_stmt*() const { return statement; }
};

// What went wrong, as an SQLite result code; 0 while nothing has.
struct Failure {
    int code = SQLITE_OK;
    bool newer = false;  // written by a newer version of the game
    bool damaged() const {
        const int primary = code & 0xff;
        return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    }
};

struct Database {
    sqlite3* db = nullptr;
    Failure failure;

    ~Database() { close(); }
    void close() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    bool ok() const { return failure.code == SQLITE_OK && !failure.newer; }
    bool note(int code) {
        if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW && ok())
            failure.code = code;
        return ok();
    }
    bool exec(const char* sql) {
        return ok() && note(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
    }
    // Runs a prepared statement to its end; false on a failure.
    bool finish(sqlite3_stmt* statement) {
        if (!ok()) return false;
        int code;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        return note(code);
    }
};

int userVersion(Database& d) {
    Statement query(d.db, "PRAGMA user_version");
    if (!d.note(query ? sqlite3_step(query) : sqlite3_errcode(d.db))) return -1;
    return sqlite3_column_int(query, 0);
}

// Two copies opening a new database at once can meet as both switch it to WAL, and SQLite
// answers busy at once there rather than wait, which could deadlock: the switch is tried
// again for as long as a write would wait.
void useWal(Database& d) {
    constexpr int pauseMilliseconds = 5;
    for (int waited = 0;; waited += pauseMilliseconds) {
        const int code = sqlite3_exec(d.db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if ((code & 0xff) != SQLITE_BUSY || waited >= historyBusyMilliseconds) {
            d.note(code);
            return;
        }
        usleep(pauseMilliseconds * 1000);
    }
}

// Brings the schema up to date inside one transaction, so that of two copies opening a new
// database at once only the first creates it.
void migrate(Database& d) {
    useWal(d);
    if (!d.exec("BEGIN IMMEDIATE")) return;
    const int version = userVersion(d);
    if (version > historySchemaVersion) d.failure.newer = true;
    for (int step = std::max(version, 0); d.ok() && step < historySchemaVersion; ++step)
        d.exec(migrations[step]);
    if (d.ok() && version < historySchemaVersion)
        d.exec(("PRAGMA user_version=" + std::to_string(historySchemaVersion)).c_str());
    if (!d.exec("COMMIT")) sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void open(Database& d, const std::string& path, int flags) {
    d.close();
    d.failure = {};
    if (!d.note(sqlite3_open_v2(path.c_str(), &d.db, flags | SQLITE_OPEN_NOFOLLOW, nullptr)))
        return;
    sqlite3_busy_timeout(d.db, historyBusyMilliseconds);
    sqlite3_extended_result_codes(d.db, 1);
    migrate(d);
}

std::string stamp() {
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The damaged file and its journal go aside under one free name, for whoever wants to look.
std::string moveAside(const std::string& path) {
    std::string aside = path + ".damaged-" + stamp();
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
        aside = path + ".damaged-" + stamp() + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
    for (const char* journal : {"-wal", "-shm"})
        std::rename((path + journal).c_str(), (aside + journal).c_str());
    return aside;
}

// message: the history's file, then why (marked N_ where it is written).
std::string problemLine(const std::string& path, const Failure& failure, const char* message) {
    const char* why = failure.newer ? _("written by a newer version of the game, left as it is")
                                    : sqlite3_errstr(failure.code);
    return formatText(_(message), printable(path).c_str(), why);
}

// Opens the database, made if need be; a damaged one is moved aside and a new one begun.
bool openForWriting(Database& d, const std::string& path, HistoryOutcome& outcome) {
    open(d, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (d.failure.damaged()) {
        d.close();
        const std::string aside = moveAside(path);
        if (!aside.empty()) {
            // TRANSLATORS: the history's file, then the name it is kept under.
            outcome.notice = formatText(_("%s: damaged; kept as %s, and a new history begun"),
                                        printable(path).c_str(), printable(aside).c_str());
            open(d, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        }
    }
    return d.ok();
}

bool insertGame(Database& d, const HistoryGame& game, long long& id) {
    Statement insert(d.db, "INSERT INTO games(finished_at, players, replay) VALUES(?, ?, ?)");
    if (!insert) return d.note(sqlite3_errcode(d.db));
    sqlite3_bind_int64(insert, 1, game.finishedAt);
    sqlite3_bind_int(insert, 2, int(game.seats.size()));
    sqlite3_bind_text(insert, 3, game.replay.c_str(), int(game.replay.size()), SQLITE_TRANSIENT);
    if (!d.finish(insert)) return false;
    id = sqlite3_last_insert_rowid(d.db);
    Statement seat(d.db,
                   "INSERT INTO seats(game_id, seat, name, computer, level, total,"
                   " start_expectation, luck, cost) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!seat) return d.note(sqlite3_errcode(d.db));
    for (std::size_t index = 0; index < game.seats.size(); ++index) {
        const HistorySeat& s = game.seats[index];
        sqlite3_reset(seat);
        sqlite3_bind_int64(seat, 1, id);
        sqlite3_bind_int(seat, 2, int(index));
        sqlite3_bind_text(seat, 3, s.name.c_str(), int(s.name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(seat, 4, s.computer ? 1 : 0);
        sqlite3_bind_int(seat, 5, int(s.level));
        sqlite3_bind_int(seat, 6, s.total);
        sqlite3_bind_double(seat, 7, s.startExpectation);
        sqlite3_bind_double(seat, 8, s.luck);
        sqlite3_bind_double(seat, 9, s.cost);
        if (!d.finish(seat)) return false;
    }
    return true;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool readGames(Database& d, std::vector<HistoryGame>& games) {
    std::map<long long, std::size_t> byId;
    Statement gameRows(d.db, "SELECT id, finished_at, replay FROM games ORDER BY id");
    if (!gameRows) return d.note(sqlite3_errcode(d.db));
    int code;
    while ((code = sqlite3_step(gameRows)) == SQLITE_ROW) {
        HistoryGame& game = games.emplace_back();
        game.id = sqlite3_column_int64(gameRows, 0);
        game.finishedAt = sqlite3_column_int64(gameRows, 1);
        game.replay = columnText(gameRows, 2);
        byId[game.id] = games.size() - 1;
    }
    if (!d.note(code)) return false;
    Statement seatRows(d.db,
                       "SELECT game_id, name, computer, level, total, start_expectation, luck,"
                       " cost FROM seats ORDER BY game_id, seat");
    if (!seatRows) return d.note(sqlite3_errcode(d.db));
    while ((code = sqlite3_step(seatRows)) == SQLITE_ROW) {
        const auto game = byId.find(sqlite3_column_int64(seatRows, 0));
        if (game == byId.end()) continue;
        HistorySeat& seat = games[game->second].seats.emplace_back();
        seat.name = columnText(seatRows, 1);
        seat.computer = sqlite3_column_int(seatRows, 2) != 0;
        seat.level = Level(std::clamp(sqlite3_column_int(seatRows, 3), 0, levelCount - 1));
        seat.total = sqlite3_column_int(seatRows, 4);
        seat.startExpectation = sqlite3_column_double(seatRows, 5);
        seat.luck = sqlite3_column_double(seatRows, 6);
        seat.cost = sqlite3_column_double(seatRows, 7);
    }
    return d.note(code);
}

}  // namespace

HistoryOutcome addHistoryGame(const std::string& path, const HistoryGame& game) {
    HistoryOutcome outcome;
    Database d;
    if (openForWriting(d, path, outcome) && d.exec("BEGIN IMMEDIATE")) {
        if (insertGame(d, game, outcome.id) && d.exec("COMMIT")) return outcome;
        sqlite3_exec(d.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    outcome.id = 0;
    outcome.problem =
        problemLine(path, d.failure, N_("%s: the history cannot keep this game (%s)"));
    return outcome;
}

HistoryOutcome nameHistorySeat(const std::string& path, long long id, int seat,
                               const std::string& name) {
    HistoryOutcome outcome;
    Database d;
    if (openForWriting(d, path, outcome)) {
        Statement update(d.db, "UPDATE seats SET name = ? WHERE game_id = ? AND seat = ?");
        if (!update) d.note(sqlite3_errcode(d.db));
        if (d.ok()) {
            sqlite3_bind_text(update, 1, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, id);
            sqlite3_bind_int(update, 3, seat);
        }
        if (d.finish(update)) return outcome;
    }
    outcome.problem = problemLine(path, d.failure, N_("%s: the history cannot keep the name (%s)"));
    return outcome;
}

HistoryOutcome readHistory(const std::string& path, std::vector<HistoryGame>& games) {
    games.clear();
    HistoryOutcome outcome;
    if (access(path.c_str(), F_OK) != 0) return outcome;
    Database d;
    open(d, path, SQLITE_OPEN_READWRITE);
    // A database the player may only read is read as it stands.
    if ((d.failure.code & 0xff) == SQLITE_READONLY || (d.failure.code & 0xff) == SQLITE_CANTOPEN)
        open(d, path, SQLITE_OPEN_READONLY);
    if (d.ok() && readGames(d, games)) return outcome;
    games.clear();
    outcome.problem = problemLine(path, d.failure, N_("%s: the history cannot be read (%s)"));
    return outcome;
}

HistoryFigures historyFigures(const std::vector<HistoryGame>& games) {
    HistoryFigures figures;
    figures.games = int(games.size());
    std::map<std::string, NameFigures> names;
    for (const HistoryGame& game : games)
        for (const HistorySeat& seat : game.seats) {
            if (seat.computer) continue;
            NameFigures& name = names[seat.name];
            name.name = seat.name;
            name.best = name.games == 0 ? seat.total : std::max(name.best, seat.total);
            name.mean += seat.total;
            ++name.games;
            ++figures.histogram[std::clamp(seat.total / historyBinWidth, 0, historyBins - 1)];
            figures.recentTotals.push_back(seat.total);
            figures.recentCosts.push_back(seat.cost);
        }
    for (auto& [key, name] : names) {
        name.mean /= name.games;
        figures.names.push_back(name);
    }
    const std::size_t keep = historyRecentGames;
    if (figures.recentTotals.size() > keep) {
        const std::size_t drop = figures.recentTotals.size() - keep;
        figures.recentTotals.erase(figures.recentTotals.begin(),
                                   figures.recentTotals.begin() + drop);
        figures.recentCosts.erase(figures.recentCosts.begin(), figures.recentCosts.begin() + drop);
    }
    return figures;
}

std::string historyFiguresText(const HistoryFigures& figures) {
    if (figures.games == 0) return _("No finished game in the history yet.\n");
    std::string text = formatText(_("Games played: %d\n\n"), figures.games);
    char line[160];
    // TRANSLATORS: the headings of the table of names: each name's games, mean total and best
    // total.
    std::snprintf(line, sizeof line, "%-20s %6s %8s %6s\n", _("Name"), _("games"), _("mean"),
                  _("best"));
    text += line;
    for (const NameFigures& name : figures.names) {
        std::snprintf(line, sizeof line, "%-20s %6d %8.1f %6d\n", printable(name.name).c_str(),
                      name.games, name.mean, name.best);
        text += line;
    }
    text += _("\nPeople's totals:\n");
    for (int bin = 0; bin < historyBins; ++bin) {
        const int low = bin * historyBinWidth;
        if (bin == historyBins - 1)
            // TRANSLATORS: the lowest total of the last bar, then how many games reached it;
            // as wide as the English, so that the bars start in one column.
            text += formatText(_("  %3d and more %5d  "), low, figures.histogram[bin]);
        else
            // TRANSLATORS: a bar's lowest and highest total, then how many games fell in it;
            // as wide as the English, so that the bars start in one column.
            text += formatText(_("  %3d to %3d   %5d  "), low, low + historyBinWidth - 1,
                               figures.histogram[bin]);
        text += std::string(std::min(figures.histogram[bin], 60), '#') + "\n";
    }
    const int recent = int(figures.recentTotals.size());
    // TRANSLATORS: the English says "results" for every count.
    text +=
        formatText(P_("\nThe last %d results, oldest first: total (cost of the choices)\n",
                      "\nThe last %d results, oldest first: total (cost of the choices)\n", recent),
                   recent);
    for (std::size_t index = 0; index < figures.recentTotals.size(); ++index) {
        std::snprintf(line, sizeof line, "%s%4d (%5.1f)", index % 6 == 0 ? "  " : "  ",
                      figures.recentTotals[index], figures.recentCosts[index]);
        text += line;
        if (index % 6 == 5 || index + 1 == figures.recentTotals.size()) text += "\n";
    }
    return text;
}
