// Reports in the terminal instead of a game: a replay's analysis (--analyse) and the figures
// of the games kept in the history (--stats).
#pragma once

#include <string>

// Prints the analysis of the replay at path, as a table or as JSON; the exit status: 0, or
// 1 with one line on stderr for a replay that cannot be read or does not match the game.
int runAnalysis(const std::string& path, bool json);
// Prints the history's figures: games played, each person's mean and best, the totals'
// histogram and the last results with their cost; 1 with one line for a history that cannot
// be read.
int runStats();
// $XDG_DATA_HOME/quintroll/history.sqlite, or ~/.local/share/quintroll/history.sqlite; empty
// without a home.
std::string historyPath();
