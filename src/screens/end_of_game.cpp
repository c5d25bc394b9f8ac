// The end of a game: ranking, the won and high-score dialogs, and typing the name.
#include <SDL.h>

#include <cctype>

#include "gfx/skin.h"
#include "rules/play.h"
#include "rules/scoring.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "state/state.h"

namespace {

constexpr int firstNameKey = 33;
constexpr int lastNameKey = 122;

bool allCardsComplete() {
    for (int player = 0; player < turn.playerCount; ++player)
        if (!cardComplete(cards[player])) return false;
    return true;
}

// Bubble passes that swap only strictly lower totals upwards, so of players
// with the same total the earlier seat wins.
int rankWinner() {
    int totals[maxPlayers] = {};
    int seats[maxPlayers] = {};
    for (int player = 0; player < turn.playerCount; ++player) {
        totals[player] = cards[player].rowValue[GrandTotal];
        seats[player] = player;
    }
    for (int pass = 0; pass < turn.playerCount - 1; ++pass) {
        for (int place = 1; place < turn.playerCount - pass; ++place) {
            if (totals[place - 1] < totals[place]) {
                swapInts(totals[place - 1], totals[place]);
                swapInts(seats[place - 1], seats[place]);
            }
        }
    }
    return seats[0];
}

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

bool shiftHeld(const Uint8* keyState) {
    return keyState && (keyState[SDLK_LSHIFT] || keyState[SDLK_RSHIFT]);
}

void typeCharacter(int key, const Uint8* keyState) {
    // The name field holds 98 characters; further keys are ignored.
    if (turn.nameLength >= maxNameLength) return;
    const int character = shiftHeld(keyState) ? std::toupper(key) : key;
    turn.nameBuffer[turn.nameLength++] = char(character);
    turn.nameBuffer[turn.nameLength] = '\0';
}

void eraseCharacter() {
    if (turn.nameLength <= 0) return;
    --turn.nameLength;
    turn.nameBuffer[turn.nameLength] = '\0';
}

void storeName() {
    // An empty name cannot be stored in the file; the entry stays open.
    if (turn.nameLength == 0) return;
    storeHighScore(winnerTotal(), turn.nameBuffer);
    returnToTitle();
}

}  // namespace

void endOfGameFrame(Pass& pass) {
    updateEndOfGame();
    drawEndOfGame(pass);
}

// The qualification test follows the ranking in the same frame, so the input
// of a qualifying game never meets the state without a high score.
void updateEndOfGame() {
    if (allCardsComplete() && !turn.gameOver) {
        turn.gameOver = true;
        turn.leadingPlayer = rankWinner();
    }
    if (turn.gameOver && turn.highScoreQualified == 0 && qualifiesForHighScores(winnerTotal())) {
        turn.highScoreQualified = 1;
        turn.nameEntryActive = true;
    }
}

void drawEndOfGame(Pass& pass) {
    if (turn.gameOver) drawDialogs(pass);
}

void handleNameEntry(const SDL_Event& event, const Uint8* keyState) {
    if (event.type != SDL_KEYDOWN) return;
    const int key = event.key.keysym.sym;
    if (key >= firstNameKey && key <= lastNameKey)
        typeCharacter(key, keyState);
    else if (key == SDLK_BACKSPACE)
        eraseCharacter();
    else if (key == SDLK_RETURN)
        storeName();
}
