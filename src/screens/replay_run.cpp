// Recording the run's moves into a replay file and playing a replay back through the screens.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"

MoveLog moveLog;

namespace {

std::string scratchTable;  // the replay's copy of the table, removed at exit

void removeScratchTable() {
    if (scratchTable.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(scratchTable).parent_path(), ignored);
}

void setUpReplayTable() {
    char directory[] = "/tmp/quintroll-replay-XXXXXX";
    if (!mkdtemp(directory)) {
        std::perror("/tmp: cannot make a scratch table for the replay");
        throw ExitGame{1};
    }
    scratchTable = std::string(directory) + "/" + highScoreFile;
    std::atexit(removeScratchTable);
    HighScoreTable table;
    for (std::size_t place = 0; place < moveLog.replay.table.size(); ++place)
        table.places[place] = moveLog.replay.table[place];
    saveHighScores(table, scratchTable.c_str());
}

void refuse(const RecordedMove& recorded) {
    std::fprintf(stderr, "%s:%d: '%s' cannot be played at frame %ld; the replay does not match\n",
                 moveLog.replayPath.c_str(), recorded.line, moveText(recorded.move).c_str(),
                 moveLog.frame);
    throw ExitGame{1};
}

}  // namespace

void resetMoveLog() {
    moveLog.recording.close();
    moveLog = MoveLog{};
    removeScratchTable();
    scratchTable.clear();
}

void beginFrame() {
    ++moveLog.frame;
}

void recordMove(const Move& move) {
    moveLog.recording.write(moveLog.frame, move);
}

const char* runTableFile() {
    return scratchTable.empty() ? highScoreFile : scratchTable.c_str();
}

void prepareReplayTable() {
    if (moveLog.replaying && scratchTable.empty()) setUpReplayTable();
}

void openRecording() {
    if (moveLog.recordPath.empty() || moveLog.recording.file) return;
    std::string error;
    if (!moveLog.recording.open(moveLog.recordPath.c_str(), highScores, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        throw ExitGame{1};
    }
}

bool playReplayedFrame(MoveOutcome (*play)(Pass& pass, const Move& move), Pass& pass) {
    if (!moveLog.replaying) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (pass.screen->keepSizeAfter(event)) continue;
        if (event.type == SDL_QUIT) play(pass, {.kind = MoveKind::Close});
    }
    const std::vector<RecordedMove>& moves = moveLog.replay.moves;
    while (moveLog.next < moves.size() && moves[moveLog.next].frame <= moveLog.frame) {
        const RecordedMove& recorded = moves[moveLog.next++];
        if (recorded.frame < moveLog.frame || play(pass, recorded.move) == MoveOutcome::Rejected)
            refuse(recorded);
    }
    if (moveLog.next >= moves.size()) moveLog.replaying = false;
    return true;
}
