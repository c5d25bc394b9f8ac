// The tests' own small skin and the fixture that starts a game on it.
#include "support/test_skin.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "gfx/extras.h"
#include "gfx/skin.h"
#include "scores/highscores.h"
#include "screens/input.h"
#include "screens/replay_run.h"
#include "state/state.h"

namespace testskin {

// The colour helpers here put an index into one or two channels, so the sheet writers and a test's
// expectations share one formula. Here blue rises by 0x30: 0 gives 0x101000 and 3 gives 0x101090.
Uint32 rollsLeftColour(int rollsLeft) {
    return 0x101000u + Uint32(rollsLeft) * 0x30;
}
// Takes the stored face, 0 to 5, not the 1 to 6 on the die. The multiplication comes before the
// shift, so only red changes: stored face 5 gives 0xAA6464.
Uint32 faceColour(int storedFace) {
    return 0x0A6464u + (Uint32(storedFace) * 0x20 << 16);
}
Uint32 indicatorColour(int frame) {
    return 0x00FF00u + Uint32(frame) * 0x40;
}
Uint32 playerCountColour(int count) {
    return 0x800000u + Uint32(count) * 0x2000;
}
Uint32 seatColour(int seat) {
    return 0x20C020u + Uint32(seat) * 0x30;
}

Uint32 levelColour(int level) {
    return 0x4060A0u + Uint32(level) * 0x200010;
}
Uint32 computerHeaderColour(int seat) {
    return 0xA0A020u + Uint32(seat) * 0x10;
}
Uint32 computerWinnerColour(int seat) {
    return 0xC02020u + Uint32(seat) * 0x30;
}

// GUI.txt takes its dice positions from this function too, so tests and layout cannot drift apart.
// Slot 2 is at x 380.
Point dieSlot(int slot) {
    return {300 + slot * 40, 300};
}
// Player 1, row 2 gives x 20 + 50 + 25 = 95 and y 100 + 30 + 7 = 137; half of the odd height 15
// rounds down.
Point scoreCell(int player, int row) {
    return {scoreGrid.x + player * cellWidth + cellWidth / 2,
            scoreGrid.y + row * cellHeight + cellHeight / 2};
}

namespace {

// One picture sheet being painted: it owns a 24-bit surface without alpha, covers it with the
// ground colour at once, takes solid blocks on top and is saved as a BMP. Later blocks overwrite
// earlier ones.
struct Sheet {
    SDL_Surface* surface;

    Sheet(int w, int h, Uint32 background)
        : surface(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0)) {
        fill(0, 0, w, h, background);
    }
    ~Sheet() { SDL_FreeSurface(surface); }

