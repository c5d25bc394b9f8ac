// Moves: everything a player can do, said once, and the pure step that applies one to the game.
#pragma once

#include <ctime>

#include "state/state.h"

// Input of any kind (the mouse and keys through the screens, a replay, a
// computer player, the fuzzer) reaches the game only as moves:
//
//   1. the screens interpret an SDL event into the moves it asks for, in the
//      order they are tried (screens/input.h), knowing the layout's hot spots;
//   2. a Roll is given its faces by rollMove, the game's own roll procedure;
//   3. applyMove (or applyTitleMove on the title) checks that the move is
//      allowed as the game stands and applies it. It never draws random
//      numbers and touches no SDL, so a recorded move applies the same way
//      every time.
//
// A move that is not allowed is rejected and changes nothing, so an event
// may ask for several moves and only those that fit take effect (a release
// on the line between two cells asks for both rows; the first free one is
// written and the turn passes before the second is tried).
enum class MoveKind : int {
    // The game screen.
    PressRoll,      // the roll button goes down: drawn pressed until the roll
    Roll,           // the dice not held take faces[]
    Hold,           // die's hold flips
    WriteRow,       // row is written on the current player's card, ending the turn
    TakeBonus,      // a further five of a kind: +100, the turn ends without a row
    ToggleSound,    // the music switches on or off
    Quit,           // the quit button: the game is abandoned for the title
    LeaveGame,      // a finished game without a high score is left for the title
    TypeCharacter,  // character joins the high-score name
    Backspace,      // the name's last character goes
    Return,         // the name is stored in the high-score table
    Close,          // the window closes (on the title: the program ends at once)
    // The title.
    PointAt,        // the menu cursor moves to item (0 START, 1 PLAYERS, 2 QUIT, or a level plate)
    ChangePlayers,  // the player count steps by step (+1 or -1), wrapping 1 to 4
    Start,          // START: the game screen begins
    ToggleSeat,     // seat item switches between a person and the computer
    // The game screen again.
    AskHint,        // the hint is shown for the game as it stands
    ToggleEffects,  // the sound effects switch on or off
    // The interface beside the game screen, with keyboard play (screens/keyboard.h): the
    // rules never apply these, the screens do.
    Focus,       // the focus ring steps by step (+1 or -1) over the rows and buttons
    ShowHelp,    // the help shows page item, or closes for -1
    AskToLeave,  // QUIT (item 1) or Esc (item 2) asks once before a game in progress is left
    RefuseName,  // the name entry refused a key: item 1 a character it cannot hold, 2 full
    // The game screen again.
    Undo,  // the last row a person wrote is taken back
    // The title again.
    ChangeLevel,  // computer seat item's level steps by step (+1 or -1), wrapping
    ShowStats,    // the statistics screen shows over the title (item 1) or closes (item 0)
    // The coach's warning, beside the game screen like the keyboard's moves.
    WarnWrite,    // a costly write in row (FiveOfAKind for the bonus) asks for a second click
    ToggleCoach,  // the coach's warning switches on or off
    ShowSummary,  // after the game, the coach's summary opens on the help's pages
};
// How many kinds there are: the last one plus one. A new kind goes last.
inline constexpr int moveKindCount = int(MoveKind::ShowSummary) + 1;

struct Move {
    MoveKind kind = MoveKind::Close;
    int die = 0;                // Hold: 0 to 4
    int row = 0;                // WriteRow, WarnWrite: a claimable ScoreRow
    int faces[diceCount] = {};  // Roll: the five dice after it, face minus one
    int character = 0;          // TypeCharacter: 33 to 126, shift already applied
    int item = 0;  // PointAt, ToggleSeat, ShowHelp, AskToLeave, RefuseName, ChangeLevel, ShowStats
    int step = 0;  // ChangePlayers, Focus, ChangeLevel
};

// The menu cursor's items beyond START, PLAYERS and QUIT: the level plate of computer seat s is
// item firstLevelItem + s, for the keyboard.
inline constexpr int firstLevelItem = 8;

// What the caller must do once a move is applied.
enum class MoveOutcome : int {
    Rejected,       // not allowed now: nothing changed
    Applied,        // done; the game goes on
    LeaveForTitle,  // the game is over for the title screen (Quit, LeaveGame)
    StoreName,      // the typed name goes into the table, then the title (Return)
    StartGame,      // the title gives way to the game screen (Start)
    EndProgram,     // the program ends now (Close on the title)
};

// The records a game-screen move reads and changes: the game, and the
// interface for the moves that work it.
struct GameRecords {
    TurnState& turn;
    PlayerCard (&cards)[maxPlayers];
    GameUi& ui;
    int& soundEnabled;    // the music
    int& effectsEnabled;  // the sound effects
};

// A game apart from the screens' own, with an interface and switches of its own: for trying
// moves on a copy, or playing a game no one sees.
struct DetachedGame {
    GameState state;
    GameUi ui;
    int soundEnabled = 0;
    int effectsEnabled = 0;

    GameRecords records() { return {state.turn, state.cards, ui, soundEnabled, effectsEnabled}; }
};

// The records a title move reads and changes.
struct TitleRecords {
    int& menuCursor;
    int& playerCount;
    bool* computerSeats = nullptr;    // maxPlayers flags, where the skin offers computer seats
    Level* computerLevels = nullptr;  // maxPlayers levels, where the skin offers levels
    bool* statsShown = nullptr;       // where the skin offers the statistics screen
};

// The global game: turn, cards, ui and the two sound switches.
GameRecords liveGame();

// Whether the game screen allows the move as the game stands.
bool moveAllowed(GameRecords game, const Move& move);
// Applies a game-screen move if it is allowed, and settles the game after it.
MoveOutcome applyMove(GameRecords game, const Move& move);
// What follows from the rows as they stand: the bonus and the totals of every
// card in play, and once every card in play is full, the game's end and its
// winner. applyMove runs it after every move it applies; records set up by
// other means (a test, a preview) are settled before they are drawn.
void settleGame(GameRecords game);
// Applies a title move; game-screen moves are rejected there, except Close.
MoveOutcome applyTitleMove(TitleRecords title, const Move& move);

// A roll of the dice as they lie: ten passes per die not held, each
// reseeding the generator from the previous draw times clock(); a held die
// keeps its face and draws nothing.
Move rollMove(const TurnState& turn, std::time_t (*clock)() = nullptr);
