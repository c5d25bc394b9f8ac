// Start-up and the screen cycle: title, game and end of game, and the way back to the title.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "history/history.h"
#include "i18n/i18n.h"
#include "state/state.h"

// Thrown to end the program at once (the window closed on the title, QUIT,
// no display); main returns the status.
struct ExitGame {
    int status;
};

// Everything the screens draw from, as it was when they last drew the whole
// screen. While it stays the same, a frame redraws only what moves by itself.
struct DrawnScene {
    bool valid = false;
    GameState game;
    GameUi ui;
    int soundEnabled = 0;
    int effectsEnabled = 0;
    std::string message;
    bool hintShowing = false;
    std::string computerLine;  // in English
    int tumbleFramesLeft = 0;
};

// What a pass of the start-up sequence builds for its two screens. The
// display, sheets, font and music are built on the first pass and reused by
// every later one: nothing in them changes once the skin has been read. Each
// screen holds only the sheets it draws (holdTitleSheets, holdGameSheets).
struct Pass {
    std::unique_ptr<Screen> screen;
    std::unique_ptr<SpriteSheet> guiSheet;
    std::unique_ptr<SpriteSheet> startUpSheet;
    std::unique_ptr<SpriteSheet> indicatorSheet;
    std::unique_ptr<SpriteSheet> dialogsSheet;
    BitmapFont* font = nullptr;
    // The game's own cycle holds each screen's sheets only while that screen
    // shows (the tools hold all four); the sheets whose file would not load,
    // one bit each in start-up's order, are never tried again.
    bool sheetsByScreen = false;
    unsigned brokenSheets = 0;
    int menuCursor = 0;  // 0 START, 1 PLAYERS, 2 QUIT
    bool titleActive = true;
    bool fullRefresh = true;
    DrawnScene drawn;
    // The scene under the turn indicator's rectangle, as the last whole drawing left it.
    SavedArea underIndicator;
    // The cursor place and player count the title last drew; -1 before it drew.
    int titleCursorDrawn = -1;
    int titleCountDrawn = -1;
    int titleSeatsDrawn = -1;  // one bit a computer seat
    // Built only when Extras.txt asks for them.
    BitmapFont* previewFont = nullptr;  // the card font in the score preview's colour
    Mix_Chunk* effects[effectCount] = {};
    int effectsPlayed[effectCount] = {};  // how often each effect went to the mixer
    // The row each seat wrote last, shown until that seat rolls again; -1 for none.
    int lastWritten[maxPlayers] = {-1, -1, -1, -1};
    // The frames the dice rolled last still tumble for (Extras.txt's DiceTumble); counted in
    // frames, so a replay tumbles exactly as the game it replays did.
    int tumbleFramesLeft = 0;
    // A line for the player, shown on the extension's message line while not empty.
    std::string message;
    // The statistics screen over the title (Extras.txt's StatsPage): whether it shows, whether
    // the title last drew it (-1 before it drew), what it shows, and the cost line's font.
    bool statsShown = false;
    int titleStatsDrawn = -1;
    HistoryFigures stats;
    std::string statsProblem;  // the line to show instead when the history could not be read
    BitmapFont* costFont = nullptr;
};

// Where this run finds the history of finished games, and whether it keeps them there: main
// sets both (the tests leave them empty, and no history is kept). A game is kept only for a
// skin with an Extras.txt and never while a replay runs.
struct HistoryPlace {
    std::string path;
    bool keep = false;
};
extern HistoryPlace runHistory;

// Keeps the game that has just ended in the history: when, the seats and levels, each total,
// the game's replay and the coach's figures. A history that cannot keep it loses that row
// alone, said once on stderr and on the message line; so is a damaged database moved aside.
void keepFinishedGame();
// The name typed for the table after that game goes to its seat's row.
void keepTypedName(int seat, const char* name);
// A new pass of the start-up: the last game's row and what was left to say are forgotten.
void forgetFinishedGame();
// What the history has to say goes onto the message line, once.
void showHistoryMessage(Pass& pass);
// The short lines the message line shows.
inline constexpr const char* gameNotKeptLine = N_("Game not kept in the history");
inline constexpr const char* historyRenewedLine = N_("History damaged: a new one begun");

