// Whether SDL has, or can have, a window system to draw in (apart from the
// display code: SDL_syswm.h brings in Xlib, whose names clash with ours).
#include "gfx/window_system.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Set when the game, not the user, named SDL's driver.
bool namedByTheGame = false;

}  // namespace

bool noDisplayToUse() {
    return !isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

void nameDriverForDisplay() {
    if (isSet("SDL_VIDEODRIVER") || !isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    namedByTheGame = true;
}

bool driverNamedByUser() {
    return isSet("SDL_VIDEODRIVER") && !namedByTheGame;
}

bool tookNoWindowSystem() {
    if (driverNamedByUser() || isSet("WAYLAND_DISPLAY")) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWMInfo(&info) != 1;
}