    // SDL_FillRect may clip the rectangle it is given, so it gets a local one. The casts keep the
    // low eight bits of each shift, which splits 0xC80000 into C8, 00 and 00.
    void fill(int x, int y, int w, int h, Uint32 colour) {
        SDL_Rect area{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
        SDL_FillRect(
            surface, &area,
            SDL_MapRGB(surface->format, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour)));
    }
    void save(const char* path) { SDL_SaveBMP(surface, path); }
};

// No picture painted on the sheets has this colour, so bare ground cannot be mistaken for one.
constexpr Uint32 magenta = 0xFF00FF;

// The top 480 rows are the screen background and the pictures lie below it. Their positions are
// repeated as the source coordinates in writeLayouts() and the extras texts, so a block moved here
// must be moved there as well.
void writeGuiSheet() {
    Sheet sheet(640, 580, magenta);
    sheet.fill(0, 0, 640, 480, guiBackground);
    sheet.fill(0, 480, 40, 20, rollUp);
    // GUI.txt names only the unpressed picture at 0 480; this one follows exactly one button width
    // to its right.
    sheet.fill(40, 480, 40, 20, rollPressed);
    for (int r = 0; r < 4; ++r)
        sheet.fill(100 + 20 * r, 480, 20, 20, rollsLeftColour(r));
    sheet.fill(200, 480, 30, 10, promptColour);
    // Blocks are ordered by stored face, so a six, stored as 5, lies at x 400.
    for (int f = 0; f < 6; ++f)
        sheet.fill(300 + 20 * f, 480, dieSize, dieSize, faceColour(f));
    // Painted 24 wide and 10 high, while the HOLD record in GUI.txt gives W as 10 and H as 24.
    // That record swaps the two on purpose of its format, so change both sides together.
    sheet.fill(450, 480, holdWidth, holdHeight, holdColour);
    sheet.fill(500, 480, 20, 20, soundOff);
    sheet.fill(520, 480, 20, 20, soundOn);
    sheet.fill(0, 520, 40, 20, rollDisabledColour);
    sheet.fill(60, 520, 30, 10, holdHintColour);
    sheet.fill(100, 520, 30, 10, scorePromptColour);
    sheet.fill(140, 520, markSize, markSize, markColour);
    sheet.fill(150, 520, previewMarkWidth, 3, previewMarkColour);
    sheet.fill(200, 520, cellWidth, tintRows * cellHeight, tintColour);
    sheet.fill(0, 540, 20, 10, hintButtonColour);
    sheet.fill(20, 540, 20, 10, hintButtonShownColour);
    sheet.fill(60, 540, 8, 8, hintDieColour);
    sheet.fill(100, 540, 10, 5, hintRowColour);
    sheet.fill(140, 540, 100, 12, hintPlateColour);
    sheet.fill(240, 540, 20, 10, effectsOffColour);
    sheet.fill(260, 540, 20, 10, effectsOnColour);
    sheet.fill(280, 540, 20, 10, undoOffColour);
    sheet.fill(300, 540, 20, 10, undoOnColour);
    sheet.fill(300, 560, 40, 20, rollComputerColour);
    sheet.fill(360, 560, 20, 10, hintDisabledColour);
    sheet.fill(400, 560, 20, 10, unusedColumnColour);
    // Four strips of 5 rows fill y 560 to 580, the sheet's bottom edge; a higher strip would be
    // clipped unless the sheet grows.
    for (int seat = 0; seat < 4; ++seat)
        sheet.fill(470, 560 + 5 * seat, 20, 5, computerHeaderColour(seat));
    sheet.fill(500, 560, 20, 10, hurryColour);
    sheet.save("skin/GUI.bmp");
}

void writeStartUpSheet() {
    Sheet sheet(640, 530, magenta);
    sheet.fill(0, 0, 640, 480, titleBackground);
    sheet.fill(0, 480, 20, 20, cursorColour);
    // The count itself sets the place: one player lies at x 40, the source Title.txt names, and
    // four at x 160. The plates are 30 wide, leaving gaps of 10.
    for (int n = 1; n <= 4; ++n)
        sheet.fill(40 * n, 500, 30, 20, playerCountColour(n));
    // Each seat has its own row of 10 pixels, with the person's plate on the left and the
    // computer's directly right of it.
    for (int seat = 0; seat < 4; ++seat) {
        sheet.fill(200, 480 + 10 * seat, 20, 10, personSeatColour);
        sheet.fill(220, 480 + 10 * seat, 20, 10, computerSeatColour);
    }
    sheet.fill(300, 480, 30, 10, statsButtonColour);
    for (int level = 0; level < 4; ++level)
        sheet.fill(400 + 20 * level, 480, 20, 10, levelColour(level));
    sheet.save("skin/StartUp.bmp");
}

void writeIndicatorSheet() {
    Sheet sheet(40, 10, magenta);
    for (int frame = 0; frame < 4; ++frame)
        sheet.fill(10 * frame, 0, 10, 10, indicatorColour(frame));
    sheet.save("skin/Indicator.bmp");
}

void writeDialogsSheet() {
    Sheet sheet(600, 400, magenta);
    sheet.fill(0, 0, 100, 30, wonColour);
    sheet.fill(200, 0, 100, 30, highScoreColour);
    // The winner and high score dialogs have separate seat pictures in the same colours, so a test
    // tells the dialogs apart by screen position or banner colour.
    for (int seat = 0; seat < 4; ++seat) {
        sheet.fill(0, 40 + 20 * seat, 30, 20, seatColour(seat));
        sheet.fill(200, 40 + 20 * seat, 30, 20, seatColour(seat));
    }
    for (int seat = 0; seat < 4; ++seat)
        sheet.fill(300, 40 + 20 * seat, 30, 20, computerWinnerColour(seat));
    sheet.fill(0, 200, 30, 20, yourTotalColour);
    sheet.fill(100, 200, caretWidth, caretHeight, caretColour);
    sheet.save("skin/Dialogs.bmp");
}

// A side of 128 pixels holds 16 by 16 cells of 8, which matches the 256 width bytes in font.dat.
// The raw file is one byte per pixel, all at full value, so a glyph shows as a solid block.
void writeFont() {
    constexpr int size = 128;
    writeFile("skin/font/font.ini", std::to_string(size) + "\n");
    writeFile("skin/font/font.raw", std::string(size * size, '\xFF'));
    writeFile("skin/font/font.dat", std::string(256, char(glyphWidth)));
    writeFile("skin/FontColor.txt", "1 1 1\n");  // stored as white
}

// Builds a silent mono 16-bit PCM file at 22050 Hz in memory and writes it in one go. Each sample
// takes two bytes, hence the doubled sizes below.
void writeWav(const std::string& path, uint32_t samples) {
    std::string wav = "RIFF";
    // Appends the low byte first whatever the host's byte order, as WAV needs: 22050 becomes 22 56
    // 00 00.
    auto put32 = [&wav](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += char(v >> (8 * i));
    };
    auto put16 = [&wav](uint16_t v) {
        wav += char(v);
        wav += char(v >> 8);
    };
    // The RIFF size leaves out its own first 8 bytes: 220 samples give 36 + 440 = 476 in a file of
    // 484 bytes.
    put32(36 + samples * 2);
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    wav += "data";
    put32(samples * 2);
    wav += std::string(samples * 2, '\0');
    writeFile(path, wav);
}

void writeMusic() {
    // 2205 samples at 22050 Hz last a tenth of a second.
    writeWav("skin/music.wav", 2205);
}

// X and Y place the picture on the screen, X2 and Y2 say where it lies in its sheet. rect() below
// is the same record without a source, for areas that have no picture.
std::string sprite(int x, int y, int w, int h, int x2, int y2) {
    return "X:" + std::to_string(x) + "\nY:" + std::to_string(y) + "\nW:" + std::to_string(w) +
           "\nH:" + std::to_string(h) + "\nX2:" + std::to_string(x2) +
           "\nY2:" + std::to_string(y2) + "\n";
}

std::string rect(int x, int y, int w, int h) {
    return "X:" + std::to_string(x) + "\nY:" + std::to_string(y) + "\nW:" + std::to_string(w) +
           "\nH:" + std::to_string(h) + "\n";
}

// Apart from the score grid, the hold marker and the dice, the coordinates are plain numbers that
// repeat the points in test_skin.h, so moving an item means changing both.
void writeLayouts() {
    writeFile("skin/Title.txt", "[CURSOR]\nI:40\n" + sprite(100, 100, 20, 20, 0, 480) +
                                    "[LINKS]\n[START]\n" + rect(130, 100, 100, 20) + "[PLAYERS]\n" +
                                    rect(130, 140, 100, 20) + "[#]\n" +
                                    sprite(250, 140, 30, 20, 40, 500) + "[QUIT]\n" +
                                    rect(130, 180, 100, 20) + "[HIGH SCORE]\nX:400\nY:100\nH:20\n");
    std::string gui = "[GUI]\n[ROLL BUTTON]\n" + sprite(10, 10, 40, 20, 0, 480) +
                      "[QUIT BUTTON]\n" + rect(600, 0, 39, 20) + "[ROLLS LEFT]\n" +
                      sprite(100, 10, 20, 20, 100, 480) + "[ROLL]\n" +
                      sprite(200, 10, 30, 10, 200, 480) + "[SCORE]\n" +
                      rect(scoreGrid.x, scoreGrid.y, cellWidth, cellHeight) +
                      "[HOLD]\nO:2\nW:" + std::to_string(holdHeight) +
                      "\nH:" + std::to_string(holdWidth) + "\nX2:450\nY2:480\n[DICE]\n";
    // One record serves two purposes: its place is a dice slot and its source is a face picture.
    // Index 2 writes record [3] at x 380 with the picture at x 340.
    for (int record = 0; record < 6; ++record) {
        const Point slot = dieSlot(record);
        gui += '[';
        gui += std::to_string(record + 1);
        gui += "]\n" + sprite(slot.x, slot.y, dieSize, dieSize, 300 + 20 * record, 480);
    }
    gui += "[SOUND]\n" + sprite(600, 440, 20, 20, 500, 480);
    writeFile("skin/GUI.txt", gui);
    writeFile("skin/Indicator.txt", "[INDICATOR]\nI:50\nF:3\n" + rect(20, 80, 10, 10));
    writeFile("skin/Dialog.txt", "[DIALOG]\n[WON]\n" + sprite(100, 100, 100, 30, 0, 0) +
                                     "[PLAYER]\n" + sprite(210, 100, 30, 20, 0, 40) +
                                     "[HIGH SCORE]\n" + sprite(100, 200, 100, 30, 200, 0) +
                                     "[PLAYER]\n" + sprite(210, 200, 30, 20, 200, 40) +
                                     "[TEXT BOX]\nX:100\nY:240\n");
}

}  // namespace

