// The ten best results and their file, highscore.dat.
#pragma once

#include <string>
#include <vector>

#include "files/files.h"
#include "i18n/i18n.h"
#include "state/state.h"

inline constexpr int highScorePlaces = 10;
inline constexpr const char* highScoreFile = "highscore.dat";
// Another copy holds the table's lock only while it writes ten lines; one that
// holds it longer is stuck. A stored entry waits for it this long (3000), once:
// the retries at the title and at the end only try.
extern int highScoreLockMilliseconds;

struct HighScoreEntry {
    char name[maxNameLength + 1] = {};
    int score = 0;
};

struct HighScoreTable {
    HighScoreEntry places[highScorePlaces];  // place 0 is the best
    // Entries stored in this run that are not in the file yet, oldest first:
    // a save that failed keeps them here, the table shows them, and every
    // later save, return to the title and the exit tries them again.
    std::vector<HighScoreEntry> unsaved;
    // A line for the screens while a save has failed ("High score not saved");
    // empty once everything is saved.
    std::string saveProblem;
    // Set when this run's table lies where nothing is kept (the player's own
    // directory could not be used): the line the screens show for it.
    std::string notKeptNotice;
};

// What the player is told when the run's scores cannot be kept: on stderr
// after the reason, and on screen.
inline constexpr const char* scoresNotKeptLine = N_("scores will not be kept");
inline constexpr const char* scoresNotKeptNotice = N_("Scores will not be kept");

extern HighScoreTable highScores;

// Gives the table that the file holds, places it has no entry for left empty,
// with the unsaved entries in it; tries to save those first. A missing file is
// an empty table. A file that cannot be read leaves the places as they are.
void loadHighScores(HighScoreTable& table = highScores, const char* path = highScoreFile);
bool qualifiesForHighScores(int total, const HighScoreTable& table = highScores);
// Puts the entry into the table and saves it into the table on disk as it is
// now, so another copy of the game saving at the same time loses nothing. A
// name that is empty, too long or holds whitespace would break the file and
// is refused (nothing changes). A failed save keeps the entry unsaved. The
// wait's keepWaiting lets the screens keep the window alive and end the wait
// when it is closed.
void storeHighScore(int total, const char* name, HighScoreTable& table = highScores,
                    const char* path = highScoreFile,
                    const LockWait& wait = {highScoreLockMilliseconds, nullptr});
// Writes the ten places as the whole table; the file on disk is always a
// whole table, old or new. Returns whether it was saved.
bool saveHighScores(const HighScoreTable& table = highScores, const char* path = highScoreFile,
                    const LockWait& wait = {highScoreLockMilliseconds, nullptr});
// Saves the unsaved entries into the table on disk; true when none is left.
// By default one try, as a retry of a save that has had its wait.
bool saveUnsavedHighScores(HighScoreTable& table = highScores, const char* path = highScoreFile,
                           const LockWait& wait = {});
// The last try, when the game ends: what still cannot be saved is listed on stderr.
void saveHighScoresAtExit(HighScoreTable& table = highScores, const char* path = highScoreFile);
