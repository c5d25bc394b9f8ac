// Applying a move: the one place that decides what the game allows and changes the records.
#include "rules/moves.h"

#include "rules/scoring.h"
#include "rules/turn.h"

namespace {

constexpr int firstNameCharacter = 33;
// Keys type 33 to 122; the keyboard's own characters add { | } and ~, which a
// name in the table holds as well.
constexpr int lastNameCharacter = 126;

PlayerCard& currentCard(GameRecords game) {
    return game.cards[game.turn.currentPlayer];
}

bool afterFirstRoll(GameRecords game) {
    return rolledThisTurn(currentCard(game));
}

GameState stateOf(GameRecords game) {
    GameState state;
    for (int player = 0; player < maxPlayers; ++player)
        state.cards[player] = game.cards[player];
    state.turn = game.turn;
    return state;
}

bool validFaces(const Move& move) {
    for (int face : move.faces)
        if (face < 0 || face >= faceCount) return false;
    return true;
}

bool playAllowed(GameRecords game, const Move& move) {
    const PlayerCard& card = currentCard(game);
    switch (move.kind) {
        case MoveKind::PressRoll:
            return card.rollsLeft > 0;
        case MoveKind::Roll:
            return card.rollsLeft > 0 && validFaces(move);
        case MoveKind::Hold:
            return afterFirstRoll(game) && move.die >= 0 && move.die < diceCount;
        case MoveKind::TakeBonus:
            return bonusAvailable(card, game.turn.dice);
        case MoveKind::WriteRow:
            return afterFirstRoll(game) && isClaimableRow(move.row) &&
                   card.rowFilled[move.row] == 0;
        // A hint already showing for the game as it stands changes nothing.
        case MoveKind::AskHint:
            return !hintStands(game.cards, game.turn, game.ui);
        default:
            return false;
    }
}

bool nameAllowed(const GameUi& ui, const Move& move) {
    if (!ui.nameEntryActive) return false;
    switch (move.kind) {
        // The name field holds 98 characters; further keys are ignored.
        case MoveKind::TypeCharacter:
            return ui.nameLength < maxNameLength && move.character >= firstNameCharacter &&
                   move.character <= lastNameCharacter;
        // An empty name cannot be stored in the file; the entry stays open.
        case MoveKind::Backspace:
        case MoveKind::Return:
            return ui.nameLength > 0;
        default:
            return false;
    }
}

void typeCharacter(GameUi& ui, int character) {
    ui.nameBuffer[ui.nameLength++] = char(character);
    ui.nameBuffer[ui.nameLength] = '\0';
}

void eraseCharacter(GameUi& ui) {
    --ui.nameLength;
    ui.nameBuffer[ui.nameLength] = '\0';
}

// A person's write can be taken back; a computer's never is.
void noteWrite(GameRecords game) {
    game.ui.undoable = !game.turn.computerSeat[game.turn.currentPlayer];
    game.ui.beforeWrite = stateOf(game);
}

// The game returns to just before the write; a name entry that the write's
// end of the game opened closes with it.
void takeBackWrite(GameRecords game) {
    const GameState& before = game.ui.beforeWrite;
    for (int player = 0; player < maxPlayers; ++player)
        game.cards[player] = before.cards[player];
    game.turn = before.turn;
    game.ui.undoable = false;
    game.ui.highScoreQualified = 0;
    game.ui.nameEntryActive = false;
}

MoveOutcome apply(GameRecords game, const Move& move) {
    GameUi& ui = game.ui;
    switch (move.kind) {
        case MoveKind::PressRoll:
            // Kept: only a roll puts the button up again, so a press released elsewhere
            // leaves it drawn pressed.
            ui.rollButtonFrame = 1;
            break;
        case MoveKind::Roll:
            takeRoll(game.turn, game.cards, move.faces);
            ui.rollButtonFrame = 0;
            // No free rerolls: a roll ends the chance to take the last write back.
            ui.undoable = false;
            break;
        case MoveKind::Hold:
            game.turn.held[move.die] = !game.turn.held[move.die];
            break;
        case MoveKind::WriteRow:
            noteWrite(game);
            claimRow(game.turn, game.cards, move.row);
            break;
        case MoveKind::TakeBonus:
            noteWrite(game);
            claimFiveOfAKindBonus(game.turn, game.cards);
            break;
        case MoveKind::Undo:
            takeBackWrite(game);
            break;
        case MoveKind::AskHint:
            settleGame(game);
            ui.hintAsked = true;
            ui.hintGame = stateOf(game);
            break;
        case MoveKind::ToggleSound:
            game.soundEnabled = (game.soundEnabled + 1) % 2;
            break;
        case MoveKind::ToggleEffects:
            game.effectsEnabled = (game.effectsEnabled + 1) % 2;
            break;
        case MoveKind::Quit:
        case MoveKind::LeaveGame:
            return MoveOutcome::LeaveForTitle;
        case MoveKind::TypeCharacter:
            typeCharacter(ui, move.character);
            break;
        case MoveKind::Backspace:
            eraseCharacter(ui);
            break;
        case MoveKind::Return:
            return MoveOutcome::StoreName;
        // The frame in progress is still drawn; the game loop ends after it.
        case MoveKind::Close:
            ui.running = false;
            break;
        default:
            return MoveOutcome::Rejected;
    }
    return MoveOutcome::Applied;
}

// Only a computer seat in the game has a level to change.
bool hasLevel(const TitleRecords& title, int seat) {
    return title.computerLevels && title.computerSeats && seat >= 0 && seat < title.playerCount &&
           title.computerSeats[seat];
}

// A level plate that goes with its seat's computer leaves the cursor on QUIT, the item before
// the plates.
MoveOutcome keepCursorOnAPlate(TitleRecords title) {
    if (title.menuCursor >= firstLevelItem && !hasLevel(title, title.menuCursor - firstLevelItem))
        title.menuCursor = 2;
    return MoveOutcome::Applied;
}

MoveOutcome changeLevel(TitleRecords title, const Move& move) {
    if (!hasLevel(title, move.item) || (move.step != 1 && move.step != -1))
        return MoveOutcome::Rejected;
    Level& level = title.computerLevels[move.item];
    level = Level((int(level) + move.step + levelCount) % levelCount);
    return MoveOutcome::Applied;
}

}  // namespace

