// Waiting for the window's next event: on the X server's connection itself where there is one.
// Kept apart from display.h: Xlib, which SDL's window-manager header pulls in, has a Screen too.
#include "gfx/wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include "files/files.h"

namespace {

// The X server's connection when the window is an X11 one, else -1.
int displayConnection() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

bool eventPending() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

}  // namespace

// SDL's own wait wakes every 10 ms to poll, a hundred times a second; on X11
// this sleeps on the connection until the server has something to say. A
// stop signal interrupts the sleep and ends the wait, so the loop around it
// can end the game; the nap is bounded all the same, for a signal that
// another thread took.
Uint32 waitForEvent() {
    const Uint32 start = SDL_GetTicks();
    const int connection = displayConnection();
    while (!eventPending() && !stopRequested()) {
        if (connection < 0) {
            SDL_Delay(10);
            continue;
        }
        pollfd readable{connection, POLLIN, 0};
        poll(&readable, 1, 250);
    }
    return SDL_GetTicks() - start;
}

bool keepWindowWhileWaiting() {
    SDL_PumpEvents();
    SDL_Event closed;
    if (SDL_PeepEvents(&closed, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0) return false;
    if (SDL_Surface* window = SDL_GetVideoSurface()) SDL_UpdateRect(window, 0, 0, 0, 0);
    return true;
}
