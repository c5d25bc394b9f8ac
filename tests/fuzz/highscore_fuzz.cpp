// Fuzzes highscore.dat: the input is the file. It is loaded into a fresh
// table, which must come out with every name a terminated token of at most
// 98 characters; the table is then saved and read back, and a new score is
// stored, and what is read back must be what was saved whenever every place
// holds a name the file can carry. The files are kept in memory: the saves
// lock, read the table back, merge, format and commit it as on disk, without
// a system call between them.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "files/files.h"
#include "scores/highscores.h"

namespace {

const std::string inputPath = "input.dat";
const std::string savedPath = "highscore.dat";
std::map<std::string, std::string> files;

bool isToken(const char* name) {
    for (const char* c = name; *c; ++c)
        if (std::isspace(static_cast<unsigned char>(*c))) return false;
    return true;
}

// What every reader of the table relies on: each name ends inside its field
// and is one token, as the file and the title's list need it.
void checkNames(const HighScoreTable& table) {
    for (const HighScoreEntry& entry : table.places) {
        if (!std::memchr(entry.name, '\0', sizeof entry.name)) std::abort();
        if (!isToken(entry.name)) std::abort();
    }
}

// A place the file can carry: a name the save writes and the load reads back,
// or a place that never had data (no name, score 0), which the save leaves out.
bool carriedByTheFile(const HighScoreEntry& entry) {
    if (entry.name[0] == '\0') return entry.score == 0;
    return std::strlen(entry.name) <= size_t(maxNameLength);
}

bool everyPlaceCarried(const HighScoreTable& table) {
    for (const HighScoreEntry& entry : table.places)
        if (!carriedByTheFile(entry)) return false;
    return true;
}

bool sameTable(const HighScoreTable& a, const HighScoreTable& b) {
    for (int place = 0; place < highScorePlaces; ++place) {
        if (std::strcmp(a.places[place].name, b.places[place].name) != 0) return false;
        if (a.places[place].score != b.places[place].score) return false;
    }
    return true;
}

// Places without a name are left out of the file, so a table with one in the
// middle reads back closed up; only tables whose empty places come last are
// expected to read back as they are.
bool emptyPlacesLast(const HighScoreTable& table) {
    bool emptySeen = false;
    for (const HighScoreEntry& entry : table.places) {
        if (entry.name[0] == '\0')
            emptySeen = true;
        else if (emptySeen)
            return false;
    }
    return true;
}

void checkRoundTrip(const HighScoreTable& table) {
    files.erase(savedPath);
    saveHighScores(table, savedPath.c_str());
    HighScoreTable reloaded;
    loadHighScores(reloaded, savedPath.c_str());
    checkNames(reloaded);
    if (everyPlaceCarried(table) && emptyPlacesLast(table) && !sameTable(table, reloaded))
        std::abort();
}

void checkQualifying(const HighScoreTable& table) {
    int lowest = INT_MAX;
    for (const HighScoreEntry& entry : table.places)
        if (entry.score < lowest) lowest = entry.score;
    // A total qualifies exactly when it beats the lowest place.
    if (lowest < INT_MAX && !qualifiesForHighScores(lowest + 1, table)) std::abort();
    if (qualifiesForHighScores(lowest, table)) std::abort();
    if (qualifiesForHighScores(INT_MIN, table)) std::abort();
}

// A winning total takes a place, sorted in below any equal older score.
void checkStore(HighScoreTable table) {
    if (!qualifiesForHighScores(INT_MAX, table)) return;
    storeHighScore(INT_MAX, "Fuzz", table, savedPath.c_str());
    bool stored = false;
    for (int place = 0; place < highScorePlaces; ++place) {
        const HighScoreEntry& entry = table.places[place];
        if (place > 0 && table.places[place - 1].score < entry.score) std::abort();
        stored = stored || (entry.score == INT_MAX && std::strcmp(entry.name, "Fuzz") == 0);
    }
    if (!stored) std::abort();
    HighScoreTable reloaded;
    loadHighScores(reloaded, savedPath.c_str());
    if (everyPlaceCarried(table) && emptyPlacesLast(table) && !sameTable(table, reloaded))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    files.clear();
    files[inputPath].assign(reinterpret_cast<const char*>(data), size);
    keepFilesInMemory(&files);
    HighScoreTable table;
    loadHighScores(table, inputPath.c_str());
    checkNames(table);
    checkQualifying(table);
    checkRoundTrip(table);
    checkStore(table);
    keepFilesInMemory(nullptr);
    return 0;
}
