// Waiting for the window's next event without polling, and keeping the window alive while the
// game waits for something else.
#pragma once

#include <SDL.h>

// Sleeps until an event is pending or a stop signal came, and returns the
// milliseconds it slept.
Uint32 waitForEvent();

// Sleeps out the rest of a frame. On X11 it notes whether the window's
// connection stayed quiet, so that the next look for events can be left out.
void napWatchingEvents(Uint32 milliseconds);

// True once after a quiet nap, when nothing is queued either: SDL need not
// look for events at the start of this frame. Else false, and SDL looks.
bool noTimeToLook();

// Between the tries of a wait that is not for the window (another copy's
// lock): the window takes its events and shows its picture again, so it
// never looks frozen. False once the window has been closed, which ends the
// wait; the close stays queued for the loop.
bool keepWindowWhileWaiting();
