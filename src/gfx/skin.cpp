// Skin loader: skin.txt, then the four layout files and FontColor.txt of the skin it names.
#include "gfx/skin.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include "files/files.h"
#include "gfx/skin_record.h"
#include "i18n/i18n.h"

Skin skin;
SkinLayout layout;

namespace {

using Pattern = SkinPattern;
using PatternOutcome = SkinPatternOutcome;

// A layout file's patterns, in the order of the file. Held on the stack: a load makes the four
// lists afresh for the layout it fills, and none is longer than GUI.txt's.
struct Patterns {
    std::array<Pattern, 52> items{};
    size_t count = 0;

    void push_back(const Pattern& pattern) { items.at(count++) = pattern; }
    size_t size() const { return count; }
    std::span<const Pattern> list() const { return {items.data(), count}; }
};

// The streams' buffers for the skin files, which are read once and closed: kept on the stack
// instead of each stream's own allocation. A layout file is read whole, a page at a time;
// skin.txt and FontColor.txt hold a few words.
constexpr size_t layoutFileBuffer = 4096;
constexpr size_t smallFileBuffer = 512;

Pattern header(const char* text) {
    return {text};
}
Pattern key(const char* text, uint32_t& field) {
    return {text, &field};
}
template <class Rect>
Pattern position(Rect& r) {
    return {"X:%lld\nY:%lld\n", &r.X, &r.Y};
}
template <class Rect>
Pattern size(Rect& r) {
    return {"W:%lld\nH:%lld\n", &r.W, &r.H};
}
template <class Rect>
Pattern source(Rect& r) {
    return {"X2:%lld\nY2:%lld\n", &r.X2, &r.Y2};
}

template <class... More>
void append(Patterns& patterns, const More&... more) {
    (patterns.push_back(more), ...);
}

void appendSprite(Patterns& patterns, const char* sectionHeader, SkinSprite& sprite) {
    append(patterns, header(sectionHeader), position(sprite), size(sprite), source(sprite));
}

void appendRect(Patterns& patterns, const char* sectionHeader, SkinRect& rect) {
    append(patterns, header(sectionHeader), position(rect), size(rect));
}

// Kept: Sections are not looked up by name: the order below is the format, and
// every shipped skin is written in exactly this order, one header or key a line.
// Kept: The blank inside a header matches any run of whitespace, even none, so
// "[ROLLBUTTON]" is read as "[ROLL BUTTON]".
Patterns titlePatterns(SkinLayout& l) {
    Patterns p;
    append(p, header("[CURSOR]\n"), key("I:%lld\n", l.cursor.I), position(l.cursor), size(l.cursor),
           source(l.cursor), header("[LINKS]\n"));
    appendRect(p, "[START]\n", l.startLink);
    appendRect(p, "[PLAYERS]\n", l.playersLink);
    appendSprite(p, "[#]\n", l.playersNumber);
    appendRect(p, "[QUIT]\n", l.quitLink);
    append(p, header("[HIGH SCORE]\n"), position(l.titleScores), key("H:%lld\n", l.titleScores.H));
    return p;
}

Patterns guiPatterns(SkinLayout& l) {
    Patterns p;
    p.push_back(header("[GUI]\n"));
    appendSprite(p, "[ROLL BUTTON]\n", l.rollButton);
    // The quit button is part of the background picture, so its section has no source block.
    appendRect(p, "[QUIT BUTTON]\n", l.quitButton);
    appendSprite(p, "[ROLLS LEFT]\n", l.rollsLeftCounter);
    appendSprite(p, "[ROLL]\n", l.rollPrompt);
    appendRect(p, "[SCORE]\n", l.scoreGrid);
    append(p, header("[HOLD]\n"), key("O:%lld\n", l.holdMarker.O), size(l.holdMarker),
           source(l.holdMarker), header("[DICE]\n"));
    static const char* const dieHeaders[] = {"[1]\n", "[2]\n", "[3]\n", "[4]\n", "[5]\n", "[6]\n"};
    for (int face = 0; face < 6; ++face)
        appendSprite(p, dieHeaders[face], l.dieSprites[face]);
    appendSprite(p, "[SOUND]\n", l.soundButton);
    return p;
}

Patterns indicatorPatterns(SkinLayout& l) {
    IndicatorLayout& i = l.indicator;
    Patterns p;
    append(p, header("[INDICATOR]\n"), key("I:%lld\n", i.I), key("F:%lld\n", i.F), position(i),
           size(i));
    return p;
}

Patterns dialogPatterns(SkinLayout& l) {
    Patterns p;
    p.push_back(header("[DIALOG]\n"));
    // Kept: The two "[PLAYER]" sections are told apart only by their place in the file.
    appendSprite(p, "[WON]\n", l.wonBanner);
    appendSprite(p, "[PLAYER]\n", l.wonPlayer);
    appendSprite(p, "[HIGH SCORE]\n", l.highScoreBanner);
    appendSprite(p, "[PLAYER]\n", l.highScorePlayer);
    append(p, header("[TEXT BOX]\n"), position(l.textBox));
    return p;
}

// Kept: Applies one pattern where the last one stopped, a piece at a time, which
// scans exactly as the whole pattern in one formatted scan would. A character
// that does not match stays unread for the next pattern, and the numbers read
// before it are kept: skins with a mistake in one section still show
// everything before it.
// A layout file's text, taken a character at a time as a formatted scan of the
// file takes it: a character that does not match is left for the next scan,
// and the end, once a scan has reached it, is remembered as the stream's end
// of file would be. Scanning the text in memory instead of calling the
// formatted scan a character at a time reads the same values from the same
// places at a small part of the cost.
// The scan's place is a pointer into the text: the fuzz build traces the integer comparisons
// of this file to learn the files' headers and keys, and where the text ends is none of them.
struct TextScan {
    explicit TextScan(const std::string& text)
        : begin(text.data()), end(text.data() + text.size()), at(begin) {}

