// Entry point: --version and --help answer without a window; otherwise the
// game finds its data directory and runs the screen cycle.
#include <cstdio>

#include "app/options.h"
#include "app/userdata.h"
#include "gfx/skin.h"
#include "screens/cycle.h"

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (options.showHelp) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts(versionText().c_str());
        return 0;
    }
    const DataPlace place = enterDataDirectory();
    if (place == DataPlace::Failed) return 1;
    try {
        return runGame();
    } catch (const ExitGame& exit) {
        return exit.status;
    } catch (const SkinError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        if (place == DataPlace::NoSkin) std::fprintf(stderr, "%s\n", noSkinHint());
        return 1;
    }
}
