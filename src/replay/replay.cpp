// Replay files: writing the moves of a run as text and reading them back, with the line of any
// fault.
#include "replay/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "files/files.h"
#include "i18n/i18n.h"

namespace {

// A word's place here is the move's item, the same number applyTitleMove compares with menuCursor.
// Reordering the words would change what existing replays point at.
const char* const pointItems[] = {"start", "players", "quit"};

struct RowName {
    int row;
    const char* name;
};
// Looked up both ways, by rowName when writing and by readRow when reading, so a renamed entry
// makes replays that hold the old name unreadable.
const RowName rowNames[] = {
    {Ones, "Ones"},
    {Twos, "Twos"},
    {Threes, "Threes"},
    {Fours, "Fours"},
    {Fives, "Fives"},
    {Sixes, "Sixes"},
    {ThreeOfAKind, "ThreeOfAKind"},
    {FourOfAKind, "FourOfAKind"},
    {SmallStraight, "SmallStraight"},
    {LargeStraight, "LargeStraight"},
    {FullHouse, "FullHouse"},
    {FiveOfAKind, "FiveOfAKind"},
    {Chance, "Chance"},
};

// Every move's word, and how many words of arguments follow it.
struct MoveWord {
    MoveKind kind;
    const char* word;
    // An exact count: parseMove refuses a move with fewer or more words.
    std::size_t arguments;
};
// One table serves writing and reading. A new kind that takes an argument also needs a case in
// moveText and one in parseArgument, whose default refuses the line.
const MoveWord moveWords[] = {
    {MoveKind::PressRoll, "press-roll", 0},
    {MoveKind::Roll, "roll", diceCount},
    {MoveKind::Hold, "hold", 1},
    {MoveKind::WriteRow, "write", 1},
    {MoveKind::TakeBonus, "bonus", 0},
    {MoveKind::ToggleSound, "sound", 0},
    {MoveKind::Quit, "quit", 0},
    {MoveKind::LeaveGame, "leave", 0},
    {MoveKind::TypeCharacter, "type", 1},
    {MoveKind::Backspace, "backspace", 0},
    {MoveKind::Return, "return", 0},
    {MoveKind::Close, "close", 0},
    {MoveKind::PointAt, "point", 1},
    {MoveKind::ChangePlayers, "players", 1},
    {MoveKind::Start, "start", 0},
    {MoveKind::ToggleSeat, "seat", 1},
    {MoveKind::AskHint, "hint", 0},
    {MoveKind::Undo, "undo", 0},
    {MoveKind::ToggleEffects, "effects", 0},
    {MoveKind::Focus, "focus", 1},
    {MoveKind::ShowHelp, "help", 1},
    {MoveKind::AskToLeave, "ask-leave", 1},
    {MoveKind::RefuseName, "refuse", 1},
    {MoveKind::ChangeLevel, "level", 2},
    {MoveKind::ShowStats, "stats", 1},
    {MoveKind::WarnWrite, "warn", 1},
    {MoveKind::ToggleCoach, "coach", 0},
    {MoveKind::ShowSummary, "summary", 0},
};

// The words of the AskToLeave and RefuseName items, from 1.
const char* const askWords[] = {"?", "quit", "escape"};
// Place 0 is a filler, so that items 1 and 2 index their words directly.
const char* const refusalWords[] = {"?", "character", "full"};

// The array parameter takes tables of exactly three words, so one of another length does not
// compile. The search starts at 1, which keeps the filler "?" from being read as an item.
bool readWordOf(const std::string& word, const char* const (&words)[3], int& item) {
    for (int index = 1; index < 3; ++index)
        if (word == words[index]) {
            item = index;
            return true;
        }
    return false;
}

// Gives nullptr for a kind without an entry; moveText then writes "?".
const MoveWord* wordOfKind(MoveKind kind) {
    for (const MoveWord& entry : moveWords)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

// The whole word must match, case included: "Roll" is not "roll".
const MoveWord* kindOfWord(const std::string& word) {
    for (const MoveWord& entry : moveWords)
        if (word == entry.word) return &entry;
    return nullptr;
}

// A row outside the table becomes "?", which readRow refuses when the line is read back.
const char* rowName(int row) {
    for (const RowName& entry : rowNames)
        if (entry.row == row) return entry.name;
    return "?";
}

// Leaves row as it was when no name matches.
bool readRow(const std::string& word, int& row) {
    for (const RowName& entry : rowNames)
        if (word == entry.name) {
            row = entry.row;
            return true;
        }
    return false;
}

bool readItem(const std::string& word, int& item) {
    for (int index = 0; index < 3; ++index)
        if (word == pointItems[index]) {
            item = index;
            return true;
        }
    return false;
}

// A whole number from first to last, and nothing else in the word.
bool readNumber(const std::string& word, long first, long last, long& value) {
    // Twelve characters are enough for the numbers asked for here: the longest, -2147483647, has
    // eleven.
    if (word.empty() || word.size() > 12) return false;
    std::size_t used = 0;
    try {
        // stol stops at the first character that is no digit, so "12x" gives 12 with used at 2;
        // the comparison with the word's size below is what refuses it.
        value = std::stol(word, &used);
    } catch (const std::exception&) {
        // stol throws both for a word without a number and for a number too large for a long.
        return false;
    }
    return used == word.size() && value >= first && value <= last;
}

// Reads to the end of the line before counting, so surplus words are an error and not ignored. It
// appends, so words has to come in empty.
bool readWords(std::istringstream& in, std::vector<std::string>& words, std::size_t count) {
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words.size() == count;
}

// Faces count from 1 in the text and from 0 in the move: "3 5 1 6 2" is stored as 2 4 0 5 1. The
// indexing relies on parseMove having checked for diceCount words. A bad face leaves the ones
// before it already stored.
bool parseRoll(const std::vector<std::string>& faces, Move& move) {
    for (int die = 0; die < diceCount; ++die) {
        long face = 0;
        if (!readNumber(faces[die], 1, faceCount, face)) return false;
        move.faces[die] = int(face) - 1;
    }
    return true;
}

// The sign is required: a bare "1" is refused.
bool readStep(const std::string& word, int& step) {
    if (word != "+1" && word != "-1") return false;
    step = word == "+1" ? 1 : -1;
    return true;
}

// The one word after the move's name: a die, a row, a character, an item or a step.
bool parseArgument(MoveKind kind, const std::string& word, Move& move) {
    long number = 0;
    switch (kind) {
        case MoveKind::Hold:
            if (!readNumber(word, 1, diceCount, number)) return false;
            move.die = int(number) - 1;
            return true;
        case MoveKind::WriteRow:
        case MoveKind::WarnWrite:
            return readRow(word, move.row);
        case MoveKind::TypeCharacter:
            // One byte exactly. Whether a name may hold it is decided later, by nameAllowed when
            // the move is applied.
            if (word.size() != 1) return false;
            // Without the cast, a byte above 127 would turn negative where char is signed.
            move.character = static_cast<unsigned char>(word[0]);
            return true;
        case MoveKind::PointAt:
            return readItem(word, move.item);
        case MoveKind::ToggleSeat:
        case MoveKind::ChangeLevel:
            // The limit is the most seats a game can have, as the player count is not known here;
            // applyTitleMove refuses a seat beyond it.
            if (!readNumber(word, 1, maxPlayers, number)) return false;
            move.item = int(number) - 1;
            return true;
        case MoveKind::ChangePlayers:
        case MoveKind::Focus:
            return readStep(word, move.step);
        case MoveKind::ShowHelp:
            // Pages count from 1; 0 closes the help.
            if (!readNumber(word, 0, 99, number)) return false;
            // "1" becomes page 0, and "0" becomes -1 for closed; moveText adds the 1 back.
            move.item = int(number) - 1;
            return true;
        case MoveKind::ShowStats:
            if (!readNumber(word, 0, 1, number)) return false;
            move.item = int(number);
            return true;
        case MoveKind::AskToLeave:
            return readWordOf(word, askWords, move.item);
        case MoveKind::RefuseName:
            return readWordOf(word, refusalWords, move.item);
        // Kinds without arguments, and Roll, are dealt with in parseMove before this is called.
        default:
            return false;
    }
}

// An excerpt of replay text for a message: escaped, and short however long the line.
std::string excerpt(const std::string& text) {
    // Counted before escaping, so the text in the message can come out longer.
    constexpr std::size_t shown = 40;
    if (text.size() <= shown) return printable(text);
    return printable(text.substr(0, shown)) + "...";
}

// One line of at most maxReplayLine bytes, without its end; false at the end
// of the file, and with tooLong set for a line that goes on past the limit.
bool readLine(std::FILE* file, std::string& text, bool& tooLong) {
    text.clear();
    tooLong = false;
    int c = 0;
    // c is an int so that EOF stays distinct from a byte of value 255.
    while ((c = std::getc(file)) != EOF && c != '\n') {
        // Tested before the byte is added, so a line of exactly maxReplayLine bytes passes and the
        // next byte sets tooLong. The rest of that line stays unread, which is why readLines has
        // to stop there.
        if (text.size() == maxReplayLine) {
            tooLong = true;
            return true;
        }
        text += char(c);
    }
    // A last line without a newline still counts, and an empty line gives true with empty text. A
    // read error also ends here as EOF; readLines tells it apart with ferror.
    return c != EOF || !text.empty();
}

// Says what is wrong with a line and gives false, for the parser's returns.
bool refuse(std::string& what, const std::string& why) {
    what = why;
    return false;
}

std::string lineError(const char* path, int line, const std::string& what) {
    return printable(path) + ":" + std::to_string(line) + ": " + what;
}

// Called with the word "table" already taken from the stream, so a name and a score remain.
bool parseTableLine(std::istringstream& in, ReplayFile& replay) {
    std::vector<std::string> words;
    long score = 0;
    // readWords has to come first: its count is what allows words[0] and words[1] to be used. A
    // line beyond highScorePlaces entries is refused like a malformed one.
    if (!readWords(in, words, 2) || words[0].size() > std::size_t(maxNameLength) ||
        !readNumber(words[1], -2147483647L, 2147483647L, score) ||
        replay.table.size() >= std::size_t(highScorePlaces))
        return false;
    HighScoreEntry entry;
    // The added 1 copies the terminating null as well; the length test above bounds the copy.
    std::memcpy(entry.name, words[0].c_str(), words[0].size() + 1);
    entry.score = int(score);
    replay.table.push_back(entry);
    return true;
}

// One line after the header: a table entry, or a frame number and a move.
bool parseLine(const std::string& text, ReplayFile& replay, std::string& what) {
    std::istringstream in(text);
    std::string first;
    // Blank lines and lines starting with # are accepted and add nothing, though readLines still
    // counts them.
    if (!(in >> first) || first[0] == '#') return true;
    if (first == "table") {
        if (!replay.moves.empty()) return refuse(what, _("the table comes before the moves"));
        return parseTableLine(in, replay) || refuse(what, _("a table line is 'table NAME SCORE'"));
    }
    RecordedMove recorded;
    // The upper limit fits a long of 32 bits.
    if (!readNumber(first, 1, 2000000000L, recorded.frame))
        return refuse(what, formatText(_("a line starts with a frame number, not '%s'"),
                                       excerpt(first).c_str()));
    // Equal frames are allowed, as one frame can hold several moves: 5, 5, 7 is accepted, 7, 5 is
    // not. This keeps moves in frame order.
    if (!replay.moves.empty() && recorded.frame < replay.moves.back().frame)
        return refuse(what, formatText(_("frame %s comes after a later one"), first.c_str()));
    std::string rest;
    std::getline(in, rest);
    // The blanks after the frame number are dropped so that the message quotes the move alone. A
    // line with nothing but a frame number leaves rest empty, which parseMove refuses.
    const std::size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? "" : rest.substr(start);
    if (!parseMove(rest, recorded.move))
        return refuse(what, formatText(_("unknown move '%s'"), excerpt(rest).c_str()));
    replay.moves.push_back(recorded);
    return true;
}

}  // namespace

// The reverse of parseMove: a change to the form of a move has to be made in both. The numbers
// written count from 1 where the move's fields count from 0, so die 2 is written "hold 3".
std::string moveText(const Move& move) {
    const MoveWord* entry = wordOfKind(move.kind);
    std::string text = entry ? entry->word : "?";
    switch (move.kind) {
        case MoveKind::Roll:
            for (int face : move.faces) {
                text += ' ';
                text += std::to_string(face + 1);
            }
            return text;
        case MoveKind::Hold:
            return text + " " + std::to_string(move.die + 1);
        case MoveKind::WriteRow:
        case MoveKind::WarnWrite:
            return text + " " + rowName(move.row);
        case MoveKind::TypeCharacter:
            return text + " " + char(move.character);
        case MoveKind::PointAt:
            // The range test guards the array. "?" is no item's word, so such a line is refused on
            // reading.
            return text + " " + (move.item >= 0 && move.item < 3 ? pointItems[move.item] : "?");
        case MoveKind::ChangePlayers:
        case MoveKind::Focus:
            // The sign alone is kept, so a step other than 1 or -1 would not come back the same.
            return text + (move.step > 0 ? " +1" : " -1");
        case MoveKind::ShowHelp:
            return text + " " + std::to_string(move.item + 1);
        case MoveKind::ShowStats:
            return text + (move.item == 1 ? " 1" : " 0");
        case MoveKind::AskToLeave:
            return text + " " + (move.item == 1 || move.item == 2 ? askWords[move.item] : "?");
        case MoveKind::RefuseName:
            return text + " " + (move.item == 1 || move.item == 2 ? refusalWords[move.item] : "?");
        case MoveKind::ToggleSeat:
            return text + " " + std::to_string(move.item + 1);
        case MoveKind::ChangeLevel:
            // Seat, then step: item 1 with step 1 is written "level 2 +1". parseMove takes the two
            // words in that order.
            return text + " " + std::to_string(move.item + 1) + (move.step > 0 ? " +1" : " -1");
        default:
            return text;
    }
}

bool parseMove(const std::string& text, Move& move) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) return false;
    const MoveWord* entry = kindOfWord(word);
    if (!entry) return false;
    // Starts from a fresh move, so fields the text does not name hold their defaults whatever the
    // caller passed in.
    move = Move{.kind = entry->kind};
    std::vector<std::string> arguments;
    // The exact count is what lets parseRoll and the lines below index arguments without further
    // checks.
    if (!readWords(in, arguments, entry->arguments)) return false;
    if (entry->arguments == 0) return true;
    if (move.kind == MoveKind::Roll) return parseRoll(arguments, move);
    // A level's seat, then its step.
    if (move.kind == MoveKind::ChangeLevel && !readStep(arguments[1], move.step)) return false;
    return parseArgument(move.kind, arguments[0], move);
}

