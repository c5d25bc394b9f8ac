// The window and audio device, the sprite sheets cut into pictures, and the blits.
#include "gfx/display.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/skin.h"

namespace {

void registerQuitAtExitOnce() {
    static const bool registered = std::atexit(SDL_Quit) == 0;
    (void)registered;
}

int clampToInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// One axis of a copy, cut to the part that lies inside both the source picture
// and the destination surface, so that every value fits SDL's 16-bit rectangle.
struct Span {
    long long source;
    long long destination;
    long long length;
};

Span clipSpan(long long source, long long destination, long long length, int sourceSize,
              int destinationSize) {
    const long long skipped = std::max({0LL, -source, -destination});
    source += skipped;
    destination += skipped;
    length = std::min({length - skipped, sourceSize - source, destinationSize - destination});
    return {source, destination, length};
}

bool fitsRectangle(const Span& span) {
    return span.length > 0 && span.source <= INT16_MAX && span.destination <= INT16_MAX &&
           span.length <= UINT16_MAX;
}

// Converting to a display with fewer than 8 bits a channel would merge colours
// next to magenta into the key; such a sheet stays as loaded.
bool displayKeepsEveryColour(const SDL_PixelFormat& display) {
    return display.BitsPerPixel > 8 && display.Rloss == 0 && display.Gloss == 0 &&
           display.Bloss == 0;
}

}  // namespace

Screen::Screen(int w, int h, int depth, Uint32 flags) {
    registerQuitAtExitOnce();
    width = w;
    height = h;
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
    }
    surface = SDL_SetVideoMode(w, h, depth, flags);
    if (!surface) std::fprintf(stderr, "Unable to set %d x %d video: %s\n", w, h, SDL_GetError());
    Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096);
}

void Screen::flip() {
    if (surface) SDL_Flip(surface);
}

SpriteSheet::SpriteSheet(const char* path, int lastFrame, int frameWidth, int frameHeight, int x,
                         int y, bool visible)
    : lastFrame(lastFrame),
      frameWidth(frameWidth),
      frameHeight(frameHeight),
      visible(visible),
      x(x),
      y(y) {
    const char* name = path ? path : "";
    SDL_RWops* file = SDL_RWFromFile(name, "rb");
    if (!file) {
        std::fprintf(stderr, "%s: cannot open the sprite sheet: %s\n", name, SDL_GetError());
        return;
    }
    surface = SDL_LoadBMP_RW(file, 1);
    if (!surface) {
        std::fprintf(stderr, "%s: not a readable BMP picture: %s\n", name, SDL_GetError());
    }
}

SpriteSheet::~SpriteSheet() {
    SDL_FreeSurface(surface);
}

// Frames lie side by side, so the current frame is cut at frame times the width.
void SpriteSheet::draw(Screen& screen) {
    if (!visible) return;
    // Drawn sheets never animate, so this is always the sheet's top-left frame.
    blitPart(screen.surface, x, y, surface, 0, clampToInt(1LL * frame * frameHeight), frameWidth,
             frameHeight);
}

void SpriteSheet::animate(Screen& screen, int player) {
    if (!visible) return;
    ++frame;
    if (frame > lastFrame) frame = 0;
    // A negative step, stored wrapped in the layout, places the columns leftwards.
    const int step = int(layout.indicator.I);
    blitPart(screen.surface, clampToInt(x + 1LL * player * step), y, surface,
             clampToInt(1LL * frame * frameWidth), 0, frameWidth, frameHeight);
}

void SpriteSheet::prepareForDisplay() {
    const SDL_Surface* display = SDL_GetVideoSurface();
    if (!surface || !display || !displayKeepsEveryColour(*display->format)) return;
    SDL_Surface* converted = SDL_DisplayFormat(surface);
    if (!converted) return;
    if (surface->flags & SDL_SRCCOLORKEY) {
        Uint8 red, green, blue;
        SDL_GetRGB(surface->format->colorkey, surface->format, &red, &green, &blue);
        SDL_SetColorKey(converted, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(converted->format, red, green, blue));
    }
    SDL_FreeSurface(surface);
    surface = converted;
}

void blitWhole(SDL_Surface* destination, int x, int y, SDL_Surface* source) {
    if (!source) return;
    blitPart(destination, x, y, source, 0, 0, source->w, source->h);
}

// Positions past SDL's 16-bit range would wrap back onto the screen; the copy
// is cut to what is visible first, so a far-off picture draws nothing instead.
void blitPart(SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx, int sy, int w,
              int h) {
    if (!destination || !source) return;
    const Span across = clipSpan(sx, dx, w, source->w, destination->w);
    const Span down = clipSpan(sy, dy, h, source->h, destination->h);
    if (!fitsRectangle(across) || !fitsRectangle(down)) return;
    SDL_Rect from{Sint16(across.source), Sint16(down.source), Uint16(across.length),
                  Uint16(down.length)};
    SDL_Rect to{Sint16(across.destination), Sint16(down.destination), 0, 0};
    SDL_UpperBlit(source, &from, destination, &to);
}

// SDL maps a colour onto the nearest palette entry, so a paletted sheet
// without exact magenta would lose its whitest or pinkest colour to the key;
// such a sheet has no transparent pixel and gets no key.
void applyColorKey(SDL_Surface* surface, int red, int green, int blue) {
    if (!surface) return;
    const SDL_Palette* palette = surface->format->palette;
    if (palette) {
        for (int entry = 0; entry < palette->ncolors; ++entry) {
            const SDL_Color& colour = palette->colors[entry];
            if (colour.r == Uint8(red) && colour.g == Uint8(green) && colour.b == Uint8(blue)) {
                SDL_SetColorKey(surface, SDL_SRCCOLORKEY, Uint32(entry));
                return;
            }
        }
        return;
    }
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY,
                    SDL_MapRGB(surface->format, Uint8(red), Uint8(green), Uint8(blue)));
}
