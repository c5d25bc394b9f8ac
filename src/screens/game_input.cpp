// Play input: applies each mouse event of a game frame to the game state.
#include "gfx/display.h"
#include "gfx/skin.h"
#include "rules/play.h"
#include "rules/scoring.h"
#include "screens/cycle.h"

namespace {

struct Pointer {
    uint32_t x, y;
};

PlayerCard& currentCard() {
    return cards[turn.currentPlayer];
}

SkinRect scoreCell(int player, int row) {
    const SkinRect& grid = layout.scoreGrid;
    return {grid.X + player * grid.W, grid.Y + row * grid.H, grid.W, grid.H};
}

bool inCurrentCell(int row, Pointer at) {
    return hotSpotContains(scoreCell(turn.currentPlayer, row), at.x, at.y);
}

void handleRollButton(bool press, Pointer at) {
    if (currentCard().rollsLeft <= 0 || !hotSpotContains(layout.rollButton, at.x, at.y)) return;
    if (press)
        turn.rollButtonFrame = 1;
    else
        rollDice(turn);
}

void handleHolds(Pointer at) {
    if (currentCard().rollsLeft > 2) return;
    for (int die = 0; die < diceCount; ++die)
        if (hotSpotContains(layout.dieSprites[die], at.x, at.y)) turn.held[die] = !turn.held[die];
}

void handleBonus(Pointer at) {
    const PlayerCard& card = currentCard();
    if (card.rollsLeft <= 2 && card.rowValue[FiveOfAKind] > 0 && inCurrentCell(FiveOfAKind, at) &&
        isFiveOfAKind(turn.dice))
        claimFiveOfAKindBonus(turn, cards);
}

// The scan goes on past a claim with the next player, whose rolls are all
// left, so one release never writes two rows.
void handleClaims(Pointer at) {
    for (int row = 0; row < scoreRowCount; ++row) {
        if (!isClaimableRow(row)) continue;
        const PlayerCard& card = currentCard();
        if (card.rowFilled[row] == 0 && card.rollsLeft <= 2 && inCurrentCell(row, at))
            claimRow(turn, cards, row);
    }
}

void handleButtons(const SDL_Event& event, Pointer at) {
    const bool release = event.type == SDL_MOUSEBUTTONUP;
    if (release && hotSpotContains(layout.soundButton, at.x, at.y))
        soundEnabled = (soundEnabled + 1) % 2;
    if (release && hotSpotContains(layout.quitButton, at.x, at.y)) returnToTitle();
    if (turn.gameOver) return;
    handleRollButton(!release, at);
    if (!release) return;
    handleHolds(at);
    handleBonus(at);
    handleClaims(at);
}

// Which mouse button is never examined: every button acts alike.
void applyGameEvent(const SDL_Event& event, const Uint8* keyState) {
    if (event.type == SDL_QUIT) turn.running = false;
    const bool mouseButton = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
    if (turn.gameOver && turn.highScoreQualified == 0 && event.type == SDL_MOUSEBUTTONUP)
        returnToTitle();
    if (turn.nameEntryActive) handleNameEntry(event, keyState);
    if (mouseButton) handleButtons(event, {event.button.x, event.button.y});
}

}  // namespace

void handleGameEvents(Screen& screen) {
    screen.keyState = SDL_GetKeyState(nullptr);
    while (SDL_PollEvent(&screen.event))
        applyGameEvent(screen.event, screen.keyState);
}
