// The ten best results and their file, highscore.dat.
#pragma once

#include "state/state.h"

inline constexpr int highScorePlaces = 10;
inline constexpr const char* highScoreFile = "highscore.dat";

struct HighScoreEntry {
    char name[maxNameLength + 1] = {};
    int score = 0;
};

struct HighScoreTable {
    HighScoreEntry places[highScorePlaces];  // place 0 is the best
};

extern HighScoreTable highScores;

// Reads the file over the table; entries the file has no data for keep theirs.
void loadHighScores(HighScoreTable& table = highScores, const char* path = highScoreFile);
bool qualifiesForHighScores(int total, const HighScoreTable& table = highScores);
// Replaces the last place, sorts and saves. A name that is empty, too long or
// holds whitespace would break the file and is refused (nothing changes).
void storeHighScore(int total, const char* name, HighScoreTable& table = highScores,
                    const char* path = highScoreFile);
void swapEntries(HighScoreTable& table, int a, int b);
// Writes the table so that the file on disk is always a whole table, old or new.
void saveHighScores(const HighScoreTable& table = highScores, const char* path = highScoreFile);
