// Showing a small part of the magnified window straight from the picture: SDL's own update of
// an X11 window copies it into the window's large surface and waits for the server after each
// call. Kept apart from display.h: Xlib has a Screen too.
#include "gfx/window_put.h"

#include <SDL_syswm.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/sync.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <vector>

namespace {

// Two buffers used in turn: by the time one is filled again, a frame later,
// the server has read it and said so.
constexpr int bufferCount = 2;

struct SharedBuffer {
    XShmSegmentInfo segment{};
    int unread = 0;  // puts from it the server has not yet reported done
};

struct PutTarget {
    Display* display = nullptr;  // SDL's graphics connection
    bool usable = false;
    int completionType = 0;
    SharedBuffer buffers[bufferCount];
    int next = 0;
    Window window = 0;
    GC gc = nullptr;
    int depth = 0;
    unsigned long redMask = 0, greenMask = 0, blueMask = 0;
    bool exposed = false;
};

PutTarget target;

// The moving part's pictures, each kept in a pixmap on the server as last
// put under its number, for the place and size they were put at.
struct KeptPictures {
    std::vector<Pixmap> pixmaps;
    std::vector<bool> fresh;  // put since the rest of the window last changed
    int x = 0, y = 0, width = 0, height = 0;
};

KeptPictures kept;

// At most this much of the server's memory for the kept pictures.
constexpr long keptBytesMost = 32L << 20;

// Puts the server makes by itself at their times: a connection of the game's
// own, whose requests wait on the server's clock (the SYNC extension's
// SERVERTIME counter) each before its put. Waiting, it takes no other
// request, so SDL's connection drops the waiting puts: it empties their
// graphics context's clip, so that they draw nothing, and raises a counter
// that ends their waits.
struct PutsAhead {
    Display* display = nullptr;
    bool tried = false;
    XSyncCounter clock = None;
    XSyncCounter release = None;  // on SDL's connection
    unsigned generation = 0;
    GC gc = nullptr;  // SDL's connection's
    bool waiting = false;
};

PutsAhead ahead;
XErrorHandler errorsBefore = nullptr;

// A dropped put may find its window gone: what the server says about the
// game's own connection is not an error of the game.
int ignoreAheadErrors(Display* display, XErrorEvent* error) {
    if (display == ahead.display) return 0;
    return errorsBefore ? errorsBefore(display, error) : 0;
}

XSyncValue syncValue(long long value) {
    XSyncValue made;
    XSyncIntsToValue(&made, unsigned(value & 0xFFFFFFFFLL), int(value >> 32));
    return made;
}

XSyncWaitCondition reaching(XSyncCounter counter, long long value) {
    XSyncWaitCondition condition{};
    condition.trigger.counter = counter;
    condition.trigger.value_type = XSyncAbsolute;
    condition.trigger.wait_value = syncValue(value);
    condition.trigger.test_type = XSyncPositiveComparison;
    // Met by more than this, the server would tell the connection, which reads nothing.
    condition.event_threshold = syncValue(0x7FFFFFFFFFFFFFFFLL);
    return condition;
}

// SDL 2's stand-in for SDL 1.2 calls itself 1.2.50 and later; its window is
// not drawn the way SDL 1.2's is.
bool sdl12ItSelf() {
    const SDL_version* linked = SDL_Linked_Version();
    return linked->major == 1 && linked->minor == 2 && linked->patch < 50;
}

bool x11Driver() {
    char name[16];
    return SDL_VideoDriverName(name, sizeof name) && std::strcmp(name, "x11") == 0;
}

bool attachRefused = false;

int noteRefusal(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// A segment the server reads from; a server on another machine cannot, and refuses it.
bool attachSegment(Display* display, XShmSegmentInfo& segment) {
    segment.shmid = shmget(IPC_PRIVATE, size_t(windowPutPixels) * 4, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    void* address = shmat(segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    segment.shmaddr = static_cast<char*>(address);
    segment.readOnly = True;
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(noteRefusal);
    bool attached = XShmAttach(display, &segment);
    XSync(display, False);
    attached = attached && !attachRefused;
    XSetErrorHandler(previous);
    // Gone once both sides let go of it, the game's side at its exit at the latest.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment.shmaddr);
        segment.shmaddr = nullptr;
    }
    return attached;
}

// The graphics connection's shared buffers, set up once for it.
bool takeDisplay(Display* display) {
    if (target.display == display) return target.usable;
    releaseWindowPuts();
    target.display = display;
    if (!XShmQueryExtension(display)) return false;
    target.completionType = XShmGetEventBase(display) + ShmCompletion;
    for (SharedBuffer& buffer : target.buffers)
        if (!attachSegment(display, buffer.segment)) return false;
    target.usable = true;
    return true;
}

// The graphics context for the window and its visual's masks; the window's
// uncovering is reported on this connection too, for windowExposed.
bool takeWindow(Window window) {
    if (target.window == window) return target.gc != nullptr;
    target.window = window;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(target.display, window, &attributes) || !attributes.visual)
        return false;
    target.redMask = attributes.visual->red_mask;
    target.greenMask = attributes.visual->green_mask;
    target.blueMask = attributes.visual->blue_mask;
    if (target.gc && target.depth != attributes.depth) {
        XFreeGC(target.display, target.gc);
        target.gc = nullptr;
    }
    target.depth = attributes.depth;
    XGCValues values{};
    values.graphics_exposures = False;
    if (!target.gc) target.gc = XCreateGC(target.display, window, GCGraphicsExposures, &values);
    XSelectInput(target.display, window, ExposureMask | StructureNotifyMask);
    return target.gc != nullptr;
}

// The picture's pixels are the visual's, four bytes each in the host's order:
// the server takes them as they are.
bool takenAsTheyAre(const SDL_Surface& picture) {
    const SDL_PixelFormat& format = *picture.format;
    const int hostOrder = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    return format.BytesPerPixel == 4 && format.Rmask == target.redMask &&
           format.Gmask == target.greenMask && format.Bmask == target.blueMask &&
           ImageByteOrder(target.display) == hostOrder;
}

// What the server said, as it came in with the connection's other traffic:
// nothing is read from the connection for it.
void takeEvents() {
    while (XEventsQueued(target.display, QueuedAlready) > 0) {
        XEvent event;
        XNextEvent(target.display, &event);
        if (event.type == Expose || event.type == MapNotify) target.exposed = true;
        if (event.type != target.completionType) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (SharedBuffer& buffer : target.buffers)
            if (buffer.segment.shmseg == done.shmseg && buffer.unread > 0) --buffer.unread;
    }
}

// A buffer the server has read: almost always the next one at once; else
// what has come is read, and only then is the server waited for.
SharedBuffer* freeBuffer() {
    SharedBuffer& buffer = target.buffers[target.next];
    takeEvents();
    if (buffer.unread > 0) {
        XEventsQueued(target.display, QueuedAfterReading);
        takeEvents();
    }
    if (buffer.unread > 0) {
        XSync(target.display, False);
        takeEvents();
    }
    if (buffer.unread > 0) return nullptr;
    target.next = (target.next + 1) % bufferCount;
    return &buffer;
}

bool readyFor(const SDL_Surface& picture) {
    if (!sdl12ItSelf() || !x11Driver()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.gfxdisplay;
    return display && takeDisplay(display) && takeWindow(info.info.x11.window) &&
           takenAsTheyAre(picture);
}

// The pixmap to keep picture number keep in, width x height at (x, y) of the
// window; null where it cannot be kept. Pictures of another place or size
// are forgotten for it.
Pixmap keptPixmap(int keep, int x, int y, int width, int height) {
    if (keep < 0) return None;
    if (kept.x != x || kept.y != y || kept.width != width || kept.height != height) {
        stopPutsAhead();
        if (ahead.display) XSync(ahead.display, True);
        for (Pixmap pixmap : kept.pixmaps)
            if (pixmap) XFreePixmap(target.display, pixmap);
        kept = KeptPictures{{}, {}, x, y, width, height};
    }
    if ((long(keep) + 1) * width * height * 4 > keptBytesMost) return None;
    if (size_t(keep) >= kept.pixmaps.size()) {
        kept.pixmaps.resize(size_t(keep) + 1, None);
        kept.fresh.resize(size_t(keep) + 1, false);
    }
    Pixmap& pixmap = kept.pixmaps[size_t(keep)];
    if (!pixmap)
        pixmap = XCreatePixmap(target.display, target.window, unsigned(width), unsigned(height),
                               unsigned(target.depth));
    return pixmap;
}

// The game's own connection, the server's clock and the counter and
// graphics context that drop its puts; once a display, and only where the
// server has the SYNC extension.
bool openAhead() {
    if (ahead.tried) return ahead.display != nullptr;
    ahead.tried = true;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(target.display, &eventBase, &errorBase) ||
        !XSyncInitialize(target.display, &major, &minor))
        return false;
    Display* own = XOpenDisplay(DisplayString(target.display));
    if (!own) return false;
    int count = 0;
    XSyncSystemCounter* counters = nullptr;
    if (XSyncQueryExtension(own, &eventBase, &errorBase) && XSyncInitialize(own, &major, &minor))
        counters = XSyncListSystemCounters(own, &count);
    for (int index = 0; index < count; ++index)
        if (std::strcmp(counters[index].name, "SERVERTIME") == 0)
            ahead.clock = counters[index].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
    if (!ahead.clock) {
        XCloseDisplay(own);
        return false;
    }
    ahead.release = XSyncCreateCounter(target.display, syncValue(0));
    XGCValues values{};
    values.graphics_exposures = False;
    ahead.gc = XCreateGC(target.display, target.window, GCGraphicsExposures, &values);
    XSync(target.display, False);
    static bool ignoring = false;
    if (!ignoring) errorsBefore = XSetErrorHandler(ignoreAheadErrors);
    ignoring = true;
    ahead.display = own;
    return true;
}

}  // namespace

// The server's report that it has read a buffer is taken when the buffer is
// filled again instead of being waited for at once, as SDL's update does.
bool putMagnified(const SDL_Surface& picture, const SDL_Rect& area, int scale, int x, int y,
                  int keep) {
    const long pixels = long(area.w) * area.h * scale * scale;
    if (area.w <= 0 || area.h <= 0 || scale < 1 || pixels > windowPutPixels || !readyFor(picture))
        return false;
    SharedBuffer* buffer = freeBuffer();
    if (!buffer) return false;
    magnifyArea(picture, area, scale, reinterpret_cast<Uint8*>(buffer->segment.shmaddr),
                size_t(area.w) * size_t(scale) * 4);
    XImage image{};
    image.width = area.w * scale;
    image.height = area.h * scale;
    image.format = ZPixmap;
    image.depth = target.depth;
    image.data = buffer->segment.shmaddr;
    image.obdata = reinterpret_cast<char*>(&buffer->segment);
    const Pixmap pixmap = keptPixmap(keep, x, y, image.width, image.height);
    const Drawable to = pixmap ? pixmap : target.window;
    XShmPutImage(target.display, to, target.gc, &image, 0, 0, pixmap ? 0 : x, pixmap ? 0 : y,
                 unsigned(image.width), unsigned(image.height), True);
    if (pixmap) {
        XCopyArea(target.display, pixmap, target.window, target.gc, 0, 0, unsigned(image.width),
                  unsigned(image.height), x, y);
        kept.fresh[size_t(keep)] = true;
    }
    ++buffer->unread;
    XFlush(target.display);
    return true;
}

bool keptPicture(int keep, const SDL_Rect& place) {
    return target.usable && keep >= 0 && size_t(keep) < kept.fresh.size() &&
           kept.fresh[size_t(keep)] && kept.x == place.x && kept.y == place.y &&
           kept.width == place.w && kept.height == place.h;
}

bool putKept(int keep, const SDL_Rect& place) {
    if (!keptPicture(keep, place)) return false;
    const int x = place.x, y = place.y;
    XCopyArea(target.display, kept.pixmaps[size_t(keep)], target.window, target.gc, 0, 0,
              unsigned(kept.width), unsigned(kept.height), x, y);
    XFlush(target.display);
    return true;
}

void forgetKeptPuts() {
    stopPutsAhead();
    kept.fresh.assign(kept.fresh.size(), false);
}

// The puts of the last call that are still waiting are dropped first and
// seen through, so that none of them draws once the clip is open again; the
// server's clock is read on SDL's connection, after the clip opened.
bool putKeptAhead(const TimedPut* puts, int count, const SDL_Rect& place) {
    if (!target.usable || count <= 0) return false;
    for (int index = 0; index < count; ++index)
        if (!keptPicture(puts[index].keep, place)) return false;
    const int x = place.x, y = place.y;
    if (!openAhead()) return false;
    stopPutsAhead();
    XSync(ahead.display, True);
    XSetClipMask(target.display, ahead.gc, None);
    XFlushGC(target.display, ahead.gc);
    XSyncValue clock;
    if (!XSyncQueryCounter(target.display, ahead.clock, &clock)) return false;
    const Uint32 ticks = SDL_GetTicks();
    const long long serverNow =
        (long long)XSyncValueHigh32(clock) << 32 | (long long)XSyncValueLow32(clock);
    ++ahead.generation;
    for (int index = 0; index < count; ++index) {
        const long long at = serverNow + Sint32(puts[index].ticks - ticks);
        XSyncWaitCondition waits[2] = {reaching(ahead.clock, at),
                                       reaching(ahead.release, ahead.generation)};
        XSyncAwait(ahead.display, waits, 2);
        XCopyArea(ahead.display, kept.pixmaps[size_t(puts[index].keep)], target.window, ahead.gc, 0,
                  0, unsigned(kept.width), unsigned(kept.height), x, y);
    }
    XFlush(ahead.display);
    ahead.waiting = true;
    return true;
}

void stopPutsAhead() {
    if (!ahead.waiting) return;
    ahead.waiting = false;
    XRectangle nothing{};
    XSetClipRectangles(target.display, ahead.gc, 0, 0, &nothing, 0, Unsorted);
    XSyncSetCounter(target.display, ahead.release, syncValue(ahead.generation));
    XFlush(target.display);
}

bool windowExposed() {
    if (!target.usable) return false;
    takeEvents();
    const bool exposed = target.exposed;
    target.exposed = false;
    return exposed;
}

void finishWindowPuts() {
    if (!target.usable) return;
    stopPutsAhead();
    if (ahead.display) XSync(ahead.display, True);
    bool unread = false;
    for (const SharedBuffer& buffer : target.buffers)
        unread = unread || buffer.unread > 0;
    if (!unread) return;
    XSync(target.display, False);
    takeEvents();
}

// The server lets go of the segments with the connection; only the game's
// side is undone here, so this is safe after SDL closed the display.
void releaseWindowPuts() {
    for (SharedBuffer& buffer : target.buffers)
        if (buffer.segment.shmaddr) shmdt(buffer.segment.shmaddr);
    target = PutTarget{};
    kept = KeptPictures{};
    if (ahead.display) XCloseDisplay(ahead.display);
    ahead = PutsAhead{};
}
