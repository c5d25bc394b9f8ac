// The optimal strategy: the textbook game's published figure, moves known by hand, and the
// five-of-a-kind bonus's fixed point against its closed form.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "files/files.h"
#include "rules/moves.h"
#include "state/state.h"
#include "strategy/strategy.h"
#include "support/support.h"

namespace {

constexpr unsigned allWritten = (1u << categoryCount) - 1;

unsigned onlyFree(int row) {
    return allWritten & ~(1u << categoryOfRow(row));
}

// Shared with the seat tests through the build directory's cache; the textbook test below
// always solves afresh.
const StrategyTable& gameTable() {
    static const StrategyTable table =
        cachedStrategy(QUINTROLL_BUILD_DIR "/strategy-test.cache", gameRules);
    return table;
}

// A table that knows only one position: enough for a card with one free row, whose
// successors are full cards.
StrategyTable oneFreeRowTable(const CardPosition& position) {
    StrategyTable table{gameRules, std::vector<double>(positionCount(), 0)};
    table.values[positionIndex(position)] = solvePosition(table, position);
    return table;
}

TEST(StrategyTest, TextbookGameReproducesThePublishedFigure) {
    const StrategyTable table = solveStrategy(textbookRules);
    EXPECT_NEAR(table.valueOf({}), 245.87, 0.005);
}

// The table as first solved, kept in tests/data (written by quintroll_bench
// --reference-table): a digest of every value to the nearest 1e-9, and in full the values too
// near a rounding boundary for the digest. A faster solve must still give this table.
struct ReferenceTable {
    size_t positions = 0;
    std::uint64_t digest = 0;
    double margin = 0;
    std::map<size_t, double> listed;
};

ReferenceTable readReferenceTable() {
    std::ifstream in(QUINTROLL_SOURCE_DIR "/tests/data/strategy-reference.txt");
    ReferenceTable reference;
    std::string line, word;
    size_t count = 0;
    while (std::getline(in, line) && line.rfind('#', 0) == 0) {
    }
    std::istringstream header(line);
    header >> word >> reference.positions >> word >> std::hex >> reference.digest >> std::dec >>
        word >> count >> word >> reference.margin;
    size_t index;
    double value;
    while (in >> index >> value)
        reference.listed[index] = value;
    EXPECT_EQ(reference.listed.size(), count);
    return reference;
}

std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word) {
    for (int byte = 0; byte < 8; ++byte)
        hash = (hash ^ (word >> (8 * byte) & 0xff)) * 1099511628211ull;
    return hash;
}

// The solve's arithmetic in the widest vectors this processor has and in the baseline target's
// gives the same table to the last bit, and it is the reference table.
TEST(StrategyTest, TheTableIsTheOneFirstSolvedToABillionth) {
    const ReferenceTable reference = readReferenceTable();
    ASSERT_GT(reference.positions, 0u);
    const StrategyTable table = solveStrategy(gameRules);
    const StrategyTable portable = solveStrategy(gameRules, 0, nullptr, SolveLanes::Portable);
    ASSERT_EQ(table.values.size(), reference.positions);
    ASSERT_EQ(portable.values.size(), reference.positions);
    EXPECT_EQ(std::memcmp(table.values.data(), portable.values.data(),
                          table.values.size() * sizeof(double)),
              0);
    std::uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < table.values.size(); ++i) {
        const double value = table.values[i];
        const auto listed = reference.listed.find(i);
        if (std::isnan(value)) {
            hash = mixWord(hash, 1ull << 63);
        } else if (listed != reference.listed.end()) {
            EXPECT_NEAR(value, listed->second, 1e-9) << "position " << i;
            hash = mixWord(hash, (1ull << 63) + 1);
        } else {
            // Off the list, the first value lay at least the margin from a boundary.
            hash = mixWord(hash, std::uint64_t(std::llround(value * 1e9)));
        }
    }
    EXPECT_EQ(hash, reference.digest) << "some value moved by 1e-9 or more";
}

