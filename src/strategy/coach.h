// The coach: what every decision of a game cost in expected final points against the best play,
// and what the dice gave, so that each card's final total is its expectation at the start plus
// its luck less its cost. Pure C++ over the game's records, no SDL.
#pragma once

#include <string>
#include <vector>

#include "rules/moves.h"
#include "strategy/strategy.h"

// One decision: a keep (a roll with 2 or 1 rolls left), a written row or a bonus taken.
struct CoachDecision {
    int seat = 0;
    int turn = 0;       // the seat's turn, from 1; a bonus's extra turn counts as one
    int rollsLeft = 0;  // when it was made: 2 or 1, or 0 after the last roll
    int dice[diceCount] = {};
    TurnDecision made;  // Roll with the dice kept, Write or TakeBonus, with its value to come
    TurnDecision best;  // the solver's choice for the same dice, with its value to come
    double cost = 0;    // what the choice gave up against the best, 0 when it was the best
};

// One card's account. expectation is always what the card holds plus its expected score to
// come; each roll adds to luck what it changed in it, each decision to cost what it lost.
struct SeatAccount {
    bool started = false;
    double startExpectation = 0;
    double expectation = 0;
    double luck = 0;
    double cost = 0;
    int decisions = 0;
    int turns = 0;
};

struct Coach {
    SeatAccount seats[maxPlayers];
    std::vector<CoachDecision> decisions;  // in the order they were made
    // The values of the turn being played, for the seat and card they were worked out for.
    TurnPlanPtr plan;
    int planSeat = -1;
    CardPosition planPosition;
    // The writer's account and the decisions as they stood before the last write or bonus,
    // while an undo can still take it back: until the next roll.
    bool undoable = false;
    int writeSeat = 0;
    SeatAccount beforeWrite;
    std::size_t decisionsBeforeWrite = 0;
};

// Notes a move before it is applied to the game as given; moves the game would refuse and
// moves that decide nothing (holds, the sound, the name) change nothing. An Undo, given only
// once the game has applied it, takes the last write's decision back with it.
void coachMove(Coach& coach, const StrategyTable& table, const GameState& game, const Move& move);

// The seat's decisions that cost most, costliest first (of equal costs the earlier), at most
// count of them and none that cost nothing.
std::vector<CoachDecision> costliestDecisions(const Coach& coach, int seat, int count = 3);

// A row's name as the card's player reads it: "Twos", "Full house"; in English, marked for the
// catalogue, so a screen shows it translated.
const char* categoryName(int category);

// What a keep aims at: the category the best play most likely writes at the end of the turn
// (a bonus taken counts for Five of a kind) when the dice marked in hold are kept and the rest
// thrown with rollsLeft (2 or 1) rolls left. Of categories equally likely, the first.
int keepAim(const TurnPlan& plan, const int (&dice)[diceCount], const bool (&hold)[diceCount],
            int rollsLeft);

// What a choice does, in a few words: "keep 6 6 6", "roll all five", "write 25 in Full house",
// "take the bonus". Kept faces are listed from the lowest.
std::string choiceText(const TurnDecision& choice, const int (&dice)[diceCount],
                       const StrategyRules& rules = gameRules);
// The same in the player's language, for the reports a person reads.
std::string shownChoiceText(const TurnDecision& choice, const int (&dice)[diceCount],
                            const StrategyRules& rules = gameRules);
// The faces held, from the lowest: "2 2 2"; empty when none is held.
std::string keptFaces(const bool (&hold)[diceCount], const int (&dice)[diceCount]);

// --- A replay analysed --------------------------------------------------------

struct ReplayFile;

// One game of a replay, coached seat by seat.
struct AnalysedGame {
    int playerCount = 1;
    bool computerSeat[maxPlayers] = {};
    Level computerLevel[maxPlayers] = {};
    bool finished = false;  // false for a game left before its end
    int totals[maxPlayers] = {};
    Coach coach;
};

struct ReplayAnalysis {
    std::vector<AnalysedGame> games;
};

// Plays the replay's moves through the rules from a fresh run, as the game plays them, and
// coaches every game in it. False, with error naming path and the line, for a roll, a write
// or a bonus the rules refuse: the replay does not match this game.
bool analyseReplay(const ReplayFile& replay, const StrategyTable& table, const std::string& path,
                   ReplayAnalysis& analysis, std::string& error);
// Every decision of every person, with its cost and the best choice, then each seat's
// summary; and the same as JSON, for programs.
std::string analysisText(const ReplayAnalysis& analysis);
std::string analysisJson(const ReplayAnalysis& analysis);