// All paths are relative, so the current directory must already be the scratch one.
void writeSkin() {
    writeFile("skin.txt", "skin\nskin/music.wav\n");
    // Has to come before the sheets: writeFile() creates the skin directory, while saving a BMP
    // does not.
    writeLayouts();
    writeGuiSheet();
    writeStartUpSheet();
    writeIndicatorSheet();
    writeDialogsSheet();
    writeFont();
    writeMusic();
}

// In lines that place a picture, the last two numbers are its source in a sheet: HoldHint is drawn
// 30 by 10 at 200 10 from 60 520, where writeGuiSheet() painted it. PreviewColour is decimal, 120
// 130 140 being previewColour 0x78828C.
std::string extrasText() {
    const Point grid = scoreGrid;
    return "# the tests' extension\n"
           "PreviewColour: 120 130 140\n"
           "RollDisabled: 0 520\n"
           "HoldHint: 200 10 30 10 60 520\n"
           "ScorePrompt: 200 10 30 10 100 520\n"
           "ColumnTint: " +
           std::to_string(grid.x) + " " + std::to_string(grid.y) + " " + std::to_string(cellWidth) +
           " " + std::to_string(tintRows * cellHeight) +
           " 200 520\n"
           "LastWritten: 0 0 4 4 140 520\n"
           "CardNumbers: right 3 1\n"
           "Standings: 250 100 10 100\n"
           "YourTotal: 210 100 30 20 0 200\n"
           "NameBoxWidth: 60\n"
           "NameCaret: 2 8 100 200\n"
           "NameStartsEmpty: yes\n"
           "ScoreColumn: 500 60\n"
           "MessageLine: 10 460\n"
           "RollSound: roll.wav\n"
           "HoldSound: hold.wav\n"
           "WriteSound: write.wav\n"
           "BonusSound: bonus.wav\n"
           "EndSound: end.wav\n"
           "EffectsButton: " +
           std::to_string(effectsButton.x) + " " + std::to_string(effectsButton.y) +
           " 20 10 240 540\n";
}

