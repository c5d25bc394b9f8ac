// Fuzzes settings.ini: the input is the file's text. Every finding must name a line of the text,
// every setting taken must lie within its bounds, and what the game writes from the result must
// read back the same, without a finding.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SettingsFinding> findings;
    const Settings settings = parseSettings(text, findings);
    for (const SettingsFinding& finding : findings)
        check(finding.line >= 1 && finding.line <= lineCount(text) && !finding.problem.empty());
    check(settings.scale >= 0 && settings.scale <= maxSettingsScale);
    check(settings.players >= 1 && settings.players <= settingsSeats);
    check(settings.skin.find_first_of("/ \t") == std::string::npos && settings.skin != ".." &&
          settings.skin.size() <= 64);
    std::vector<SettingsFinding> again;
    check(parseSettings(formatSettings(settings), again) == settings);
    check(again.empty());
    return 0;
}
