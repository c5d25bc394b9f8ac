// Start-up, the screen cycle from title to game and back, and the music rule.
#include "screens/cycle.h"
#include "screens/coaching.h"
#include "screens/keyboard.h"

#include <malloc.h>

#include <array>
#include <cstdio>
#include <ctime>

#include "files/files.h"
#include "gfx/extras.h"
#include "gfx/skin.h"
#include "gfx/stream.h"
#include "gfx/wait.h"
#include "scores/highscores.h"
#include "screens/replay_run.h"
#include "settings/settings.h"
#include "state/state.h"
#include "strategy/strategy.h"

Mix_Music* music = nullptr;
WindowChoice windowRequest;
bool musicPlaying = false;

namespace {

constexpr int screenDepth = 32;
constexpr double frameMilliseconds = 1000.0 / 60.0;
// A second of the indicator handed to the window at a time: SDL still looks
// for events once a second.
constexpr int framesShownAhead = 60;
// When the next frame starts, on SDL_GetTicks's clock.
double frameDeadline = 0;

// Where a sheet is drawn: on the title, in a game, or at the end of a game only.
enum class SheetUse { Title, Game, EndOfGame };

// Each sheet with its file and where it is drawn, in the order start-up builds them.
struct SheetOfScreen {
    std::unique_ptr<SpriteSheet> Pass::*sheet;
    const char* path;
    SheetUse use;
};

std::array<SheetOfScreen, 4> sheetsOfScreens() {
    return {{{&Pass::guiSheet, skin.guiPath, SheetUse::Game},
             {&Pass::startUpSheet, skin.startUpPath, SheetUse::Title},
             {&Pass::indicatorSheet, skin.indicatorPath, SheetUse::Game},
             {&Pass::dialogsSheet, skin.dialogsPath, SheetUse::EndOfGame}}};
}

// Magenta is transparent on every sheet, the two backgrounds included.
void keyAndPrepare(SpriteSheet& sheet, bool asRuns = false) {
    applyColorKey(sheet.getSurface(), 255, 0, 255);
    if (asRuns)
        sheet.prepareAsRuns();
    else
        sheet.prepareForDisplay();
}

// The four sheets, each loaded when load says so, else left for later.
void makeSheets(Pass& pass, bool (*load)(const SheetOfScreen&)) {
    const IndicatorLayout& indicator = layout.indicator;
    const auto sheets = sheetsOfScreens();
    const auto path = [&](int index) { return load(sheets[index]) ? sheets[index].path : nullptr; };
    // GUI.bmp's background is its top 640 x 580, of which the picture shows the top 480 rows.
    pass.guiSheet = std::make_unique<SpriteSheet>(path(0), 0, 640, 580, 0, 0);
    pass.startUpSheet = std::make_unique<SpriteSheet>(path(1));
    pass.indicatorSheet =
        std::make_unique<SpriteSheet>(path(2), int(indicator.F), int(indicator.W), int(indicator.H),
                                      int(indicator.X), int(indicator.Y));
    pass.dialogsSheet = std::make_unique<SpriteSheet>(path(3));
    pass.brokenSheets = 0;
    for (size_t index = 0; index < sheets.size(); ++index)
        if (load(sheets[index]) && !(pass.*sheets[index].sheet)->getSurface())
            pass.brokenSheets |= 1u << index;
    for (SpriteSheet* sheet : {pass.guiSheet.get(), pass.indicatorSheet.get(),
                               pass.startUpSheet.get(), pass.dialogsSheet.get()})
        if (sheet->getSurface()) keyAndPrepare(*sheet);
}

// The game's own cycle loads the title's sheet at the start and only checks the others'
// files, so that a broken one is told at once; their pixels are read when first drawn.
void makeSheetsByScreen(Pass& pass) {
    pass.sheetsByScreen = true;
    makeSheets(pass, [](const SheetOfScreen& sheet) { return sheet.use == SheetUse::Title; });
    const auto sheets = sheetsOfScreens();
    for (size_t index = 0; index < sheets.size(); ++index)
        if (sheets[index].use != SheetUse::Title && !sheetFileLoads(sheets[index].path))
            pass.brokenSheets |= 1u << index;
}

// What a screen does with a sheet: loads it where it is not held, lets it go (with sheets
// held by screen), lets go of the pictures cut from it but keeps the sheet, or leaves it.
enum class SheetStep { Load, Release, ForgetPictures, Leave };

SheetStep titleStep(SheetUse use) {
    if (use == SheetUse::Title) return SheetStep::Load;
    // The game's sheets stay for the next game, which would take long to load them again;
    // the end of a game's dialogs come back only at the end of the next one.
    return use == SheetUse::Game ? SheetStep::ForgetPictures : SheetStep::Release;
}

SheetStep gameStep(SheetUse use) {
    if (use == SheetUse::Title) return SheetStep::Release;
    return use == SheetUse::Game || turn.gameOver ? SheetStep::Load : SheetStep::Leave;
}

// What the other screen held is let go before this one's sheets are loaded, so that the two
// are never held at once.
void holdSheets(Pass& pass, SheetStep (*step)(SheetUse)) {
    const auto sheets = sheetsOfScreens();
    bool released = false;
    for (const SheetOfScreen& entry : sheets) {
        SpriteSheet* sheet = (pass.*entry.sheet).get();
        if (!sheet || !pass.sheetsByScreen) continue;
        const SheetStep next = step(entry.use);
        if (next == SheetStep::Release && sheet->getSurface()) {
            sheet->release();
            released = true;
        } else if (next == SheetStep::ForgetPictures && sheet->cutOutCount() > 0) {
            sheet->forgetPictures();
            released = true;
        }
    }
    // The freed pictures' memory goes back to the system, not only to the heap.
    if (released) malloc_trim(0);
    for (size_t index = 0; index < sheets.size(); ++index) {
        SpriteSheet* sheet = (pass.*sheets[index].sheet).get();
        const bool broken = pass.brokenSheets & (1u << index);
        if (!sheet || step(sheets[index].use) != SheetStep::Load || sheet->getSurface() || broken)
            continue;
        if (sheet->load(sheets[index].path)) {
            // The game's sheets are only ever drawn in pictures, and are held as runs; the
            // title's background is copied from the sheet's own rows.
            keyAndPrepare(*sheet, sheets[index].use != SheetUse::Title);
        } else
            pass.brokenSheets |= 1u << index;
    }
}

void loadMusic() {
    // Kept: the music path in skin.txt is taken from the working directory, not from the
    // skin directory, as existing skin.txt files name it.
    music = loadMusicFile(skin.musicFile);
}

void startMusic() {
    if (music) Mix_PlayMusic(music, -1);
    musicPlaying = true;
}

// The font loader keeps (255 * c) mod 256 of each number it is given, so the
// colour that Extras.txt names as drawn is handed over as (256 - c) mod 256.
BitmapFont* loadFontDrawnIn(const ExtrasColour& colour) {
    auto given = [](int drawn) { return float((256 - drawn) % 256); };
    return loadFont(skin.fontDirectory, given(colour.red), given(colour.green), given(colour.blue));
}

// SIGTERM and SIGINT end the game between two steps of the start and between
// two frames, where nothing is half done; a load in progress stops at once,
// as its reads fail.
void endIfStopRequested() {
    if (stopRequested()) throw ExitGame{0};
}

// The display, sheets, font and music are built once and kept for every
// later pass: nothing in them changes once the skin is read, and rebuilding
// them would leak or interrupt the music that is playing. The sheets' pixels
// come and go with the screens that draw them.
void buildPassObjects(Pass& pass) {
    // A sheet let go while the other screen shows must leave the process: glibc would
    // otherwise raise its mmap threshold at the first large free and keep the sheets
    // allocated after it in a heap that it seldom gives back.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (!openGameScreen(pass)) throw ExitGame{1};
    SDL_WM_SetCaption("Quintroll", nullptr);
    if (!skin.loaded) loadSkinFiles(readSkinTxt(), nullptr);
    const ExtrasColour& border = extras.border;
    if (border.on)
        pass.screen->setBorder(Uint32(border.red << 16 | border.green << 8 | border.blue));
    endIfStopRequested();
    loadSkinPictures(pass, true);
    endIfStopRequested();
    loadMusic();
    endIfStopRequested();
}

// The title has nothing that moves by itself: once it shows everything, it
// sleeps until the next event instead of polling sixty times a second. A
// replay brings no events and keeps the frame pace.
void runTitleLoop(Pass& pass) {
    while (pass.titleActive) {
        endIfStopRequested();
        titleIteration(pass);
        rememberChoices(pass);
        // The 1/60 s frames slept through are counted, so a replay of the
        // title keeps its pauses.
        if (pass.titleActive && titleAtRest(pass) && !moveLog.replaying)
            moveLog.frame += long(waitForEvent() / frameMilliseconds);
        else
            paceFrame();
    }
}

// The next frame's start, after a stall (a dragged window, a slow disk)
// afresh rather than racing through the missed frames.
double nextFrameStart(double now) {
    if (frameDeadline < now - frameMilliseconds) frameDeadline = now;
    return frameDeadline + frameMilliseconds;
}

// A game resting until the next event hands the indicator's next second to
// the window, which shows it by itself, and sleeps until something comes or
// the second is over. The frames slept through are passed as if each had run,
// and the loop goes on with the frame it woke at, the one at which the event
// would have been taken anyway.
void paceGameFrame(Pass& pass) {
    if (moveLog.replaying) {
        paceFrame();
        return;
    }
    const double now = SDL_GetTicks();
    const double first = nextFrameStart(now);
    const int ahead =
        eventsSettled() ? showFramesAhead(pass, first, frameMilliseconds, framesShownAhead) : 0;
    if (ahead <= 1) {
        paceFrame();
        return;
    }
    const int woken = napFramesWatchingEvents(first - now, frameMilliseconds, ahead);
    passShownFrames(pass, woken);
    frameDeadline = first + woken * frameMilliseconds;
}

FrameOutcome runGameLoop(Pass& pass) {
    pass.fullRefresh = true;
    while (ui.running) {
        endIfStopRequested();
        const FrameOutcome outcome = gameFrame(pass);
        rememberChoices(pass);
        if (outcome == FrameOutcome::BackToTitle) return outcome;
        paceGameFrame(pass);
    }
    return FrameOutcome::GoOn;
}

// A recording or a replay starts from the game's own defaults, as the
// replay format assumes: the moves it holds count from them.
bool choicesRemembered() {
    return playerSettings.kept && moveLog.recordPath.empty() && moveLog.replayPath.empty();
}

// The seats the player chose last time, once the skin says whether it has
// computer seats: a skin without them has only people.
static_assert(std::size(settingsLevelNames) == levelCount);

void takeRememberedSeats() {
    const Settings& settings = playerSettings.settings;
    if (!choicesRemembered() || !extras.seats.on) return;
    for (int seat = 0; seat < maxPlayers; ++seat)
        turn.computerSeat[seat] = settings.computerSeat[seat];
    for (int seat = 0; extras.seatLevels.on && seat < maxPlayers; ++seat)
        turn.computerLevel[seat] = Level(settings.computerLevel[seat]);
}

}  // namespace

