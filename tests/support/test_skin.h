// A small skin written by the tests: solid-colour pictures at known places, so
// a frame's pixels tell exactly what was drawn where.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "screens/cycle.h"
#include "support/support.h"

namespace testskin {

// Colours of the pictures, as 0xRRGGBB.
inline constexpr Uint32 guiBackground = 0x323232;
inline constexpr Uint32 titleBackground = 0x1E1E50;
inline constexpr Uint32 rollUp = 0xC80000;
inline constexpr Uint32 rollPressed = 0x00C800;
inline constexpr Uint32 promptColour = 0xFFFF00;
inline constexpr Uint32 holdColour = 0x0000FF;
inline constexpr Uint32 soundOff = 0x640064;
inline constexpr Uint32 soundOn = 0x006464;
inline constexpr Uint32 cursorColour = 0xFF8000;
inline constexpr Uint32 wonColour = 0xA0A0FF;
inline constexpr Uint32 highScoreColour = 0xFFA0A0;
inline constexpr Uint32 textColour = 0xFFFFFF;
Uint32 rollsLeftColour(int rollsLeft);
Uint32 faceColour(int storedFace);
Uint32 indicatorColour(int frame);
Uint32 playerCountColour(int count);
Uint32 seatColour(int seat);

// Where things are on the screen.
struct Point {
    int x, y;
};
inline constexpr Point rollButton{10, 10};  // 40 x 20
inline constexpr Point quitButton{600, 0};  // 39 x 20
inline constexpr Point rollsLeft{100, 10};  // 20 x 20
inline constexpr Point rollPrompt{200, 10};
inline constexpr Point soundButton{600, 440};  // 20 x 20
inline constexpr Point scoreGrid{20, 100};     // cells 50 x 15
inline constexpr int cellWidth = 50;
inline constexpr int cellHeight = 15;
inline constexpr int dieSize = 16;
inline constexpr int holdOffset = 2;
inline constexpr int holdWidth = 24;   // the marker's H
inline constexpr int holdHeight = 10;  // the marker's W
Point dieSlot(int slot);
Point scoreCell(int player, int row);      // the middle of the cell
inline constexpr Point indicator{20, 80};  // 10 x 10, step 50
inline constexpr int indicatorStep = 50;
inline constexpr Point cursor{100, 100};  // 20 x 20, step 40
inline constexpr int cursorStep = 40;
inline constexpr Point startItem{130, 100};    // 100 x 20
inline constexpr Point playersItem{130, 140};  // 100 x 20
inline constexpr Point quitItem{130, 180};     // 100 x 20
inline constexpr Point playerCount{250, 140};  // 30 x 20
inline constexpr Point scoreList{400, 100};    // lines 20 apart
inline constexpr Point wonBanner{100, 100};    // 100 x 30
inline constexpr Point wonSeat{210, 100};      // 30 x 20
inline constexpr Point highScoreBanner{100, 200};
inline constexpr Point highScoreSeat{210, 200};
inline constexpr Point textBox{100, 240};
// Font: 8-pixel cells, every glyph a solid block of the cell's height and
// glyphWidth wide, white.
inline constexpr int glyphWidth = 6;

// Writes the skin (and skin.txt) into the current directory.
void writeSkin();

// The tests' small extension: pictures that lie unused in the sheets of every
// test skin, and Extras.txt switching on every feature with them.
inline constexpr Uint32 rollDisabledColour = 0x808080;
inline constexpr Uint32 holdHintColour = 0x00FFFF;
inline constexpr Uint32 scorePromptColour = 0xC000C0;
inline constexpr Uint32 tintColour = 0x404070;
inline constexpr Uint32 markColour = 0xE0E000;
inline constexpr Uint32 previewColour = 0x78828C;
inline constexpr Uint32 yourTotalColour = 0x30A0A0;
inline constexpr Uint32 caretColour = 0xFF4040;
inline constexpr int tintRows = 4;  // the tint covers the column's first four rows
inline constexpr int markSize = 4;  // at each last-written cell's corner
// PreviewMark, in no Extras.txt unless a test adds previewMarkLine: a bar
// along the bottom of each previewed cell, under the number's glyphs.
inline constexpr Uint32 previewMarkColour = 0x30E0A0;
inline constexpr int previewMarkY = 12;
inline constexpr int previewMarkWidth = 5;
inline constexpr const char* previewMarkLine = "PreviewMark: 0 12 5 3 150 520\n";
inline constexpr int numberInset = 3;        // card numbers end this far left of the cell's edge
inline constexpr int numberDrop = 1;         // and start this far below its top
inline constexpr Point standings{250, 100};  // lines 10 apart, totals end at x 350
inline constexpr int standingsStep = 10;
inline constexpr int standingsWidth = 100;
inline constexpr int nameBoxWidth = 60;
inline constexpr int caretWidth = 2;
inline constexpr int caretHeight = 8;
inline constexpr int scoreColumnX = 500;  // scores end at 560
inline constexpr int scoreColumnWidth = 60;
std::string extrasText();
// The computer seats and the hint: their pictures, and the Extras.txt lines that place them.
inline constexpr Uint32 personSeatColour = 0x11AA11;
inline constexpr Uint32 computerSeatColour = 0xAA1111;
inline constexpr Uint32 hintButtonColour = 0x2080F0;
inline constexpr Uint32 hintButtonShownColour = 0x80C0FF;
inline constexpr Uint32 hintDieColour = 0xF08020;
inline constexpr Uint32 hintRowColour = 0x20F080;
inline constexpr Uint32 hintPlateColour = 0x603010;
inline constexpr Point seats{100, 300};  // seat i at x + 30 i, 20 x 10
inline constexpr int seatStep = 30;
inline constexpr Point hintButton{300, 10};      // 20 x 10
inline constexpr Point effectsButton{560, 460};  // 20 x 10
// The undo button: its picture with nothing to take back, and with a write to take back.
inline constexpr Point undoButton{520, 460};  // 20 x 10
inline constexpr Uint32 undoOffColour = 0x505050;
inline constexpr Uint32 undoOnColour = 0xF0F0A0;
std::string undoText();
inline constexpr Uint32 effectsOffColour = 0x506070;
inline constexpr Uint32 effectsOnColour = 0x70A050;
inline constexpr Point hintPlate{300, 440};  // 100 x 12
std::string aidsText();
// A finished game's and a computer turn's looks: the computer's roll button, the greyed hint
// button and the quiet end, in no Extras.txt unless a test adds finishedFaceText().
inline constexpr Uint32 rollComputerColour = 0x3050A0;
inline constexpr Uint32 hintDisabledColour = 0x909090;
std::string finishedFaceText();
// UnusedColumn, in no Extras.txt unless a test adds unusedColumnLine: a block
// low in the column of every seat nobody plays, below every dialog.
inline constexpr Uint32 unusedColumnColour = 0x707070;
inline constexpr Point unusedColumnCorner{10, 250};  // from the column's corner, 20 x 10
inline constexpr const char* unusedColumnLine = "UnusedColumn: 30 350 20 10 400 560\n";
// The statistics screen: its title item, a plain block on the title, and its page's colours,
// in no Extras.txt unless a test adds statsText().
inline constexpr Uint32 statsButtonColour = 0x8040C0;
inline constexpr Point statsButton{520, 300};  // 30 x 10
inline constexpr Uint32 statsPageColour = 0xF0F0F0;
inline constexpr Uint32 statsCostColour = 0xC80000;
std::string statsText();
// Computer seats shown as computers: the level plates under the seat plates (level l's picture
// in levelColour(l)), the computer's card headers over the grid's top, its winner pictures and
// the hurry button, in no Extras.txt unless a test adds computerFaceText().
Uint32 levelColour(int level);
Uint32 computerHeaderColour(int seat);
Uint32 computerWinnerColour(int seat);
inline constexpr Point levelPlates{100, 315};    // plate i at x + 30 i, 20 x 10
inline constexpr Point computerHeaders{20, 92};  // seat p's at x + 50 p, 20 x 5
inline constexpr Point hurryButton{420, 440};    // 20 x 10
inline constexpr Uint32 hurryColour = 0xD0A040;
std::string computerFaceText();
// Writes Extras.txt (extrasText() unless given) and the sound files it names.
void writeExtras(const std::string& text = extrasText());

// Resets every global a run of the game keeps, so each test starts as the
// program does.
void resetGlobals();

// Loads the skin as a start-up does: skin.txt in the working directory, then
// the skin it names, into fresh skin, layout and extras records of the game.
// Throws SkinError as a start-up does, leaving them fresh.
void loadSkinAsAStartUpDoes();

}  // namespace testskin

