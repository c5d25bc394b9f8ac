// Start-up, the screen cycle from title to game and back, and the music rule.
#include "screens/cycle.h"
#include "screens/coaching.h"
#include "screens/keyboard.h"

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

void loadSheets(Pass& pass) {
    const IndicatorLayout& indicator = layout.indicator;
    // GUI.bmp's background is its top 640 x 580, of which the picture shows the top 480 rows.
    pass.guiSheet = std::make_unique<SpriteSheet>(skin.guiPath, 0, 640, 580, 0, 0);
    pass.startUpSheet = std::make_unique<SpriteSheet>(skin.startUpPath);
    pass.indicatorSheet =
        std::make_unique<SpriteSheet>(skin.indicatorPath, int(indicator.F), int(indicator.W),
                                      int(indicator.H), int(indicator.X), int(indicator.Y));
    pass.dialogsSheet = std::make_unique<SpriteSheet>(skin.dialogsPath);
    // Magenta is transparent on every sheet, the two backgrounds included.
    for (SpriteSheet* sheet : {pass.guiSheet.get(), pass.indicatorSheet.get(),
                               pass.startUpSheet.get(), pass.dialogsSheet.get()}) {
        applyColorKey(sheet->getSurface(), 255, 0, 255);
        sheet->prepareForDisplay();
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
// them would leak or interrupt the music that is playing.
void buildPassObjects(Pass& pass) {
    if (!openGameScreen(pass)) throw ExitGame{1};
    SDL_WM_SetCaption("Quintroll", nullptr);
    if (!skin.loaded) loadSkinFiles(readSkinTxt(), nullptr);
    const ExtrasColour& border = extras.border;
    if (border.on)
        pass.screen->setBorder(Uint32(border.red << 16 | border.green << 8 | border.blue));
    endIfStopRequested();
    loadSkinPictures(pass);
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

FrameOutcome runGameLoop(Pass& pass) {
    pass.fullRefresh = true;
    while (ui.running) {
        endIfStopRequested();
        const FrameOutcome outcome = gameFrame(pass);
        rememberChoices(pass);
        if (outcome == FrameOutcome::BackToTitle) return outcome;
        paceFrame();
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

void loadSkinPictures(Pass& pass) {
    loadSheets(pass);
    endIfStopRequested();
    pass.font = loadFont(skin.fontDirectory, float(skin.fontRed), float(skin.fontGreen),
                         float(skin.fontBlue));
    if (extras.preview.on) pass.previewFont = loadFontDrawnIn(extras.preview);
    if (extras.statsPage.on) pass.costFont = loadFontDrawnIn(extras.statsPage.cost);
    loadEffects(pass);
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

void applyMusicRule() {
    if (!musicPlaying && soundEnabled == 1) startMusic();
    if (soundEnabled == 0) {
        Mix_FadeOutMusic(1);
        musicPlaying = false;
    }
}

void paceFrame() {
    if (moveLog.replaying && moveLog.fast) return;
    static double deadline = 0;
    const double now = SDL_GetTicks();
    // After a stall (a dragged window, a slow disk) start afresh rather than
    // racing through the missed frames.
    if (deadline < now - frameMilliseconds) deadline = now;
    deadline += frameMilliseconds;
    if (deadline > now) SDL_Delay(Uint32(deadline - now));
}
