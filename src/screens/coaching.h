// The coach of the game on the screen: every move the game applies, coached as it is played.
#pragma once

#include <string>
#include <vector>

#include "i18n/i18n.h"
#include "rules/moves.h"
#include "state/state.h"
#include "strategy/coach.h"

// Follows a move the game screen has just applied (any kind; those that decide nothing are
// passed over), given the game as it stood before it. While the table is still being read or
// solved the moves wait for it; a session that never starts the table is not coached.
void coachSessionMove(const GameState& before, const Move& move);
// Forgets the last game's coaching: a new game begins.
void resetSessionCoach();
// The coach of the game being played or just finished, every move applied so far coached,
// for every seat (a computer's too): seats[seat] holds startExpectation, luck and cost, and
// final total = startExpectation + luck - cost once the game is over. Null while moves still
// wait for the table (unless waitForTable, which waits for it) or when there is no table.
const Coach* sessionCoach(bool waitForTable = false);

// --- The hint that explains itself (HintExplains) ----------------------------

struct BitmapFont;
struct Hint;
struct TurnDecision;

// After every applied move: a hint the player follows (the holds moved only towards its keep,
// or for a write only the holds changed) stays shown for the game as it now stands; any other
// change ends it. Without HintExplains a hint stands only while the game stays the same.
void settleHint();
// Whether the hint's marks still show: its keep's holds are not all made yet, or it writes.
bool hintMarksShow(const TurnDecision& decision, const TurnState& turn);
// The hint's aim and next step in the font's language: "Keep 6 6 6 for Sixes, then roll",
// "Write 25 in Full house", before the first roll "Roll: expected final score 245.3".
std::string hintSentence(const BitmapFont* font, const Hint& hint);
// A sentence as the HintScore plate shows it: on one line, or when breakLines and it is wider
// than the plate, on as many as it needs; and where line of lines stands, centred.
std::vector<std::string> plateLines(const BitmapFont* font, const char* text, bool breakLines);
struct TextPlace;
TextPlace plateLinePlace(const BitmapFont* font, const std::string& line, int index, int count);
inline constexpr const char* hintKeepFormat = N_("Keep %s for %s, then roll");
inline constexpr const char* hintRollAllFormat = N_("Roll all five for %s");
inline constexpr const char* hintWriteFormat = N_("Write %d in %s");
inline constexpr const char* hintBonusFormat = N_("Take the bonus in %s");
inline constexpr const char* hintFirstRollFormat = N_("Roll: expected final score %.1f");

// --- The coach's summary of a finished game ----------------------------------

// A page's title and its paragraphs, as the help screen lays them out.
struct PageSection {
    std::string title;
    std::vector<std::string> paragraphs;
};
// For each person of the game, in the font's language: the total as the expectation at the
// start plus luck less the choices' cost, and the three costliest decisions with the best.
std::vector<PageSection> summarySections(const BitmapFont* font);
// The message line's invitation once the game is over and the summary can be shown; "" else.
const char* summaryLine();
inline constexpr const char* summaryInvitation = N_("F2: what the coach says about your game");
inline constexpr const char* summaryTitleFormat = N_("The coach on P%d's game");
inline constexpr const char* summaryTotalFormat =
    N_("Total %d = %.1f expected at the start %+.1f luck - %.1f cost of the choices.");
inline constexpr const char* summaryCostliestLine = N_("The costliest decisions:");
inline constexpr const char* summaryDecisionFormat =
    N_("Turn %d, after roll %d (%s): %s cost %.1f points; best: %s.");
inline constexpr const char* summaryAllBestLine = N_("Every choice was the best one.");
inline constexpr const char* summaryNobodyLine = N_("Nobody but the computer played this game.");
inline constexpr const char* choiceKeepFormat = N_("keep %s");
inline constexpr const char* choiceRollAllLine = N_("roll all five");
inline constexpr const char* choiceWriteFormat = N_("write %d in %s");
inline constexpr const char* choiceBonusLine = N_("take the bonus");

// --- The coach's warning ------------------------------------------------------

// What a move asked for by a person (a click or a key) becomes: a write that costs more than
// the threshold, while the warning is on and the table is there, asks first (WarnWrite);
// the same write asked again while that warning stands is made.
Move warnedMove(const Move& move);
// Applies WarnWrite and ToggleCoach to the interface; Rejected when they cannot be made now.
MoveOutcome applyCoachMove(const Move& move);
// After every applied move: a warning stands only until the next move, the switch's notice too.
void settleCoachWarning(const Move& applied);
// What the message line says for the warning's switch, or for a standing warning on a skin
// with no HintScore plate to explain it; null otherwise. In English.
const char* coachLine();
// The standing warning in the font's language, and the row it advises (-1 for a keep).
struct CoachWarningText {
    std::string text;
    int bestRow = -1;
};
CoachWarningText coachWarningText(const BitmapFont* font);
// The threshold in expected final points above which a write is warned about.
double coachWarningThreshold();
inline constexpr double defaultCoachThreshold = 3;
inline constexpr const char* coachWarnWriteFormat =
    N_("This write costs %.1f points; best: %d in %s. Click again to write.");
inline constexpr const char* coachWarnKeepFormat =
    N_("This write costs %.1f points; best: keep %s and roll. Click again to write.");
inline constexpr const char* coachWarnRollAllFormat =
    N_("This write costs %.1f points; best: roll all five. Click again to write.");
inline constexpr const char* coachWarnedLine = N_("A costly write: click it again to write it");
inline constexpr const char* coachOnLine = N_("The coach warns before a costly write");
inline constexpr const char* coachOffLine = N_("The coach's warnings are off");
