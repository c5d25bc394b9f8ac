// The optimal strategy for one score card: the expected score still to come from every state of
// a card, solved exactly, and the best move for the dice on the table. Pure C++, no SDL.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "state/state.h"

// The rules that set this game apart from the textbook dice game, as switches, so that one
// solver plays both and the textbook figure can check it.
struct StrategyRules {
    int fiveOfAKindScore = 100;
    bool fiveOfAKindBonus = true;  // a further five of a kind earns 100 and ends the turn
    bool fullHouseTakesFiveOfAKind = true;
};

inline constexpr StrategyRules gameRules{};
inline constexpr StrategyRules textbookRules{50, false, false};

inline constexpr int categoryCount = 13;
inline constexpr int upperCap = 63;

// A card between two turns: the written rows (bit c for category c, see rowOfCategory), the
// upper sum capped at 63, and whether the five-of-a-kind row holds 100 or more.
struct CardPosition {
    unsigned written = 0;
    int upperSum = 0;
    bool fiveOfAKindScored = false;
};

// The card row (a ScoreRow) that category c writes: the six upper rows, then the seven lower.
int rowOfCategory(int category);
// The category of a claimable row, or -1.
int categoryOfRow(int row);

// A table's values: in memory of their own, or mapped from the cache file they were read
// from, whose pages the system brings in as they are read and shares with other copies of the
// game. A write to a mapped value stays in this table; a copy is always in memory of its own.
class TableValues {
  public:
    TableValues() = default;
    TableValues(std::vector<double> values);
    TableValues(const TableValues& other);
    TableValues(TableValues&& other) noexcept;
    TableValues& operator=(TableValues other) noexcept;
    ~TableValues();

    // The `count` values `offset` bytes into `mapping`, a private mapping of `bytes` bytes that
    // the values now own.
    static TableValues mapped(void* mapping, size_t bytes, size_t offset, size_t count);
    // Lets the pages of a mapping read so far go from this process's memory; they are read
    // again as they are needed. Nothing written to the values may be lost by it: only for a
    // table just read.
    void release();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const double* data() const { return data_; }
    double* data() { return data_; }
    const double* begin() const { return data_; }
    const double* end() const { return data_ + count_; }
    const double& operator[](size_t i) const { return data_[i]; }
    double& operator[](size_t i) { return data_[i]; }
    bool operator==(const TableValues& other) const;

  private:
    std::vector<double> owned_;
    void* mapping_ = nullptr;
    size_t mappingBytes_ = 0;
    double* data_ = nullptr;
    size_t count_ = 0;
};

// The expected score still to come from every reachable card position under optimal play.
struct StrategyTable {
    StrategyRules rules;
    TableValues values;  // by positionIndex; NaN for a position no game reaches

    double valueOf(const CardPosition& position) const;
};

// How the solve does its arithmetic: in the widest vectors this processor has, or in those of
// the baseline target everywhere. Both give the same table to the last bit; the tests and the
// benchmark compare them.
enum class SolveLanes { Fastest, Portable };

// Solves every position, the positions with the same number of written rows on `threads`
// threads at a time (0: one per processor this process may run on). Once *stop is set, or a
// stop signal came, the solve gives up and returns a table with no values.
StrategyTable solveStrategy(const StrategyRules& rules, int threads = 0,
                            const std::atomic<bool>* stop = nullptr,
                            SolveLanes lanes = SolveLanes::Fastest);

// The processors this process may run on (its CPU affinity), at least one.
int availableProcessors();

// One position's value from the values of the positions after it in `table`.
double solvePosition(const StrategyTable& table, const CardPosition& position);

// A table kept on disk with a format version, the rules it was solved for and a checksum.
// loadStrategy is false, leaving the table as it was, for a file that is missing, of another
// version or rules, or damaged: a value the game can ask for that is not a number between 0
// and the highest expected score counts as damage, whatever the checksum. saveStrategy
// writes the file whole (an AtomicFile); false, with errno, when it could not.
bool loadStrategy(const std::string& path, const StrategyRules& rules, StrategyTable& table);
bool saveStrategy(const std::string& path, const StrategyTable& table);
// The table read from path, or solved and saved there. The solving copy holds path.lock; a
// copy that finds it held solves for itself and keeps no file, and never waits for the lock.
// An empty path solves without any file. A solve given up through *stop saves nothing and
// returns no values.
StrategyTable cachedStrategy(const std::string& path, const StrategyRules& rules,
                             const std::atomic<bool>* stop = nullptr);

// Number of slots in a table, and the slot of a position (-1 when no game reaches it).
int positionCount();
int positionIndex(const CardPosition& position);

// One turn from a position, with the dice's rolls left: 2 or 1 after a roll, 0 after the last.
enum class Choice { Roll, Write, TakeBonus };
struct TurnDecision {
    Choice choice = Choice::Roll;
    bool hold[5] = {};    // for Roll: the dice to keep
    int category = -1;    // for Write
    double expected = 0;  // expected score still to come, this turn included
};

// One turn's values from a position, worked out once for all the decisions of that turn.
struct TurnPlan;
struct TurnPlanDeleter {
    void operator()(TurnPlan* plan) const;
};
using TurnPlanPtr = std::unique_ptr<TurnPlan, TurnPlanDeleter>;
TurnPlanPtr planTurn(const StrategyTable& table, const CardPosition& position);

