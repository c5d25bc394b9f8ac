// The window around the game's picture: whole-number magnification, resizing, fullscreen, the
// mouse.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/display.h"
#include "gfx/pixel_rows.h"
#include "gfx/wait.h"
#include "gfx/window_put.h"
#include "i18n/i18n.h"

namespace {

// The part of area that lies inside a width x height picture.
SDL_Rect clipped(const SDL_Rect& area, int width, int height) {
    const int left = std::max<int>(area.x, 0);
    const int top = std::max<int>(area.y, 0);
    const int right = std::min<int>(area.x + area.w, width);
    const int bottom = std::min<int>(area.y + area.h, height);
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
}

// The smallest rectangle holding both; an empty one holds nothing.
SDL_Rect united(const SDL_Rect& one, const SDL_Rect& other) {
    if (one.w == 0 || one.h == 0) return other;
    if (other.w == 0 || other.h == 0) return one;
    const int left = std::min<int>(one.x, other.x);
    const int top = std::min<int>(one.y, other.y);
    const int right = std::max<int>(one.x + one.w, other.x + other.w);
    const int bottom = std::max<int>(one.y + one.h, other.y + other.h);
    return {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
}

SDL_Surface* surfaceLike(const SDL_Surface* like, int width, int height) {
    const SDL_PixelFormat& format = *like->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, format.BitsPerPixel, format.Rmask,
                                format.Gmask, format.Bmask, format.Amask);
}

// One row of 32-bit pixels widened: each becomes scale pixels. With the
// common scales known at compile time the loop unrolls into plain stores.
template <int scale>
void widenRow(const Uint32* source, Uint32* target, int count) {
    for (int x = 0; x < count; ++x, target += scale)
        for (int copy = 0; copy < scale; ++copy)
            target[copy] = source[x];
}

void widenRow(const Uint32* source, Uint32* target, int count, int scale) {
    switch (scale) {
        case 2:
            return widenRow<2>(source, target, count);
        case 3:
            return widenRow<3>(source, target, count);
        case 4:
            return widenRow<4>(source, target, count);
        default:
            for (int x = 0; x < count; ++x)
                for (int copy = 0; copy < scale; ++copy)
                    *target++ = source[x];
    }
}

bool isPlus(SDLKey key) {
    return key == SDLK_PLUS || key == SDLK_EQUALS || key == SDLK_KP_PLUS;
}

bool isMinus(SDLKey key) {
    return key == SDLK_MINUS || key == SDLK_KP_MINUS;
}

}  // namespace

void magnifyArea(const SDL_Surface& picture, const SDL_Rect& area, int scale, Uint8* to,
                 size_t toPitch) {
    const int bytes = picture.format->BytesPerPixel;
    const size_t rowBytes = size_t(area.w) * size_t(scale) * size_t(bytes);
    for (int row = area.y; row < area.y + area.h; ++row, to += toPitch * size_t(scale)) {
        const Uint8* from = rowBytesOf(picture, row) + size_t(area.x) * size_t(bytes);
        if (bytes == 4) {
            widenRow(reinterpret_cast<const Uint32*>(from), reinterpret_cast<Uint32*>(to), area.w,
                     scale);
        } else {
            Uint8* target = to;
            for (int x = 0; x < area.w; ++x)
                for (int copy = 0; copy < scale; ++copy, target += bytes)
                    std::memcpy(target, from + size_t(x) * size_t(bytes), size_t(bytes));
        }
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(to + size_t(copy) * toPitch, to, rowBytes);
    }
}

Screen::~Screen() {
    forgetDrawn();
    releaseWindowPuts();
    SDL_FreeSurface(picture_);
}

