// Showing a small part of the magnified window that changes frame after frame, straight from the
// picture and without waiting for the display.
#pragma once

#include <SDL.h>

// The most window pixels one put shows this way.
inline constexpr long windowPutPixels = 65536;

// Nearest neighbour, as the window shows the picture: each pixel of area
// widened to scale pixels, each widened row copied to the scale - 1 rows below
// it, written from to on, toPitch bytes a row.
void magnifyArea(const SDL_Surface& picture, const SDL_Rect& area, int scale, Uint8* to,
                 size_t toPitch);

// Magnifies area of picture by scale into a buffer the X server shares with
// the game and has the server show it at (x, y) of the window, without
// waiting for the server's answer; the window's own surface is not touched.
// Only for SDL 1.2's own X11 window on a server that shares memory with the
// game, whose pixels are the picture's: false, with nothing shown, anywhere
// else (another driver, SDL 2 standing in for SDL 1.2, a remote server, a
// window SDL converts for, more than windowPutPixels).
bool putMagnified(const SDL_Surface& picture, const SDL_Rect& area, int scale, int x, int y);

// Whether the server said, since the last call, that the window was uncovered
// or mapped: SDL then showed the window's own surface again.
bool windowExposed();

// Waits until the server has drawn every put, before SDL changes or closes
// the window they went to.
void finishWindowPuts();

// Lets go of the shared buffers, before the window closes for good.
void releaseWindowPuts();