GameRecords liveGame() {
    return {turn, cards, ui, soundEnabled, effectsEnabled};
}

// The two sound switches, the quit button and closing the window work at every moment of
// the game screen; a finished game takes only those, leaving and the name.
bool moveAllowed(GameRecords game, const Move& move) {
    const TurnState& turn = game.turn;
    switch (move.kind) {
        case MoveKind::ToggleSound:
        case MoveKind::ToggleEffects:
        case MoveKind::Quit:
        case MoveKind::Close:
            return true;
        case MoveKind::LeaveGame:
            return turn.gameOver && game.ui.highScoreQualified == 0;
        // Also after the game's last write, while the winner's name is not stored.
        case MoveKind::Undo:
            return game.ui.undoable;
        case MoveKind::TypeCharacter:
        case MoveKind::Backspace:
        case MoveKind::Return:
            return nameAllowed(game.ui, move);
        default:
            return !turn.gameOver && playAllowed(game, move);
    }
}

MoveOutcome applyMove(GameRecords game, const Move& move) {
    if (!moveAllowed(game, move)) return MoveOutcome::Rejected;
    const MoveOutcome outcome = apply(game, move);
    settleGame(game);
    return outcome;
}

void settleGame(GameRecords game) {
    TurnState& turn = game.turn;
    for (int player = 0; player < turn.playerCount; ++player)
        updateCardTotals(game.cards[player]);
    if (!turn.gameOver && allCardsComplete(turn, game.cards)) {
        turn.gameOver = true;
        turn.leadingPlayer = rankWinner(turn, game.cards);
    }
}

MoveOutcome applyTitleMove(TitleRecords title, const Move& move) {
    switch (move.kind) {
        case MoveKind::PointAt:
            // Pointing at the item under the cursor changes nothing.
            if (move.item == title.menuCursor ||
                ((move.item < 0 || move.item > 2) && !hasLevel(title, move.item - firstLevelItem)))
                return MoveOutcome::Rejected;
            title.menuCursor = move.item;
            return MoveOutcome::Applied;
        case MoveKind::ChangePlayers:
            if (move.step != 1 && move.step != -1) return MoveOutcome::Rejected;
            title.playerCount += move.step;
            if (title.playerCount > maxPlayers) title.playerCount = 1;
            if (title.playerCount < 1) title.playerCount = maxPlayers;
            return keepCursorOnAPlate(title);
        case MoveKind::ToggleSeat:
            // Only a seat that takes part in the game can change hands.
            if (!title.computerSeats || move.item < 0 || move.item >= title.playerCount)
                return MoveOutcome::Rejected;
            title.computerSeats[move.item] = !title.computerSeats[move.item];
            return keepCursorOnAPlate(title);
        case MoveKind::ChangeLevel:
            return changeLevel(title, move);
        case MoveKind::ShowStats:
            // Only a change: opening the open screen, or closing the closed one, does nothing.
            if (!title.statsShown || (move.item != 0 && move.item != 1) ||
                *title.statsShown == (move.item == 1))
                return MoveOutcome::Rejected;
            *title.statsShown = move.item == 1;
            return MoveOutcome::Applied;
        case MoveKind::Start:
            return MoveOutcome::StartGame;
        case MoveKind::Close:
            return MoveOutcome::EndProgram;
        default:
            return MoveOutcome::Rejected;
    }
}
