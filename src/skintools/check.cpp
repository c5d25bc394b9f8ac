// The skin checker: every fault of a skin that the files tell, with its place.
#include "skintools/skintools.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

#include "gfx/stream.h"
#include "skintools/checker.h"

namespace skincheck {

// A line the game's loaders printed, escaped as they print: "path: problem".
// A file the checker has already found fault with is not reported twice.
void Checker::fileProblem(const std::string& line) {
    // The first ": " parts the path from the problem: "a/GUI.bmp: too small" becomes the path
    // "a/GUI.bmp" and the message "too small". A line without one is kept whole as the message and
    // placed at the skin's directory.
    const size_t colon = line.find(": ");
    std::string path = colon == std::string::npos ? printable(dir) : line.substr(0, colon);
    // French puts a space before the colon.
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    if (pathsWithErrors.count(path)) return;
    add(Severity::Error, {path, 0, 0}, colon == std::string::npos ? line : line.substr(colon + 2));
}

void Checker::checkLoad() {
    for (const SkinFileProblem& problem : record.problems)
        error(problem.place,
              problem.place.line == 0
                  ? formatText(_("%s, expected a readable skin file"), problem.problem.c_str())
                  : problem.problem);
    for (size_t s = 0; s < record.stops.size(); ++s) {
        const SkinPatternStop& stop = record.stops[s];
        if (stop.atEnd) {
            error(stop.place,
                  formatText(_("the file ends, expected %s"), inQuotes(stop.expected).c_str()));
        } else {
            error(stop.place,
                  formatText(_("the pattern stops at %s, expected %s"),
                             inQuotes(stop.found).c_str(), inQuotes(stop.expected).c_str()));
        }
        // Lists the values this stop kept from being read, matched by the stop's index and grouped
        // by section. X and Y of section A followed by W of section B give " A X Y, B W"; the
        // leading space is why the message has none after its colon.
        std::string left;
        std::string_view section;
        for (const SkinValueRecord& value : record.values) {
            if (value.stop != int(s)) continue;
            if (value.section != section) {
                left += left.empty() ? " " : ", ";
                left += value.section;
                section = value.section;
            }
            left += ' ';
            left += value.key;
        }
        if (!left.empty())
            error(stop.place, formatText(_("so these stay 0:%s; expected them read from here on"),
                                         left.c_str()));
    }
    for (const SkinPlace& place : record.trailing)
        if (std::none_of(
                record.stops.begin(), record.stops.end(),
                [&](const SkinPatternStop& stop) { return stop.place.path == place.path; }))
            warning(place,
                    _("text after the last section is ignored, expected the file to end here"));
}

void Checker::checkExtras() {
    for (const ExtrasFinding& finding : extras.findings)
        error({extras.path, finding.line, 1},
              (finding.key.empty() ? "" : finding.key + ": ") + finding.problem);
    // The three checks from here on share one shape: a part is on while the screen it belongs to
    // is off. Each is only a warning, so it does not change the exit status of runSkinCheck().
    if (extras.previewMark.on && !extras.preview.on)
        warning(extrasPlace("PreviewMark"),
                _("PreviewMark is drawn only with the score preview, and there is none, expected "
                  "PreviewColour too"));
    if (extras.statsButton.on && !extras.statsPage.on)
        warning(extrasPlace("StatsButton"),
                _("StatsButton is drawn only with the statistics screen, and there is none, "
                  "expected StatsPage too"));
    if (extras.helpButton.on && !extras.helpPage.on)
        warning(extrasPlace("HelpButton"),
                _("HelpButton is drawn only with the help screen, and there is none, expected "
                  "HelpPage too"));
}

// Values that read as 0 on purpose or by mistake: the game draws or steps
// with them, so the skin author hears of each.
void Checker::checkZeroes() {
    struct Zero {
        const uint32_t* field;
        const char* consequence;
    };
    const Zero zeroes[] = {
        {&l().cursor.I, N_("the cursor stays on the first menu item")},
        {&l().titleScores.H, N_("the ten high-score lines are drawn over each other")},
        {&l().scoreGrid.W, N_("the players' columns are drawn over each other")},
        {&l().scoreGrid.H, N_("the card's rows are drawn over each other")},
        {&l().indicator.I, N_("the turn indicator stands still for every player")},
    };
    for (const Zero& zero : zeroes) {
        const SkinValueRecord* value = record.find(*zero.field);
        // A zero counts only when the file really gave it. A field that is 0 because the pattern
        // stopped before it is skipped, as checkLoad() has already listed it.
        if (*zero.field == 0 && value && value->read)
            warning(value->place, formatText(_("%s %s is 0: %s, expected a step of at least 1"),
                                             std::string(value->section).c_str(),
                                             std::string(value->key).c_str(), _(zero.consequence)));
    }
    for (int sheet = 0; sheet < 4; ++sheet) {
        for (const Cut& cut : cutsOf(sheet)) {
            const SkinValueRecord* value = record.find(*cut.anchor);
            if (!cut.source.empty() || !value || !value->read) continue;
            warning(placeOf(cut.anchor),
                    formatText(_("%s is %lld by %lld: nothing is drawn, expected a W and an H "
                                 "above 0"),
                               cut.name.c_str(), cut.source.w, cut.source.h));
        }
    }
}

// True only when every field was read from the file; one that is missing from the record or stayed
// unread makes it false. checkDrawnScreens() asks this before it measures at a position, since an
// unread coordinate would put the text in the wrong spot.
bool Checker::readAll(std::initializer_list<const uint32_t*> fields) const {
    for (const uint32_t* field : fields) {
        const SkinValueRecord* value = record.find(*field);
        if (!value || !value->read) return false;
    }
    return true;
}

void Checker::checkMusic() {
    if (music.empty()) {
        warning({"skin.txt", 0, 0}, _("names no music file, so the game plays silently, expected "
                                      "a music file after the skin directory"));
        return;
    }
    // The file is opened with the game's own loader just to hear what it prints. The handle is
    // freed at once, and the findings come from the captured lines.
    Mix_Music* opened = nullptr;
    const std::vector<std::string> lines =
        capturingStderr([&] { opened = loadMusicFile(music.c_str()); });
    if (opened) Mix_FreeMusic(opened);
    for (const std::string& line : lines)
        fileProblem(line);
}

// Loading comes first, since the checks read what it fills in. Those up to checkHold() run without
// a display; the ones that measure text or draw need the tool pass open. The lines printed
// meanwhile go through fileProblem() near the end, when the faults found by the checks are already
// known.
std::vector<SkinFinding> Checker::run() {
    skin = Skin{};
    layout = SkinLayout{};
    // With a record the layout files' problems go into it; what is printed
    // is the extension's findings, which extras keeps as well.
    capturingStderr([&] { loadSkinFiles({dir, music}, &record); });
    checkLoad();
    checkExtras();
    checkSheetFiles();
    checkZeroes();
    checkCuts();
    checkExtrasPictures();
    checkExtrasOnScreen();
    checkHotSpots();
    checkHold();
    const std::vector<std::string> problems = capturingStderr([&] {
        if (!openToolPass(pass)) {
            // A failed display is noted in a flag and thrown below, after the capture has ended,
            // rather than thrown through it.
            displayFailed = true;
            return;
        }
        checkFont();
        checkTextPlaces();
        checkHintSentences();
        if (picturesReadable) checkDrawnScreens();
        checkMusic();
    });
    if (displayFailed) throw SkinCheckCannotRun(_("the checker cannot open SDL's dummy display"));
    for (const std::string& line : problems)
        fileProblem(line);
    for (SDL_Surface*& sheet : sheets) {
        SDL_FreeSurface(sheet);
        sheet = nullptr;
    }
    shutDown(pass);
    // The three cursor places and the like can repeat a line word for word.
    // A set keeps this linear: a file of junk has a finding a line.
    std::vector<SkinFinding> distinct;
    // The key is the formatted line, so two findings are the same when severity, place and message
    // all agree. The first one is kept and the order stays as found.
    std::unordered_set<std::string> seen;
    for (const SkinFinding& finding : findings)
        if (seen.insert(formatFinding(finding)).second) distinct.push_back(finding);
    return distinct;
}

}  // namespace skincheck