namespace {

// The lines after the opener: the header, the table and the moves.
bool readLines(std::FILE* file, const char* path, ReplayFile& replay, std::string& error) {
    std::string text;
    int line = 0;
    bool tooLong = false;
    while (readLine(file, text, tooLong)) {
        // Counted before any test, so messages number lines from 1 and include blank lines and
        // comments.
        ++line;
        if (tooLong) {
            error = lineError(path, line,
                              formatText(_("a line longer than %d characters, starting '%s'"),
                                         int(maxReplayLine), excerpt(text).c_str()));
            return false;
        }
        // Lines ending in CR LF would otherwise fail the comparison with the header.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (line == 1) {
            // Editors on some systems put a byte-order mark in front.
            if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
            if (text == replayHeader) continue;
            // TRANSLATORS: %s is the first line every replay starts with.
            error = lineError(path, line,
                              formatText(_("not a replay this version plays (it starts with '%s')"),
                                         replayHeader));
            return false;
        }
        std::string what;
        if (!parseLine(text, replay, what)) {
            error = lineError(path, line, what);
            return false;
        }
        if (!replay.moves.empty() && replay.moves.back().line == 0) replay.moves.back().line = line;
    }
    // readLine ends the loop in the same way for a read error as for the end of the file, so
    // without this test a replay cut short by an error would pass as complete.
    if (std::ferror(file)) {
        error = formatText(_("%s: cannot read the replay: %s"), printable(path).c_str(),
                           std::strerror(errno));
        return false;
    }
    // No line at all, not even a header. A header without moves is accepted.
    if (line == 0) {
        error = lineError(path, 1, _("the replay is empty"));
        return false;
    }
    return true;
}

}  // namespace