// Names the source at 280 540, the picture for nothing to undo; the other state's picture adjoins
// it at x 300.
std::string undoText() {
    return "UndoButton: " + std::to_string(undoButton.x) + " " + std::to_string(undoButton.y) +
           " 20 10 280 540\n";
}

// The Seats line starts with the step between seats, then the first plate's corner and size. With
// step 30 from x 100, seat 2 stands at x 160.
std::string aidsText() {
    return "Seats: " + std::to_string(seatStep) + " " + std::to_string(seats.x) + " " +
           std::to_string(seats.y) +
           " 20 10 200 480\n"
           "HintButton: " +
           std::to_string(hintButton.x) + " " + std::to_string(hintButton.y) +
           " 20 10 0 540\n"
           "HintDie: 0 0 8 8 60 540\n"
           "HintRow: 0 0 10 5 100 540\n"
           "HintScore: " +
           std::to_string(hintPlate.x) + " " + std::to_string(hintPlate.y) + " 100 12 140 540\n";
}

std::string statsText() {
    return "StatsPage: 240 240 240 200 0 0\n"
           "StatsButton: " +
           std::to_string(statsButton.x) + " " + std::to_string(statsButton.y) + " 30 10 300 480\n";
}

// RollComputer and HintDisabled give only a source in the GUI sheet, with no screen position of
// their own.
std::string finishedFaceText() {
    return "RollComputer: 300 560\n"
           "HintDisabled: 360 560\n"
           "QuietEnd: yes\n";
}

// The level plates use the same step as the seat plates, which keeps each one under its seat.
// ComputerWinner points into the Dialogs sheet, where the seats' pictures are 20 rows apart.
std::string computerFaceText() {
    return "SeatLevels: " + std::to_string(seatStep) + " " + std::to_string(levelPlates.x) + " " +
           std::to_string(levelPlates.y) +
           " 20 10 400 480\nComputerHeader: " + std::to_string(computerHeaders.x) + " " +
           std::to_string(computerHeaders.y) +
           " 20 5 470 560\nComputerWinner: 300 40\nHurryButton: " + std::to_string(hurryButton.x) +
           " " + std::to_string(hurryButton.y) + " 20 10 500 560\n";
}

// Writes all five sounds whatever the text names, so a test can pass its own text without
// preparing files. Each lasts about 10 milliseconds.
void writeExtras(const std::string& text) {
    writeFile("skin/Extras.txt", text);
    for (const char* name : {"roll", "hold", "write", "bonus", "end"})
        writeWav(std::string("skin/") + name + ".wav", 220);
}

