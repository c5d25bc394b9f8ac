// The window and audio device, the sprite sheets, and the blits every screen draws with.
#pragma once

#include <SDL.h>

#include <vector>

// The game's picture: every skin is laid out on it, and the window shows it.
inline constexpr int pictureWidth = 640;
inline constexpr int pictureHeight = 480;

// A coordinate worked out in 64 bits, brought back into an int.
int clampToInt(long long value);

struct Screen {
    int height = 0;
    int width = 0;
    SDL_Surface* surface = nullptr;  // null when the video mode could not be set
    SDL_Event event{};
    Uint8* keyState = nullptr;

    // Initialises SDL video and audio, sets the video mode and opens the audio
    // device; failures are reported on stderr and leave surface null.
    Screen(int width, int height, int depth, Uint32 flags);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    SDL_Surface* getSurface() const { return surface; }
    void flip();
    // A window manager that resizes the window leaves SDL's mouse confined to
    // the smallest size it had. On such a resize the mode is set again, so the
    // screen stays width x height and the mouse reaches all of it; the screen
    // is then blank and wholeRedrawNeeded is set. True for a resize event.
    bool keepSizeAfter(const SDL_Event& event);
    bool wholeRedrawNeeded = false;
    // Whether the display granted the double buffer asked for: the buffer
    // drawn into then does not hold the last frame, so a frame is drawn whole.
    bool doubleBuffered = false;

  private:
    int depth_ = 0;
    Uint32 flags_ = 0;
};

struct SpriteSheet {
    SDL_Surface* surface = nullptr;  // null when the BMP could not be loaded
    int lastFrame = 0;
    int frame = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool visible = true;
    int x = 0;
    int y = 0;

    SpriteSheet(const char* path, int lastFrame, int frameWidth, int frameHeight, int x, int y,
                bool visible);
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    SDL_Surface* getSurface() const { return surface; }
    // Draws the current frame at (x, y).
    void draw(Screen& screen);
    // Advances the turn indicator one frame and draws it over player's column.
    void animate(Screen& screen, int player);
    // The two halves of animate: the next frame, and drawing the current one.
    void advance();
    void drawFrame(Screen& screen, int player);
    // True when the current frame draws onto target exactly the pixels of
    // the frame before it, so that a screen showing that one shows this one.
    bool frameRepeats(const SDL_Surface* target);
    // Converts the keyed sheet to the display's format once, so blits neither
    // convert nor test the key pixel by pixel; the key still applies.
    void prepareForDisplay();
    // How many of the pictures drawn from the prepared sheet have been cut out
    // into surfaces of their own (see blitPart); 0 for a sheet never prepared.
    int cutOutCount() const;

  private:
    std::vector<bool> repeats_;  // frameRepeats for every frame, worked out at its first use
    void findRepeats(const SDL_Surface* target);
};

// A rectangle of a surface as it was when saved, to be put back as it was.
struct SavedArea {
    SDL_Rect area{};
    bool saved = false;

    SavedArea() = default;
    ~SavedArea();
    SavedArea(const SavedArea&) = delete;
    SavedArea& operator=(const SavedArea&) = delete;

    // Copies area, which lies inside from, pixel for pixel.
    void save(SDL_Surface* from, const SDL_Rect& area);
    // Puts the saved pixels back where they came from, on a surface of the
    // same format; false, and nothing drawn, unless area is what was saved.
    bool restore(SDL_Surface* to, const SDL_Rect& area) const;

  private:
    SDL_Surface* copy_ = nullptr;
};

void blitWhole(SDL_Surface* destination, int x, int y, SDL_Surface* source);
// From a prepared sheet, a picture smaller than half the sheet is drawn from
// a copy of its own, cut out at its first blit; the pixels drawn are the same.
void blitPart(SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx, int sy, int w,
              int h);
void applyColorKey(SDL_Surface* surface, int red, int green, int blue);
