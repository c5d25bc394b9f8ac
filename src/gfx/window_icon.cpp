// The window icon: the BMP built into the game, keyed magenta like the skin's sheets.
#include "gfx/window_icon.h"

#include <SDL.h>

#include <cstddef>

// Generated at configure time from data/icons/quintroll.bmp.
extern const unsigned char windowIconBmp[];
extern const std::size_t windowIconBmpSize;

void setWindowIcon() {
    // SDL 1.2 would crash setting an icon with no video running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_RWops* data = SDL_RWFromConstMem(windowIconBmp, int(windowIconBmpSize));
    SDL_Surface* icon = data ? SDL_LoadBMP_RW(data, 1) : nullptr;
    if (!icon) return;
    // With no mask given, SDL makes one from the colour key.
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 255, 0, 255));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}
