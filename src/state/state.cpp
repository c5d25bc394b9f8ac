// The shared game state and the new-game reset.
#include "state/state.h"

// Holds the game and interface state the program shares, and returns both to the start of a game.
// The names cards and turn are references into game, so a write through either changes game
// itself.
GameState game;
PlayerCard (&cards)[maxPlayers] = game.cards;
TurnState& turn = game.turn;
GameUi ui;
int soundEnabled = 1;
int effectsEnabled = 1;

void resetGame() {
    resetGame(game, ui);
}

void resetGame(GameState& state, GameUi& shown) {
    TurnState& turn = state.turn;
    for (PlayerCard& card : state.cards) {
        for (int row = 0; row < scoreRowCount; ++row) {
            card.rowValue[row] = 0;
            card.rowFilled[row] = 0;
        }
        // The three totals count as filled from the start, while UpperBonus and both spacers begin
        // unfilled.
        card.rowFilled[UpperTotal] = 1;
        card.rowFilled[LowerTotal] = 1;
        card.rowFilled[GrandTotal] = 1;
        card.turnsTaken = 0;
        card.rollsLeft = rollsPerTurn;
        card.fiveOfAKindCount = 0;
    }
    turn.currentPlayer = 0;
    shown.rollButtonFrame = 0;
    turn.leadingPlayer = 0;
    shown.highScoreQualified = 0;
    turn.gameOver = false;
    shown.nameEntryActive = false;
    // Clearing the flag is enough: hintStands tests it before comparing hintGame, which keeps its
    // old contents.
    shown.hintAsked = false;
    shown.undoable = false;
    shown.coachWarned = -1;
    shown.coachToggled = false;
    shown.summaryShown = false;
    for (int die = 0; die < diceCount; ++die) {
        turn.held[die] = false;
        // Dice hold the face minus one, so 0 reads as a one, not as a blank.
        turn.dice[die] = 0;
    }
}

bool hintStands(const GameState& state, const GameUi& shown) {
    return hintStands(state.cards, state.turn, shown);
}

bool hintStands(const PlayerCard (&cards)[maxPlayers], const TurnState& turn, const GameUi& shown) {
    if (!shown.hintAsked || turn.gameOver) return false;
    // All four cards are compared, whatever the player count.
    for (int player = 0; player < maxPlayers; ++player)
        if (!(shown.hintGame.cards[player] == cards[player])) return false;
    return shown.hintGame.turn == turn;
}
