// Test entry point: every test runs headless, on SDL's dummy video and audio drivers, with the
// build directory as the cache directory.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The game binary's strategy cache, which the tools keep in the user's cache directory:
    // one solve for all the tests of a build, and nothing in the home directory.
    setenv("XDG_CACHE_HOME", QUINTROLL_BUILD_DIR "/test-cache", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