TEST(StrategyTest, RuleSwitchesChangeOnlyTheirRows) {
    const int five[5] = {3, 3, 3, 3, 3};
    const int house[5] = {1, 1, 4, 4, 4};
    const int fiveOfAKind = categoryOfRow(FiveOfAKind), fullHouse = categoryOfRow(FullHouse);
    EXPECT_EQ(strategyScore(gameRules, fiveOfAKind, five), 100);
    EXPECT_EQ(strategyScore(textbookRules, fiveOfAKind, five), 50);
    EXPECT_EQ(strategyScore(gameRules, fullHouse, five), 25);
    EXPECT_EQ(strategyScore(textbookRules, fullHouse, five), 0);
    EXPECT_EQ(strategyScore(textbookRules, fullHouse, house), 25);
    EXPECT_EQ(strategyScore(textbookRules, categoryOfRow(Fours), five), 20);
}

struct MoveCase {
    const char* what;
    unsigned written;
    int upperSum;
    bool fiveOfAKindScored;
    int faces[5];
    int rollsLeft;
    Choice choice;
    int row;           // for Write
    const char* hold;  // for Roll: "x" for each die kept, "." for each thrown again
};

const MoveCase moveCases[] = {
    {"before the first roll everything is thrown",
     0,
     0,
     false,
     {1, 1, 1, 1, 1},
     3,
     Choice::Roll,
     -1,
     "....."},
    {"five of a kind on a fresh card",
     0,
     0,
     false,
     {4, 4, 4, 4, 4},
     2,
     Choice::Write,
     FiveOfAKind,
     ""},
    {"large straight on the first roll",
     0,
     0,
     false,
     {2, 3, 4, 5, 6},
     2,
     Choice::Write,
     LargeStraight,
     ""},
    {"a further five of a kind takes the bonus",
     1u << categoryOfRow(FiveOfAKind),
     0,
     true,
     {6, 6, 6, 6, 6},
     1,
     Choice::TakeBonus,
     -1,
     ""},
    {"the last free row is written",
     onlyFree(Chance),
     0,
     false,
     {6, 6, 6, 6, 5},
     0,
     Choice::Write,
     Chance,
     ""},
    {"only sixes free keeps the sixes",
     onlyFree(Sixes),
     63,
     false,
     {6, 1, 6, 2, 3},
     2,
     Choice::Roll,
     -1,
     "x.x.."},
    {"only five of a kind free keeps the triple",
     onlyFree(FiveOfAKind),
     63,
     false,
     {4, 2, 4, 1, 4},
     2,
     Choice::Roll,
     -1,
     "x.x.x"},
    {"only the large straight free keeps one to four",
     onlyFree(LargeStraight),
     63,
     false,
     {1, 2, 3, 4, 4},
     1,
     Choice::Roll,
     -1,
     "xxxx."},
    {"a small straight in hand is written at once",
     onlyFree(SmallStraight),
     63,
     false,
     {1, 2, 3, 4, 6},
     2,
     Choice::Write,
     SmallStraight,
     ""},
    {"chance keeps what beats the average die",
     onlyFree(Chance),
     63,
     false,
     {6, 5, 1, 2, 4},
     1,
     Choice::Roll,
     -1,
     "xx..x"},
    {"only the full house free keeps two pairs",
     onlyFree(FullHouse),
     63,
     false,
     {2, 5, 2, 1, 5},
     2,
     Choice::Roll,
     -1,
     "xxx.x"},
};

TEST(StrategyTest, MovesKnownByHand) {
    for (const MoveCase& c : moveCases) {
        SCOPED_TRACE(c.what);
        const CardPosition position{c.written, c.upperSum, c.fiveOfAKindScored};
        StrategyTable small;
        const bool oneFree = std::popcount(c.written) == categoryCount - 1;
        if (oneFree) small = oneFreeRowTable(position);
        const StrategyTable& table = oneFree ? small : gameTable();
        int dice[5];
        for (int die = 0; die < 5; ++die)
            dice[die] = c.faces[die] - 1;
        const TurnDecision decision = decideTurn(table, position, dice, c.rollsLeft);
        ASSERT_EQ(int(decision.choice), int(c.choice));
        if (c.choice == Choice::Write) {
            EXPECT_EQ(rowOfCategory(decision.category), c.row);
        }
        if (c.choice != Choice::Roll) continue;
        std::string hold;
        for (bool kept : decision.hold)
            hold += kept ? 'x' : '.';
        EXPECT_EQ(hold, c.hold);
    }
}

