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

// Sleeps through count frames, the first starting in firstMilliseconds and
// each frameMilliseconds after the one before, to the start of the last; once
// anything comes on the event connection, to the start of the next frame
// instead. Returns the frame it woke at, from 0. Without an X11 window it
// sleeps to the first.
int napFramesWatchingEvents(double firstMilliseconds, double frameMilliseconds, int count);

// Whether the window's connection has stayed quiet long enough for the game
// to sleep through frames: SDL's own timers run in its looks for a while after
// anything came.
bool eventsSettled();

// True once after a quiet nap, when nothing is queued either: SDL need not
// look for events at the start of this frame. Else false, and SDL looks.
bool noTimeToLook();

// Between the tries of a wait that is not for the window (another copy's
// lock): the window takes its events and shows its picture again, so it
// never looks frozen. False once the window has been closed, which ends the
// wait; the close stays queued for the loop.
bool keepWindowWhileWaiting();
