// Fuzzes replay files: the input is the file. A replay that reads must hold
// frames that never go back, lines in order within the file, at most ten
// table entries and moves whose text reads back as itself, and written out
// again by the recorder it must read back the same. A replay that is refused
// must be refused with one line, escaped and short. Files go to a scratch
// directory in /dev/shm.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_checks.h"
#include "replay/replay.h"

namespace {

std::string scratch;
std::string inputPath;
std::string writtenPath;

void removeScratch() {
    std::remove(inputPath.c_str());
    std::remove(writtenPath.c_str());
    rmdir(scratch.c_str());
}

void makeScratch() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/quintroll-replay-fuzz-XXXXXX";
        if (mkdtemp(pattern.data())) {
            scratch = pattern;
            inputPath = scratch + "/input.replay";
            writtenPath = scratch + "/written.replay";
            std::atexit(removeScratch);
            return;
        }
    }
    std::abort();
}

void checkRefusal(const std::string& error) {
    check(!error.empty() && error.rfind(inputPath, 0) == 0);
    // The path, the line number, the reason and an excerpt of at most 40
    // characters, each escaped to at most four.
    check(error.size() < inputPath.size() + 400);
    for (const unsigned char c : error)
        check(c >= 0x20 && c != 0x7f);
}

void checkRead(const ReplayFile& replay, const std::string& text) {
    check(replay.table.size() <= size_t(highScorePlaces));
    for (const HighScoreEntry& entry : replay.table)
        check(std::strlen(entry.name) <= size_t(maxNameLength));
    long frame = 0;
    int line = 1;
    for (const RecordedMove& recorded : replay.moves) {
        check(recorded.frame >= 1 && recorded.frame >= frame);
        check(recorded.line > line && recorded.line <= lineCount(text));
        frame = recorded.frame;
        line = recorded.line;
        Move again;
        check(parseMove(moveText(recorded.move), again));
        check(moveText(again) == moveText(recorded.move));
    }
}

// The recorder writes what was read; reading that gives the same table (the
// places with a name) and the same moves.
void checkWrittenBack(const ReplayFile& replay) {
    HighScoreTable table;
    int places = 0;
    for (const HighScoreEntry& entry : replay.table)
        if (entry.name[0] != '\0') table.places[places++] = entry;
    std::remove(writtenPath.c_str());
    ReplayWriter writer;
    std::string error;
    check(writer.open(writtenPath.c_str(), false, table, error));
    for (const RecordedMove& recorded : replay.moves)
        check(writer.write(recorded.frame, recorded.move, error));
    writer.close();
    ReplayFile again;
    check(readReplay(writtenPath.c_str(), again, error));
    check(int(again.table.size()) == places);
    for (int place = 0; place < places; ++place) {
        check(std::strcmp(again.table[size_t(place)].name, table.places[place].name) == 0);
        check(again.table[size_t(place)].score == table.places[place].score);
    }
    check(again.moves.size() == replay.moves.size());
    for (size_t i = 0; i < again.moves.size(); ++i) {
        check(again.moves[i].frame == replay.moves[i].frame);
        check(moveText(again.moves[i].move) == moveText(replay.moves[i].move));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (scratch.empty()) makeScratch();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    check(file != nullptr);
    check(std::fwrite(text.data(), 1, text.size(), file) == text.size());
    check(std::fclose(file) == 0);
    ReplayFile replay;
    std::string error;
    if (!readReplay(inputPath.c_str(), replay, error)) {
        checkRefusal(error);
        return 0;
    }
    checkRead(replay, text);
    checkWrittenBack(replay);
    return 0;
}
