// Showing a small part of the magnified window straight from the picture: SDL's own update of
// an X11 window copies it into the window's large surface and waits for the server after each
// call. Kept apart from display.h: Xlib has a Screen too.
#include "gfx/window_put.h"

#include <SDL_syswm.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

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
    if (!target.gc) target.gc = XCreateGC(target.display, window, 0, nullptr);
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

}  // namespace

// The server's report that it has read a buffer is taken when the buffer is
// filled again instead of being waited for at once, as SDL's update does.
bool putMagnified(const SDL_Surface& picture, const SDL_Rect& area, int scale, int x, int y) {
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
    XShmPutImage(target.display, target.window, target.gc, &image, 0, 0, x, y,
                 unsigned(image.width), unsigned(image.height), True);
    ++buffer->unread;
    XFlush(target.display);
    return true;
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
}