bool readReplay(const char* path, ReplayFile& replay, std::string& error) {
    // Drops whatever an earlier read left. After a failure replay may hold the lines read before
    // the fault, so it counts only when the result is true.
    replay = ReplayFile{};
    GameFile opened = openGameFile(path, FileKind::Replay);
    if (!opened) {
        error = formatText(_("%s: cannot read the replay: %s"), printable(path).c_str(),
                           opened.problem.c_str());
        return false;
    }
    struct stat status;
    // Asked of the open file and not of the path, so the identity is that of the file being read
    // even if the path is renamed meanwhile. If it fails, fromFile stays false and reading goes
    // on.
    if (fstat(fileno(opened.file), &status) == 0) {
        replay.fromFile = true;
        replay.device = status.st_dev;
        replay.inode = status.st_ino;
    }
    // Kept in a variable so that the file is closed on success and on failure alike.
    const bool read = readLines(opened.file, path, replay, error);
    std::fclose(opened.file);
    return read;
}

namespace {

// A name beside target for the file that replaces it, made with O_EXCL.
int createBeside(const std::string& target, std::string& made) {
    // The new file goes in the target's own directory because rename cannot move a file between
    // file systems. For "games/a.replay" the pattern is "games/.a.replay.recording-XXXXXX".
    const std::filesystem::path where(target);
    std::string pattern =
        (where.parent_path() / std::string(".").append(where.filename().string())).string() +
        ".recording-XXXXXX";
    // mkostemp writes the chosen letters over the X's in place, so pattern holds the real name
    // afterwards.
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        // mkostemp makes it private; a replay is as readable as the file it replaces.
        fchmod(descriptor, 0644);
        made = pattern;
    }
    return descriptor;
}

