// Shared test helpers.
#include "support/support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "gfx/display.h"

ScratchDir::ScratchDir() {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/quintroll-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The process steps out of the directory before deleting it. The error_code overloads keep
    // this destructor from throwing.
    std::filesystem::current_path(previous_, ignored);
    // Puts the owner's rights back in case a test took them from the directory, which would stop
    // remove_all from emptying it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied because a later setenv may invalidate getenv's pointer. The name is
    // kept only as a pointer, so it must outlive this object.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        setenv(name_, old_->c_str(), 1);
    else
        unsetenv(name_);
}

void writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int inChild(const std::function<int()>& work) {
    // Empties the stdio buffers so that the child does not inherit pending text it could print
    // again.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // _exit keeps the child from returning into the test runner or running the parent's exit
    // handlers.
    if (pid == 0) _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child returning 3 gives 3; one killed by signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string sourceDir() {
    return QUINTROLL_SOURCE_DIR;
}

Screen& testScreen() {
    static Screen* screen = new Screen(640, 480, 32, SDL_SWSURFACE);
    return *screen;
}

Uint32 pixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r, g, b;
    SDL_LockSurface(surface);
    const Uint8* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 raw = 0;
    const int bpp = surface->format->BytesPerPixel;
    // Builds the value low byte first: bytes 11 22 33 00 become 0x00332211. SDL_GetRGB then
    // applies the surface's own masks.
    for (int i = 0; i < bpp; ++i)
        raw |= Uint32(row[x * bpp + i]) << (8 * i);
    SDL_UnlockSurface(surface);
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

void fillSurface(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, r, g, b));
}
