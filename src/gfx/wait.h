// Waiting for the window's next event without polling.
#pragma once

#include <SDL.h>

// Sleeps until an event is pending or a stop signal came, and returns the
// milliseconds it slept.
Uint32 waitForEvent();
