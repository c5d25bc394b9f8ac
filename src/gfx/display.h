// The window and audio device, the sprite sheets, and the blits every screen draws with.
#pragma once

#include <SDL.h>

#include <vector>

#include "gfx/window_put.h"

// The game's picture: every skin is laid out on it, and the window shows it.
inline constexpr int pictureWidth = 640;
inline constexpr int pictureHeight = 480;

// A coordinate worked out in 64 bits, brought back into an int.
int clampToInt(long long value);

inline constexpr int maxWindowScale = 16;

// How the window shows the game's picture, as asked for at start-up.
struct WindowChoice {
    int scale = 1;  // whole magnification; 0: the largest within 90 % of the desktop
    bool fullscreen = false;
};

// The game draws into a picture of width x height pixels. At 1x in a window
// of that size the picture is the window itself, as it always was; at any
// other scale, or once the window has changed, it is a surface of its own
// that the window shows magnified by a whole number, centred, with a border
// of one colour around it. Only what the game hands to flip and update is
// magnified, so a frame that changes little costs little at any scale.
struct Screen {
    int height = 0;  // the picture's
    int width = 0;
    SDL_Surface* surface = nullptr;  // the picture; null when the video mode could not be set
    SDL_Event event{};
    Uint8* keyState = nullptr;

    // Initialises SDL video and audio, sets the video mode and opens the audio
    // device; failures are reported on stderr and leave surface null.
    Screen(int width, int height, int depth, Uint32 flags, WindowChoice choice = {});
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    SDL_Surface* getSurface() const { return surface; }
    // Shows the whole picture.
    void flip();
    // Shows these parts of the picture, each clipped to it.
    void update(int count, const SDL_Rect* areas);
    // Shows a small part of the picture that will change again in the next
    // frames (the turn indicator). Magnified, it goes to the X server
    // straight from the picture; the window's own surface is brought up to
    // date by catchUp, before anything else is shown and when the window was
    // uncovered. With a number, the server keeps that picture for
    // showMovingAhead until anything else is shown; a number shown again
    // before then is taken as the same picture.
    void showMoving(const SDL_Rect& area, int picture = -1);
    // Has the window show pictures kept by showMoving in area, each at its
    // time, by itself; anything the screen shows next drops those still to
    // come. False, with nothing changed, where any is not kept or the window
    // cannot (a driver other than X11, a server without the SYNC extension).
    bool showMovingAhead(const SDL_Rect& area, const std::vector<TimedPut>& pictures);
    // The window's own surface as the picture shows it, also where
    // showMoving passed it by; the part that differed is shown again.
    void catchUp();
    // The next event for the screens. The window's own events never reach
    // them: a resize picks the scale, Ctrl with + or - steps it, F11 and
    // Alt+Return switch fullscreen. Mouse positions come mapped into the
    // picture; a press, release or move over the border is not passed on.
    bool pollEvent(SDL_Event& next);
    // Whether the window handles the event itself (see pollEvent); mouse
    // events are mapped in place, and true for those over the border.
    bool takeWindowEvent(SDL_Event& event);
    // The colour around the magnified picture, 0xRRGGBB; black until a skin names one.
    void setBorder(Uint32 rgb);
    // Changing the window. False, with a line on stderr, when the display refuses.
    bool setScale(int scale);
    bool setFullscreen(bool on);
    // The largest whole scale whose window fits within fraction of the desktop, at least 1.
    int fittingScale(double fraction) const;
    // Where a point of the window lies in the picture; false over the border.
    bool toPicture(int windowX, int windowY, int& x, int& y) const;

    // The display's whole picture must be drawn again: the screens set the
    // flag back once they have.
    bool wholeRedrawNeeded = false;
    // Whether the display granted the double buffer asked for: the buffer
    // drawn into then does not hold the last frame, so a frame is drawn whole.
    bool doubleBuffered = false;

    SDL_Surface* window = nullptr;  // the window's surface: surface itself at plain 1x
    int scale = 1;                  // the picture's magnification in the window now
    int windowedScale = 1;          // in a window: the one left when going fullscreen
    bool fullscreen = false;
    SDL_Rect shown{};      // where the magnified picture lies in the window
    int desktopWidth = 0;  // the desktop's size before the game's window opened
    int desktopHeight = 0;
    bool playerChanged = false;  // the player (or a first start's fit) chose the window

