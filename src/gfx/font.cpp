// Bitmap font (to be written).
#include "gfx/font.h"

BitmapFont* loadFont(const char*, float, float, float, float) { return nullptr; }
void drawText(SDL_Surface*, const BitmapFont*, int, int, const char*, ...) {}
int measureText(const BitmapFont*, const char*, ...) { return 0; }
void freeFont(BitmapFont*) {}
