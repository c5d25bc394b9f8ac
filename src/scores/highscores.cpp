// The high-score table: reading, qualifying, inserting and saving highscore.dat.
#include "scores/highscores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "files/files.h"
#include "i18n/i18n.h"

namespace {

using Places = HighScoreEntry[highScorePlaces];

// The scan width below is written out; it must match the name field.
static_assert(maxNameLength == 98);
constexpr const char* nameScan = " %98s";
constexpr const char* lockSuffix = ".lock";

void skipRestOfToken(std::FILE* file) {
    int c = std::fgetc(file);
    while (c != EOF && !std::isspace(c))
        c = std::fgetc(file);
    if (c != EOF) std::ungetc(c, file);
}

// A name token longer than the field is cut, and the rest of it is skipped so the score
// that follows is still read as this entry's.
bool scanName(std::FILE* file, char (&name)[maxNameLength + 1]) {
    char token[maxNameLength + 1] = {};
    if (std::fscanf(file, nameScan, token) != 1) return false;
    skipRestOfToken(file);
    std::memcpy(name, token, sizeof token);
    return true;
}

// Reads a signed decimal like " %d" does, but saturates instead of overflowing.
bool scanScore(std::FILE* file, int& score) {
    std::fscanf(file, " ");
    int c = std::fgetc(file);
    const bool negative = c == '-';
    if (c == '-' || c == '+') c = std::fgetc(file);
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) std::ungetc(c, file);
        return false;
    }
    long long magnitude = 0;
    for (; c != EOF && std::isdigit(c); c = std::fgetc(file)) {
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (c - '0');
    }
    if (c != EOF) std::ungetc(c, file);
    if (negative) magnitude = -magnitude;
    if (magnitude > INT_MAX) magnitude = INT_MAX;
    if (magnitude < INT_MIN) magnitude = INT_MIN;
    score = static_cast<int>(magnitude);
    return true;
}

bool isStorableName(const char* name) {
    if (name == nullptr) return false;
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > static_cast<std::size_t>(maxNameLength)) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::isspace(static_cast<unsigned char>(name[i]))) return false;
    }
    return true;
}

// The table the file holds and nothing else: places it has no entry for are
// empty, whatever the table held before. A name without a score keeps 0.
void clearPlaces(Places& places) {
    for (HighScoreEntry& entry : places)
        entry = HighScoreEntry{};
}

void readPlaces(std::FILE* file, Places& places) {
    clearPlaces(places);
    for (HighScoreEntry& entry : places) {
        if (!scanName(file, entry.name)) break;
        scanScore(file, entry.score);
    }
}

bool qualifies(int total, const Places& places) {
    for (const HighScoreEntry& entry : places) {
        if (entry.score < total) return true;
    }
    return false;
}

