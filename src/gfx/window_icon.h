// The game's own icon for the window, set before the video mode as SDL requires.
#pragma once

// Gives the window to be opened the 32-pixel game icon (built into the game
// from data/icons/quintroll.bmp); does nothing if it cannot be read.
void setWindowIcon();