// A game started on the test skin in a scratch directory: start-up has run
// and the title screen is due.
class GameTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Writes what a test adds to the skin before the game starts on it.
    virtual void addToSkin() {}

    // Helpers that push events onto SDL's queue.
    static void pushMotion(int x, int y);
    static void pushPress(int x, int y, int button = SDL_BUTTON_LEFT);
    static void pushRelease(int x, int y, int button = SDL_BUTTON_LEFT);
    static void pushClick(int x, int y, int button = SDL_BUTTON_LEFT);
    // A key press; unicode is the character the keyboard layout types for it.
    static void pushKey(SDLKey key, SDLMod mod = KMOD_NONE, Uint16 unicode = 0);
    static void pushQuit();
    static int queuedEvents();

    // Leaves the title for the game (START released) and runs the frame.
    void startGame();
    // Gives the current player these faces (1 to 6) for the rest of the turn,
    // as if they had been rolled.
    void setFaces(int a, int b, int c, int d, int e);
    // Rolls once, through the roll button.
    void roll();
    // From now on every roll shows these faces (1 to 6) on the dice not held.
    static void rollsShow(int a, int b, int c, int d, int e);
    // Claims a row in the current player's column.
    void claim(int row);

    Uint32 pixel(int x, int y) const;
    SDL_Surface* surface() const { return pass.screen->getSurface(); }

    ScratchDir scratch;
    Pass pass;
};
