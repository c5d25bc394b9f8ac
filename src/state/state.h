// The game every screen and rule reads (four score cards and the turn), the interface's side of
// the session apart from it, and the sound switch.
#pragma once

// Lines of the score card, top to bottom; a line r is drawn and clicked at the
// card's top plus r line heights, so the two blank lines keep their indexes.
enum ScoreRow : int {
    Ones,
    Twos,
    Threes,
    Fours,
    Fives,
    Sixes,
    UpperBonus,
    UpperTotal,
    UpperSpacer,
    ThreeOfAKind,
    FourOfAKind,
    SmallStraight,
    LargeStraight,
    FullHouse,
    FiveOfAKind,
    Chance,
    LowerTotal,
    LowerSpacer,
    GrandTotal,
};

inline constexpr int scoreRowCount = 19;
inline constexpr int maxPlayers = 4;
inline constexpr int diceCount = 5;
inline constexpr int faceCount = 6;
inline constexpr int rollsPerTurn = 3;
inline constexpr int turnsPerGame = 13;
// The table's name field holds 99 bytes with the terminator.
inline constexpr int maxNameLength = 98;

// How well a computer seat plays, weakest first; Perfect is the exact strategy's own play.
enum class Level : int { Beginner, Casual, Strong, Perfect };
inline constexpr int levelCount = 4;

struct PlayerCard {
    int rowValue[scoreRowCount] = {};
    int fiveOfAKindCount = 0;
    int rowFilled[scoreRowCount] = {};
    int turnsTaken = 0;
    int rollsLeft = rollsPerTurn;

    bool operator==(const PlayerCard&) const = default;
};

// The game's side of the turn: who plays, whose turn it is, the dice and the end.
struct TurnState {
    int currentPlayer = 0;
    int leadingPlayer = 0;  // the winner, once the game is over
    int playerCount = 1;
    // Seats the computer plays, chosen on the title; a new game keeps them.
    bool computerSeat[maxPlayers] = {};
    // Each computer seat's level, chosen on the title with the seat.
    Level computerLevel[maxPlayers] = {Level::Perfect, Level::Perfect, Level::Perfect,
                                       Level::Perfect};
    int dice[diceCount] = {};  // face minus one, 0 to 5
    bool held[diceCount] = {};
    bool gameOver = false;

    // Field by field, so padding never counts as a change.
    bool operator==(const TurnState&) const = default;
};

// The game itself: what the rules read and change, and all that an undo puts
// back. Nothing of how it is shown or worked is in it.
struct GameState {
    PlayerCard cards[maxPlayers];
    TurnState turn;

    bool operator==(const GameState&) const = default;
};

// The interface's side of the session: how the game is being worked and shown,
// which the rules only touch for the moves that work it (the pressed roll
// button, the name being typed).
struct GameUi {
    int rollButtonFrame = 0;
    bool nameEntryActive = false;
    bool running = true;
    int highScoreQualified = 0;
    char nameBuffer[maxNameLength + 2] = {};
    int nameLength = 0;
    // The hint was asked for the game as hintGame holds it; it shows while the
    // game stays that way.
    bool hintAsked = false;
    GameState hintGame;
    // Keyboard play (screens/keyboard.h): where the focus ring stands, the question
    // before leaving, the help page shown and the name entry's last refusal.
    int focus = -1;      // a row or a FocusTarget; -1 when the ring shows nowhere
    int focusTurn = -1;  // the turn the ring was placed for
    int leaveAsked = 0;  // a LeaveAsk, while the question stands
    int helpPage = -1;   // -1 while the help is closed
    int refused = 0;     // a NameRefusal
    // The game just before the last row a person wrote, while that write can
    // still be taken back: until the next roll, and once only.
    bool undoable = false;
    GameState beforeWrite;
    // The coach's warning: switched on, a person's write that costs more than the settings'
    // threshold asks for a second click in the same row, which coachWarned holds (-1: none)
    // while the warning stands. coachToggled: the switch has just changed, which the message
    // line says.
    bool coachWarning = false;
    int coachWarned = -1;
    bool coachToggled = false;
    // The help's pages show the coach's summary of the finished game instead of the help.
    bool summaryShown = false;

    bool operator==(const GameUi&) const = default;
};

extern GameState game;
// The parts of game, by the names the screens have always used.
extern PlayerCard (&cards)[maxPlayers];
extern TurnState& turn;
extern GameUi ui;
// The sound button's switch, 1 on and 0 off; the music follows it at the next frame.
extern int soundEnabled;
// The sound effects' own switch, 1 on and 0 off.
extern int effectsEnabled;

// True while a hint asked for shows: the game is still the one it was asked for.
bool hintStands(const GameState& state, const GameUi& shown);
// The same for a game held as its cards and turn, compared where they are rather than on a copy.
bool hintStands(const PlayerCard (&cards)[maxPlayers], const TurnState& turn, const GameUi& shown);

// Kept: Starts a new game; keeps the player count, the computer seats, the running
// flag and the typed name, which the title and the next name entry reuse.
void resetGame();
// The same for a game of its own.
void resetGame(GameState& state, GameUi& shown);
