// Waiting for the window's next event: on the X server's connection itself where there is one.
// Kept apart from display.h: Xlib, which SDL's window-manager header pulls in, has a Screen too.
#include "gfx/wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cmath>

#include "files/files.h"

namespace {

// SDL's event connection to the X server when the window is an X11 one, else null.
Display* eventDisplay() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

// The X server's connection when the window is an X11 one, else -1.
int displayConnection() {
    Display* display = eventDisplay();
    return display ? ConnectionNumber(display) : -1;
}

// Whether nothing came on the connection during the last nap, so that SDL
// need not look at it before the next (noTimeToLook).
bool quietNap = false;
// When the connection last had something to say, and when SDL last looked.
Uint32 lastActivity = 0;
Uint32 lastLook = 0;
// SDL goes on looking every frame for a while after anything came (its own
// timers, such as the switch back to fullscreen, run in its looks), and at
// least once a second whatever happens (it keeps the screen saver away).
constexpr Uint32 settleMilliseconds = 2000;
constexpr Uint32 lookMilliseconds = 1000;

bool eventPending() {
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

// Sleeps on the X server's connection as napFramesWatchingEvents does; the
// rest of one frame is a nap of count 1. A quiet nap lets SDL's next look be
// left out only once the window has settled, as it has whenever the game
// sleeps through frames.
int napFramesOn(Display* display, double firstMilliseconds, double frameMilliseconds, int count) {
    quietNap = false;
    const Uint32 start = SDL_GetTicks();
    const double last = firstMilliseconds + frameMilliseconds * (count - 1);
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    if (poll(&readable, 1, int(std::max(last, 0.0))) == 0) {
        const Uint32 now = SDL_GetTicks();
        quietNap = now - lastActivity >= settleMilliseconds && now - lastLook < lookMilliseconds &&
                   XEventsQueued(display, QueuedAlready) == 0;
        return count - 1;
    }
    lastActivity = SDL_GetTicks();
    const double slept = lastActivity - start;
    // A nap of one frame has no later frame to wake at.
    const int woken =
        count == 1 || slept <= firstMilliseconds
            ? 0
            : std::min(count - 1, int(std::ceil((slept - firstMilliseconds) / frameMilliseconds)));
    const double until = firstMilliseconds + woken * frameMilliseconds;
    if (until > slept) SDL_Delay(Uint32(until - slept));
    return woken;
}

}  // namespace

// SDL's own wait wakes every 10 ms to poll, a hundred times a second; on X11
// this sleeps on the connection until the server has something to say. A
// stop signal interrupts the sleep and ends the wait, so the loop around it
// can end the game; the nap is bounded all the same, for a signal that
// another thread took.
Uint32 waitForEvent() {
    quietNap = false;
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
    // What woke it counts as the window's activity, after which SDL looks every frame for a while.
    lastActivity = SDL_GetTicks();
    return lastActivity - start;
}

bool keepWindowWhileWaiting() {
    SDL_PumpEvents();
    SDL_Event closed;
    if (SDL_PeepEvents(&closed, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0) return false;
    if (SDL_Surface* window = SDL_GetVideoSurface()) SDL_UpdateRect(window, 0, 0, 0, 0);
    return true;
}

// The frame's sleep is spent in poll on the event connection, which says
// whether anything came; SDL's own look at the events (two reads and a
// select a frame) is then left out while the window is quiet. Something that
// comes during the nap does not cut it short: the frame still starts when it
// would have, and SDL looks then.
void napWatchingEvents(Uint32 milliseconds) {
    Display* display = eventDisplay();
    if (!display) {
        quietNap = false;
        SDL_Delay(milliseconds);
        return;
    }
    napFramesOn(display, milliseconds, milliseconds, 1);
}

int napFramesWatchingEvents(double firstMilliseconds, double frameMilliseconds, int count) {
    Display* display = eventDisplay();
    if (!display || count <= 1) {
        napWatchingEvents(Uint32(std::max(firstMilliseconds, 0.0)));
        return 0;
    }
    return napFramesOn(display, firstMilliseconds, frameMilliseconds, count);
}

bool eventsSettled() {
    Display* display = eventDisplay();
    return display && SDL_GetTicks() - lastActivity >= settleMilliseconds &&
           XEventsQueued(display, QueuedAlready) == 0;
}

bool noTimeToLook() {
    const bool quiet = quietNap;
    quietNap = false;
    SDL_Event queued;
    if (quiet && SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 0) return true;
    lastLook = SDL_GetTicks();
    return false;
}
