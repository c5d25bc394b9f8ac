// The skin description: where skin.txt points, and every number of the four layout files.
#pragma once

#include <cstdint>
#include <stdexcept>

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

// A skin the game cannot start with at all (no skin.txt, a token too long for
// its field). The message names the file and the problem.
struct SkinError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads skin.txt from the working directory, then the layout files and
// FontColor.txt of the skin directory it names. Throws SkinError only when
// the game cannot start; an unreadable layout file reads as an empty one.
void loadSkin(Skin& target, SkinLayout& targetLayout);

// Hot spots include all four edges and compare as unsigned 32-bit numbers, so
// a negative X or Y (stored wrapped) makes a hot spot no pointer can reach.
template <class Rect>
bool hotSpotContains(const Rect& r, uint32_t x, uint32_t y) {
    return r.X <= x && x <= r.X + r.W && r.Y <= y && y <= r.Y + r.H;
}