// The best move for `dice` (faces minus one) with `rollsLeft` rolls left; before the first
// roll (rollsLeft 3) it is a roll with nothing held.
TurnDecision decideTurn(const TurnPlan& plan, const int dice[5], int rollsLeft);
TurnDecision decideTurn(const StrategyTable& table, const CardPosition& position, const int dice[5],
                        int rollsLeft);

// What each choice open at a throw is worth: the expected score still to come, this turn
// included, as decideTurn counts it. keepValue keeps the dice marked in hold and throws the
// rest with rollsLeft (2 or 1) rolls left; writeValue writes category now (minus infinity for
// a written one); bonusTakenValue takes a further five of a kind's bonus; bestValue is the
// best of them all for dice with rollsLeft rolls left.
double keepValue(const TurnPlan& plan, const int dice[5], const bool hold[5], int rollsLeft);
double writeValue(const TurnPlan& plan, const int dice[5], int category);
// The same from the table alone, without the rest of the turn's values.
double writeValue(const StrategyTable& table, const CardPosition& position, const int dice[5],
                  int category);
double bonusTakenValue(const TurnPlan& plan);
double bestValue(const TurnPlan& plan, const int dice[5], int rollsLeft);

// Every choice open at a throw, each with its value in expected: with rolls left each
// different set of dice to keep (all five kept is left out: writing stands for it), then each
// free row, then the bonus where it is open.
inline constexpr int maxTurnOptions = 32 + categoryCount + 1;
struct TurnOptions {
    TurnDecision option[maxTurnOptions];
    int count = 0;
};
void listTurnOptions(const TurnPlan& plan, const int dice[5], int rollsLeft, TurnOptions& out);

// One turn's value from `position` when a five-of-a-kind bonus is worth 100 plus
// `bonusContinuation`, and the probability that the best play ends it with a bonus. At the
// position's own value the turn is worth that value again: the bonus's fixed point.
struct TurnValue {
    double value = 0;
    double bonusProbability = 0;
};
TurnValue turnValue(const StrategyTable& table, const CardPosition& position,
                    double bonusContinuation);

// The 252 throws of five dice, in the solver's order, as faces minus one.
inline constexpr int throwCount = 252;
void throwDice(int index, int dice[5]);
// The best one turn can do when each throw it may end on is worth lastThrow[throw]: the same
// three rolls and holds, for any goal, such as beating a total.
double bestTurn(const double (&lastThrow)[throwCount]);

// What a category scores for dice (faces minus one) under `rules`.
int strategyScore(const StrategyRules& rules, int category, const int dice[5]);

// --- Computer levels ---------------------------------------------------------

// "Beginner", "Casual", "Strong", "Perfect".
const char* levelName(Level level);

// A level's choice at a throw. Perfect takes decideTurn's; a weaker level looks at every
// choice's exact value moved by a random amount of the level's size and takes the best of
// them, so its slips are the near misses a person makes, and a choice far below the best is
// never taken.
TurnDecision levelDecision(const TurnPlan& plan, const int dice[5], int rollsLeft, Level level,
                           std::mt19937_64& noise);

// --- The strategy at the table ------------------------------------------------

struct Move;

// A card of the game as the strategy sees it.
CardPosition positionOfCard(const PlayerCard& card);
// What a card holds for certain: its written rows, and the upper bonus once the upper rows
// reach 63, even before the last of them is written.
int bankedScore(const PlayerCard& card);

// The best move for the current player's card, one step at a time as a player makes it: the
// roll before the first throw, then each hold that must change, one die a move, then a roll;
// or the row to write, or the bonus.
// A move the rules would refuse (from a damaged table, say) is never given: the best allowed
// write, the bonus or a roll comes instead, so a computer's turn always goes on.
// Kept: the best for this card's expected score, whoever else is at the table.
Move computerMove(const StrategyTable& table, const TurnState& turn, const PlayerCard& card);
// The next step towards a decision taken for the dice on the table: the row, the bonus, a
// hold that must change, or once the holds are right the roll.
Move moveToward(const TurnDecision& decision, const TurnState& turn);
// A game played to its end from state, through the game's own moves, every seat at its level
// (turn.computerLevel), with dice drawn from rng; watch, when given, sees each move and the game
// before it. False, with state as it was, should the game refuse a move.
using MoveWatch = std::function<void(const GameState& game, const Move& move)>;
bool playByLevels(const StrategyTable& table, GameState& state, std::mt19937_64& rng,
                  const MoveWatch& watch = {});
// One card played alone from a fresh game at a level: the final total, or -1.
int playAlone(const StrategyTable& table, Level level, std::mt19937_64& rng,
              const MoveWatch& watch = {});
// The best play from the table as it lies: the decision and the card's expected final score.
struct Hint {
    TurnDecision decision;
    double expectedFinal = 0;
};
Hint hintFor(const StrategyTable& table, const TurnState& turn, const PlayerCard& card);

// The game's own table, read from strategyCachePath or solved there, once, on a thread of its
// own; null until it is ready. An empty path keeps the table in memory only.
inline constexpr const char* strategyCacheName = "strategy.cache";
extern std::string strategyCachePath;
void startGameStrategy();
const StrategyTable* gameStrategy();
// Lets the pages of the game's table that decisions have read go from the process's memory;
// the next decisions read theirs again from the cache file. The game never writes to it.
void releaseGameStrategyPages();
// Whether startGameStrategy has run in this program: the table is ready or on its way.
bool gameStrategyStarted();
// Waits for the solve that startGameStrategy began, if any.
void waitForGameStrategy();
// Gives up a solve still running and waits for its thread: the game is closing.
void stopGameStrategy();