// A line of 0 means the whole file and leaves the position out: {"a.txt", 7, 1} gives "a.txt:7:1:
// error: ..." and {"a.txt", 0, 0} gives "a.txt: error: ...".
std::string formatFinding(const SkinFinding& finding) {
    std::string out = finding.place.path;
    if (finding.place.line > 0) {
        out += ':';
        out += std::to_string(finding.place.line) + ":" + std::to_string(finding.place.column);
    }
    return formatText(
        finding.severity == Severity::Error ? _("%s: error: %s") : _("%s: warning: %s"),
        out.c_str(), finding.message.c_str());
}

std::vector<SkinFinding> checkSkin(const std::string& directory, const std::string& musicFile,
                                   double minimumContrast) {
    return skincheck::Checker(directory, musicFile, minimumContrast).run();
}

// Exit status: 0 without errors, even when there are warnings; 1 with at least one error; 2 when
// the check could not be made. Findings and totals go to stdout, the reasons for a 2 to stderr.
int runSkinCheck(const std::string& requested) {
    endAtFirstStopSignal();
    SkinTxt names;
    try {
        names = requested.empty() ? readSkinTxt() : SkinTxt{requested, musicOfSkin(requested)};
    } catch (const SkinError& error) {
        std::fprintf(stderr, "%s\n", printable(error.what()).c_str());
        return 2;
    }
    const std::string shownDirectory = printable(names.directory);
    // The overload with an error code does not throw, so a path that cannot be looked up counts as
    // no directory.
    std::error_code error;
    if (!std::filesystem::is_directory(names.directory, error)) {
        std::fprintf(stderr, _("%s: not a skin directory\n"), shownDirectory.c_str());
        return 2;
    }
    if (names.directory.size() > size_t(maxSkinDirectoryLength)) {
        std::fprintf(stderr,
                     _("%s: the game takes skin directory names of at most %d characters\n"),
                     shownDirectory.c_str(), maxSkinDirectoryLength);
        return 2;
    }
    // Must come before checkSkin(), which opens the display: SDL settles on its drivers when it
    // starts.
    useDummyDrivers();
    std::vector<SkinFinding> findings;
    try {
        findings = checkSkin(names.directory, names.music);
    } catch (const SkinCheckCannotRun& cannot) {
        std::fprintf(stderr, "%s\n", cannot.what());
        return 2;
    }
    int errors = 0;
    for (const SkinFinding& finding : findings) {
        std::printf("%s\n", formatFinding(finding).c_str());
        if (finding.severity == Severity::Error) ++errors;
    }
    // Everything that is not an error is a warning: 7 findings with 2 errors leave 5. The two
    // counts are formatted apart because each needs its own plural form.
    const int warnings = int(findings.size()) - errors;
    const std::string errorCount = formatText(P_("%d error", "%d errors", errors), errors);
    const std::string warningCount =
        formatText(P_("%d warning", "%d warnings", warnings), warnings);
    std::printf("%s: %s, %s\n", shownDirectory.c_str(), errorCount.c_str(), warningCount.c_str());
    return errors ? 1 : 0;
}
