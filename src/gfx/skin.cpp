// Skin loader: skin.txt, then the four layout files and FontColor.txt of the skin it names.
#include "gfx/skin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/files.h"

Skin skin;
SkinLayout layout;

namespace {

// One formatted scan of a layout file, filling up to two numbers. Numbers are
// scanned as long long so that no written number is too big for the scan, and
// then wrapped to 32 bits: skins write negative positions to draw a picture
// partly off screen, and those must land as 2^32 minus their magnitude.
struct Pattern {
    const char* text;
    uint32_t* first = nullptr;
    uint32_t* second = nullptr;
};

using Patterns = std::vector<Pattern>;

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

void appendSprite(Patterns& patterns, const char* sectionHeader, SkinSprite& sprite) {
    patterns.insert(patterns.end(),
                    {header(sectionHeader), position(sprite), size(sprite), source(sprite)});
}

void appendRect(Patterns& patterns, const char* sectionHeader, SkinRect& rect) {
    patterns.insert(patterns.end(), {header(sectionHeader), position(rect), size(rect)});
}

// Sections are not looked up by name: the order below is the format, and
// every shipped skin is written in exactly this order, one header or key a line.
// The blank inside a header matches any run of whitespace, even none, so
// "[ROLLBUTTON]" is read as "[ROLL BUTTON]".
Patterns titlePatterns(SkinLayout& l) {
    Patterns p = {header("[CURSOR]\n"), key("I:%lld\n", l.cursor.I),
                  position(l.cursor),   size(l.cursor),
                  source(l.cursor),     header("[LINKS]\n")};
    appendRect(p, "[START]\n", l.startLink);
    appendRect(p, "[PLAYERS]\n", l.playersLink);
    appendSprite(p, "[#]\n", l.playersNumber);
    appendRect(p, "[QUIT]\n", l.quitLink);
    p.insert(p.end(),
             {header("[HIGH SCORE]\n"), position(l.titleScores), key("H:%lld\n", l.titleScores.H)});
    return p;
}

Patterns guiPatterns(SkinLayout& l) {
    Patterns p = {header("[GUI]\n")};
    appendSprite(p, "[ROLL BUTTON]\n", l.rollButton);
    // The quit button is part of the background picture, so its section has no source block.
    appendRect(p, "[QUIT BUTTON]\n", l.quitButton);
    appendSprite(p, "[ROLLS LEFT]\n", l.rollsLeftCounter);
    appendSprite(p, "[ROLL]\n", l.rollPrompt);
    appendRect(p, "[SCORE]\n", l.scoreGrid);
    p.insert(p.end(), {header("[HOLD]\n"), key("O:%lld\n", l.holdMarker.O), size(l.holdMarker),
                       source(l.holdMarker), header("[DICE]\n")});
    static const char* const dieHeaders[] = {"[1]\n", "[2]\n", "[3]\n", "[4]\n", "[5]\n", "[6]\n"};
    for (int face = 0; face < 6; ++face)
        appendSprite(p, dieHeaders[face], l.dieSprites[face]);
    appendSprite(p, "[SOUND]\n", l.soundButton);
    return p;
}

Patterns indicatorPatterns(SkinLayout& l) {
    IndicatorLayout& i = l.indicator;
    return {header("[INDICATOR]\n"), key("I:%lld\n", i.I), key("F:%lld\n", i.F), position(i),
            size(i)};
}

Patterns dialogPatterns(SkinLayout& l) {
    Patterns p = {header("[DIALOG]\n")};
    // The two "[PLAYER]" sections are told apart only by their place in the file.
    appendSprite(p, "[WON]\n", l.wonBanner);
    appendSprite(p, "[PLAYER]\n", l.wonPlayer);
    appendSprite(p, "[HIGH SCORE]\n", l.highScoreBanner);
    appendSprite(p, "[PLAYER]\n", l.highScorePlayer);
    p.insert(p.end(), {header("[TEXT BOX]\n"), position(l.textBox)});
    return p;
}

// Applies one pattern where the last one stopped. A character that does not
// match stays unread for the next pattern, and the numbers read before it are
// kept: skins with a mistake in one section still show everything before it.
// Returns whether the whole pattern matched.
bool applyPattern(FILE* file, const Pattern& pattern) {
    const std::string text = std::string(pattern.text) + "%n";
    long long first = 0;
    long long second = 0;
    int matchedLength = -1;
    int stored = 0;
    if (!pattern.first) {
        stored = std::fscanf(file, text.c_str(), &matchedLength);
    } else if (!pattern.second) {
        stored = std::fscanf(file, text.c_str(), &first, &matchedLength);
    } else {
        stored = std::fscanf(file, text.c_str(), &first, &second, &matchedLength);
    }
    if (stored >= 1) *pattern.first = static_cast<uint32_t>(first);
    if (stored >= 2) *pattern.second = static_cast<uint32_t>(second);
    return matchedLength >= 0;
}

// The pattern as a skin author writes it: "X:<number> Y:<number>".
std::string readable(const char* patternText) {
    std::string out;
    for (const char* c = patternText; *c; ++c) {
        if (std::strncmp(c, "%lld", 4) == 0) {
            out += "<number>";
            c += 3;
        } else {
            out += *c == '\n' ? ' ' : *c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

int lineAt(FILE* file, long offset) {
    std::rewind(file);
    int line = 1;
    for (long i = 0; i < offset; ++i) {
        const int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == '\n') ++line;
    }
    return line;
}

// An unreadable skin file reads as an empty one, so the game still starts and
// the skin author learns which file to mend.
void reportUnreadable(const std::string& path, const char* failedStep, const std::string& problem) {
    std::fprintf(stderr, "%s: cannot be %s (%s); its values stay zero\n", printable(path).c_str(),
                 failedStep, problem.c_str());
}

FILE* openSkinFile(const std::string& path) {
    GameFile opened = openGameFile(path, FileKind::SkinText);
    if (!opened) reportUnreadable(path, "opened", opened.problem);
    return opened.file;
}

// The first header is matched at the file's first byte with nothing skipped
// before it, so a byte-order mark or a blank line in front of it leaves the
// whole file unread; shipped skins begin with the header itself.
// Every pattern is tried even after one fails; only the first failure is
// reported, as the later ones usually follow from it.
void readLayoutFile(const std::string& path, const Patterns& patterns) {
    FILE* file = openSkinFile(path);
    if (!file) return;
    const Pattern* failed = nullptr;
    long failedOffset = 0;
    bool failedAtEnd = false;
    for (const Pattern& pattern : patterns) {
        if (applyPattern(file, pattern) || failed) continue;
        failed = &pattern;
        failedOffset = std::ftell(file);
        failedAtEnd = std::feof(file) != 0;
    }
    if (std::ferror(file)) {
        reportUnreadable(path, "read", std::strerror(errno));
    } else if (failed) {
        const int line = lineAt(file, failedOffset);
        std::fprintf(stderr, "%s:%d: %s \"%s\"; the values from here on may stay zero\n",
                     printable(path).c_str(), line,
                     failedAtEnd ? "the file ends before" : "expected",
                     readable(failed->text).c_str());
    }
    std::fclose(file);
}

void readFontColor(const std::string& path, Skin& target) {
    FILE* file = openSkinFile(path);
    if (!file) return;
    long long rgb[3] = {};
    const int stored = std::fscanf(file, "%lld %lld %lld", &rgb[0], &rgb[1], &rgb[2]);
    int* const components[3] = {&target.fontRed, &target.fontGreen, &target.fontBlue};
    for (int i = 0; i < stored; ++i)
        *components[i] = static_cast<int>(rgb[i]);
    if (std::ferror(file)) {
        reportUnreadable(path, "read", std::strerror(errno));
    } else if (stored < 3) {
        std::fprintf(stderr,
                     "%s: expected three numbers, red green blue; the missing ones stay zero\n",
                     printable(path).c_str());
    }
    std::fclose(file);
}

struct SkinNames {
    std::string directory;
    std::string music;
    bool musicGiven = false;
};

// Scans one token, width-limited one past the longest allowed so that a
// longer token is seen and refused instead of overflowing its field.
bool scanToken(FILE* file, const char* trailing, int maxLength, std::string& token) {
    std::vector<char> buffer(maxLength + 2, '\0');
    std::string pattern = "%";
    pattern += std::to_string(maxLength + 1);
    pattern += 's';
    pattern += trailing;
    if (std::fscanf(file, pattern.c_str(), buffer.data()) != 1) return false;
    token = buffer.data();
    return true;
}

SkinNames readSkinNames() {
    GameFile opened = openGameFile("skin.txt", FileKind::SkinText);
    FILE* file = opened.file;
    if (!file) {
        if (opened.error == ENOENT) throw SkinError("skin.txt: not found in the working directory");
        throw SkinError("skin.txt: cannot be opened (" + opened.problem + ")");
    }
    SkinNames names;
    // The two tokens may share a line or stand on two; a missing second one means no music.
    scanToken(file, "\n", maxSkinDirectoryLength, names.directory);
    names.musicGiven = scanToken(file, "", maxMusicFileLength, names.music);
    std::fclose(file);
    if (names.directory.empty()) throw SkinError("skin.txt: names no skin directory");
    if (names.directory.size() > size_t(maxSkinDirectoryLength)) {
        throw SkinError("skin.txt: the skin directory name is longer than " +
                        std::to_string(maxSkinDirectoryLength) + " characters");
    }
    if (names.music.size() > size_t(maxMusicFileLength)) {
        throw SkinError("skin.txt: the music file name is longer than " +
                        std::to_string(maxMusicFileLength) + " characters");
    }
    return names;
}

template <size_t N>
void setText(char (&field)[N], const std::string& text) {
    const size_t length = text.copy(field, N - 1);
    field[length] = '\0';
}

}  // namespace

void loadSkin(Skin& target, SkinLayout& targetLayout) {
    const SkinNames names = readSkinNames();
    const std::string& dir = names.directory;
    setText(target.directory, dir);
    if (names.musicGiven) setText(target.musicFile, names.music);

    readLayoutFile(dir + "/Title.txt", titlePatterns(targetLayout));
    readLayoutFile(dir + "/GUI.txt", guiPatterns(targetLayout));
    readLayoutFile(dir + "/Indicator.txt", indicatorPatterns(targetLayout));
    readLayoutFile(dir + "/Dialog.txt", dialogPatterns(targetLayout));

    setText(target.fontDirectory, dir + "/font/");
    setText(target.fontColorPath, dir + "/FontColor.txt");
    readFontColor(target.fontColorPath, target);

    setText(target.guiPath, dir + "/GUI.bmp");
    setText(target.startUpPath, dir + "/StartUp.bmp");
    setText(target.indicatorPath, dir + "/Indicator.bmp");
    setText(target.dialogsPath, dir + "/Dialogs.bmp");
    target.loaded = true;
}
