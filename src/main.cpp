// Entry point: --version and --help answer without a window; otherwise the screen cycle runs.
#include <cstdio>

#include "app/options.h"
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
    try {
        return runGame();
    } catch (const ExitGame& exit) {
        return exit.status;
    } catch (const SkinError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
