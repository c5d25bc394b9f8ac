// Whether SDL has, or can have, a window system to draw in.
#pragma once

// Left to choose, SDL tries its drivers in turn, and with no display it ends
// on one that draws into the terminal (renaming it and writing escape codes
// before anything can be said) or nowhere. True when the user named no SDL
// video driver and there is no display to open a window on: then SDL must
// not be started at all.
bool noDisplayToUse();
// A DISPLAY names an X server: SDL is told to draw there (its x11 driver)
// rather than to fall back on another driver when the server cannot be
// reached. Does nothing when the user named a driver or Wayland is there.
void nameDriverForDisplay();
// Whether SDL_VIDEODRIVER is the user's choice rather than the game's.
bool driverNamedByUser();
// After SDL_Init: true when SDL chose a driver by itself that reports no
// window system (SDL_GetWMInfo), as the terminal drivers and those that draw
// nowhere do. A driver the user named is always taken; so are Wayland's.
bool tookNoWindowSystem();