bool openGameScreen(Pass& pass) {
    pass.screen = std::make_unique<Screen>(pictureWidth, pictureHeight, screenDepth,
                                           SDL_HWSURFACE | SDL_DOUBLEBUF, windowRequest);
    return pass.screen->getSurface() != nullptr;
}

void loadSkinFiles(const SkinTxt& names, SkinLoadRecord* record) {
    std::snprintf(skin.musicFile, sizeof skin.musicFile, "%s", names.music.c_str());
    loadSkinDirectory(names.directory, skin, layout, record);
    loadExtras(skin.directory, extras);
}

void loadSkinPictures(Pass& pass, bool byScreen) {
    if (byScreen)
        makeSheetsByScreen(pass);
    else
        makeSheets(pass, [](const SheetOfScreen&) { return true; });
    endIfStopRequested();
    pass.font = loadFont(skin.fontDirectory, float(skin.fontRed), float(skin.fontGreen),
                         float(skin.fontBlue));
    if (extras.preview.on) pass.previewFont = loadFontDrawnIn(extras.preview);
    if (extras.statsPage.on && !byScreen) pass.costFont = loadFontDrawnIn(extras.statsPage.cost);
    // The game draws its text from the fonts' textures and ink; the skin checker alone reads
    // the pixels as loaded.
    if (byScreen)
        for (BitmapFont* font : {pass.font, pass.previewFont, pass.costFont})
            releaseLoadedPixels(font);
    loadEffects(pass);
}

