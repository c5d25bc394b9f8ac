// One frame of the game screen: music, input, then the whole screen drawn from the state.
#include <SDL.h>

#include "gfx/skin.h"
#include "rules/play.h"
#include "rules/scoring.h"
#include "screens/cycle.h"
#include "state/state.h"

namespace {

// A picture whose states lie side by side, W apart: state 0 at X2.
void drawState(SDL_Surface* target, SDL_Surface* sheet, const SkinSprite& sprite, int state) {
    blitPart(target, int(sprite.X), int(sprite.Y), sheet, int(sprite.X2 + state * sprite.W),
             int(sprite.Y2), int(sprite.W), int(sprite.H));
}

bool isSpacerRow(int row) {
    return row == UpperSpacer || row == LowerSpacer;
}

void drawScoreCard(const Pass& pass, SDL_Surface* target) {
    const SkinRect& grid = layout.scoreGrid;
    for (int player = 0; player < turn.playerCount; ++player) {
        const PlayerCard& card = cards[player];
        for (int row = 0; row < scoreRowCount; ++row) {
            if (isSpacerRow(row) || card.rowFilled[row] != 1) continue;
            drawText(target, pass.font, int(grid.X + player * grid.W), int(grid.Y + row * grid.H),
                     "%d", card.rowValue[row]);
        }
    }
}

// Slot s is placed by die record s but shows the picture of record f, its face.
void drawDice(SDL_Surface* target, SDL_Surface* sheet) {
    const HoldLayout& marker = layout.holdMarker;
    for (int slot = 0; slot < diceCount; ++slot) {
        const SkinSprite& place = layout.dieSprites[slot];
        const SkinSprite& face = layout.dieSprites[turn.dice[slot]];
        blitPart(target, int(place.X), int(place.Y), sheet, int(face.X2), int(face.Y2), int(face.W),
                 int(face.H));
        if (!turn.held[slot]) continue;
        // Skins give the marker's size crosswise: H is its width, W its height.
        blitPart(target, int(place.X - marker.O), int(place.Y - marker.O), sheet, int(marker.X2),
                 int(marker.Y2), int(marker.H), int(marker.W));
    }
}

// The rules' part of a frame: totals, face totals and the end of the game,
// brought up to date before anything is drawn from them.
void updateRules() {
    for (int player = 0; player < turn.playerCount; ++player)
        updateCardTotals(cards[player]);
    updateFaceTotals(turn);
    updateEndOfGame();
}

// Everything drawn comes from these records: while they compare equal, field
// by field, the screen already shows them.
bool sceneUnchanged(const DrawnScene& drawn) {
    if (!drawn.valid || !(drawn.turn == turn) || drawn.soundEnabled != soundEnabled) return false;
    for (int player = 0; player < maxPlayers; ++player)
        if (!(drawn.cards[player] == cards[player])) return false;
    return true;
}

void rememberScene(DrawnScene& drawn) {
    drawn.valid = true;
    drawn.turn = turn;
    for (int player = 0; player < maxPlayers; ++player)
        drawn.cards[player] = cards[player];
    drawn.soundEnabled = soundEnabled;
}

void drawGameScreen(Pass& pass) {
    Screen& screen = *pass.screen;
    SDL_Surface* target = screen.getSurface();
    SDL_Surface* sheet = pass.guiSheet->getSurface();
    pass.guiSheet->draw(screen);
    drawState(target, sheet, layout.soundButton, soundEnabled);
    drawState(target, sheet, layout.rollButton, turn.rollButtonFrame);
    drawScoreCard(pass, target);
    drawDice(target, sheet);
    const int rollsLeft = cards[turn.currentPlayer].rollsLeft;
    drawState(target, sheet, layout.rollsLeftCounter, rollsLeft);
    if (turn.highScoreQualified == 0) pass.indicatorSheet->animate(screen, turn.currentPlayer);
    if (rollsLeft == rollsPerTurn) drawState(target, sheet, layout.rollPrompt, 0);
}

// Nothing but the turn indicator has moved: the scene is drawn again inside
// the indicator's rectangle alone and only that rectangle is shown. Redrawing
// and flipping the whole screen sixty times a second for one small animation
// kept a core noticeably busy.
void redrawIndicator(Pass& pass) {
    if (turn.highScoreQualified != 0) return;
    SDL_Surface* target = pass.screen->getSurface();
    const SpriteSheet& indicator = *pass.indicatorSheet;
    SDL_Rect area{Sint16(indicator.x + turn.currentPlayer * int(layout.indicator.I)),
                  Sint16(indicator.y), Uint16(indicator.frameWidth), Uint16(indicator.frameHeight)};
    SDL_SetClipRect(target, &area);
    SDL_GetClipRect(target, &area);
    drawGameScreen(pass);
    drawEndOfGame(pass);
    SDL_SetClipRect(target, nullptr);
    if (area.w > 0 && area.h > 0) SDL_UpdateRect(target, area.x, area.y, area.w, area.h);
}

}  // namespace

void gameFrame(Pass& pass) {
    applyMusicRule();
    handleGameEvents(*pass.screen);
    updateRules();
    if (sceneUnchanged(pass.drawn)) {
        redrawIndicator(pass);
        return;
    }
    drawGameScreen(pass);
    drawEndOfGame(pass);
    rememberScene(pass.drawn);
    if (pass.fullRefresh) pass.screen->flip();
}
