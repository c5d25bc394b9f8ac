// Replay files: the moves of a run with their frame numbers, one a line, as readable text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "rules/moves.h"
#include "scores/highscores.h"

// The first line of every replay this version writes and reads; a replay
// whose first line differs was written by an incompatible version.
inline constexpr const char* replayHeader = "quintroll-replay 1";

struct RecordedMove {
    long frame = 0;
    Move move;
    int line = 0;  // where it stands in the file, for messages
};

struct ReplayFile {
    // The high-score table the run started from, best first.
    std::vector<HighScoreEntry> table;
    std::vector<RecordedMove> moves;  // in frame order
};

// "roll 3 5 1 6 2", "write FullHouse", "type W": the move as a replay line has it.
std::string moveText(const Move& move);
// Reads a move from its text; false for text that is no move.
bool parseMove(const std::string& text, Move& move);

// Reads a whole replay. On a problem returns false with error set to one
// line naming the file and the line: "game.replay:7: unknown move 'jump'".
bool readReplay(const char* path, ReplayFile& replay, std::string& error);

// A replay being written. Every line is flushed at once, so a run that
// crashes leaves its moves up to the crash.
struct ReplayWriter {
    std::FILE* file = nullptr;

    // Creates path and writes the header and the table; false with error set
    // when the file cannot be written.
    bool open(const char* path, const HighScoreTable& table, std::string& error);
    void write(long frame, const Move& move);
    void close();
};
