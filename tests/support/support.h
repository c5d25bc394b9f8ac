// Shared test helpers: a scratch working directory, file writing, the one test display.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

struct Screen;

// Makes a fresh directory, enters it, and on destruction goes back and removes it.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Runs work in a forked child and gives its exit status, or 128 and the signal that ended it.
int inChild(const std::function<int()>& work);

void writeFile(const std::string& path, const std::string& contents);
std::string readFile(const std::string& path);
// The repository root, where skin.txt names the shipped skin.
std::string sourceDir();

// The 640 x 480 x 32 display on the dummy driver, opened once per test process.
Screen& testScreen();
// The pixel at (x, y) of a 32-bit surface as 0xRRGGBB.
Uint32 pixelAt(SDL_Surface* surface, int x, int y);
void fillSurface(SDL_Surface* surface, Uint8 r, Uint8 g, Uint8 b);
