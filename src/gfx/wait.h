// Waiting for the window's next event without polling.
#pragma once

#include <SDL.h>

// Sleeps until an event is pending and returns the milliseconds it slept.
Uint32 waitForEvent();
