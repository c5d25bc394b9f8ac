// Fuzzes Extras.txt: the input is the file's text. Every finding must name a
// line of the text, a feature that is on must hold values inside the bounds
// its key allows, and every sound name keeps the skin directory in front.
#include <cstdlib>
#include <string>

#include "fuzz_checks.h"
#include "gfx/extras.h"

namespace {

void checkSprite(const ExtrasSprite& s) {
    if (!s.on) return;
    check(s.W >= 1 && s.H >= 1 && s.X2 >= 0 && s.Y2 >= 0);
    check(s.W <= 4096 && s.H <= 4096 && s.X >= -4096 && s.X <= 4096);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Extras e = parseExtras(text, "skin");
    check(e.present);
    for (const ExtrasFinding& finding : e.findings)
        check(finding.line >= 1 && finding.line <= lineCount(text) && !finding.problem.empty());
    for (const ExtrasSprite* s :
         {&e.holdHint, &e.scorePrompt, &e.columnTint, &e.lastWritten, &e.yourTotal, &e.nameCaret})
        checkSprite(*s);
    if (e.preview.on)
        for (int c : {e.preview.red, e.preview.green, e.preview.blue})
            check(c >= 0 && c <= 255);
    if (e.nameBox.on) check(e.nameBox.W >= 1);
    if (e.standings.on) check(e.standings.H >= 1 && e.standings.W >= 1);
    for (const ExtrasSound& sound : e.sounds)
        if (sound.on) check(sound.path.rfind("skin/", 0) == 0 && sound.line >= 1);
    return 0;
}