void resetGlobals() {
    game = GameState{};
    ui = GameUi{};
    skin = Skin{};
    layout = SkinLayout{};
    extras = Extras{};
    highScores = HighScoreTable{};
    soundEnabled = 1;
    effectsEnabled = 1;
    // The pointer is cleared right after the free, so a second reset does not free the same music
    // again.
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicPlaying = false;
    // Undoes rollsShow(), whose fixed faces would otherwise carry over into the next test.
    rollSource = rollOnSystemClock;
    resetMoveLog();
}

void loadSkinAsAStartUpDoes() {
    skin = Skin{};
    layout = SkinLayout{};
    extras = Extras{};
    loadSkinFiles(readSkinTxt(), nullptr);
}

}  // namespace testskin

// The order matters: globals are fresh before anything uses them, and addToSkin() runs after
// writeSkin(), so a test can replace files as well as add them, and before the start-up that loads
// them.
void GameTest::SetUp() {
    testskin::resetGlobals();
    testskin::writeSkin();
    addToSkin();
    startUp(pass);
    SDL_Event drained;
    // Drops events queued during start-up, so a test sees only the input it pushes and
    // queuedEvents() counts from zero.
    while (SDL_PollEvent(&drained)) {
    }
}

// Shuts down while the globals still hold the game's state, and only then resets them. The scratch
// directory goes later, when the fixture's members are destroyed.
void GameTest::TearDown() {
    shutDown(pass);
    testskin::resetGlobals();
}

namespace {

// The press or release state follows from the event type, so the two cannot disagree.
// SDL_PushEvent copies the event, which is why a local one is enough.
void pushButton(Uint8 type, int x, int y, int button) {
    SDL_Event event{};
    event.type = type;
    event.button.type = type;
    event.button.button = Uint8(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = Uint16(x);
    event.button.y = Uint16(y);
    SDL_PushEvent(&event);
}

}  // namespace

// Sets only the position; the relative movement and button state stay zero.
void GameTest::pushMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = Uint16(x);
    event.motion.y = Uint16(y);
    SDL_PushEvent(&event);
}

void GameTest::pushPress(int x, int y, int button) {
    pushButton(SDL_MOUSEBUTTONDOWN, x, y, button);
}
void GameTest::pushRelease(int x, int y, int button) {
    pushButton(SDL_MOUSEBUTTONUP, x, y, button);
}
void GameTest::pushClick(int x, int y, int button) {
    pushPress(x, y, button);
    pushRelease(x, y, button);
}

// Queues the key going down without a matching release. The character is passed in because a
// pushed event does not go through SDL's keyboard translation.
void GameTest::pushKey(SDLKey key, SDLMod mod, Uint16 unicode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    event.key.keysym.unicode = unicode;
    SDL_PushEvent(&event);
}

void GameTest::pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Peeking leaves the events in the queue. The array holds 64, so a longer queue still reports 64.
int GameTest::queuedEvents() {
    SDL_Event events[64];
    SDL_PumpEvents();
    return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

void GameTest::startGame() {
    pushRelease(testskin::startItem.x + 5, testskin::startItem.y + 5);
    titleIteration(pass);
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_FALSE(pass.titleActive);
    pass.fullRefresh = true;
    gameFrame(pass);
}

// Faces are stored one lower than shown: 6 becomes 5.
void GameTest::setFaces(int a, int b, int c, int d, int e) {
    const int faces[diceCount] = {a, b, c, d, e};
    for (int die = 0; die < diceCount; ++die)
        turn.dice[die] = faces[die] - 1;
}

namespace {
// Kept outside rollsShow() because its lambda captures nothing and runs after that call has
// returned.
int shownFaces[diceCount];
}  // namespace

void GameTest::rollsShow(int a, int b, int c, int d, int e) {
    const int faces[diceCount] = {a, b, c, d, e};
    for (int die = 0; die < diceCount; ++die)
        shownFaces[die] = faces[die] - 1;
    // The turn state is ignored, so the move carries a face for every die, held ones included.
    rollSource = [](const TurnState&) {
        Move move{.kind = MoveKind::Roll};
        for (int die = 0; die < diceCount; ++die)
            move.faces[die] = shownFaces[die];
        return move;
    };
}

void GameTest::roll() {
    pushClick(testskin::rollButton.x + 5, testskin::rollButton.y + 5);
    gameFrame(pass);
}

void GameTest::claim(int row) {
    // The cell is worked out from the player whose turn it is before the frame runs. For player 0
    // and row 3 the click lands at 45, 152.
    const testskin::Point cell = testskin::scoreCell(turn.currentPlayer, row);
    pushClick(cell.x, cell.y);
    gameFrame(pass);
}

Uint32 GameTest::pixel(int x, int y) const {
    return pixelAt(surface(), x, y);
}