void holdTitleSheets(Pass& pass) {
    holdSheets(pass, titleStep);
}

void holdGameSheets(Pass& pass) {
    holdSheets(pass, gameStep);
    if (pass.sheetsByScreen && pass.costFont) {
        freeFont(pass.costFont);
        pass.costFont = nullptr;
    }
}

void holdCostFont(Pass& pass) {
    // Without the skin's font there is no cost font either: its files were told at the start.
    if (pass.costFont || !pass.font || !extras.statsPage.on) return;
    pass.costFont = loadFontDrawnIn(extras.statsPage.cost);
    releaseLoadedPixels(pass.costFont);
}

void takeRememberedChoices() {
    const Settings& settings = playerSettings.settings;
    if (!choicesRemembered()) return;
    soundEnabled = settings.music ? 1 : 0;
    effectsEnabled = settings.effects ? 1 : 0;
    turn.playerCount = settings.players;
    ui.coachWarning = settings.coachWarning;
}

// A replay's choices are the recorded run's, not the player's: they are not kept.
void rememberChoices(const Pass& pass) {
    if (!choicesRemembered()) return;
    Settings& settings = playerSettings.settings;
    if (pass.screen && pass.screen->playerChanged) {
        settings.scale = pass.screen->windowedScale;
        settings.fullscreen = pass.screen->fullscreen;
    }
    settings.music = soundEnabled == 1;
    settings.effects = effectsEnabled == 1;
    settings.players = turn.playerCount;
    settings.coachWarning = ui.coachWarning;
    for (int seat = 0; extras.seats.on && seat < maxPlayers; ++seat)
        settings.computerSeat[seat] = turn.computerSeat[seat];
    for (int seat = 0; extras.seats.on && extras.seatLevels.on && seat < maxPlayers; ++seat)
        settings.computerLevel[seat] = int(turn.computerLevel[seat]);
    saveSettings(playerSettings);
}

