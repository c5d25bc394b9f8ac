// The high-score table: reading, qualifying, inserting and saving highscore.dat.
#include "scores/highscores.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The scan width below is written out; it must match the name field.
static_assert(maxNameLength == 98);
constexpr const char* nameScan = " %98s";
constexpr const char* temporarySuffix = ".saving-";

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

void reportSaveFailure(const char* path, int error) {
    std::fprintf(stderr, "%s: cannot save the high scores: %s\n", path, std::strerror(error));
}

// The new file keeps the old one's permissions; a first save gets the usual ones.
mode_t modeForSave(const char* path) {
    struct stat existing;
    if (stat(path, &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// An entry without a name is a place the table never had data for. It is left out of the
// file: an empty name cannot be read back, and the reader would take the score that
// follows for a name. The reader leaves such places as they are.
bool writeEntries(std::FILE* file, const HighScoreTable& table) {
    for (const HighScoreEntry& entry : table.places) {
        if (entry.name[0] == '\0') continue;
        if (std::fprintf(file, "%s %d\n", entry.name, entry.score) < 0) return false;
    }
    return true;
}

// Writes the whole table into the new file and flushes it to the disk; the target is only
// replaced once the new table is safely there. Gives the reason on failure, else 0.
int writeTemporary(int descriptor, const HighScoreTable& table, mode_t mode) {
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        return error;
    }
    int error = 0;
    if (fchmod(descriptor, mode) != 0 || !writeEntries(file, table) || std::fflush(file) != 0 ||
        fsync(descriptor) != 0) {
        error = errno;
    }
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

HighScoreTable highScores;

void loadHighScores(HighScoreTable& table, const char* path) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        // No file yet is the first start; anything else the player can look into.
        if (errno != ENOENT) {
            std::fprintf(stderr, "%s: cannot read the high scores: %s\n", path,
                         std::strerror(errno));
        }
        return;
    }
    for (HighScoreEntry& entry : table.places) {
        if (!scanName(file, entry.name)) break;
        scanScore(file, entry.score);
    }
    if (std::ferror(file)) {
        std::fprintf(stderr, "%s: cannot read the high scores: %s\n", path, std::strerror(errno));
    }
    std::fclose(file);
}

bool qualifiesForHighScores(int total, const HighScoreTable& table) {
    for (const HighScoreEntry& entry : table.places) {
        if (entry.score < total) return true;
    }
    return false;
}

// Equal scores are never exchanged, so a new entry ends below every older one of its score.
void storeHighScore(int total, const char* name, HighScoreTable& table, const char* path) {
    if (!isStorableName(name)) {
        std::fprintf(stderr,
                     "%s: a high-score name needs 1 to %d characters and no spaces; not stored\n",
                     path, maxNameLength);
        return;
    }
    HighScoreEntry& last = table.places[highScorePlaces - 1];
    std::memcpy(last.name, name, std::strlen(name) + 1);
    last.score = total;
    for (int pass = 0; pass < highScorePlaces - 1; ++pass) {
        for (int j = 1; j < highScorePlaces - pass; ++j) {
            if (table.places[j - 1].score < table.places[j].score) swapEntries(table, j - 1, j);
        }
    }
    saveHighScores(table, path);
}

void swapEntries(HighScoreTable& table, int a, int b) {
    std::swap(table.places[a], table.places[b]);
}

namespace {

// A save killed before its rename leaves its temporary file behind; the next
// save that lands clears such leftovers away.
void removeLeftoverTemporaries(const char* path) {
    glob_t found;
    const std::string pattern = std::string(path) + temporarySuffix + "??????";
    if (glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i)
            std::remove(found.gl_pathv[i]);
    }
    globfree(&found);
}

}  // namespace

void saveHighScores(const HighScoreTable& table, const char* path) {
    std::string temporary = std::string(path) + temporarySuffix + "XXXXXX";
    const mode_t mode = modeForSave(path);
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        reportSaveFailure(path, errno);
        return;
    }
    int error = writeTemporary(descriptor, table, mode);
    if (error == 0 && std::rename(temporary.c_str(), path) != 0) error = errno;
    if (error != 0) {
        reportSaveFailure(path, error);
        std::remove(temporary.c_str());
        return;
    }
    removeLeftoverTemporaries(path);
}
