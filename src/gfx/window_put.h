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
// window SDL converts for, more than windowPutPixels). With keep 0 or more
// the server also keeps the magnified picture under that number, for
// putKept and putKeptAhead at the same place.
bool putMagnified(const SDL_Surface& picture, const SDL_Rect& area, int scale, int x, int y,
                  int keep = -1);

// Shows the picture kept under keep again, at place of the window; false
// where none is kept for that place and size since forgetKeptPuts.
bool putKept(int keep, const SDL_Rect& place);

// The rest of the window changed: the kept pictures no longer show what the
// window would (their memory stays for the next ones).
void forgetKeptPuts();

// A kept picture, to be shown when SDL_GetTicks reaches ticks.
struct TimedPut {
    int keep;
    Uint32 ticks;
};

// Has the server show the kept pictures at place, each at its time, by
// itself, while the game sleeps; the waiting ones of an earlier call are
// dropped. False, with nothing shown, where a picture is not kept there or
// the server cannot wait on its clock.
bool putKeptAhead(const TimedPut* puts, int count, const SDL_Rect& place);

// The puts of putKeptAhead not yet shown are dropped: none of them draws after
// whatever the game shows next.
void stopPutsAhead();

// Whether the server said, since the last call, that the window was uncovered
// or mapped: SDL then showed the window's own surface again.
bool windowExposed();

// Waits until the server has drawn every put, before SDL changes or closes
// the window they went to.
void finishWindowPuts();

// Lets go of the shared buffers, before the window closes for good.
void releaseWindowPuts();