// With one free row and the bonus open, the card's value V satisfies V = a + b V, where a is
// what the turn scores and b the chance that it ends with a bonus, both under the best play at
// V. Found a second way: plain repetition of the turn from 0, then V = a / (1 - b).
TEST(StrategyTest, BonusFixedPointMatchesItsClosedForm) {
    for (int row : {Chance, Ones, FullHouse}) {
        SCOPED_TRACE(row);
        const CardPosition open{onlyFree(row), 63, true};
        const StrategyTable table = oneFreeRowTable(open);
        double repeated = 0;
        for (int step = 0; step < 60; ++step)
            repeated = turnValue(table, open, repeated).value;
        const TurnValue turn = turnValue(table, open, repeated);
        const double scored = turn.value - turn.bonusProbability * repeated;
        const double closedForm = scored / (1 - turn.bonusProbability);
        EXPECT_NEAR(closedForm, table.valueOf(open), 1e-9);
        EXPECT_NEAR(turnValue(table, open, table.valueOf(open)).value, table.valueOf(open), 1e-9);

        const CardPosition closed{onlyFree(row), 63, false};
        EXPECT_GT(table.valueOf(open), oneFreeRowTable(closed).valueOf(closed));
        EXPECT_GT(turn.bonusProbability, 0);
    }
}

