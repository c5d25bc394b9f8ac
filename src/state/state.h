// The game state every screen and rule reads and writes: four score cards, the turn, the sound
// switch.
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

struct PlayerCard {
    int rowValue[scoreRowCount] = {};
    int fiveOfAKindCount = 0;
    int rowFilled[scoreRowCount] = {};
    int turnsTaken = 0;
    int rollsLeft = rollsPerTurn;

    bool operator==(const PlayerCard&) const = default;
};

struct TurnState {
    int currentPlayer = 0;
    int leadingPlayer = 0;
    int playerCount = 1;
    // Seats the computer plays, chosen on the title; a new game keeps them.
    bool computerSeat[maxPlayers] = {};
    int dice[diceCount] = {};  // face minus one, 0 to 5
    bool held[diceCount] = {};
    int rollButtonFrame = 0;
    bool gameOver = false;
    bool nameEntryActive = false;
    bool running = true;
    int highScoreQualified = 0;
    char nameBuffer[maxNameLength + 2] = {};
    int nameLength = 0;

    // Field by field, so padding never counts as a change.
    bool operator==(const TurnState&) const = default;
};

extern PlayerCard cards[maxPlayers];
extern TurnState turn;
// The sound switch, 1 on and 0 off; the music follows it at the next frame.
extern int soundEnabled;

// Kept: Starts a new game; keeps the player count, the computer seats, the running
// flag and the typed name, which the title and the next name entry reuse.
void resetGame();
