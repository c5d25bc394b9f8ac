// Recording and replaying on the screens: the run's moves on their way to a replay file or
// from one, and the scratch table a replay plays in.
#pragma once

#include <cstddef>
#include <string>

#include "replay/replay.h"
#include "rules/moves.h"

struct Pass;

// The run's moves on their way to a replay file or from one. The frame
// number counts title iterations and game frames alike from the start of the
// run; a move is recorded with, and replayed in, the frame that applied it.
struct MoveLog {
    long frame = 0;
    std::string recordPath;         // empty: no recording
    bool replaceRecording = false;  // --replace-record: an existing file at recordPath goes
    bool recordingBegun = false;    // once opened; a recording that stopped stays stopped
    ReplayWriter recording;
    std::string replayPath;  // empty: no replay
    ReplayFile replay;
    std::size_t next = 0;  // the next replayed move
    bool replaying = false;
    bool fast = false;  // frames as fast as they go, unpaced
    // The game being played as a replay of its own, kept in memory by the same recordMove
    // that writes the recording: the header, the table and the title's choices from the
    // defaults, then its moves with their frames counted from its start. Empty before a start.
    std::string game;
    long gameStart = 0;  // the frame the game's start was applied in
};
extern MoveLog moveLog;

// Starts the frame: counts it. Called first by every title iteration and game frame.
void beginFrame();
// Writes a move that took effect into the recording, if one is running, and into the game's
// own replay in memory.
void recordMove(const Move& move);
// While a replay runs, the window's close is the only input taken; the
// replay's moves of this frame are played instead, up to one that leaves for
// the title. A move the game refuses ends the program with a line naming the
// replay's line.
enum class ReplayedFrame : int {
    NoReplay,  // the replay has ended: the player's input counts again
    Played,
    LeftForTitle,
};
ReplayedFrame playReplayedFrame(MoveOutcome (*play)(Pass& pass, const Move& move), Pass& pass);
// The table file of the run: highScoreFile, or while a replay runs a scratch
// copy that starts as the replay's table, so a replay never touches the
// player's own table.
const char* runTableFile();
// Once a replay's moves have run out, the line the game's message line shows
// for the rest of the run: its scores stay in the scratch table. Else "".
const char* replayRunNotice();
// Removes the scratch directories of replays whose runs were killed: only
// our user's, holding nothing but a scratch table, whose run lock is free.
void removeStaleReplayScratch();
// Ends any recording and replay and removes the replay's scratch table.
void resetMoveLog();
// Before the first start-up reads the table: a replay's scratch table.
void prepareReplayTable();
// Once the first start-up has read the table: opens the recording, whose
// header carries that table. Throws ExitGame{1} after one line on stderr
// when the recording cannot be written, when its file exists (unless
// replaceRecording), or when it names the high-score table or the replay.
void openRecording();
