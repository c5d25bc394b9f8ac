// Entry point: --version, --help and the skin tools answer without a window;
// otherwise the game finds its data directory and runs the screen cycle.
#include <cstdio>
#include <filesystem>

#include "app/options.h"
#include "app/reports.h"
#include "app/userdata.h"
#include "files/files.h"
#include "gfx/skin.h"
#include "i18n/i18n.h"
#include "screens/cycle.h"
#include "screens/replay_run.h"
#include "settings/settings.h"
#include "skintools/skintools.h"

namespace {

// The replay is read whole before the window opens, so a broken one stops
// with its line named and nothing else done. Both files are named from where
// the player started the game, not from the data directory it moves into.
bool setUpMoveLog(const Options& options) {
    if (!options.recordFile.empty())
        moveLog.recordPath = std::filesystem::absolute(options.recordFile).string();
    moveLog.replaceRecording = options.replaceRecord;
    // A killed replay's scratch table is cleared away at the next start.
    removeStaleReplayScratch();
    if (options.replayFile.empty()) return true;
    std::string error;
    if (!readReplay(options.replayFile.c_str(), moveLog.replay, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    moveLog.replayPath = options.replayFile;
    moveLog.replaying = true;
    moveLog.fast = options.replayFast;
    return true;
}

// The command line for this run, else the settings; an installed game's
// first start fits the desktop, and a run from a skin's own directory opens
// at 1x as it always did.
WindowChoice chosenWindow(const Options& options, const Settings& settings, DataPlace place) {
    WindowChoice choice;
    if (options.scale > 0)
        choice.scale = options.scale;
    else if (settings.scale > 0)
        choice.scale = settings.scale;
    else
        choice.scale = place == DataPlace::UserDirectory ? 0 : 1;
    choice.fullscreen = settings.fullscreen;
    if (options.windowMode != Options::WindowMode::Remembered)
        choice.fullscreen = options.windowMode == Options::WindowMode::Fullscreen;
    return choice;
}

// Remembered only by an installed game, in its per-user skin.txt and in the
// settings: a working directory's own skin.txt belongs to the skin author.
// The skin the settings name is chosen as --skin would choose it, so
// skin.txt follows the settings; one that is gone leaves skin.txt's.
bool takeSkin(const Options& options, DataPlace place) {
    const bool installed = place == DataPlace::UserDirectory;
    std::string& remembered = playerSettings.settings.skin;
    if (!options.skinName.empty()) {
        if (!chooseSkin(options.skinName, installed)) return false;
        if (installed && moveLog.recordPath.empty() && moveLog.replayPath.empty()) {
            remembered = options.skinName;
            saveSettings(playerSettings);
        }
        return true;
    }
    if (installed && !remembered.empty() &&
        !chooseSkin(remembered, true, printable(playerSettings.path) + ": skin"))
        std::fprintf(stderr, "%s", _("quintroll: playing the skin skin.txt names instead\n"));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    setUpTranslations(localeDirectory());
    const Options options = parseOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, _("quintroll: %s\n%s\n"), options.error.c_str(),
                     tryHelpLine().c_str());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(helpText().c_str(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::puts(versionText().c_str());
        return 0;
    }
    // Before SDL starts, which then leaves these handlers in place.
    installStopSignals();
    // The tools' directories are the user's, relative to where they ran it.
    // A preview writes only into its output directory; the computer's table, which its hint
    // picture needs, is kept where the installed game keeps it.
    if (options.previewSkin) {
        useCacheDirectory();
        return runSkinPreview(options.previewSkinDirectory, options.previewOutDirectory,
                              options.outlineHotSpots);
    }
    if (!options.analyseFile.empty()) return runAnalysis(options.analyseFile, options.json);
    if (options.showStats) return runStats();
    if (options.checkSkin && !options.checkSkinDirectory.empty())
        return runSkinCheck(options.checkSkinDirectory);
    if (!setUpMoveLog(options)) return 1;
    const DataPlace place = enterDataDirectory();
    if (options.checkSkin) return place == DataPlace::Failed ? 2 : runSkinCheck("");
    if (place == DataPlace::Failed) return 1;
    playerSettings = loadSettings(settingsPath());
    takeRememberedChoices();
    // A run that keeps no scores keeps no history either.
    runHistory.path = historyPath();
    runHistory.keep = playerSettings.settings.history && place != DataPlace::ScratchDirectory;
    windowRequest = chosenWindow(options, playerSettings.settings, place);
    try {
        if (!takeSkin(options, place)) return 1;
        return runGame();
    } catch (const ExitGame& exit) {
        return exit.status;
    } catch (const SkinError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        if (place == DataPlace::NoSkin) std::fprintf(stderr, "%s\n", noSkinHint());
        return 1;
    }
}
