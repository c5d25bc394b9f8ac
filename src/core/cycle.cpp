// Start-up and screen cycle (to be written).
#include "core/cycle.h"

// Holds the shared sound state and the screen cycle's functions; returnToTitle never returns to
// its caller, because it throws ReturnToTitle.
int soundEnabled = 1;
Mix_Music* music = nullptr;
bool musicPlaying = false;

void startUp(Pass&) {}
void shutDown(Pass&) {}
int runGame() { return 0; }
void returnToTitle() { throw ReturnToTitle{}; }
void titleIteration(Pass&) {}
void applyMusicRule() {}
void gameFrame(Pass&) {}
void endOfGameFrame(Pass&) {}
void handleNameEntry(const SDL_Event&, const Uint8*) {}
void paceFrame(Uint32) {}