  private:
    int depth_ = 0;
    Uint32 flags_ = 0;
    Uint32 border_ = 0;
    SDL_Surface* picture_ = nullptr;  // owned, once the picture is apart from the window
    bool windowFlips_ = false;        // the window itself is double-buffered
    SDL_Rect behind_{};               // where the window's surface is older than the picture
    void openWindow(WindowChoice choice);
    bool setMode(int windowWidth, int windowHeight, int newScale, bool full);
    void stepScale(int step);
    void resizeTo(int windowWidth, int windowHeight);
    bool windowKey(const SDL_keysym& key);
    void separatePicture();
    void showWhole();
    void magnify(const SDL_Rect& area);
    void showAreas(int count, const SDL_Rect* areas);
    SDL_Rect windowPlace(const SDL_Rect& area) const;
};

// A skin's BMP, which the screens cut their pictures from. The turn indicator's
// sheet is also a strip of frames side by side, and GUI.bmp's background is
// its one frame: those are drawn by the sheet itself, at (x, y).
struct SpriteSheet {
    SDL_Surface* surface = nullptr;  // null when the BMP could not be loaded
    int lastFrame = 0;
    int frame = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int x = 0;
    int y = 0;

    // A sheet only cut from. A null path leaves it unloaded until load.
    explicit SpriteSheet(const char* path);
    SpriteSheet(const char* path, int lastFrame, int frameWidth, int frameHeight, int x, int y);
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    SDL_Surface* getSurface() const { return surface; }
    // Draws the sheet's one frame, its top-left corner, at (x, y): a drawn sheet never animates.
    void draw(Screen& screen);
    // The same but inside the covered rectangles of the screen, which pictures
    // drawn later cover with pixels of their own.
    void drawAround(Screen& screen, const std::vector<SDL_Rect>& covered);
    // Advances the turn indicator one frame and draws it over player's column.
    void animate(Screen& screen, int player);
    // The two halves of animate: the next frame, and drawing the current one.
    void advance();
    void drawFrame(Screen& screen, int player);
    // True when the current frame draws onto target exactly the pixels of
    // the frame before it, so that a screen showing that one shows this one.
    bool frameRepeats(const SDL_Surface* target);
    // The same for frame index of the strip.
    bool frameRepeatsAt(int index, const SDL_Surface* target);
    // Converts the keyed sheet to the display's format once, so blits neither
    // convert nor test the key pixel by pixel; the key still applies.
    void prepareForDisplay();
    // How many of the pictures drawn from the prepared sheet have been cut out
    // into surfaces of their own (see blitPart); 0 for a sheet never prepared.
    int cutOutCount() const;
    // Frees the picture and every picture cut from it; the frame and the
    // drawing position stay, for the next load.
    void release();
    // Frees the pictures cut from it, which are cut again as they are drawn.
    void forgetPictures();
    // Keeps a prepared, keyed 32-bit sheet's shown pixels as runs and lets go of the
    // sheet's own, a third of them the key; its pictures are cut from the runs and draw the
    // same pixels. A blit that must go to the sheet itself through SDL puts them back first.
    void holdAsRuns();
    // prepareForDisplay and holdAsRuns at once: the sheet as read is converted a band of
    // rows at a time straight into its runs, so that the converted sheet is never held whole.
    void prepareAsRuns();
    // Loads the picture from path while none is held; false when it will not load.
    bool load(const char* path);

  private:
    std::vector<bool> repeats_;  // frameRepeats for every frame, worked out at its first use
    int seam() const;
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
// The screen's picture is followed between frames: once the game screen's background has
// been drawn whole onto it, everything drawn over it is noted, and drawing the background
// again puts it back only where something was (SpriteSheet::drawAround). The blits, the
// font, fillArea and SavedArea::restore note what they draw; whatever else writes to the
// picture must note it too, or forget what is known.
void noteDrawn(const SDL_Surface* target, long long x, long long y, long long w, long long h);
void forgetDrawn();
// SDL_FillRect, noted.
void fillArea(SDL_Surface* target, SDL_Rect* area, Uint32 colour);
// The largest rectangle of the picture at (sx, sy, w, h) of a prepared sheet
// whose every pixel blitPart draws, none hidden by the key: the picture covers
// whatever lies there under it. In the picture's own coordinates; empty when
// none is known (a sheet not cut into pictures, a rectangle past its edges).
SDL_Rect opaqueCore(SDL_Surface* source, int sx, int sy, int w, int h);
// Where blitPart of that picture at (dx, dy) covers destination, inside its
// clipping rectangle, with pixels of its own throughout; empty when nowhere known.
SDL_Rect coverOf(const SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx,
                 int sy, int w, int h);
SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b);
// blitPart but inside the covered rectangles, where pictures drawn later cover it with pixels
// of their own (see coverOf): a dialog is not drawn under the pictures drawn into it.
void blitPartAround(SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx, int sy,
                    int w, int h, const std::vector<SDL_Rect>& covered);
