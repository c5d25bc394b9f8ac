// Recording the run's moves into a replay file and playing a replay back through the screens.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "i18n/i18n.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/replay_run.h"

MoveLog moveLog;

namespace {

// A replay's scratch directory: quintroll-replay-XXXXXX in the temporary
// directory, holding the replay's copy of the table, the table's lock and save
// temporaries, and the run's lock file, which the run holds locked as long as
// it lives.
constexpr const char* scratchPrefix = "quintroll-replay-";
constexpr const char* runLockName = "run.lock";

std::string scratchTable;  // the replay's copy of the table, removed at exit

// Where temporary files go: TMPDIR when it is set, else /tmp.
std::string scratchParent() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir && *tmpdir ? tmpdir : "/tmp";
}
int scratchLock = -1;  // the run's lock file, held while the run lives

bool isScratchEntry(const std::string& name) {
    const std::string table = highScoreFile;
    return name == table || name.rfind(table + ".", 0) == 0 || name == runLockName;
}

// The names in directory, false when it holds anything a scratch
// directory never holds.
bool scratchEntries(const std::string& directory, std::vector<std::string>& names) {
    DIR* listing = opendir(directory.c_str());
    if (!listing) return false;
    bool ours = true;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        ours = ours && isScratchEntry(name);
        names.push_back(name);
    }
    closedir(listing);
    return ours;
}

void removeScratchDirectory(const std::string& directory) {
    std::vector<std::string> names;
    if (!scratchEntries(directory, names)) return;
    for (const std::string& name : names)
        unlink((directory + "/" + name).c_str());
    rmdir(directory.c_str());
}

void removeScratchTable() {
    if (scratchTable.empty()) return;
    removeScratchDirectory(std::filesystem::path(scratchTable).parent_path().string());
    if (scratchLock >= 0) close(scratchLock);
    scratchLock = -1;
}

// A directory a killed run left: our user's own directory (not a link),
// holding only what a scratch directory holds, a table among it, and a run
// lock that no live run holds. A run takes its lock before it writes its
// table, so a run still starting is never taken for a dead one.
bool staleScratch(const std::string& directory) {
    struct stat status;
    if (lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != geteuid())
        return false;
    std::vector<std::string> names;
    if (!scratchEntries(directory, names) ||
        std::find(names.begin(), names.end(), highScoreFile) == names.end())
        return false;
    const std::string lockPath = directory + "/" + runLockName;
    const int lock = open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (lock < 0) return false;
    const bool free = flock(lock, LOCK_EX | LOCK_NB) == 0;
    close(lock);
    return free;
}

void setUpReplayTable() {
    const std::string parent = scratchParent();
    std::string directory = parent + "/" + scratchPrefix + "XXXXXX";
    if (!mkdtemp(directory.data())) {
        const int error = errno;
        std::fprintf(stderr, _("%s: cannot make a scratch table for the replay (%s)\n"),
                     printable(parent).c_str(), std::strerror(error));
        throw ExitGame{1};
    }
    scratchLock = open((directory + "/" + runLockName).c_str(),
                       O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (scratchLock >= 0 && flock(scratchLock, LOCK_EX | LOCK_NB) != 0) {
        close(scratchLock);
        scratchLock = -1;
    }
    scratchTable = directory + "/" + highScoreFile;
    std::atexit(removeScratchTable);
    HighScoreTable table;
    for (std::size_t place = 0; place < moveLog.replay.table.size(); ++place)
        table.places[place] = moveLog.replay.table[place];
    saveHighScores(table, scratchTable.c_str());
}

// What the player is told once the replay's moves have run out: the run
// goes on in the replay's scratch table, so its scores are not kept.
constexpr const char* notKeptMessage = N_("Replay over: scores not kept");

void announceReplayEnd(Pass& pass) {
    std::fprintf(stderr,
                 _("%s: the replay has ended and the game is yours; this run's high scores go "
                   "into the replay's copy of the table and are not kept\n"),
                 printable(moveLog.replayPath).c_str());
    if (pass.message.empty()) pass.message = replayRunNotice();
}

void refuse(const RecordedMove& recorded) {
    std::fprintf(stderr,
                 _("%s:%d: '%s' cannot be played at frame %ld; the replay does not match\n"),
                 printable(moveLog.replayPath).c_str(), recorded.line,
                 moveText(recorded.move).c_str(), moveLog.frame);
    throw ExitGame{1};
}

}  // namespace

const char* replayRunNotice() {
    return moveLog.replayPath.empty() || moveLog.replaying ? "" : notKeptMessage;
}

void resetMoveLog() {
    moveLog.recording.close();
    moveLog = MoveLog{};
    removeScratchTable();
    scratchTable.clear();
}

void beginFrame() {
    ++moveLog.frame;
}

