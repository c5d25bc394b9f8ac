// Display and sprite sheets (to be written).
#include "gfx/display.h"

Screen::Screen(int w, int h, int depth, Uint32 flags) : height(h), width(w) {
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    surface = SDL_SetVideoMode(w, h, depth, flags);
}
void Screen::flip() { SDL_Flip(surface); }
SpriteSheet::SpriteSheet(const char*, int, int, int, int, int, bool) {}
SpriteSheet::~SpriteSheet() {}
void SpriteSheet::draw(Screen&) {}
void SpriteSheet::animate(Screen&, int) {}
void SpriteSheet::prepareForDisplay() {}
void blitWhole(SDL_Surface*, int, int, SDL_Surface*) {}
void blitPart(SDL_Surface*, int, int, SDL_Surface*, int, int, int, int) {}
void applyColorKey(SDL_Surface*, int, int, int) {}
