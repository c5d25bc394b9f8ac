// Game-screen input: the mouse and keys interpreted into moves, and the moves played.
#include "gfx/display.h"
#include "gfx/extras.h"
#include "gfx/skin.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "screens/keyboard.h"
#include "screens/replay_run.h"
#include "strategy/strategy.h"

namespace {

struct Pointer {
    uint32_t x, y;
};

bool inCurrentCell(int row, Pointer at) {
    return hotSpotContains(cardCell(turn.currentPlayer, row), at.x, at.y);
}

void interpretRollButton(bool press, Pointer at, MoveList& moves) {
    if (!hotSpotContains(layout.rollButton, at.x, at.y)) return;
    moves.add({.kind = press ? MoveKind::PressRoll : MoveKind::Roll});
}

// Every row under the pointer is asked for, top to bottom: the first free one
// is written and passes the turn, and the rest are refused to the next player,
// whose rolls are all left, so one release never writes two rows.
void interpretCard(Pointer at, MoveList& moves) {
    if (inCurrentCell(FiveOfAKind, at)) moves.add({.kind = MoveKind::TakeBonus});
    for (int row = 0; row < scoreRowCount; ++row)
        if (isClaimableRow(row) && inCurrentCell(row, at))
            moves.add({.kind = MoveKind::WriteRow, .row = row});
}

// Kept: Which mouse button is never examined: every button acts alike.
void interpretButtons(const SDL_Event& event, MoveList& moves) {
    const bool release = event.type == SDL_MOUSEBUTTONUP;
    const Pointer at{event.button.x, event.button.y};
    if (release && hotSpotContains(layout.soundButton, at.x, at.y))
        moves.add({.kind = MoveKind::ToggleSound});
    if (release && extras.effectsButton.on && hotSpotContains(extras.effectsButton, at.x, at.y))
        moves.add({.kind = MoveKind::ToggleEffects});
    if (release && hotSpotContains(layout.quitButton, at.x, at.y))
        interpretQuit(AskedByQuitButton, moves);
    if (release && extras.helpButton.on && extras.helpPage.on &&
        hotSpotContains(extras.helpButton, at.x, at.y))
        moves.add({.kind = MoveKind::ShowHelp, .item = 0});
    interpretRollButton(!release, at, moves);
    if (!release) return;
    for (int die = 0; die < diceCount; ++die)
        if (hotSpotContains(layout.dieSprites[die], at.x, at.y))
            moves.add({.kind = MoveKind::Hold, .die = die});
    interpretCard(at, moves);
}

// Without keyboard play only the name entry reads keys, by the key symbols alone.
void interpretKey(const SDL_keysym& key, const Uint8* keyState, MoveList& moves) {
    const int sym = key.sym;
    if (const int character = keySymbolCharacter(key, keyState))
        moves.add({.kind = MoveKind::TypeCharacter, .character = character});
    else if (sym == SDLK_BACKSPACE)
        moves.add({.kind = MoveKind::Backspace});
    else if (sym == SDLK_RETURN)
        moves.add({.kind = MoveKind::Return});
}

// A replay may ask for what this skin does not offer: a hint without a hint
// button, an undo without the undo button.
bool offeredBySkin(const Move& move) {
    if (move.kind == MoveKind::AskHint) return extras.hintButton.on;
    if (move.kind == MoveKind::Undo) return extras.undoButton.on;
    return true;
}

}  // namespace

RollSource rollSource = rollOnSystemClock;

Move rollOnSystemClock(const TurnState& turn) {
    return rollMove(turn);
}

// Only a skin with the undo button has undo, by the button, Ctrl+Z at any
// moment and U while no name is being typed.
bool asksForUndo(const SDL_Event& event) {
    if (!extras.undoButton.on) return false;
    if (event.type == SDL_MOUSEBUTTONUP)
        return hotSpotContains(extras.undoButton, event.button.x, event.button.y);
    if (event.type != SDL_KEYDOWN) return false;
    const SDL_keysym& key = event.key.keysym;
    const bool control = (key.mod & KMOD_CTRL) != 0;
    return (key.sym == SDLK_z && control) || (key.sym == SDLK_u && !control && !ui.nameEntryActive);
}