void startUp(Pass& pass) {
    if (!pass.screen) {
        buildPassObjects(pass);
        takeRememberedSeats();
    }
    holdTitleSheets(pass);
    resetGame();
    resetSessionCoach();
    resetKeyboardUi();
    setUiFont(pass.font);
    // The keyboard layout's characters for the name entry; without keyboard play the name
    // is typed by key symbols, as it always was.
    SDL_EnableUNICODE(keyboardPlay() ? 1 : 0);
    startAids();
    for (int& row : pass.lastWritten)
        row = -1;
    pass.tumbleFramesLeft = 0;
    pass.menuCursor = 0;
    pass.statsShown = false;
    pass.titleActive = true;
    pass.fullRefresh = true;
    moveLog.game.clear();
    forgetFinishedGame();
    prepareReplayTable();
    loadHighScores(highScores, runTableFile());
    openRecording();
    // The skin's message line tells the player that a high score is not saved
    // yet, or after a replay or without a usable data directory that the
    // run's scores are not kept.
    pass.message = highScores.saveProblem;
    if (pass.message.empty()) pass.message = replayRunNotice();
    if (pass.message.empty()) pass.message = highScores.notKeptNotice;
    endIfStopRequested();
    std::srand(unsigned(std::time(nullptr)));
    if (!musicPlaying && soundEnabled == 1) startMusic();
}

void shutDown(Pass& pass) {
    saveHighScoresAtExit(highScores, runTableFile());
    stopGameStrategy();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    freeFont(pass.font);
    pass.font = nullptr;
    freeFont(pass.previewFont);
    pass.previewFont = nullptr;
    freeFont(pass.costFont);
    pass.costFont = nullptr;
    freeEffects(pass);
}

// A game left for the title starts the cycle over.
void runCycle(Pass& pass) {
    do {
        startUp(pass);
        runTitleLoop(pass);
    } while (runGameLoop(pass) == FrameOutcome::BackToTitle);
}

int runGame() {
    Pass pass;
    try {
        runCycle(pass);
        shutDown(pass);
        return 0;
    } catch (const ExitGame&) {
        shutDown(pass);
        throw;
    }
}

// Once faded out, the music is left alone: asking SDL_mixer again every frame
// takes the audio thread's lock sixty times a second for nothing.
void applyMusicRule() {
    if (!musicPlaying && soundEnabled == 1) startMusic();
    if (soundEnabled == 0 && musicPlaying) {
        Mix_FadeOutMusic(1);
        musicPlaying = false;
    }
}

void paceFrame() {
    if (moveLog.replaying && moveLog.fast) return;
    const double now = SDL_GetTicks();
    frameDeadline = nextFrameStart(now);
    if (frameDeadline > now) napWatchingEvents(Uint32(frameDeadline - now));
}
