// Replay files: writing the moves of a run as text and reading them back, with the line of any
// fault.
#include "replay/replay.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char* const pointItems[] = {"start", "players", "quit"};

struct RowName {
    int row;
    const char* name;
};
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
    std::size_t arguments;
};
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
};

const MoveWord* wordOfKind(MoveKind kind) {
    for (const MoveWord& entry : moveWords)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

const MoveWord* kindOfWord(const std::string& word) {
    for (const MoveWord& entry : moveWords)
        if (word == entry.word) return &entry;
    return nullptr;
}

const char* rowName(int row) {
    for (const RowName& entry : rowNames)
        if (entry.row == row) return entry.name;
    return "?";
}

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
    if (word.empty() || word.size() > 12) return false;
    std::size_t used = 0;
    try {
        value = std::stol(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size() && value >= first && value <= last;
}

bool readWords(std::istringstream& in, std::vector<std::string>& words, std::size_t count) {
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words.size() == count;
}

bool parseRoll(const std::vector<std::string>& faces, Move& move) {
    for (int die = 0; die < diceCount; ++die) {
        long face = 0;
        if (!readNumber(faces[die], 1, faceCount, face)) return false;
        move.faces[die] = int(face) - 1;
    }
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
            return readRow(word, move.row);
        case MoveKind::TypeCharacter:
            if (word.size() != 1) return false;
            move.character = static_cast<unsigned char>(word[0]);
            return true;
        case MoveKind::PointAt:
            return readItem(word, move.item);
        case MoveKind::ToggleSeat:
            if (!readNumber(word, 1, maxPlayers, number)) return false;
            move.item = int(number) - 1;
            return true;
        case MoveKind::ChangePlayers:
            if (word != "+1" && word != "-1") return false;
            move.step = word == "+1" ? 1 : -1;
            return true;
        default:
            return false;
    }
}

// Says what is wrong with a line and gives false, for the parser's returns.
bool refuse(std::string& what, const std::string& why) {
    what = why;
    return false;
}

std::string lineError(const char* path, int line, const std::string& what) {
    return std::string(path) + ":" + std::to_string(line) + ": " + what;
}

bool parseTableLine(std::istringstream& in, ReplayFile& replay) {
    std::vector<std::string> words;
    long score = 0;
    if (!readWords(in, words, 2) || words[0].size() > std::size_t(maxNameLength) ||
        !readNumber(words[1], -2147483647L, 2147483647L, score) ||
        replay.table.size() >= std::size_t(highScorePlaces))
        return false;
    HighScoreEntry entry;
    std::memcpy(entry.name, words[0].c_str(), words[0].size() + 1);
    entry.score = int(score);
    replay.table.push_back(entry);
    return true;
}

// One line after the header: a table entry, or a frame number and a move.
bool parseLine(const std::string& text, ReplayFile& replay, std::string& what) {
    std::istringstream in(text);
    std::string first;
    if (!(in >> first) || first[0] == '#') return true;
    if (first == "table") {
        if (!replay.moves.empty()) return refuse(what, "the table comes before the moves");
        return parseTableLine(in, replay) || refuse(what, "a table line is 'table NAME SCORE'");
    }
    RecordedMove recorded;
    if (!readNumber(first, 1, 2000000000L, recorded.frame))
        return refuse(what, "a line starts with a frame number, not '" + first + "'");
    if (!replay.moves.empty() && recorded.frame < replay.moves.back().frame)
        return refuse(what, "frame " + first + " comes after a later one");
    std::string rest;
    std::getline(in, rest);
    const std::size_t start = rest.find_first_not_of(" \t");
    rest = start == std::string::npos ? "" : rest.substr(start);
    if (!parseMove(rest, recorded.move)) return refuse(what, "unknown move '" + rest + "'");
    replay.moves.push_back(recorded);
    return true;
}

}  // namespace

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
            return text + " " + rowName(move.row);
        case MoveKind::TypeCharacter:
            return text + " " + char(move.character);
        case MoveKind::PointAt:
            return text + " " + (move.item >= 0 && move.item < 3 ? pointItems[move.item] : "?");
        case MoveKind::ChangePlayers:
            return text + (move.step > 0 ? " +1" : " -1");
        case MoveKind::ToggleSeat:
            return text + " " + std::to_string(move.item + 1);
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
    move = Move{.kind = entry->kind};
    std::vector<std::string> arguments;
    if (!readWords(in, arguments, entry->arguments)) return false;
    if (entry->arguments == 0) return true;
    if (move.kind == MoveKind::Roll) return parseRoll(arguments, move);
    return parseArgument(move.kind, arguments[0], move);
}

bool readReplay(const char* path, ReplayFile& replay, std::string& error) {
    replay = ReplayFile{};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string(path) + ": cannot read the replay: " + std::strerror(errno);
        return false;
    }
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (line == 1) {
            if (text == replayHeader) continue;
            error = lineError(path, line,
                              std::string("not a replay this version plays (it starts with '") +
                                  replayHeader + "')");
            return false;
        }
        std::string what;
        if (!parseLine(text, replay, what)) {
            error = lineError(path, line, what);
            return false;
        }
        if (!replay.moves.empty() && replay.moves.back().line == 0) replay.moves.back().line = line;
    }
    if (line == 0) {
        error = lineError(path, 1, "the replay is empty");
        return false;
    }
    return true;
}

bool ReplayWriter::open(const char* path, const HighScoreTable& table, std::string& error) {
    file = std::fopen(path, "w");
    if (!file) {
        error = std::string(path) + ": cannot write the replay: " + std::strerror(errno);
        return false;
    }
    std::fprintf(file, "%s\n", replayHeader);
    for (const HighScoreEntry& entry : table.places)
        if (entry.name[0] != '\0') std::fprintf(file, "table %s %d\n", entry.name, entry.score);
    std::fflush(file);
    return true;
}

void ReplayWriter::write(long frame, const Move& move) {
    if (!file) return;
    std::fprintf(file, "%ld %s\n", frame, moveText(move).c_str());
    std::fflush(file);
}

void ReplayWriter::close() {
    if (file) std::fclose(file);
    file = nullptr;
}