    const char* begin;
    const char* end;  // the string's terminating NUL
    const char* at;
    bool endSeen = false;

    long offset() const { return long(at - begin); }
    int next() {
        if (at != end) return static_cast<unsigned char>(*at++);
        endSeen = true;
        return EOF;
    }
    void unread(int c) {
        if (c != EOF) --at;
    }
    // As " " in a format: any run of white space, none included.
    void skipBlanks() {
        int c;
        while ((c = next()) != EOF && std::isspace(c)) {
        }
        unread(c);
    }
    bool literal(char expected) {
        const int c = next();
        if (c == static_cast<unsigned char>(expected)) return true;
        unread(c);
        return false;
    }
    // As "%lld": white space skipped, a sign and decimal digits taken, the
    // value saturated as strtoll saturates it. A sign without digits stays
    // taken, as the formatted scan, which can put back one character only, leaves it.
    // strtoll reads the sign and digits where they lie and stops where the scan
    // stopped: at the character after them, or at the end's NUL.
    bool number(long long& value) {
        skipBlanks();
        const char* const start = at;
        int c = next();
        if (c == '+' || c == '-') c = next();
        const char* const firstDigit = c == EOF ? at : at - 1;
        for (; c != EOF && std::isdigit(c); c = next()) {
        }
        unread(c);
        if (at == firstDigit) return false;
        value = std::strtoll(start, nullptr, 10);
        return true;
    }
};

PatternOutcome applyPattern(TextScan& scan, const Pattern& pattern) {
    PatternOutcome outcome;
    uint32_t* const fields[2] = {pattern.first, pattern.second};
    int numbers = 0;
    long tokenOffset = scan.offset();
    outcome.startOffset = tokenOffset;
    size_t tokenIndex = 0;
    bool tokenStarted = false;
    for (const char* rest = pattern.text; *rest;) {
        const SkinPatternPiece piece = nextSkinPatternPiece(rest);
        if (piece.kind == SkinPieceKind::Blank) {
            scan.skipBlanks();
            if (tokenStarted) ++tokenIndex;
            tokenStarted = false;
            tokenOffset = scan.offset();
            continue;
        }
        tokenStarted = true;
        bool matched = false;
        if (piece.kind == SkinPieceKind::Literal) {
            matched = scan.literal(piece.literal);
        } else {
            long long value = 0;
            matched = scan.number(value);
            if (matched && numbers < 2) {
                if (fields[numbers]) *fields[numbers] = static_cast<uint32_t>(value);
                outcome.valueOffsets[numbers] = tokenOffset;
                ++numbers;
            }
        }
        if (!matched) {
            outcome.matched = false;
            outcome.stopOffset = scan.offset();
            outcome.tokenOffset = tokenOffset;
            outcome.tokenIndex = tokenIndex;
            outcome.atEnd = scan.endSeen;
            return outcome;
        }
    }
    return outcome;
}

// The whole file, to scan and to turn the scan's offsets into lines and columns; size is
// what it held when it was opened. What it held then is read straight into the text, the rest
// (a file that grew since) a block at a time.
std::string contentsOf(FILE* file, long long size) {
    std::rewind(file);
    std::string text(size_t(std::clamp(size, 0LL, sizeLimit(FileKind::SkinText))), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    char block[4096];
    for (size_t read; (read = std::fread(block, 1, sizeof block, file)) > 0;)
        text.append(block, read);
    return text;
}

// Messages for the player go to stderr; a load that keeps a record for the
// skin checker keeps them there instead. Each is made only for the one who reads it: the
// player's line for the player, the checker's problem for the record.
template <class FileProblem, class GameMessage>
void reportProblem(SkinLoadRecord* record, const FileProblem& fileProblem,
                   const GameMessage& gameMessage) {
    if (record) {
        record->problems.push_back(fileProblem());
    } else {
        std::fprintf(stderr, "%s\n", gameMessage().c_str());
    }
}

// An unreadable skin file reads as an empty one, so the game still starts and
// the skin author learns which file to mend.
enum class FailedStep { Opened, Read };

void reportUnreadable(SkinLoadRecord* record, const std::string& path, FailedStep step,
                      const std::string& reason) {
    const bool opened = step == FailedStep::Opened;
    reportProblem(
        record,
        [&] {
            return SkinFileProblem{
                {path, 0, 0},
                formatText(opened ? _("cannot be opened (%s)") : _("cannot be read (%s)"),
                           reason.c_str())};
        },
        [&] {
            return formatText(opened ? _("%s: cannot be opened (%s); its values stay zero")
                                     : _("%s: cannot be read (%s); its values stay zero"),
                              printable(path).c_str(), reason.c_str());
        });
}

GameFile openSkinFile(const std::string& path, SkinLoadRecord* record) {
    GameFile opened = openGameFile(path, FileKind::SkinText);
    if (!opened) reportUnreadable(record, path, FailedStep::Opened, opened.problem);
    return opened;
}

// Kept: The first header is matched at the file's first byte with nothing skipped
// before it, so a byte-order mark or a blank line in front of it leaves the
// whole file unread; shipped skins begin with the header itself.
// Every pattern is tried even after one fails; only the first failure is
// reported to the player, as the later ones usually follow from it.
void readLayoutFile(const std::string& path, const Patterns& patterns, SkinLoadRecord* record) {
    const GameFile opened = openSkinFile(path, record);
    FILE* file = opened.file;
    if (!file) return;
    char buffer[layoutFileBuffer];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    const std::string contents = contentsOf(file, opened.size);
    const bool failedToRead = std::ferror(file) != 0;
    std::fclose(file);
    std::array<PatternOutcome, std::tuple_size_v<decltype(patterns.items)>> outcomes;
    TextScan text(contents);
    for (size_t i = 0; i < patterns.size(); ++i)
        outcomes[i] = applyPattern(text, patterns.items[i]);
    if (failedToRead) {
        reportUnreadable(record, path, FailedStep::Read, std::strerror(errno));
        return;
    }
    if (record) {
        recordLayoutFile(path, contents, patterns.list(), {outcomes.data(), patterns.size()},
                         text.offset(), *record);
        return;
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (outcomes[i].matched) continue;
        const int line = skinPlaceAt(path, contents, outcomes[i].stopOffset).line;
        // TRANSLATORS: the file, the line, then the text of the layout it looked for.
        const char* message =
            outcomes[i].atEnd
                ? _("%s:%d: the file ends before \"%s\"; the values from here on may stay zero\n")
                : _("%s:%d: expected \"%s\"; the values from here on may stay zero\n");
        std::fprintf(stderr, message, printable(path).c_str(), line,
                     readableSkinPattern(patterns.items[i].text).c_str());
        break;
    }
}

void readFontColor(const std::string& path, Skin& target, SkinLoadRecord* record) {
    const GameFile opened = openSkinFile(path, record);
    FILE* file = opened.file;
    if (!file) return;
    char buffer[smallFileBuffer];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    long long rgb[3] = {};
    const int stored = std::fscanf(file, "%lld %lld %lld", &rgb[0], &rgb[1], &rgb[2]);
    int* const components[3] = {&target.fontRed, &target.fontGreen, &target.fontBlue};
    for (int i = 0; i < stored; ++i)
        *components[i] = static_cast<int>(rgb[i]);
    if (std::ferror(file)) {
        reportUnreadable(record, path, FailedStep::Read, std::strerror(errno));
    } else if (stored < 3) {
        const auto problem = [&] {
            const long stop = std::ftell(file);
            const std::string text = contentsOf(file, opened.size);
            const std::string found = skinLineFrom(text, stop);
            const int numbers = stored < 0 ? 0 : stored;
            // TRANSLATORS: how many of the three numbers were read (0 to 2); "red
            // green blue" names the three.
            return SkinFileProblem{
                skinPlaceAt(path, text, stop),
                found.empty()
                    ? formatText(_("found the end of the file after %d of the three numbers, "
                                   "expected red green blue as three numbers"),
                                 numbers)
                    : formatText(_("found \"%s\" after %d of the three numbers, expected red "
                                   "green blue as three numbers"),
                                 found.c_str(), numbers)};
        };
        reportProblem(record, problem, [&] {
            return formatText(
                _("%s: expected three numbers, red green blue; the missing ones stay zero"),
                printable(path).c_str());
        });
    }
    std::fclose(file);
}

// Scans one token, width-limited one past the longest allowed so that a
// longer token is seen and refused instead of overflowing its field.
template <int maxLength>
bool scanToken(FILE* file, const char* trailing, std::string& token) {
    char buffer[maxLength + 2] = {};
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%%%ds%s", maxLength + 1, trailing);
    if (std::fscanf(file, pattern, buffer) != 1) return false;
    token = buffer;
    return true;
}

template <size_t N>
void setText(char (&field)[N], const std::string& text) {
    const size_t length = text.copy(field, N - 1);
    field[length] = '\0';
}

}  // namespace

SkinTxt readSkinTxt() {
    GameFile opened = openGameFile("skin.txt", FileKind::SkinText);
    FILE* file = opened.file;
    if (!file) {
        if (opened.error == ENOENT)
            throw SkinError(_("skin.txt: not found in the working directory"));
        throw SkinError(formatText(_("skin.txt: cannot be opened (%s)"), opened.problem.c_str()));
    }
    char buffer[smallFileBuffer];
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    SkinTxt names;
    // The two tokens may share a line or stand on two; a missing second one means no music.
    scanToken<maxSkinDirectoryLength>(file, "\n", names.directory);
    scanToken<maxMusicFileLength>(file, "", names.music);
    std::fclose(file);
    if (names.directory.empty()) throw SkinError(_("skin.txt: names no skin directory"));
    if (names.directory.size() > size_t(maxSkinDirectoryLength)) {
        throw SkinError(
            formatText(_("skin.txt: the skin directory name is longer than %d characters"),
                       maxSkinDirectoryLength));
    }
    if (names.music.size() > size_t(maxMusicFileLength)) {
        throw SkinError(formatText(_("skin.txt: the music file name is longer than %d characters"),
                                   maxMusicFileLength));
    }
    return names;
}

std::string musicOfSkin(const std::string& directory) {
    try {
        const SkinTxt named = readSkinTxt();
        std::error_code error;
        if (std::filesystem::equivalent(named.directory, directory, error)) return named.music;
    } catch (const SkinError&) {
        // No skin.txt here: the skin's own music.
    }
    return directory + "/music.ogg";
}

void loadSkinDirectory(const std::string& dir, Skin& target, SkinLayout& targetLayout,
                       SkinLoadRecord* record) {
    setText(target.directory, dir);
    const Patterns title = titlePatterns(targetLayout), gui = guiPatterns(targetLayout),
                   indicator = indicatorPatterns(targetLayout),
                   dialog = dialogPatterns(targetLayout);
    // A pattern fills two numbers at the most.
    if (record) {
        record->values.reserve(record->values.size() +
                               2 * (title.size() + gui.size() + indicator.size() + dialog.size()));
        // A problem at the most for each of the four layout files and FontColor.txt.
        record->problems.reserve(record->problems.size() + 5);
    }
    readLayoutFile(dir + "/Title.txt", title, record);
    readLayoutFile(dir + "/GUI.txt", gui, record);
    readLayoutFile(dir + "/Indicator.txt", indicator, record);
    readLayoutFile(dir + "/Dialog.txt", dialog, record);

    setText(target.fontDirectory, dir + "/font/");
    setText(target.fontColorPath, dir + "/FontColor.txt");
    readFontColor(target.fontColorPath, target, record);

    if (record) indexSkinRecord(*record);

    setText(target.guiPath, dir + "/GUI.bmp");
    setText(target.startUpPath, dir + "/StartUp.bmp");
    setText(target.indicatorPath, dir + "/Indicator.bmp");
    setText(target.dialogsPath, dir + "/Dialogs.bmp");
    target.loaded = true;
}