// Why a file at path may not be replaced by a recording, or "".
std::string notReplaceable(const char* path) {
    // lstat looks at a symbolic link itself, so a link is refused even when it leads to a regular
    // file.
    struct stat status;
    // A missing file is nothing to protect. Other failures pass as well and are left for
    // createBeside to run into.
    if (lstat(path, &status) != 0) return "";
    if (!S_ISREG(status.st_mode)) return _("not a regular file, so it is not replaced");
    return "";
}

}  // namespace

std::string replayHeaderText(const HighScoreTable& table) {
    std::string header = std::string(replayHeader) + "\n";
    // Unused places have an empty name and are left out, as a table line without a name would not
    // parse.
    for (const HighScoreEntry& entry : table.places)
        if (entry.name[0] != '\0')
            header += "table " + std::string(entry.name) + " " + std::to_string(entry.score) + "\n";
    return header;
}

std::string replayLine(long frame, const Move& move) {
    return std::to_string(frame) + " " + moveText(move) + "\n";
}

bool ReplayWriter::open(const char* target, bool replace, const HighScoreTable& table,
                        std::string& error) {
    // Ends a recording still open, whose descriptor would otherwise be lost.
    close();
    const std::string shown = printable(target);
    std::string made;
    if (replace) {
        const std::string why = notReplaceable(target);
        if (!why.empty()) {
            error = shown + ": " + why;
            return false;
        }
        descriptor = createBeside(target, made);
    } else {
        // O_EXCL makes the test for an existing file and the creation one step, so a file that
        // appears in between is not overwritten.
        descriptor = ::open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // made names the file to remove if the header cannot be written: the target itself here,
        // the file beside it when replacing.
        made = descriptor >= 0 ? target : "";
    }
    if (descriptor < 0) {
        error = errno == EEXIST
                    ? formatText(_("%s: already exists; --replace-record writes over it"),
                                 shown.c_str())
                    : formatText(_("%s: cannot write the replay: %s"), shown.c_str(),
                                 std::strerror(errno));
        return false;
    }
    path = target;
    kept = 0;
    // Written before the rename, so when replacing, the old file stays in place until the new one
    // has its whole header.
    int failure = writeLine(replayHeaderText(table));
    // The names differ only when replacing. The descriptor stays with the file through the rename,
    // so later moves go to the target.
    if (failure == 0 && made != target && std::rename(made.c_str(), target) != 0) failure = errno;
    if (failure == 0) return true;
    // Nothing of the recording is worth keeping without its header.
    close();
    // When replacing, this removes the file beside the target and leaves the old recording
    // untouched.
    unlink(made.c_str());
    // Uses the saved failure, as close and unlink may have changed errno.
    error = formatText(_("%s: cannot write the replay: %s"), shown.c_str(), std::strerror(failure));
    return false;
}

