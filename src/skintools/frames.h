// The skin tools' way to the game's own drawing: a display on SDL's dummy
// driver, the skin's pictures, and the title and game frames run on a state.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "screens/cycle.h"

// Opens the display and loads the sheets and font of the skin in skin and
// layout. False when there is no display.
bool openToolPass(Pass& pass);
// Asks SDL for its dummy drivers unless the caller chose others: the tools
// open no window.
void useDummyDrivers();

// The title with the player count and the cursor on item cursor, drawn by
// the title iteration after the screen was filled with fill.
void drawTitle(Pass& pass, int playerCount, int cursor, Uint32 fill = 0);
// One game frame over the state in turn and cards, drawn whole; BackToTitle
// when the frame left the game screen instead and drew nothing.
FrameOutcome drawGame(Pass& pass, Uint32 fill = 0);

// The screen's pixels as 0xRRGGBB, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;
    Uint32 at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
Picture pictureOf(SDL_Surface* surface);

// The PNG file of a picture (8-bit RGB, no interlace). False with errno set
// when it cannot be written.
bool writePng(const std::string& path, const Picture& picture);
// Runs body with stderr captured, and returns what it wrote, line by line:
// the game's loaders report each problem on a line of its own.
std::vector<std::string> capturingStderr(const std::function<void()>& body);

// A state of the game that the previews show; setUp writes it into the
// game's globals and the pass, and may run frames to get there.
struct PreviewState {
    std::string name;  // of the PNG file, without ".png"
    bool title;        // drawn by the title iteration, else by a game frame
    std::function<void(Pass&)> setUp;
    bool (*offered)() = nullptr;  // whether the skin in extras has this state; null: every skin
};
const std::vector<PreviewState>& previewStates();
// Sets up the state and draws it with the game's frame; an empty picture when
// the frame left the game screen.
Picture drawPreview(Pass& pass, const PreviewState& state);
// Outlines the hot spots of the screen on the picture, their edges included.
void outlineHotSpots(Picture& picture, bool title);
