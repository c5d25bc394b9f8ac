// The end of a game: detecting it, the high-score test, the dialogs and storing the name.
#include <SDL.h>

#include "gfx/skin.h"
#include "rules/play.h"
#include "rules/scoring.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "state/state.h"

namespace {

int winnerTotal() {
    return cards[turn.leadingPlayer].rowValue[GrandTotal];
}

void drawSprite(SDL_Surface* target, SDL_Surface* sheet, const SkinSprite& sprite) {
    blitPart(target, int(sprite.X), int(sprite.Y), sheet, int(sprite.X2), int(sprite.Y2),
             int(sprite.W), int(sprite.H));
}

// The four seats' pictures lie one below the other, H apart.
void drawWinnerPicture(SDL_Surface* target, SDL_Surface* sheet, const SkinSprite& sprite) {
    blitPart(target, int(sprite.X), int(sprite.Y), sheet, int(sprite.X2),
             int(sprite.Y2 + turn.leadingPlayer * sprite.H), int(sprite.W), int(sprite.H));
}

void drawDialogs(const Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Surface* sheet = pass.dialogsSheet->getSurface();
    drawSprite(target, sheet, layout.wonBanner);
    drawWinnerPicture(target, sheet, layout.wonPlayer);
    if (turn.highScoreQualified != 1) return;
    drawSprite(target, sheet, layout.highScoreBanner);
    drawWinnerPicture(target, sheet, layout.highScorePlayer);
    drawText(target, pass.font, int(layout.textBox.X), int(layout.textBox.Y), "%s",
             turn.nameBuffer);
}

}  // namespace

// The qualification test follows the ranking in the same frame, so the input
// of a qualifying game never meets the state without a high score.
void updateEndOfGame() {
    if (allCardsComplete(turn, cards) && !turn.gameOver) {
        turn.gameOver = true;
        turn.leadingPlayer = rankWinner(turn, cards);
    }
    if (turn.gameOver && turn.highScoreQualified == 0 && qualifiesForHighScores(winnerTotal())) {
        turn.highScoreQualified = 1;
        turn.nameEntryActive = true;
    }
}

void drawEndOfGame(Pass& pass) {
    if (turn.gameOver) drawDialogs(pass);
}

void storeTypedName() {
    storeHighScore(winnerTotal(), turn.nameBuffer);
    returnToTitle();
}
