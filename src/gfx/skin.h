// The skin description: where skin.txt points, and every number of the four layout files.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Field names are the layout files' keys, so a skin author can read them off the file.
struct SkinRect {
    uint32_t X, Y, W, H;
};

struct SkinSprite {
    uint32_t X, Y, W, H, X2, Y2;
};

struct CursorLayout {
    uint32_t I, X, Y, W, H, X2, Y2;
};

struct ScoreListLayout {
    uint32_t X, Y, H;
};

struct HoldLayout {
    uint32_t O, W, H, X2, Y2;
};

struct IndicatorLayout {
    uint32_t I, F, X, Y, W, H;
};

struct TextBoxLayout {
    uint32_t X, Y;
};

struct SkinLayout {
    // Title.txt
    CursorLayout cursor;
    SkinRect startLink;
    SkinRect playersLink;
    SkinSprite playersNumber;
    SkinRect quitLink;
    ScoreListLayout titleScores;
    // GUI.txt
    SkinSprite rollButton;
    SkinRect quitButton;
    SkinSprite rollsLeftCounter;
    SkinSprite rollPrompt;
    SkinRect scoreGrid;
    HoldLayout holdMarker;
    SkinSprite dieSprites[6];
    SkinSprite soundButton;
    // Indicator.txt
    IndicatorLayout indicator;
    // Dialog.txt
    SkinSprite wonBanner;
    SkinSprite wonPlayer;
    SkinSprite highScoreBanner;
    SkinSprite highScorePlayer;
    TextBoxLayout textBox;
};

inline constexpr int maxSkinDirectoryLength = 84;
inline constexpr int maxMusicFileLength = 255;

struct Skin {
    char directory[99] = {};
    char guiPath[99] = {};
    char startUpPath[99] = {};
    char indicatorPath[99] = {};
    char dialogsPath[99] = {};
    char fontDirectory[99] = {};
    char fontColorPath[99] = {};
    int fontRed = 0;
    int fontGreen = 0;
    int fontBlue = 0;
    bool loaded = false;
    char musicFile[256] = {};
};

extern Skin skin;
extern SkinLayout layout;

// The [SCORE] grid's cell of player's column and row: where its number is
// drawn and where a release writes the row.
inline SkinRect cardCell(int player, int row) {
    const SkinRect& grid = layout.scoreGrid;
    return {grid.X + player * grid.W, grid.Y + row * grid.H, grid.W, grid.H};
}

// A skin the game cannot start with at all (no skin.txt, a token too long for
// its field). The message names the file and the problem.
struct SkinError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A place in a skin file, lines and columns counted from 1; line 0 for a
// problem with the file as a whole.
struct SkinPlace {
    std::string path;
    int line = 0;
    int column = 0;
};

// One number of a layout file: where the loader read it, or where the
// pattern that should have read it stopped (it then stays 0).
struct SkinValueRecord {
    const uint32_t* field = nullptr;  // the field of the loaded layout it fills
    // Both in the loader's own patterns, which last as long as the game.
    std::string_view section;  // the header above it: "[ROLL BUTTON]"
    std::string_view key;      // "W"
    bool read = false;
    int stop = -1;  // the stop that left it unread, an index into SkinLoadRecord::stops
    SkinPlace place;
};

// Where a pattern of a layout file stopped matching.
struct SkinPatternStop {
    SkinPlace place;       // the start of the header or key that did not match
    long offset = 0;       // the character that did not match
    std::string expected;  // as a skin author writes it: "[ROLL BUTTON]", "W:<number>"
    std::string found;     // the file's line from place on; empty at the end of the file
    bool atEnd = false;
};

struct SkinFileProblem {
    SkinPlace place;
    std::string problem;
};

// Where a field's value lies in SkinLoadRecord::values.
struct SkinFieldIndex {
    const uint32_t* field = nullptr;
    size_t value = 0;
};

// What a load learnt about the files beyond their values, for the skin
// checker: the game itself only prints the first stop of each file.
struct SkinLoadRecord {
    std::vector<SkinValueRecord> values;
    std::vector<SkinPatternStop> stops;
    std::vector<SkinFileProblem> problems;  // files that cannot be read, a short FontColor.txt
    std::vector<SkinPlace> trailing;        // text after a file's last pattern, which is ignored
    // The values by the addresses of their fields (a field's first value first), made once a
    // load is done, so that finding a field's value is a binary search.
    std::vector<SkinFieldIndex> byField;
    const SkinValueRecord* find(const uint32_t& field) const;
};

// The two tokens of skin.txt: the skin directory and the music file. What
// the game reads from skin.txt and what choosing a skin writes there.
struct SkinTxt {
    std::string directory;
    std::string music;
};

// skin.txt alone, from the working directory. Throws SkinError when the game
// cannot start from it: no skin.txt, no skin directory, a name too long.
SkinTxt readSkinTxt();
// The music a skin directory plays when it is chosen by name: the music that
// skin.txt names when skin.txt names this directory, else its music.ogg.
std::string musicOfSkin(const std::string& directory);
// The layout files and FontColor.txt of directory, into target (whose music
// file it leaves alone); a file that cannot be read reads as an empty one.
// With a record, the problems go into it instead of onto stderr.
void loadSkinDirectory(const std::string& directory, Skin& target, SkinLayout& targetLayout,
                       SkinLoadRecord* record);

// Kept: Hot spots include all four edges and compare as unsigned 32-bit numbers, so
// a negative X or Y (stored wrapped) makes a hot spot no pointer can reach.
template <class Rect>
bool hotSpotContains(const Rect& r, uint32_t x, uint32_t y) {
    // The extension's places are signed; as unsigned they follow the same rule.
    const uint32_t left = uint32_t(r.X), top = uint32_t(r.Y);
    return left <= x && x <= left + uint32_t(r.W) && top <= y && y <= top + uint32_t(r.H);
}