// Kept: A stable sort, so a new entry, put in the last place, ends below every older one of
// its score.
void insertEntry(Places& places, const HighScoreEntry& entry) {
    places[highScorePlaces - 1] = entry;
    std::stable_sort(
        std::begin(places), std::end(places),
        [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
}

// Entries that another copy's better scores have pushed out of the table do
// not make it; the others go in as if they had been stored just now.
void insertUnsaved(Places& places, const std::vector<HighScoreEntry>& unsaved) {
    for (const HighScoreEntry& entry : unsaved)
        if (qualifies(entry.score, places)) insertEntry(places, entry);
}

std::string entriesText(const std::vector<HighScoreEntry>& entries) {
    std::string text;
    for (const HighScoreEntry& entry : entries) {
        if (!text.empty()) text += ", ";
        text += printable(entry.name) + " " + std::to_string(entry.score);
    }
    return text;
}

// The table on disk as a save finds it under the lock, and the permissions
// the new file takes over: only ever those of the previous regular file.
struct DiskTable {
    Places places;
    mode_t mode = 0;      // 0: there was no file, and the new one gets the usual permissions
    std::string problem;  // empty when the save may replace the file
};

DiskTable readForSave(const std::string& path) {
    DiskTable disk;
    GameFile opened = openGameFile(path, FileKind::HighScores);
    if (!opened) {
        // A table the save cannot read is not overwritten with one that lacks it.
        if (opened.error != ENOENT) disk.problem = opened.problem;
        return disk;
    }
    disk.mode = opened.mode & 07777;
    if ((opened.mode & 0222) == 0 || !mayWriteGameFile(path)) {
        disk.problem = _("the file is read-only");
    } else {
        readPlaces(opened.file, disk.places);
        if (std::ferror(opened.file)) disk.problem = std::strerror(errno);
    }
    std::fclose(opened.file);
    return disk;
}

// The new table replaces the old in one step (an AtomicFile), with the old file's permissions.
// An entry without a name is a place the table never had data for. It is left out of the
// file: an empty name cannot be read back, and the reader would take the score that
// follows for a name. The reader leaves such places empty.
std::string replaceFile(const std::string& path, const Places& places, mode_t mode) {
    AtomicFile file(path);
    if (mode != 0) file.setMode(mode);
    // One write for the whole table.
    std::string text;
    for (const HighScoreEntry& entry : places) {
        if (entry.name[0] == '\0') continue;
        text += std::string(entry.name) + " " + std::to_string(entry.score) + "\n";
    }
    if (!text.empty()) file.write(text);
    return file.commit() ? "" : file.problem();
}

// Under the lock: reads the table on disk, lets change alter it, writes it.
// Gives the table written, or the reason the save failed.
// Every save holds the lock from reading the table on disk to the rename of the new one, so two
// copies of the game save one after the other and each inserts into what the other wrote. The
// lock is a file of its own beside highscore.dat, which each save replaces.
template <class Change>
std::string saveUnderLock(const std::string& path, Places& written, const LockWait& wait,
                          const Change& change) {
    FileLock lock(path + lockSuffix, wait);
    if (!lock.held()) return lock.problem();
    // Under the lock no other save is writing one, so every temporary file is a leftover.
    removeLeftoverTemporaries(path);
    DiskTable disk = readForSave(path);
    if (!disk.problem.empty()) return disk.problem;
    change(disk.places);
    const std::string problem = replaceFile(path, disk.places, disk.mode);
    if (!problem.empty()) return problem;
    std::copy(std::begin(disk.places), std::end(disk.places), std::begin(written));
    return "";
}

}  // namespace

HighScoreTable highScores;
int highScoreLockMilliseconds = 3000;

void loadHighScores(HighScoreTable& table, const char* path) {
    // A return to the title is the next chance for a save that failed.
    // One try: the save that failed had its wait.
    if (!table.unsaved.empty() && saveUnsavedHighScores(table, path)) return;
    GameFile opened = openGameFile(path, FileKind::HighScores);
    if (!opened) {
        // No file yet is the first start: an empty table.
        if (opened.error == ENOENT) {
            clearPlaces(table.places);
            insertUnsaved(table.places, table.unsaved);
        } else {
            std::fprintf(stderr, _("%s: cannot read the high scores: %s\n"), path,
                         opened.problem.c_str());
        }
        return;
    }
    readPlaces(opened.file, table.places);
    if (std::ferror(opened.file)) {
        std::fprintf(stderr, _("%s: cannot read the high scores: %s\n"), path,
                     std::strerror(errno));
    }
    std::fclose(opened.file);
    insertUnsaved(table.places, table.unsaved);
}

bool qualifiesForHighScores(int total, const HighScoreTable& table) {
    return qualifies(total, table.places);
}

void storeHighScore(int total, const char* name, HighScoreTable& table, const char* path,
                    const LockWait& wait) {
    if (!isStorableName(name)) {
        std::fprintf(
            stderr, _("%s: a high-score name needs 1 to %d characters and no spaces; not stored\n"),
            path, maxNameLength);
        return;
    }
    HighScoreEntry entry;
    std::memcpy(entry.name, name, std::strlen(name) + 1);
    entry.score = total;
    insertEntry(table.places, entry);
    table.unsaved.push_back(entry);
    saveUnsavedHighScores(table, path, wait);
}

bool saveHighScores(const HighScoreTable& table, const char* path, const LockWait& wait) {
    Places written;
    const std::string problem = saveUnderLock(path, written, wait, [&table](Places& places) {
        std::copy(std::begin(table.places), std::end(table.places), std::begin(places));
    });
    if (problem.empty()) return true;
    std::fprintf(stderr, _("%s: cannot save the high scores: %s\n"), path, problem.c_str());
    return false;
}

bool saveUnsavedHighScores(HighScoreTable& table, const char* path, const LockWait& wait) {
    if (table.unsaved.empty()) return true;
    const std::string problem = saveUnderLock(path, table.places, wait, [&table](Places& places) {
        insertUnsaved(places, table.unsaved);
    });
    if (problem.empty()) {
        table.unsaved.clear();
        table.saveProblem.clear();
        return true;
    }
    // Short enough for the skin's message line; stderr has the reason.
    table.saveProblem = N_("High score not saved");
    std::fprintf(stderr, _("%s: cannot save the high scores: %s; kept to try again: %s\n"), path,
                 problem.c_str(), entriesText(table.unsaved).c_str());
    return false;
}

void saveHighScoresAtExit(HighScoreTable& table, const char* path) {
    if (table.unsaved.empty()) return;
    if (saveUnsavedHighScores(table, path)) return;
    std::fprintf(stderr, _("%s: the game ends with these high scores not saved: %s\n"), path,
                 entriesText(table.unsaved).c_str());
}
