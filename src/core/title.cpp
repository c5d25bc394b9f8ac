// The title menu: START, PLAYERS and QUIT, the player count and the high-score list.
#include <SDL.h>

#include <algorithm>

#include "core/cycle.h"
#include "core/state.h"
#include "gfx/skin.h"
#include "scores/highscores.h"

namespace {

constexpr int highScoreListWidth = 100;

bool isMouseEvent(const SDL_Event& event) {
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
           event.type == SDL_MOUSEBUTTONUP;
}

void pointerOf(const SDL_Event& event, Uint16& x, Uint16& y) {
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else {
        x = event.button.x;
        y = event.button.y;
    }
}

bool isRelease(const SDL_Event& event, int button) {
    return event.type == SDL_MOUSEBUTTONUP && event.button.button == button;
}

void changePlayerCount(int step) {
    turn.playerCount += step;
    if (turn.playerCount > maxPlayers) turn.playerCount = 1;
    if (turn.playerCount < 1) turn.playerCount = maxPlayers;
}

// Each item tests the event on its own: with overlapping hot spots every
// containing item acts, and the cursor ends on the last of them.
void handleTitleEvent(Pass& pass, const SDL_Event& event) {
    if (event.type == SDL_QUIT) throw ExitGame{0};
    if (!isMouseEvent(event)) return;
    Uint16 x, y;
    pointerOf(event, x, y);
    if (hotSpotContains(layout.startLink, x, y)) {
        pass.menuCursor = 0;
        if (event.type == SDL_MOUSEBUTTONUP) pass.titleActive = false;
    }
    if (hotSpotContains(layout.playersLink, x, y)) {
        pass.menuCursor = 1;
        if (isRelease(event, SDL_BUTTON_LEFT)) changePlayerCount(+1);
        if (isRelease(event, SDL_BUTTON_RIGHT)) changePlayerCount(-1);
    }
    if (hotSpotContains(layout.quitLink, x, y)) {
        pass.menuCursor = 2;
        if (isRelease(event, SDL_BUTTON_LEFT)) throw ExitGame{0};
    }
}

void drawMenu(const Pass& pass, SDL_Surface* target) {
    SDL_Surface* sheet = pass.startUpSheet->getSurface();
    blitWhole(target, 0, 0, sheet);
    const CursorLayout& cursor = layout.cursor;
    blitPart(target, int(cursor.X), int(cursor.Y + pass.menuCursor * cursor.I), sheet,
             int(cursor.X2), int(cursor.Y2), int(cursor.W), int(cursor.H));
    const SkinSprite& count = layout.playersNumber;
    // The count pictures lie X2 apart: the picture of n players starts at n * X2.
    blitPart(target, int(count.X), int(count.Y), sheet, int(turn.playerCount * count.X2),
             int(count.Y2), int(count.W), int(count.H));
}

void drawHighScores(const Pass& pass, SDL_Surface* target) {
    const ScoreListLayout& list = layout.titleScores;
    for (int place = 0; place < highScorePlaces; ++place) {
        const HighScoreEntry& entry = highScores.places[place];
        drawText(target, pass.font, int(list.X), int(list.Y + place * list.H), "%s: %d", entry.name,
                 entry.score);
    }
}

// Clipped to the screen first: SDL would take a zero size for the whole
// screen, and skips a rectangle that reaches past the edge altogether.
void updateArea(SDL_Surface* target, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const long long left = std::max<long long>(Sint32(x), 0);
    const long long top = std::max<long long>(Sint32(y), 0);
    const long long right = std::min<long long>((long long)Sint32(x) + w, target->w);
    const long long bottom = std::min<long long>((long long)Sint32(y) + h, target->h);
    if (right <= left || bottom <= top) return;
    SDL_UpdateRect(target, Sint32(left), Sint32(top), Uint32(right - left), Uint32(bottom - top));
}

// After the first frame only the cursor places, the player count and the
// list can change, so only they are handed to the display.
void refreshTitle(Pass& pass, SDL_Surface* target) {
    if (pass.fullRefresh) {
        pass.screen->flip();
        pass.fullRefresh = false;
        return;
    }
    const CursorLayout& cursor = layout.cursor;
    for (uint32_t place = 0; place < 3; ++place)
        updateArea(target, cursor.X, cursor.Y + place * cursor.I, cursor.W, cursor.H);
    const SkinSprite& count = layout.playersNumber;
    updateArea(target, count.X, count.Y, count.W, count.H);
    const ScoreListLayout& list = layout.titleScores;
    updateArea(target, list.X, list.Y, highScoreListWidth, highScorePlaces * list.H);
}

}  // namespace

void titleIteration(Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    drawMenu(pass, target);
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleTitleEvent(pass, event);
    drawHighScores(pass, target);
    refreshTitle(pass, target);
}