// The statistics screen: the history read for it when it opens, the page drawn over the title,
// and the events that close it (a release anywhere, Esc, S, Return, Space).
struct MoveList;
void readStats(Pass& pass);
void drawStats(const Pass& pass, SDL_Surface* target);
void interpretStatsEvent(const SDL_Event& event, MoveList& moves);

// The game as it stood before a frame's input, to tell what the input did.
using FrameStart = GameState;

// Which effects a frame's changes call for, one bit per Effect.
unsigned effectsBetween(const FrameStart& before, const TurnState& now,
                        const PlayerCard (&nowCards)[maxPlayers]);
// Plays the frame's effects while the sound is on, moves the last-written marks and starts,
// counts down or stops the dice's tumble.
void noteFrameChanges(Pass& pass, const FrameStart& before);
// Loads the effects that Extras.txt names; one line on stderr for each that will not load.
void loadEffects(Pass& pass);
void freeEffects(Pass& pass);
// One line of the final standings: "2. Player 3", or "Player 1" alone in a
// one-player game, and the grand total.
struct StandingsLine {
    std::string label;  // in English; drawn in the player's language
    int total;
    int seat = 0;  // from 0
    int rank = 1;
};
// Equal totals share a rank, so a draw on points shows.
std::vector<StandingsLine> finalStandings();
// How the standings name a seat: a person's "Player 2", the computer's "P2 CPU".
inline constexpr const char* personSeatFormat = N_("Player %d");
inline constexpr const char* computerSeatFormat = N_("P%d CPU");

// How the game's window opens: 1x unless the settings or the command line say otherwise.
extern WindowChoice windowRequest;
extern Mix_Music* music;
extern bool musicPlaying;

// The start of every pass: on the first, the display, the skin, its sheets,
// font and music; on every one, a new game, the high scores, the recording,
// the seed and the music once it is wanted.
void startUp(Pass& pass);
// The game's 640 x 480 display into pass.screen; false when there is none.
bool openGameScreen(Pass& pass);
// The skin's text files into skin and layout, and its extension into extras.
// With a record, the layout files' problems go into it instead of stderr.
void loadSkinFiles(const SkinTxt& names, SkinLoadRecord* record);
// The four sheets, keyed and prepared, and the font of the skin in skin and
// layout; the display must be open. By screen, as the game holds them, only
// the title's sheet is loaded and the game's files are checked, and the
// fonts keep only what the game draws from.
void loadSkinPictures(Pass& pass, bool byScreen = false);
// The sheets the title draws (StartUp.bmp) or the game draws (GUI.bmp,
// Indicator.bmp, Dialogs.bmp), loaded again where a pass let them go; with
// sheets held by screen the other screen's are let go. A sheet whose file
// would not load stays empty and is not tried again.
void holdTitleSheets(Pass& pass);
void holdGameSheets(Pass& pass);
// The statistics page's cost font, made as the title first draws the page where the pass
// has none; the game's frames let it go.
void holdCostFont(Pass& pass);
// Gives unsaved high scores a last try, and frees the music and the font,
// once the game loop has ended.
void shutDown(Pass& pass);
// Start-up, title and game over and over until the game loop ends; throws
// ExitGame when the program is to end at once.
void runCycle(Pass& pass);
// The whole cycle, from the first start-up to the window being closed.
int runGame();
// Before the first start-up: the sound switches and the player count the
// player left the game with last time (settings/settings.h).
void takeRememberedChoices();
// Keeps what the player has chosen in the settings, saving them when they changed.
void rememberChoices(const Pass& pass);

