// Keyboard play: keys interpreted into the moves clicks make, the focus ring, the question
// before leaving a game in progress and the name entry's refusals.
#include "screens/keyboard.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "gfx/extras.h"
#include "gfx/skin.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "state/state.h"

namespace {

constexpr int firstNameCharacter = 33;
constexpr int lastNameCharacter = 126;

const BitmapFont* uiFont = nullptr;

bool shifted(const SDL_keysym& key) {
    return (key.mod & KMOD_SHIFT) != 0;
}

bool isReturn(SDLKey sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

// A turn is told apart by its seat, the turns the seat has taken and its bonuses.
int turnNumber() {
    const PlayerCard& card = cards[turn.currentPlayer];
    return ((turn.currentPlayer * 64 + card.turnsTaken) * 64 + card.fiveOfAKindCount) * 2 +
           (turn.gameOver ? 1 : 0);
}

// The rows and buttons the ring can stand on, top to bottom and then as the
// buttons lie; nothing while no person is to move.
std::vector<int> focusTargets() {
    std::vector<int> targets;
    if (!extras.focusRing.on || turn.gameOver || computerToMove()) return targets;
    const PlayerCard& card = cards[turn.currentPlayer];
    for (int row = 0; row < scoreRowCount; ++row)
        if ((isClaimableRow(row) && card.rowFilled[row] == 0) ||
            (row == FiveOfAKind && bonusAvailable(card, turn.dice)))
            targets.push_back(row);
    targets.push_back(FocusRollButton);
    if (extras.hintButton.on) targets.push_back(FocusHintButton);
    if (extras.undoButton.on) targets.push_back(FocusUndoButton);
    if (extras.helpButton.on && extras.helpPage.on) targets.push_back(FocusHelpButton);
    targets.push_back(FocusSoundButton);
    if (extras.effectsButton.on) targets.push_back(FocusEffectsButton);
    targets.push_back(FocusQuitButton);
    return targets;
}

int indexOf(const std::vector<int>& targets, int target) {
    for (int index = 0; index < int(targets.size()); ++index)
        if (targets[index] == target) return index;
    return -1;
}

bool gameUnderway() {
    if (turn.gameOver) return false;
    for (int seat = 0; seat < turn.playerCount; ++seat)
        if (cards[seat].turnsTaken > 0 || rolledThisTurn(cards[seat])) return true;
    return false;
}

// The question needs a place to be asked: the message line.
bool leaveNeedsAsking() {
    return keyboardPlay() && extras.messageLine.on && gameUnderway();
}

void interpretFocused(MoveList& moves) {
    switch (ui.focus) {
        case FocusRollButton:
            moves.add({.kind = MoveKind::Roll});
            return;
        case FocusHintButton:
            moves.add({.kind = MoveKind::AskHint});
            return;
        case FocusHelpButton:
            moves.add({.kind = MoveKind::ShowHelp, .item = 0});
            return;
        case FocusSoundButton:
            moves.add({.kind = MoveKind::ToggleSound});
            return;
        case FocusEffectsButton:
            moves.add({.kind = MoveKind::ToggleEffects});
            return;
        case FocusUndoButton:
            moves.add({.kind = MoveKind::Undo});
            return;
        case FocusQuitButton:
            interpretQuit(AskedByQuitButton, moves);
            return;
        default:
            break;
    }
    if (ui.focus < 0) return;
    // As a click on the cell: the bonus where it can be taken, else the row.
    if (ui.focus == FiveOfAKind) moves.add({.kind = MoveKind::TakeBonus});
    moves.add({.kind = MoveKind::WriteRow, .row = ui.focus});
}

bool helpOffered() {
    return extras.helpPage.on && uiFont;
}

void interpretHelpKey(SDLKey sym, MoveList& moves) {
    const int page = ui.helpPage;
    const int pages = helpPageCount(uiFont);
    switch (sym) {
        case SDLK_RIGHT:
        case SDLK_DOWN:
        case SDLK_PAGEDOWN:
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            moves.add({.kind = MoveKind::ShowHelp, .item = page + 1 < pages ? page + 1 : -1});
            return;
        case SDLK_LEFT:
        case SDLK_UP:
        case SDLK_PAGEUP:
        case SDLK_BACKSPACE:
            if (page > 0) moves.add({.kind = MoveKind::ShowHelp, .item = page - 1});
            return;
        case SDLK_ESCAPE:
        case SDLK_F1:
        case SDLK_F2:
            moves.add({.kind = MoveKind::ShowHelp, .item = -1});
            return;
        default:
            return;
    }
}

bool fontHasGlyph(int character) {
    return !uiFont || fontGlyphDrawn(uiFont, character);
}

// The character the keyboard layout types: digits on a French keyboard, '!' from shift
// with 1 on an American one. A name holds what the table file keeps as one plain byte and
// what the skin's font can show; anything else is refused where the player sees it.
void interpretNameKey(const SDL_keysym& key, const Uint8* keyState, MoveList& moves) {
    // Ctrl and Alt combinations are commands (the window's size among them), never characters.
    if (key.mod & (KMOD_CTRL | KMOD_LALT | KMOD_META)) return;
    if (key.sym == SDLK_BACKSPACE) {
        moves.add({.kind = MoveKind::Backspace});
        return;
    }
    if (isReturn(key.sym)) {
        moves.add({.kind = MoveKind::Return});
        return;
    }
    // An event without the layout's character (one made up by a test) types by its symbol.
    const int typed = key.unicode != 0 ? int(key.unicode) : keySymbolCharacter(key, keyState);
    if (typed == 0 || typed < ' ' || typed == 127) return;  // no character, or a control
    const bool fits =
        typed >= firstNameCharacter && typed <= lastNameCharacter && fontHasGlyph(typed);
    if (!fits)
        moves.add({.kind = MoveKind::RefuseName, .item = CharacterRefused});
    else if (ui.nameLength >= maxNameLength)
        moves.add({.kind = MoveKind::RefuseName, .item = NameFull});
    else
        moves.add({.kind = MoveKind::TypeCharacter, .character = typed});
}

void interpretFocusKey(const SDL_keysym& key, MoveList& moves) {
    if (!extras.focusRing.on) return;
    switch (key.sym) {
        case SDLK_UP:
        case SDLK_LEFT:
            moves.add({.kind = MoveKind::Focus, .step = -1});
            return;
        case SDLK_DOWN:
        case SDLK_RIGHT:
            moves.add({.kind = MoveKind::Focus, .step = +1});
            return;
        case SDLK_TAB:
            moves.add({.kind = MoveKind::Focus, .step = shifted(key) ? -1 : +1});
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            interpretFocused(moves);
            return;
        default:
            return;
    }
}

void interpretPlayKey(const SDL_keysym& key, MoveList& moves) {
    const SDLKey sym = key.sym;
    if (sym >= SDLK_1 && sym <= SDLK_5)
        moves.add({.kind = MoveKind::Hold, .die = int(sym - SDLK_1)});
    else if (sym >= SDLK_KP1 && sym <= SDLK_KP5)
        moves.add({.kind = MoveKind::Hold, .die = int(sym - SDLK_KP1)});
    else if (sym == SDLK_SPACE || sym == SDLK_r)
        moves.add({.kind = MoveKind::Roll});
    else if (sym == SDLK_h)
        moves.add({.kind = MoveKind::AskHint});
    else if (sym == SDLK_m)
        moves.add({.kind = MoveKind::ToggleSound});
    else if (sym == SDLK_e)
        moves.add({.kind = MoveKind::ToggleEffects});
    else if (sym == SDLK_c)
        moves.add({.kind = MoveKind::ToggleCoach});
    else
        interpretFocusKey(key, moves);
}

}  // namespace

int keySymbolCharacter(const SDL_keysym& key, const Uint8* keyState) {
    const int sym = key.sym;
    if (sym < 33 || sym > 122) return 0;
    const bool shift = keyState && (keyState[SDLK_LSHIFT] || keyState[SDLK_RSHIFT]);
    return shift ? std::toupper(sym) : sym;
}

bool keyboardPlay() {
    return extras.present;
}

void resetKeyboardUi() {
    ui.focus = -1;
    ui.focusTurn = -1;
    ui.leaveAsked = NotAsked;
    ui.helpPage = -1;
    ui.refused = NotRefused;
}

void setUiFont(const BitmapFont* font) {
    uiFont = font;
}

void interpretQuit(LeaveAsk how, MoveList& moves) {
    if (leaveNeedsAsking() && ui.leaveAsked == NotAsked)
        moves.add({.kind = MoveKind::AskToLeave, .item = how});
    else
        moves.add({.kind = MoveKind::Quit});
}

void interpretHelpClick(MoveList& moves) {
    const int next = ui.helpPage + 1;
    moves.add({.kind = MoveKind::ShowHelp, .item = next < helpPageCount(uiFont) ? next : -1});
}

// No key but the name's own characters, Backspace and Return reaches the open
// name box; Esc still leaves and F1 still shows the help.
void interpretGameKey(const SDL_keysym& key, const Uint8* keyState, MoveList& moves) {
    if (ui.helpPage >= 0) {
        interpretHelpKey(key.sym, moves);
        return;
    }
    if (key.sym == SDLK_F1) {
        if (helpOffered()) moves.add({.kind = MoveKind::ShowHelp, .item = 0});
        return;
    }
    if (key.sym == SDLK_F2) {
        moves.add({.kind = MoveKind::ShowSummary});
        return;
    }
    if (key.sym == SDLK_ESCAPE) {
        interpretQuit(AskedByEscape, moves);
        return;
    }
    if (ui.nameEntryActive) {
        interpretNameKey(key, keyState, moves);
        return;
    }
    // A finished game without a name to type is left as a click leaves it.
    if (turn.gameOver && (isReturn(key.sym) || key.sym == SDLK_SPACE)) {
        moves.add({.kind = MoveKind::LeaveGame});
        return;
    }
    interpretPlayKey(key, moves);
}

// The title's items in the cursor's order: START, PLAYERS, QUIT, then with a focus ring the
// level plate of each computer seat in the game.
std::vector<int> titleItems() {
    std::vector<int> items = {0, 1, 2};
    for (int seat = 0; extras.focusRing.on && seat < turn.playerCount; ++seat)
        if (extras.seats.on && extras.seatLevels.on && turn.computerSeat[seat])
            items.push_back(firstLevelItem + seat);
    return items;
}

void interpretTitleKey(const SDL_keysym& key, int menuCursor, MoveList& moves) {
    const std::vector<int> items = titleItems();
    const int count = int(items.size());
    const int at = std::max(indexOf(items, menuCursor), 0);
    const auto pointAt = [&](int step) {
        moves.add({.kind = MoveKind::PointAt, .item = items[size_t((at + step + count) % count)]});
    };
    // On a level plate the keys that change the player count change the level instead.
    const bool onLevel = menuCursor >= firstLevelItem;
    const auto change = [&](int step) {
        if (onLevel)
            moves.add(
                {.kind = MoveKind::ChangeLevel, .item = menuCursor - firstLevelItem, .step = step});
        else
            moves.add({.kind = MoveKind::ChangePlayers, .step = step});
    };
    switch (key.sym) {
        case SDLK_UP:
            pointAt(-1);
            return;
        case SDLK_DOWN:
            pointAt(+1);
            return;
        case SDLK_TAB:
            pointAt(shifted(key) ? -1 : +1);
            return;
        case SDLK_LEFT:
            change(-1);
            return;
        case SDLK_RIGHT:
            change(+1);
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (menuCursor == 0) moves.add({.kind = MoveKind::Start});
            if (menuCursor == 1 || onLevel) change(+1);
            if (menuCursor == 2) moves.add({.kind = MoveKind::Close});
            return;
        default:
            break;
    }
    if (extras.seats.on && key.sym >= SDLK_1 && key.sym <= SDLK_4)
        moves.add({.kind = MoveKind::ToggleSeat, .item = int(key.sym - SDLK_1)});
    if (extras.statsPage.on && key.sym == SDLK_s)
        moves.add({.kind = MoveKind::ShowStats, .item = 1});
}

bool isInterfaceMove(const Move& move) {
    return move.kind == MoveKind::Focus || move.kind == MoveKind::ShowHelp ||
           move.kind == MoveKind::AskToLeave || move.kind == MoveKind::RefuseName ||
           move.kind == MoveKind::WarnWrite || move.kind == MoveKind::ToggleCoach ||
           move.kind == MoveKind::ShowSummary;
}

MoveOutcome applyInterfaceMove(const Move& move) {
    switch (move.kind) {
        case MoveKind::Focus: {
            const std::vector<int> targets = focusTargets();
            if (targets.empty() || (move.step != 1 && move.step != -1))
                return MoveOutcome::Rejected;
            const int count = int(targets.size());
            const int at = std::max(indexOf(targets, ui.focus), 0);
            ui.focus = targets[(at + move.step + count) % count];
            return MoveOutcome::Applied;
        }
        case MoveKind::ShowHelp:
            if (!helpOffered() || move.item < -1 || move.item >= helpPageCount(uiFont) ||
                move.item == ui.helpPage)
                return MoveOutcome::Rejected;
            ui.helpPage = move.item;
            if (move.item < 0) ui.summaryShown = false;
            return MoveOutcome::Applied;
        case MoveKind::AskToLeave:
            if (!leaveNeedsAsking() || ui.leaveAsked != NotAsked ||
                (move.item != AskedByQuitButton && move.item != AskedByEscape))
                return MoveOutcome::Rejected;
            ui.leaveAsked = move.item;
            return MoveOutcome::Applied;
        case MoveKind::RefuseName:
            if (!ui.nameEntryActive || (move.item != CharacterRefused && move.item != NameFull))
                return MoveOutcome::Rejected;
            ui.refused = move.item;
            return MoveOutcome::Applied;
        case MoveKind::WarnWrite:
        case MoveKind::ToggleCoach:
        case MoveKind::ShowSummary:
            return applyCoachMove(move);
        default:
            return MoveOutcome::Rejected;
    }
}

// The computer's moves answer nothing the person was asked, so its turn
// leaves a question standing.
void settleKeyboardUi(const Move* applied, bool duringComputerTurn) {
    if (applied && !duringComputerTurn && applied->kind != MoveKind::AskToLeave)
        ui.leaveAsked = NotAsked;
    if (applied && applied->kind != MoveKind::RefuseName) ui.refused = NotRefused;
    if (!gameUnderway()) ui.leaveAsked = NotAsked;
    const std::vector<int> targets = focusTargets();
    if (targets.empty()) {
        ui.focus = -1;
        return;
    }
    // Each turn the ring starts on the player's first free row.
    if (ui.focusTurn != turnNumber() || indexOf(targets, ui.focus) < 0) {
        ui.focusTurn = turnNumber();
        ui.focus = targets.front();
    }
}

const char* interfaceLine() {
    if (const char* line = coachLine()) return line;
    if (ui.leaveAsked == AskedByQuitButton) return askedByQuitLine;
    if (ui.leaveAsked == AskedByEscape) return askedByEscapeLine;
    if (ui.refused == CharacterRefused) return characterRefusedLine;
    if (ui.refused == NameFull) return nameFullLine;
    return nullptr;
}

namespace {

struct Box {
    int x, y, w, h;  // a hot spot: w + 1 by h + 1 pixels from x, y
};

Box focusedBox() {
    switch (ui.focus) {
        case FocusRollButton: {
            const SkinSprite& b = layout.rollButton;
            return {int(b.X), int(b.Y), int(b.W), int(b.H)};
        }
        case FocusSoundButton: {
            const SkinSprite& b = layout.soundButton;
            return {int(b.X), int(b.Y), int(b.W), int(b.H)};
        }
        case FocusQuitButton: {
            const SkinRect& b = layout.quitButton;
            return {int(b.X), int(b.Y), int(b.W), int(b.H)};
        }
        case FocusEffectsButton:
            return {extras.effectsButton.X, extras.effectsButton.Y, extras.effectsButton.W,
                    extras.effectsButton.H};
        case FocusUndoButton:
            return {extras.undoButton.X, extras.undoButton.Y, extras.undoButton.W,
                    extras.undoButton.H};
        case FocusHintButton:
            return {extras.hintButton.X, extras.hintButton.Y, extras.hintButton.W,
                    extras.hintButton.H};
        case FocusHelpButton:
            return {extras.helpButton.X, extras.helpButton.Y, extras.helpButton.W,
                    extras.helpButton.H};
        default: {
            const SkinRect cell = cardCell(turn.currentPlayer, ui.focus);
            return {int(cell.X), int(cell.Y), int(cell.W), int(cell.H)};
        }
    }
}

void fill(SDL_Surface* target, int x, int y, int w, int h, Uint32 colour) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect area{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
    fillArea(target, &area, colour);
}

}  // namespace

// The ring lies just outside the hot spot, so it never hides what the row or button shows.
void drawFocusRing(SDL_Surface* target) {
    if (!extras.focusRing.on || ui.focus < 0 || ui.helpPage >= 0) return;
    const Box box = focusedBox();
    drawRingAround(target, box.x, box.y, box.w, box.h);
}

void drawRingAround(SDL_Surface* target, int x, int y, int w, int h) {
    const ExtrasRing& ring = extras.focusRing;
    if (!ring.on) return;
    const Box box{x, y, w, h};
    const Uint32 colour =
        SDL_MapRGB(target->format, Uint8(ring.red), Uint8(ring.green), Uint8(ring.blue));
    const int t = ring.T;
    const int left = box.x - t, top = box.y - t;
    const int width = box.w + 1 + 2 * t;
    fill(target, left, top, width, t, colour);
    fill(target, left, box.y + box.h + 1, width, t, colour);
    fill(target, left, box.y, t, box.h + 1, colour);
    fill(target, box.x + box.w + 1, box.y, t, box.h + 1, colour);
}
