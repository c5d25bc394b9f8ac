// High-score table (to be written).
#include "scores/highscores.h"

HighScoreTable highScores;

void loadHighScores(HighScoreTable&, const char*) {}
bool qualifiesForHighScores(int, const HighScoreTable&) { return false; }
void storeHighScore(int, const char*, HighScoreTable&, const char*) {}
void swapEntries(HighScoreTable&, int, int) {}
void saveHighScores(const HighScoreTable&, const char*) {}