// One iteration of the title menu; throws ExitGame on QUIT or window close.
void titleIteration(Pass& pass);
// True when the title shows all there is: nothing on it changes before the
// next event.
bool titleAtRest(const Pass& pass);
// Starts the music when it is wanted and fades it while the sound is off.
void applyMusicRule();
// Where a text is drawn: its top-left corner.
struct TextPlace {
    int x, y;
};
// Where the score card draws value for player in row.
TextPlace cardNumberPlace(const BitmapFont* font, int player, int row, int value);
// How a game frame ended: the game goes on, or it was left for the title. A
// frame that leaves takes no more events (those queued stay for the title),
// draws nothing and shows nothing; the cycle then starts over at start-up.
enum class FrameOutcome : int { GoOn, BackToTitle };
// One frame of the game screen, input to refresh.
FrameOutcome gameFrame(Pass& pass);
// Once the game is over, opens the name entry when the winner's total makes the table.
void updateEndOfGame();
// The end-of-game dialogs over everything else.
void drawEndOfGame(Pass& pass);
// What the dialogs drawEndOfGame draws cover with pixels of their own, on the screen.
std::vector<SDL_Rect> coveredByEndOfGame(const Pass& pass);
// Drains the event queue and applies every event to the game state; stops at
// a move that leaves for the title and says so.
FrameOutcome handleGameEvents(Screen& screen);
// Brakes a loop to the 60 Hz of a display refresh: waits out the rest of the
// current 1/60 s frame. Frame functions called by tests never wait.
void paceFrame();
// While nothing but the turn indicator can change before the next event, has
// the window show the indicator's pictures of the next count frames by
// itself, the first at firstTick (SDL_GetTicks) and each frameMilliseconds
// after the one before: count when it does, else 0 and the loop runs each
// frame itself.
int showFramesAhead(Pass& pass, double firstTick, double frameMilliseconds, int count);
// The frames the window showed by itself, as if each had run: the frame count
// and the indicator stand where those frames would have left them.
void passShownFrames(Pass& pass, int frames);

// Computer seats and the hint, for a skin whose Extras.txt offers them.
struct Move;
// Starts the game's table solving when the skin offers either, and forgets the last game's.
void startAids();
// True while a computer seat is to move in a game that goes on.
bool computerToMove();
// What a person may still do while the computer plays: sound, quit, close, undo.
bool openDuringComputerTurn(const Move& move);
// A release during the computer's turn hurries it to its end.
void noteAidsEvent(const SDL_Event& event);
// A release on the hint button asks for the hint.
struct MoveList;
void interpretHintButton(const SDL_Event& event, MoveList& moves);
// One step of a computer turn when its time has come, or the whole rest of it when hurried.
void playComputerTurn();
// The weaker levels' noise, from a seed of its own; a test sets it to play the same twice.
void seedComputerLevels(unsigned long long seed);
// The pause before each step of a computer turn; a test sets it to 0.
extern Uint32 computerStepMilliseconds;
// Whether the hint asked for shows: it waits for the table, which may come
// after the ask.
bool hintShowing();
// The hint button, the hint's marks and its expected score, or the computer's line.
void drawAids(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet);
// The message line's account of the computer's turn: each of its applied moves (and a person's
// roll, which ends the account) given with the seat that moved and whether the dice had been
// rolled before it.
void noteMoveForLine(const Move& move, int seat, bool computerMoved, bool reroll);
// "P2 kept 2 2 2, wrote 6 in Twos" in the font's language, or empty; "P2 wrote 6 in Twos" when
// the whole line would be wider than width.
std::string computerLine(const BitmapFont* font, int width = 1 << 30);
inline constexpr const char* computerKeptFormat = N_("P%d kept %s");
inline constexpr const char* computerKeptAndWroteFormat = N_("P%d kept %s, wrote %d in %s");
inline constexpr const char* computerWroteFormat = N_("P%d wrote %d in %s");
inline constexpr const char* keptNothingWord = N_("nothing");
// The sentences of the HintScore plate: the computer's line and the hint's expected score.
inline constexpr const char* hurryComputerLine = N_("Click to hurry the computer");
inline constexpr const char* expectedScoreFormat = N_("Expected final score: %.1f");
// Where a sentence stands on the HintScore plate: centred on it.
TextPlace hintSentencePlace(const BitmapFont* font, const char* text);
