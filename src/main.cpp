// Entry point: runs the screen cycle; the command-line arguments are ignored.
#include <cstdio>

#include "core/cycle.h"
#include "gfx/skin.h"

int main(int, char**) {
    try {
        return runGame();
    } catch (const ExitGame& exit) {
        return exit.status;
    } catch (const SkinError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