namespace {

// The title's choices as moves from the defaults every replay starts from, so that the game's
// replay stands alone: the player count, the computer seats and their levels, which step on
// from Perfect.
std::string titleChoiceLines() {
    std::string lines;
    for (int count = 1; count < turn.playerCount; ++count)
        lines += replayLine(1, {.kind = MoveKind::ChangePlayers, .step = +1});
    for (int seat = 0; seat < turn.playerCount; ++seat) {
        if (!turn.computerSeat[seat]) continue;
        lines += replayLine(1, {.kind = MoveKind::ToggleSeat, .item = seat});
        const int steps = (int(turn.computerLevel[seat]) + 1) % levelCount;
        for (int step = 0; step < steps; ++step)
            lines += replayLine(1, {.kind = MoveKind::ChangeLevel, .item = seat, .step = +1});
    }
    return lines;
}

void keepGameMove(const Move& move) {
    if (move.kind == MoveKind::Start) {
        moveLog.gameStart = moveLog.frame;
        moveLog.game = replayHeaderText(highScores) + titleChoiceLines() + replayLine(1, move);
        return;
    }
    if (!moveLog.game.empty())
        moveLog.game += replayLine(moveLog.frame - moveLog.gameStart + 1, move);
}

}  // namespace

void recordMove(const Move& move) {
    keepGameMove(move);
    std::string error;
    if (!moveLog.recording.write(moveLog.frame, move, error))
        std::fprintf(stderr, "%s\n", error.c_str());
}

const char* runTableFile() {
    return scratchTable.empty() ? highScoreFile : scratchTable.c_str();
}

void prepareReplayTable() {
    if (moveLog.replaying && scratchTable.empty()) setUpReplayTable();
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the run may not record into path, or "": never into the high-score
// table, under its name or another, nor into the replay being played.
std::string recordingRefusal(const std::string& path) {
    const std::string shown = printable(path);
    if (std::filesystem::path(path).filename() == highScoreFile)
        return formatText(
            _("%s: the high-score table's name; a recording goes into a file of its own"),
            shown.c_str());
    struct stat target;
    if (stat(path.c_str(), &target) != 0) return "";
    struct stat table;
    if (stat(highScoreFile, &table) == 0 && sameFile(target, table))
        return formatText(
            _("%s: the high-score table itself; a recording goes into a file of its own"),
            shown.c_str());
    if (moveLog.replay.fromFile && target.st_dev == dev_t(moveLog.replay.device) &&
        target.st_ino == ino_t(moveLog.replay.inode))
        return formatText(_("%s: the replay being played; a recording goes into another file"),
                          shown.c_str());
    return "";
}

}  // namespace

void openRecording() {
    if (moveLog.recordPath.empty() || moveLog.recordingBegun) return;
    std::string error = recordingRefusal(moveLog.recordPath);
    if (error.empty() && moveLog.recording.open(moveLog.recordPath.c_str(),
                                                moveLog.replaceRecording, highScores, error)) {
        moveLog.recordingBegun = true;
        return;
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    throw ExitGame{1};
}

void removeStaleReplayScratch() {
    const std::string parent = scratchParent();
    DIR* listing = opendir(parent.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const std::string path = parent + "/" + name;
        if (name.rfind(scratchPrefix, 0) == 0 &&
            path != std::filesystem::path(scratchTable).parent_path() && staleScratch(path))
            stale.push_back(path);
    }
    closedir(listing);
    for (const std::string& path : stale)
        removeScratchDirectory(path);
}

ReplayedFrame playReplayedFrame(MoveOutcome (*play)(Pass& pass, const Move& move), Pass& pass) {
    if (!moveLog.replaying) return ReplayedFrame::NoReplay;
    SDL_Event event;
    while (pass.screen->pollEvent(event)) {
        if (event.type == SDL_QUIT) play(pass, {.kind = MoveKind::Close});
    }
    const std::vector<RecordedMove>& moves = moveLog.replay.moves;
    ReplayedFrame played = ReplayedFrame::Played;
    while (played == ReplayedFrame::Played && moveLog.next < moves.size() &&
           moves[moveLog.next].frame <= moveLog.frame) {
        const RecordedMove& recorded = moves[moveLog.next++];
        const MoveOutcome outcome =
            recorded.frame < moveLog.frame ? MoveOutcome::Rejected : play(pass, recorded.move);
        if (outcome == MoveOutcome::Rejected) refuse(recorded);
        if (outcome == MoveOutcome::LeaveForTitle) played = ReplayedFrame::LeftForTitle;
    }
    // A replay that ends by leaving the game ends on the title, which the start-up renews.
    if (played != ReplayedFrame::LeftForTitle && moveLog.next >= moves.size()) {
        moveLog.replaying = false;
        // A replay that closes the window ends with the run; any other hands it over.
        if (moves.empty() || moves.back().move.kind != MoveKind::Close) announceReplayEnd(pass);
    }
    return played;
}
