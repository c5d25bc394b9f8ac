// The files the game reads and writes: regular files only, never waiting, each kind within a
// size; written whole through a temporary file; locked against other copies of the game; the
// player's home and the directories made in it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

// What a file is for decides how large it may be. Every limit lies far above
// what a real skin or table needs; a larger file is refused with one line,
// so that a file of junk cannot hold up the start for minutes.
enum class FileKind {
    SkinText,    // skin.txt, the layout files, FontColor.txt, font.ini
    Sheet,       // the BMP sprite sheets
    FontImage,   // font.raw
    FontWidths,  // font.dat
    Music,       // the music file skin.txt names, and the sound effects
    HighScores,  // highscore.dat: never through a symbolic link
    Strategy,    // strategy.cache, the computer players' solved table
    Replay,      // a --replay file
    Settings,    // settings.ini, the player's settings
};

long long sizeLimit(FileKind kind);

struct GameFile {
    std::FILE* file = nullptr;  // open for reading, or null
    int error = 0;              // errno of a failed open (ENOENT: no such file), else 0
    std::string problem;        // why it was not opened: "a FIFO, not a regular file"
    long long size = 0;         // the size when it was opened
    mode_t mode = 0;            // its type and permissions when it was opened
    explicit operator bool() const { return file != nullptr; }
};

// Opens path for reading without waiting: a FIFO, a device or a directory in
// place of a file is refused at once instead of blocking or never ending.
GameFile openGameFile(const std::string& path, FileKind kind);

// Files held in memory in place of the disk, for the fuzzers, which feed a loader thousands of
// inputs a second: while set, openGameFile reads the paths named here from their bytes (with
// the same size limits) and finds no other file. Null: the disk again.
void readFilesFromMemory(const std::map<std::string, std::string>* files);
// The same for a fuzzer that also saves, such as the high scores': while set, openGameFile reads
// these files, an AtomicFile's commit puts its bytes here in place of the disk, a FileLock is
// held at once and no temporary file is ever left over. Everything else a save does, reading
// the table back, merging and formatting it, runs as it does on disk. Files in memory are plain
// files with the usual permissions, writable by the game.
void keepFilesInMemory(std::map<std::string, std::string>* files);

// Whether the game may write path, asked with the effective IDs, as a setgid game writes with
// those.
bool mayWriteGameFile(const std::string& path);

// Text from a file, fit for a message on a terminal: control characters and
// bytes that are not printable come out as \n, \t or \xHH, so a skin file
// cannot send escape sequences to the player's terminal.
std::string printable(const std::string& text);

// SIGTERM and SIGINT ask the game to stop; the game ends at the next point
// where nothing is half written. A second signal, sent a moment later (not
// with the first, as timeout does), ends it at once, removing the temporary
// file of every write in progress. SIGXFSZ is ignored: a file-size
// limit (ulimit -f) makes a write fail with EFBIG like a full disk, instead of
// killing the game.
void installStopSignals();

// A signal this soon after the first is the same request. The two deliveries
// of one timeout can lie hundreds of milliseconds apart on a busy machine, and
// the first one already ends the game promptly: a player who insists presses
// again once that has visibly not happened.
constexpr int sameStopRequestMilliseconds = 1000;
bool stopRequested();
// For the skin tools, which keep nothing half done: from now on the first
// signal ends the program at once, as killed by it; a stop already asked
// for ends it now. The temporary files of writes in progress go first.
void endAtFirstStopSignal();

// A file written whole or not at all. The bytes go into a new temporary file
// in the target's directory (path + ".saving-" and six random characters,
// created exclusively, never through a link), which commit flushes to the
// disk, renames over path and makes last by flushing the directory. A link
// planted at path is replaced, never followed; a device, FIFO or directory
// there is never replaced; until the commit path is left exactly as it was. A write that fails (a
// full disk, EFBIG) makes commit fail and removes the temporary file, as does the end of an
// uncommitted AtomicFile.
class AtomicFile {
  public:
    // The new file gets the usual permissions (0666 less the umask).
    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Gives the new file exactly these permissions, as those of the file it replaces.
    bool setMode(mode_t mode);
    bool write(const void* data, size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    bool commit();
    // Ends the write without touching path.
    void abandon();

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }  // errno of the first failure, else 0
    std::string problem() const;          // the first failure in words, else ""
    const std::string& path() const { return path_; }

  private:
    bool fail(int error);
    std::string path_, temporary_, problem_;
    int descriptor_ = -1;
    int error_ = 0;
    int removalSlot_ = -1;
    bool inMemory_ = false;  // made while the files are in memory: its bytes are kept here
    std::string memoryBytes_;
};

// Writes contents into path through an AtomicFile: "" once it is there, else why not.
std::string writeFileAtomically(const std::string& path, const std::string& contents);

// A write killed before its rename leaves its temporary file behind. Only under
// the file's lock, where no other copy is writing one, are they all leftovers.
void removeLeftoverTemporaries(const std::string& path);

// How long a lock may wait for another copy of the game that holds it.
struct LockWait {
    int milliseconds = 0;  // 0: one try, no wait
    // Asked between tries while the wait lasts: false ends it at once (the
    // window was closed), and so does a stop signal. It may also keep the
    // window drawn while the game waits.
    std::function<bool()> keepWaiting;
};

// One copy of the game at a time: flock on a lock file of its own (such as
// highscore.dat.lock), created if missing, never through a link, never a FIFO
// or a device. flock needs no write access, so copies run by different users
// of a shared directory lock each other out too; the kernel drops the lock
// when its holder dies. The lock file stays: removing it would let a copy lock
// a file that another has just unlinked.
class FileLock {
  public:
    FileLock(const std::string& lockPath, const LockWait& wait = {});
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return descriptor_ >= 0 || inMemory_; }
    // Not held because another copy holds it (else the lock file could not be used).
    bool busy() const { return busy_; }
    const std::string& problem() const { return problem_; }  // "" when held

  private:
    int descriptor_ = -1;
    bool inMemory_ = false;
    bool busy_ = false;
    std::string problem_;
};

// The player's home directory: HOME, or the password database's entry when HOME is unset or
// empty; "" when neither names one.
std::string homeDirectory();

// Every missing directory of the absolute path, private to the user as XDG asks: "" once all
// are there, else the part that could not be made, with errno saying why. Another copy of the
// game may make a part at the same moment.
std::string makeDirectories(const std::string& path);