void interpretGameEvent(const SDL_Event& event, const Uint8* keyState, MoveList& moves) {
    if (event.type == SDL_QUIT) moves.add({.kind = MoveKind::Close});
    // The help lies over everything: a release turns its page, and the keys are its own.
    if (ui.helpPage >= 0) {
        if (event.type == SDL_MOUSEBUTTONUP) interpretHelpClick(moves);
        if (event.type == SDL_KEYDOWN) interpretGameKey(event.key.keysym, keyState, moves);
        return;
    }
    const bool undo = asksForUndo(event);
    // Kept: Leaving a finished game takes a release anywhere; the rules refuse it
    // while the game goes on or a high-score name is due. A release that takes
    // the game's last write back does not leave.
    if (event.type == SDL_MOUSEBUTTONUP && !(undo && ui.undoable))
        moves.add({.kind = MoveKind::LeaveGame});
    if (undo) moves.add({.kind = MoveKind::Undo});
    if (event.type == SDL_KEYDOWN && !undo) {
        if (keyboardPlay())
            interpretGameKey(event.key.keysym, keyState, moves);
        else
            interpretKey(event.key.keysym, keyState, moves);
    }
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        interpretButtons(event, moves);
    interpretHintButton(event, moves);
}

// The dice are rolled only for a roll that is allowed, so a refused roll draws
// no random numbers.
MoveOutcome playAskedMove(Move move) {
    if (move.kind == MoveKind::Roll && moveAllowed(liveGame(), move)) move = rollSource(turn);
    return playGameMove(warnedMove(move));
}

// The interface's own moves change what it shows beside the game; the rules never see them.
MoveOutcome playGameMove(const Move& move) {
    if (!offeredBySkin(move)) return MoveOutcome::Rejected;
    // A replay shows the hint in the frame the run asked for it, table or not yet.
    if (move.kind == MoveKind::AskHint && moveLog.replaying) waitForGameStrategy();
    const bool computerTurn = computerToMove();
    const GameState before = game;
    const int seat = turn.currentPlayer;
    const bool rolled = rolledThisTurn(cards[seat]);
    const MoveOutcome outcome =
        isInterfaceMove(move) ? applyInterfaceMove(move) : applyMove(liveGame(), move);
    if (outcome == MoveOutcome::Rejected) return outcome;
    noteMoveForLine(move, seat, computerTurn, rolled);
    recordMove(move);
    coachSessionMove(before, move);
    if (turn.gameOver && !before.turn.gameOver) keepFinishedGame();
    // Each decision (the computer's, the hint's, the coach's) reads its own part of the table;
    // once its move is played those pages leave the game's memory, so that a game does not
    // gather the table in it move by move.
    if (!isInterfaceMove(move)) releaseGameStrategyPages();
    settleHint();
    settleCoachWarning(move);
    updateEndOfGame();
    settleKeyboardUi(&move, computerTurn);
    if (outcome != MoveOutcome::StoreName) return outcome;
    storeTypedName();
    return MoveOutcome::LeaveForTitle;
}

FrameOutcome handleGameEvents(Screen& screen) {
    screen.keyState = SDL_GetKeyState(nullptr);
    while (screen.pollEvent(screen.event)) {
        MoveList moves;
        const bool helpShown = ui.helpPage >= 0;
        interpretGameEvent(screen.event, screen.keyState, moves);
        if (!helpShown) noteAidsEvent(screen.event);
        for (int index = 0; index < moves.count; ++index) {
            const Move& move = moves.moves[index];
            if (computerToMove() && !openDuringComputerTurn(move)) continue;
            const int warnedBefore = ui.coachWarned;
            if (playAskedMove(move) == MoveOutcome::LeaveForTitle) return FrameOutcome::BackToTitle;
            // A release that the coach's warning answered writes no other row under it.
            if (ui.coachWarned >= 0 && ui.coachWarned != warnedBefore) break;
        }
    }
    return FrameOutcome::GoOn;
}