// The cache gives back exactly what was saved, and nothing for other rules or a damaged file.
TEST(StrategyTest, TheCacheKeepsATableWhole) {
    ScratchDir scratch;
    StrategyTable saved{gameRules, std::vector<double>(positionCount())};
    for (size_t i = 0; i < saved.values.size(); ++i)
        saved.values[i] = double(i % 1000) / 7;
    ASSERT_TRUE(saveStrategy("table", saved));
    StrategyTable read;
    ASSERT_TRUE(loadStrategy("table", gameRules, read));
    EXPECT_EQ(read.values, saved.values);
    // The values read stay the file's pages until written: a write, to the table or to a copy
    // of it, changes only that table, never the other or the file.
    StrategyTable copy = read;
    copy.values[5] = -1;
    EXPECT_EQ(read.values[5], saved.values[5]);
    read.values[6] = -1;
    EXPECT_EQ(copy.values[6], saved.values[6]);
    StrategyTable again;
    ASSERT_TRUE(loadStrategy("table", gameRules, again));
    EXPECT_EQ(again.values, saved.values);
    EXPECT_FALSE(loadStrategy("table", textbookRules, read));
    EXPECT_FALSE(loadStrategy("missing", gameRules, read));
    {
        std::fstream file("table", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(1000);
        file.put('\x55');
    }
    read = {};
    EXPECT_FALSE(loadStrategy("table", gameRules, read));
    EXPECT_TRUE(read.values.empty());
}

// A game that closes while its table is being solved gives the solve up and keeps no file.
TEST(StrategyTest, AStoppedSolveGivesUpAndSavesNothing) {
    ScratchDir scratch;
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(solveStrategy(gameRules, 2, &stop).values.empty());
    EXPECT_TRUE(cachedStrategy("table", gameRules, &stop).values.empty());
    StrategyTable read;
    EXPECT_FALSE(loadStrategy("table", gameRules, read));
}

// A stop signal ends a solve as the game's closing does; the solve's threads follow the
// processors the process may run on, not the machine's.
TEST(StrategyTest, AStopSignalEndsTheSolveAndThreadsFollowTheAffinity) {
    EXPECT_EQ(inChild([] {
                  cpu_set_t one;
                  CPU_ZERO(&one);
                  sched_getaffinity(0, sizeof one, &one);
                  int first = 0;
                  while (!CPU_ISSET(first, &one))
                      ++first;
                  CPU_ZERO(&one);
                  CPU_SET(first, &one);
                  if (sched_setaffinity(0, sizeof one, &one) != 0) return 1;
                  if (availableProcessors() != 1) return 2;
                  installStopSignals();
                  raise(SIGTERM);
                  return solveStrategy(gameRules).values.empty() ? 0 : 3;
              }),
              0);
}

// A checksum only tells a cut file: a cache that holds values no game can have is damaged too,
// and is solved again rather than trusted (a computer once wrote a taken row for ever).
TEST(StrategyTest, ACacheHoldingValuesNoGameCanHaveIsDamaged) {
    ScratchDir scratch;
    ASSERT_TRUE(saveStrategy("table", gameTable()));
    StrategyTable read;
    ASSERT_TRUE(loadStrategy("table", gameRules, read)) << "the solver's own table";
    const double infinity = std::numeric_limits<double>::infinity();
    const CardPosition start{}, lastRowOpen{onlyFree(Chance), 20, false};
    for (const double bad : {std::nan(""), infinity, -infinity, -1e300, -1.0, 1e6}) {
        for (const CardPosition& position : {start, lastRowOpen}) {
            SCOPED_TRACE(testing::Message() << bad << " at " << position.written);
            StrategyTable damaged = gameTable();
            damaged.values[size_t(positionIndex(position))] = bad;
            ASSERT_TRUE(saveStrategy("table", damaged));
            read = {};
            EXPECT_FALSE(loadStrategy("table", gameRules, read));
        }
    }
}

// Whatever a table answers, a computer gets only moves the rules take, and its game ends.
TEST(StrategyTest, AComputerOnADamagedTablePlaysOnlyAllowedMovesToTheEnd) {
    const struct {
        const char* name;
        double (*value)(size_t slot);
    } tables[] = {
        {"NaN", [](size_t) { return std::nan(""); }},
        {"infinite", [](size_t) { return std::numeric_limits<double>::infinity(); }},
        {"huge negative", [](size_t) { return -1e300; }},
        {"alternating", [](size_t slot) { return slot % 2 ? 1e9 : -1e9; }},
        {"the solver's", [](size_t slot) { return gameTable().values[slot]; }},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        StrategyTable table{gameRules, std::vector<double>(size_t(positionCount()))};
        for (size_t slot = 0; slot < table.values.size(); ++slot)
            table.values[slot] = t.value(slot);
        GameState state;
        state.turn.playerCount = 2;
        GameUi shown;
        int sound = 0, effects = 0;
        const GameRecords game{state.turn, state.cards, shown, sound, effects};
        unsigned seed = 7;
        int moves = 0;
        for (; !state.turn.gameOver && moves < 2000; ++moves) {
            Move move = computerMove(table, state.turn, state.cards[state.turn.currentPlayer]);
            for (int die = 0; die < diceCount && move.kind == MoveKind::Roll; ++die) {
                seed = seed * 1103515245u + 12345u;
                move.faces[die] = state.turn.held[die] ? state.turn.dice[die] : int(seed >> 16) % 6;
            }
            ASSERT_NE(applyMove(game, move), MoveOutcome::Rejected)
                << "move " << moves << ": kind " << int(move.kind) << ", row " << move.row;
        }
        EXPECT_TRUE(state.turn.gameOver) << moves << " moves";
    }
}

// Another copy holding the cache's lock (stopped with Ctrl-Z while it solves, say) never holds
// this one up: the cache is read without the lock, and without a cache this copy solves for
// itself, keeping no file, or gives up at once when the game closes. In a child, whose alarm
// ends a hang.
TEST(StrategyTest, TheCacheIsReadOrSolvedWhateverItsLockDoes) {
    ScratchDir scratch;
    const StrategyTable& solved = gameTable();
    const int lock = open("table.lock", O_RDONLY | O_CREAT, 0644);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t child = fork();
    if (child == 0) {
        alarm(120);
        const std::atomic<bool> closing{true};
        if (!cachedStrategy("table", gameRules, &closing).values.empty()) _exit(1);
        if (!saveStrategy("table", solved)) _exit(2);
        if (cachedStrategy("table", gameRules).valueOf({}) != solved.valueOf({})) _exit(3);
        unlink("table");
        if (std::abs(cachedStrategy("table", gameRules).valueOf({}) - solved.valueOf({})) > 1e-9)
            _exit(4);
        _exit(access("table", F_OK) == 0 ? 5 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(lock);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