bool ReplayWriter::write(long frame, const Move& move, std::string& error) {
    // Without a recording there is nothing to do, and that is a success. After a failed write has
    // closed the file, later moves end here too, so the error is reported once.
    if (descriptor < 0) return true;
    const int failure = writeLine(replayLine(frame, move));
    if (failure == 0) return true;
    // A short write is cut off again, so the file ends with the last whole line.
    const bool cut = ftruncate(descriptor, off_t(kept)) == 0;
    close();
    // TRANSLATORS: the replay file, then why it cannot be written.
    error = formatText(cut ? _("%s: the recording stops here (%s); the moves before are kept, and "
                               "the game plays on")
                           : _("%s: the recording stops here (%s; its last line is broken); the "
                               "moves before are kept, and the game plays on"),
                       printable(path).c_str(), std::strerror(failure));
    return false;
}

// 0 when all of line is written, else why not.
int ReplayWriter::writeLine(const std::string& line) {
    std::size_t done = 0;
    while (done < line.size()) {
        // write may take part of the line, so the loop goes on from done.
        const ssize_t wrote = ::write(descriptor, line.data() + done, line.size() - done);
        if (wrote > 0) {
            done += std::size_t(wrote);
        } else if (wrote == 0 || errno != EINTR) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk. A write
            // interrupted by a signal (EINTR) is tried again.
            return wrote == 0 ? ENOSPC : errno;
        }
    }
    // Raised only once the whole line is written; write depends on this when it cuts the file
    // back.
    kept += (long long)line.size();
    return 0;
}

// May be called with nothing open. Setting -1 keeps a second call from closing a descriptor number
// that has since been given to another file.
void ReplayWriter::close() {
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
}
