// Replay files: the moves of a run with their frame numbers, one a line, as readable text.
#pragma once

#include <cstddef>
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
    // The file it was read from, so that a recording never writes over it.
    bool fromFile = false;
    unsigned long long device = 0, inode = 0;
};

// "roll 3 5 1 6 2", "write FullHouse", "type W": the move as a replay line has it.
std::string moveText(const Move& move);
// Reads a move from its text; false for text that is no move.
bool parseMove(const std::string& text, Move& move);
// A replay's first lines: the header and the table the run started from.
std::string replayHeaderText(const HighScoreTable& table);
// A move's line with its frame: "41 roll 6 6 3 6 1\n".
std::string replayLine(long frame, const Move& move);

// Replays are small: a game is a few hundred short lines. A longer line or
// a larger file is junk, refused before it is read.
inline constexpr std::size_t maxReplayLine = 1024;

// Reads a whole replay through the game's file opener (a regular file of at
// most sizeLimit(FileKind::Replay) bytes, never waiting on a FIFO). On a
// problem returns false with error set to one line naming the file and the
// line, quoting at most a short escaped excerpt:
// "game.replay:7: unknown move 'jump'".
bool readReplay(const char* path, ReplayFile& replay, std::string& error);

// A replay being written. Each line is written whole as the move is made, so
// a run that crashes leaves its moves up to the crash. A write that fails
// (a full disk, the file size limit) ends the recording with the file
// holding whole lines only.
struct ReplayWriter {
    int descriptor = -1;  // open while recording
    std::string path;
    long long kept = 0;  // bytes of whole lines in the file

    // Creates path, never through a symbolic link, and writes the header
    // and the table. An existing path is refused unless replace is set; it
    // is then replaced at once by a new file renamed over it. False with
    // error set to one line when the file cannot be written.
    bool open(const char* path, bool replace, const HighScoreTable& table, std::string& error);
    // False, with error set and the recording ended, when the line could not
    // be written.
    bool write(long frame, const Move& move, std::string& error);
    void close();
    bool recording() const { return descriptor >= 0; }

  private:
    int writeLine(const std::string& line);
};