void Screen::openWindow(WindowChoice choice) {
    const int largest = fittingScale(1.0);
    windowedScale = choice.scale == 0 ? fittingScale(0.9) : std::clamp(choice.scale, 1, largest);
    // A first start's fit is the player's until they change it.
    playerChanged = choice.scale == 0;
    if (choice.fullscreen) {
        setFullscreen(true);
        return;
    }
    if (windowedScale > 1) {
        setMode(width * windowedScale, height * windowedScale, windowedScale, false);
        return;
    }
    // Plain 1x: the window is the picture, as it has always been.
    forgetDrawn();
    surface = window = SDL_SetVideoMode(width, height, depth_, flags_ | SDL_RESIZABLE);
    if (!surface)
        std::fprintf(stderr, _("Unable to set %d x %d video: %s\n"), width, height, SDL_GetError());
    doubleBuffered = surface && (surface->flags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF;
    shown = {0, 0, Uint16(width), Uint16(height)};
}

// A display that tells no desktop size (SDL's dummy driver) limits nothing
// but the largest scale there is, and a first start there opens at 1x.
int Screen::fittingScale(double fraction) const {
    if (desktopWidth <= 0 || desktopHeight <= 0) return fraction < 1 ? 1 : maxWindowScale;
    const int across = int(fraction * desktopWidth) / width;
    const int down = int(fraction * desktopHeight) / height;
    return std::max(1, std::min(across, down));
}

// The picture is copied out of the window before the window changes: it
// keeps what the screens drew, so nothing has to be drawn again for it.
void Screen::separatePicture() {
    if (picture_ || !window || surface != window) return;
    picture_ = surfaceLike(window, width, height);
    if (!picture_) return;
    SDL_BlitSurface(window, nullptr, picture_, nullptr);
    surface = picture_;
}

bool Screen::setMode(int windowWidth, int windowHeight, int newScale, bool full) {
    forgetDrawn();
    separatePicture();
    finishWindowPuts();
    const Uint32 flags = flags_ | (full ? SDL_FULLSCREEN : SDL_RESIZABLE);
    SDL_Surface* opened = SDL_SetVideoMode(windowWidth, windowHeight, depth_, flags);
    if (!opened) {
        std::fprintf(stderr, _("Unable to set %d x %d video: %s\n"), windowWidth, windowHeight,
                     SDL_GetError());
        // The window as it was, if the display still takes it.
        if (window)
            window = SDL_SetVideoMode(shown.w + 2 * shown.x, shown.h + 2 * shown.y, depth_,
                                      flags_ | (fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE));
        if (window) showWhole();
        return false;
    }
    window = opened;
    if (!picture_) picture_ = surfaceLike(window, width, height);
    surface = picture_;
    scale = newScale;
    fullscreen = full;
    shown = {Sint16((windowWidth - width * scale) / 2), Sint16((windowHeight - height * scale) / 2),
             Uint16(width * scale), Uint16(height * scale)};
    // The picture keeps the last frame whatever the window does.
    doubleBuffered = false;
    windowFlips_ = (window->flags & SDL_DOUBLEBUF) == SDL_DOUBLEBUF;
    wholeRedrawNeeded = true;
    showWhole();
    return true;
}

void Screen::setBorder(Uint32 rgb) {
    border_ = rgb;
    if (surface && surface != window) showWhole();
}

void Screen::showWhole() {
    forgetKeptPuts();
    if (!window || !surface || surface == window) return;
    behind_ = {};
    const Uint32 colour =
        SDL_MapRGB(window->format, Uint8(border_ >> 16), Uint8(border_ >> 8), Uint8(border_));
    SDL_FillRect(window, nullptr, colour);
    magnify({0, 0, Uint16(width), Uint16(height)});
    SDL_Flip(window);
}

// Nearest neighbour: each pixel of a row becomes scale pixels, and the row
// so widened is copied to the scale - 1 rows below it.
void Screen::magnify(const SDL_Rect& area) {
    if (area.w == 0 || area.h == 0 || !window || !surface) return;
    const int bytes = surface->format->BytesPerPixel;
    if (window->format->BytesPerPixel != bytes) return;
    if (SDL_LockSurface(window) != 0) return;
    if (SDL_LockSurface(surface) != 0) {
        SDL_UnlockSurface(window);
        return;
    }
    Uint8* to = rowBytesOf(*window, shown.y + area.y * scale) +
                size_t(shown.x + area.x * scale) * size_t(bytes);
    magnifyArea(*surface, area, scale, to, window->pitch);
    SDL_UnlockSurface(surface);
    SDL_UnlockSurface(window);
}

void Screen::flip() {
    if (!surface) return;
    forgetKeptPuts();
    if (surface == window) {
        SDL_Flip(surface);
        return;
    }
    if (windowFlips_) {
        showWhole();
        return;
    }
    behind_ = {};
    magnify({0, 0, Uint16(width), Uint16(height)});
    SDL_UpdateRect(window, shown.x, shown.y, shown.w, shown.h);
}

void Screen::update(int count, const SDL_Rect* areas) {
    forgetKeptPuts();
    showAreas(count, areas);
}

void Screen::showAreas(int count, const SDL_Rect* areas) {
    if (!surface || count <= 0) return;
    if (surface == window) {
        SDL_UpdateRects(window, count, const_cast<SDL_Rect*>(areas));
        return;
    }
    if (windowFlips_) {
        flip();
        return;
    }
    // SDL shows the window's own surface: it must hold what showMoving passed by.
    catchUp();
    SDL_Rect magnified[64];
    int shownCount = 0;
    for (int index = 0; index < count; ++index) {
        const SDL_Rect area = clipped(areas[index], width, height);
        if (area.w == 0) continue;
        magnify(area);
        magnified[shownCount++] = {Sint16(shown.x + area.x * scale),
                                   Sint16(shown.y + area.y * scale), Uint16(area.w * scale),
                                   Uint16(area.h * scale)};
        // One call to the display for many areas: under X11 each call waits for the server.
        if (shownCount == int(std::size(magnified))) {
            SDL_UpdateRects(window, shownCount, magnified);
            shownCount = 0;
        }
    }
    if (shownCount > 0) SDL_UpdateRects(window, shownCount, magnified);
}

// Each frame of the turn indicator, magnified, would otherwise be copied into
// the window's own surface, as large as the whole window, and wait for the X
// server there: at 3x a fifth of the resting game's time. The window's
// surface is brought up to date when the indicator stops changing (the
// game's next whole frame, a frame that repeats the last) or the window was
// uncovered, which SDL answers from that surface.
// At 1x the picture is the window's own surface, which needs no catching up.
void Screen::showMoving(const SDL_Rect& given, int picture) {
    const SDL_Rect area = clipped(given, width, height);
    stopPutsAhead();
    const SDL_Rect place = windowPlace(area);
    if (!surface || windowFlips_ || area.w == 0 ||
        !(putKept(picture, place) ||
          putMagnified(*surface, area, scale, place.x, place.y, picture))) {
        showAreas(1, &given);
        return;
    }
    if (surface != window) behind_ = united(behind_, area);
    if (windowExposed()) catchUp();
}

bool Screen::showMovingAhead(const SDL_Rect& given, const std::vector<TimedPut>& pictures) {
    const SDL_Rect area = clipped(given, width, height);
    if (!surface || windowFlips_ || area.w == 0 || pictures.empty()) return false;
    return putKeptAhead(pictures.data(), int(pictures.size()), windowPlace(area));
}

SDL_Rect Screen::windowPlace(const SDL_Rect& area) const {
    return {Sint16(shown.x + area.x * scale), Sint16(shown.y + area.y * scale),
            Uint16(area.w * scale), Uint16(area.h * scale)};
}

void Screen::catchUp() {
    windowExposed();
    if (behind_.w == 0 || behind_.h == 0) return;
    const SDL_Rect area = behind_;
    behind_ = {};
    showAreas(1, &area);
}

bool Screen::toPicture(int windowX, int windowY, int& x, int& y) const {
    if (surface == window) {
        x = windowX;
        y = windowY;
        return true;
    }
    if (windowX < shown.x || windowY < shown.y) return false;
    x = (windowX - shown.x) / scale;
    y = (windowY - shown.y) / scale;
    return x < width && y < height;
}

bool Screen::setScale(int newScale) {
    newScale = std::clamp(newScale, 1, fittingScale(1.0));
    playerChanged = true;
    windowedScale = newScale;
    if (fullscreen) return true;
    return setMode(width * newScale, height * newScale, newScale, false);
}

bool Screen::setFullscreen(bool on) {
    playerChanged = true;
    if (!on) return setMode(width * windowedScale, height * windowedScale, windowedScale, false);
    if (desktopWidth <= 0 || desktopHeight <= 0)
        return setMode(width * windowedScale, height * windowedScale, windowedScale, true);
    return setMode(desktopWidth, desktopHeight, fittingScale(1.0), true);
}

void Screen::stepScale(int step) {
    if (!fullscreen) {
        setScale(windowedScale + step);
        return;
    }
    // In fullscreen the picture grows or shrinks inside the same screen.
    const int newScale = std::clamp(scale + step, 1, fittingScale(1.0));
    if (newScale != scale && window) setMode(window->w, window->h, newScale, true);
}

// The largest whole scale that fits the size the window was dragged to; a
// window dragged smaller than the picture goes back to the picture's size.
void Screen::resizeTo(int windowWidth, int windowHeight) {
    const int newScale = std::max(1, std::min(windowWidth / width, windowHeight / height));
    playerChanged = true;
    windowedScale = newScale;
    setMode(std::max(windowWidth, width * newScale), std::max(windowHeight, height * newScale),
            newScale, false);
}

bool Screen::windowKey(const SDL_keysym& key) {
    const bool control = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    if (control && isPlus(key.sym)) {
        stepScale(+1);
    } else if (control && isMinus(key.sym)) {
        stepScale(-1);
    } else if (key.sym == SDLK_F11 ||
               (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))) {
        setFullscreen(!fullscreen);
    } else {
        return false;
    }
    return true;
}

bool Screen::takeWindowEvent(SDL_Event& event) {
    int x = 0, y = 0;
    switch (event.type) {
        case SDL_VIDEORESIZE:
            if (!fullscreen) resizeTo(event.resize.w, event.resize.h);
            return true;
        case SDL_KEYDOWN:
            return windowKey(event.key.keysym);
        case SDL_MOUSEMOTION:
            if (!toPicture(event.motion.x, event.motion.y, x, y)) return true;
            event.motion.x = Uint16(x);
            event.motion.y = Uint16(y);
            event.motion.xrel = Sint16(event.motion.xrel / scale);
            event.motion.yrel = Sint16(event.motion.yrel / scale);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!toPicture(event.button.x, event.button.y, x, y)) return true;
            event.button.x = Uint16(x);
            event.button.y = Uint16(y);
            return false;
        default:
            return false;
    }
}

bool Screen::pollEvent(SDL_Event& next) {
    if (noTimeToLook()) return false;
    while (SDL_PollEvent(&next))
        if (!takeWindowEvent(next)) return true;
    return false;
}
