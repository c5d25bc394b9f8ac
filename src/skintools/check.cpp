// The skin checker: every fault of a skin that the files tell, with its place.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "files/files.h"
#include "gfx/extras.h"
#include "gfx/stream.h"
#include "i18n/i18n.h"
#include "rules/scoring.h"
#include "scores/highscores.h"
#include "screens/coaching.h"
#include "skintools/frames.h"
#include "skintools/skintools.h"
#include "state/state.h"

namespace {

constexpr int windowWidth = pictureWidth;
constexpr int windowHeight = pictureHeight;
constexpr Uint32 magenta = 0xFF00FF;
// Two fills the screen gets before a frame: whatever differs between the two
// drawings is a pixel that no picture covers.
constexpr Uint32 firstFill = 0x010203;
constexpr Uint32 secondFill = 0xFEFDFC;

// "[n]": the section of die slot or face number - 1.
// Built front to back: GCC 12 takes "[" + std::string for an overlapping copy.
std::string dieSection(int number) {
    std::string name = "[";
    name += std::to_string(number + 1);
    return name + "]";
}

// A position as the game draws it: narrowed to a signed number, so a
// negative value written in the file places the picture beyond the edge.
long long drawn(uint32_t value) {
    return int32_t(value);
}

struct Box {
    long long x, y, w, h;  // pixels x .. x + w - 1
    bool empty() const { return w <= 0 || h <= 0; }
    bool inside(long long width, long long height) const {
        return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
    }
    bool meets(long long width, long long height) const {
        return x < width && y < height && x + w > 0 && y + h > 0;
    }
};

std::string describe(const Box& b) {
    return formatText(_("(%lld, %lld) %lld by %lld"), b.x, b.y, b.w, b.h);
}

// "[SECTION] picture": the picture a layout section cuts from its sheet.
std::string sectionPicture(const char* section) {
    return formatText(_("%s picture"), section);
}

// A hot spot as the game tests it: unsigned, all four edges included.
struct HotSpot {
    std::string name;
    const uint32_t* anchor;  // the field whose place the findings name; null for Extras.txt's
    uint32_t x, y, w, h;
    const char* extrasKey = "";  // the Extras.txt key that gives it, when anchor is null
};

bool overlap(const HotSpot& a, const HotSpot& b) {
    const uint64_t ax1 = uint64_t(a.x) + a.w, ay1 = uint64_t(a.y) + a.h;
    const uint64_t bx1 = uint64_t(b.x) + b.w, by1 = uint64_t(b.y) + b.h;
    return a.x <= bx1 && b.x <= ax1 && a.y <= by1 && b.y <= ay1;
}

// A picture cut from a sheet and drawn on a screen.
struct Cut {
    std::string name;
    const uint32_t* anchor;  // the field of its place in the sheet
    Box source;
    std::optional<Box> onScreen;  // none for the pictures placed by a state, not by the file
    const uint32_t* screenAnchor = nullptr;  // the field of its place on the screen
};

// A sample text at a place, over the picture the game draws under it.
struct TextSpot {
    const Picture* under;
    long long x, y;
    std::string sample;
};

std::vector<TextSpot> spotsOn(const Picture& under,
                              const std::vector<std::pair<long long, long long>>& origins,
                              const char* sample) {
    std::vector<TextSpot> spots;
    // A state whose frame left the game screen has no picture to look at.
    if (under.pixels.empty()) return spots;
    for (const auto& [x, y] : origins)
        spots.push_back({&under, x, y, sample});
    return spots;
}

double linear(Uint32 channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Uint32 rgb) {
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

double contrast(Uint32 a, Uint32 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", std::floor(value * 100) / 100);
    return text;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// A picture at box that the 640 by 480 window hides or cuts, for a warning;
// of names which of its places it is ("" for a picture of one place).
std::string offScreenText(const std::string& name, const Box& box, const std::string& of) {
    if (!box.meets(windowWidth, windowHeight))
        return formatText(_("%s at %s%s lies wholly outside the 640 by 480 window and is never "
                            "seen, expected it on screen unless it is meant to be hidden"),
                          name.c_str(), describe(box).c_str(), of.c_str());
    return formatText(_("%s at %s%s reaches beyond the 640 by 480 window and is cut at its edge"),
                      name.c_str(), describe(box).c_str(), of.c_str());
}

class Checker {
  public:
    Checker(const std::string& directory, const std::string& musicFile, double contrast)
        : dir(directory), music(musicFile), minimumContrast(contrast) {}

    std::vector<SkinFinding> run();

  private:
    const std::string dir;
    const std::string music;
    const double minimumContrast;
    SkinLoadRecord record;
    std::vector<SkinFinding> findings;
    std::unordered_set<std::string> pathsWithErrors;  // looked up once a loader's line
    Pass pass;
    SDL_Surface* sheets[4] = {};  // as loaded from the files, unkeyed
    bool picturesReadable = true;
    bool displayFailed = false;

    const SkinLayout& l() const { return layout; }
    // The place of a layout value; Extras.txt as a whole for the extension's.
    SkinPlace placeOf(const uint32_t* field) const {
        if (!field) return {extras.path, 0, 0};
        const SkinValueRecord* value = record.find(*field);
        return value ? value->place : SkinPlace{};
    }
    // Where Extras.txt gives key's values; the file as a whole if it does not.
    SkinPlace extrasPlace(const std::string& key) const {
        const ExtrasKeyPlace place = keyPlace(extras, key);
        return {extras.path, place.line, place.column};
    }
    SkinPlace placeOf(const HotSpot& spot) const {
        return spot.anchor ? placeOf(spot.anchor) : extrasPlace(spot.extrasKey);
    }
    // Findings quote the skin's own text: escaped, a byte of it cannot reach
    // the terminal as a control sequence.
    void error(const SkinPlace& place, const std::string& message) {
        add(Severity::Error, {printable(place.path), place.line, place.column}, printable(message));
    }
    void warning(const SkinPlace& place, const std::string& message) {
        add(Severity::Warning, {printable(place.path), place.line, place.column},
            printable(message));
    }
    // A finding already fit for the terminal.
    void add(Severity severity, const SkinPlace& place, const std::string& message) {
        findings.push_back({severity, place, message});
        if (severity == Severity::Error) pathsWithErrors.insert(place.path);
    }
    void fileProblem(const std::string& line);

    void checkLoad();
    void checkZeroes();
    void checkExtras();
    void checkSheetFiles();
    void checkCuts();
    void checkExtrasPictures();
    void checkHotSpots();
    void checkHold();
    void checkTextPlaces();
    void checkFont();
    void checkMusic();
    void checkDrawnScreens();
    void checkSeeThrough(const char* sheetName, SDL_Surface* sheet, const char* screenName,
                         const std::function<void(Uint32)>& draw);
    void checkContrast(const BitmapFont& font, const char* colourName, const char* what,
                       const SkinPlace& place, const std::vector<TextSpot>& spots);
    void checkExtrasOnScreen();
    void checkHelpContrast(const BitmapFont& font);
    void checkPageContrast(const char* key, const char* format, Uint32 ink,
                           const ExtrasColour& page);
    bool textOffScreen(const std::string& name, const std::string& sample, const SkinPlace& place,
                       long long x, long long y);
    void checkHintSentences();

    bool readAll(std::initializer_list<const uint32_t*> fields) const;
    std::vector<HotSpot> titleHotSpots() const;
    std::vector<HotSpot> gameHotSpots() const;
    std::vector<Cut> cutsOf(int sheet) const;
};

// A line the game's loaders printed, escaped as they print: "path: problem".
// A file the checker has already found fault with is not reported twice.
void Checker::fileProblem(const std::string& line) {
    const size_t colon = line.find(": ");
    const std::string path = colon == std::string::npos ? printable(dir) : line.substr(0, colon);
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
        std::string left;
        std::string section;
        for (const SkinValueRecord& value : record.values) {
            if (value.stop != int(s)) continue;
            if (value.section != section) {
                left += (left.empty() ? " " : ", ") + value.section;
                section = value.section;
            }
            left += " " + value.key;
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
        if (*zero.field == 0 && value && value->read)
            warning(value->place,
                    formatText(_("%s %s is 0: %s, expected a step of at least 1"),
                               value->section.c_str(), value->key.c_str(), _(zero.consequence)));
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

// The sheets as the game loads them, before they are keyed; the game's own
// line names each one it cannot load.
void Checker::checkSheetFiles() {
    const char* paths[4] = {skin.guiPath, skin.startUpPath, skin.indicatorPath, skin.dialogsPath};
    for (int sheet = 0; sheet < 4; ++sheet) {
        const std::vector<std::string> lines =
            capturingStderr([&] { sheets[sheet] = loadSheetPicture(paths[sheet]); });
        for (const std::string& line : lines)
            fileProblem(line);
        if (!sheets[sheet]) picturesReadable = false;
    }
}

std::vector<Cut> Checker::cutsOf(int sheet) const {
    std::vector<Cut> cuts;
    auto sprite = [&](const std::string& name, const SkinSprite& s, long long x2, long long y2,
                      bool placed = true) {
        if (!readAll({&s.X, &s.Y, &s.W, &s.H, &s.X2, &s.Y2})) return;
        Box source{x2, y2, drawn(s.W), drawn(s.H)};
        std::optional<Box> screen;
        if (placed) screen = Box{drawn(s.X), drawn(s.Y), drawn(s.W), drawn(s.H)};
        cuts.push_back({name, &s.X2, source, screen, &s.X});
    };
    auto states = [&](const std::string& name, const SkinSprite& s, int count,
                      const char* const* stateNames) {
        for (int k = 0; k < count; ++k)
            sprite(formatText(_("%s %s picture"), name.c_str(), _(stateNames[k])), s,
                   drawn(s.X2) + k * drawn(s.W), drawn(s.Y2), k == 0);
    };
    auto seats = [&](const std::string& name, const SkinSprite& s) {
        for (int p = 0; p < maxPlayers; ++p)
            sprite(formatText(_("%s picture of player %d"), name.c_str(), p + 1), s, drawn(s.X2),
                   drawn(s.Y2) + p * drawn(s.H), p == 0);
    };
    if (sheet == 0) {
        static const char* const buttonStates[] = {N_("up"), N_("pressed")};
        static const char* const soundStates[] = {N_("sound off"), N_("sound on")};
        static const char* const rollStates[] = {N_("0 rolls left"), N_("1 roll left"),
                                                 N_("2 rolls left"), N_("3 rolls left")};
        states("[ROLL BUTTON]", l().rollButton, 2, buttonStates);
        states("[ROLLS LEFT]", l().rollsLeftCounter, 4, rollStates);
        sprite(sectionPicture("[ROLL]"), l().rollPrompt, drawn(l().rollPrompt.X2),
               drawn(l().rollPrompt.Y2));
        const HoldLayout& hold = l().holdMarker;
        // Drawn H wide and W high.
        if (readAll({&hold.O, &hold.W, &hold.H, &hold.X2, &hold.Y2}))
            cuts.push_back({sectionPicture("[HOLD]"), &hold.X2,
                            Box{drawn(hold.X2), drawn(hold.Y2), drawn(hold.H), drawn(hold.W)},
                            std::nullopt});
        for (int face = 0; face < faceCount; ++face) {
            const SkinSprite& die = l().dieSprites[face];
            sprite(sectionPicture(dieSection(face).c_str()), die, drawn(die.X2), drawn(die.Y2),
                   face < diceCount);
        }
        states("[SOUND]", l().soundButton, 2, soundStates);
    } else if (sheet == 1) {
        const CursorLayout& c = l().cursor;
        for (int item = 0; item < 3 && readAll({&c.I, &c.X, &c.Y, &c.W, &c.H, &c.X2, &c.Y2});
             ++item)
            cuts.push_back({sectionPicture("[CURSOR]"), &c.X2,
                            Box{drawn(c.X2), drawn(c.Y2), drawn(c.W), drawn(c.H)},
                            Box{drawn(c.X), drawn(c.Y) + item * drawn(c.I), drawn(c.W), drawn(c.H)},
                            &c.X});
        const SkinSprite& count = l().playersNumber;
        for (int n = 1; n <= maxPlayers; ++n)
            sprite(
                formatText(P_("%s picture of %d player", "%s picture of %d players", n), "[#]", n),
                count, n * drawn(count.X2), drawn(count.Y2), n == 1);
    } else if (sheet == 2) {
        const IndicatorLayout& ind = l().indicator;
        const bool known = readAll({&ind.I, &ind.F, &ind.X, &ind.Y, &ind.W, &ind.H});
        const long long frames = known ? std::max<long long>(drawn(ind.F), 0) + 1 : 0;
        for (long long k = 0; k < frames && k < 4096; ++k) {
            std::optional<Box> screen;
            if (k == 0) screen = Box{drawn(ind.X), drawn(ind.Y), drawn(ind.W), drawn(ind.H)};
            cuts.push_back({formatText(_("%s frame %lld"), "[INDICATOR]", k), &ind.F,
                            Box{k * drawn(ind.W), 0, drawn(ind.W), drawn(ind.H)}, screen, &ind.X});
        }
    } else {
        sprite(sectionPicture("[WON]"), l().wonBanner, drawn(l().wonBanner.X2),
               drawn(l().wonBanner.Y2));
        seats(formatText(_("%s (won)"), "[PLAYER]"), l().wonPlayer);
        sprite(sectionPicture("[HIGH SCORE]"), l().highScoreBanner, drawn(l().highScoreBanner.X2),
               drawn(l().highScoreBanner.Y2));
        seats(formatText(_("%s (high score)"), "[PLAYER]"), l().highScorePlayer);
    }
    return cuts;
}

// The extension's pictures in their sheets (0 GUI.bmp, 1 StartUp.bmp, 3 Dialogs.bmp).
void Checker::checkExtrasPictures() {
    struct Picture {
        const char* key;
        bool on;
        int sheet;
        Box source;
    };
    const Extras& e = extras;
    const SkinSprite& roll = l().rollButton;
    std::vector<Picture> pictures = {
        {"RollDisabled",
         e.rollDisabled.on,
         0,
         {e.rollDisabled.X2, e.rollDisabled.Y2, drawn(roll.W), drawn(roll.H)}},
        {"RollComputer",
         e.rollComputer.on,
         0,
         {e.rollComputer.X2, e.rollComputer.Y2, drawn(roll.W), drawn(roll.H)}},
        {"HintDisabled",
         e.hintDisabled.on,
         0,
         {e.hintDisabled.X2, e.hintDisabled.Y2, e.hintButton.W, e.hintButton.H}},
        {"NameCaret",
         e.nameCaret.on,
         3,
         {e.nameCaret.X2, e.nameCaret.Y2, e.nameCaret.W, e.nameCaret.H}},
    };
    auto sprite = [&](const char* key, const ExtrasSprite& s, int sheet, int states = 1) {
        pictures.push_back({key, s.on, sheet, {s.X2, s.Y2, 1LL * states * s.W, s.H}});
    };
    sprite("HoldHint", e.holdHint, 0);
    sprite("ScorePrompt", e.scorePrompt, 0);
    sprite("ColumnTint", e.columnTint, 0);
    sprite("UnusedColumn", e.unusedColumn, 0);
    sprite("LastWritten", e.lastWritten, 0);
    sprite("PreviewMark", e.previewMark, 0);
    sprite("HintButton", e.hintButton, 0, 2);
    sprite("HintDie", e.hintDie, 0);
    sprite("HintRow", e.hintRow, 0);
    sprite("HintScore", e.hintScore, 0);
    sprite("UndoButton", e.undoButton, 0, 2);
    sprite("EffectsButton", e.effectsButton, 0, 2);
    sprite("HelpButton", e.helpButton, 0);
    sprite("StatsButton", e.statsButton, 1);
    sprite("YourTotal", e.yourTotal, 3);
    const ExtrasSeats& seats = e.seats;
    pictures.push_back(
        {"Seats", seats.on, 1, {seats.X2, seats.Y2, 2LL * seats.W, 1LL * maxPlayers * seats.H}});
    const char* names[4] = {"GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp"};
    for (const Picture& picture : pictures) {
        const SDL_Surface* sheet = sheets[picture.sheet];
        if (!picture.on || !sheet || picture.source.inside(sheet->w, sheet->h)) continue;
        error(extrasPlace(picture.key),
              formatText(_("%s pictures %s reach beyond %s (%d by %d), expected them inside the "
                           "sheet"),
                         picture.key, describe(picture.source).c_str(), names[picture.sheet],
                         sheet->w, sheet->h));
    }
}

// The extension's pictures where the game draws them: the same warnings as
// for the layout files' pictures, one line a key. A picture drawn at many
// places (every cell of the card, every die, every seat) names the first
// that is cut or hidden.
void Checker::checkExtrasOnScreen() {
    const Extras& e = extras;
    const SkinRect& grid = l().scoreGrid;
    const bool gridKnown = readAll({&grid.X, &grid.Y, &grid.W, &grid.H});
    auto at = [](const ExtrasSprite& s, long long x, long long y) {
        return Box{x + s.X, y + s.Y, s.W, s.H};
    };
    auto inCells = [&](const ExtrasSprite& s) {
        std::vector<Box> boxes;
        for (int player = 0; gridKnown && player < maxPlayers; ++player)
            for (int row = 0; row < scoreRowCount; ++row)
                if (isClaimableRow(row))
                    boxes.push_back(at(s, drawn(grid.X) + player * drawn(grid.W),
                                       drawn(grid.Y) + row * drawn(grid.H)));
        return boxes;
    };
    std::vector<Box> onDice, tints, covers, seats;
    for (int slot = 0; slot < diceCount; ++slot) {
        const SkinSprite& die = l().dieSprites[slot];
        if (readAll({&die.X, &die.Y})) onDice.push_back(at(e.hintDie, drawn(die.X), drawn(die.Y)));
    }
    for (int player = 0; gridKnown && player < maxPlayers; ++player)
        tints.push_back(at(e.columnTint, player * drawn(grid.W), 0));
    // The first column always has a player: only the other three are ever covered.
    for (int player = 1; gridKnown && player < maxPlayers; ++player)
        covers.push_back(at(e.unusedColumn, player * drawn(grid.W), 0));
    for (int seat = 0; seat < maxPlayers; ++seat)
        seats.push_back(at(seatPlate(e.seats, seat), 0, 0));
    const struct {
        const char* key;
        bool on;
        std::vector<Box> boxes;
    } pictures[] = {
        {"HoldHint", e.holdHint.on, {at(e.holdHint, 0, 0)}},
        {"ScorePrompt", e.scorePrompt.on, {at(e.scorePrompt, 0, 0)}},
        {"ColumnTint", e.columnTint.on, tints},
        {"UnusedColumn", e.unusedColumn.on, covers},
        {"LastWritten", e.lastWritten.on, inCells(e.lastWritten)},
        {"PreviewMark", e.previewMark.on && e.preview.on, inCells(e.previewMark)},
        {"YourTotal", e.yourTotal.on, {at(e.yourTotal, 0, 0)}},
        {"Seats", e.seats.on, seats},
        {"HintButton", e.hintButton.on, {at(e.hintButton, 0, 0)}},
        {"HintDie", e.hintDie.on, onDice},
        {"HintRow", e.hintRow.on, inCells(e.hintRow)},
        {"HintScore", e.hintScore.on, {at(e.hintScore, 0, 0)}},
        {"UndoButton", e.undoButton.on, {at(e.undoButton, 0, 0)}},
        {"EffectsButton", e.effectsButton.on, {at(e.effectsButton, 0, 0)}},
        {"HelpButton", e.helpButton.on, {at(e.helpButton, 0, 0)}},
        {"StatsButton", e.statsButton.on, {at(e.statsButton, 0, 0)}},
    };
    for (const auto& picture : pictures) {
        if (!picture.on) continue;
        const auto hidden =
            std::find_if(picture.boxes.begin(), picture.boxes.end(),
                         [](const Box& b) { return !b.meets(windowWidth, windowHeight); });
        const auto cut = std::find_if(picture.boxes.begin(), picture.boxes.end(), [](const Box& b) {
            return !b.inside(windowWidth, windowHeight);
        });
        const std::string of = picture.boxes.size() > 1
                                   ? formatText(_(", one of its %zu places,"), picture.boxes.size())
                                   : "";
        if (hidden != picture.boxes.end())
            warning(extrasPlace(picture.key), offScreenText(picture.key, *hidden, of));
        else if (cut != picture.boxes.end())
            warning(extrasPlace(picture.key), offScreenText(picture.key, *cut, of));
    }
}

void Checker::checkCuts() {
    const char* names[4] = {"GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp"};
    for (int sheet = 0; sheet < 4; ++sheet) {
        const SDL_Surface* picture = sheets[sheet];
        const std::vector<Cut> cuts = cutsOf(sheet);
        for (size_t i = 0; i < cuts.size(); ++i) {
            const Cut& cut = cuts[i];
            if (!picture || cut.source.empty() || cut.source.inside(picture->w, picture->h))
                continue;
            // The other states of the same section, cut by the same values,
            // that reach beyond too.
            int more = 0;
            while (i + 1 < cuts.size() && cuts[i + 1].anchor == cut.anchor) {
                if (!cuts[++i].source.inside(picture->w, picture->h)) ++more;
            }
            const std::string others =
                more ? formatText(P_(" and so do %d more of its pictures",
                                     " and so do %d more of its pictures", more),
                                  more)
                     : "";
            error(placeOf(cut.anchor),
                  formatText(_("%s %s reaches beyond %s (%d by %d)%s, expected it inside the "
                               "sheet"),
                             cut.name.c_str(), describe(cut.source).c_str(), names[sheet],
                             picture->w, picture->h, others.c_str()));
        }
        for (const Cut& cut : cuts) {
            if (!cut.onScreen || cut.source.empty()) continue;
            const Box& screen = *cut.onScreen;
            if (!screen.inside(windowWidth, windowHeight))
                warning(placeOf(cut.screenAnchor), offScreenText(cut.name, screen, ""));
        }
    }
}

// Only hot spots whose four values were read: the others are reported where
// their pattern stopped.
template <class Rect>
void addHotSpot(std::vector<HotSpot>& spots, const SkinLoadRecord& record, const std::string& name,
                const Rect& r) {
    for (const uint32_t* field : {&r.X, &r.Y, &r.W, &r.H}) {
        const SkinValueRecord* value = record.find(*field);
        if (!value || !value->read) return;
    }
    spots.push_back({name, &r.X, r.X, r.Y, r.W, r.H});
}

// The extension's hot spots follow the layout files' rule: X to X + W, edges included.
HotSpot extrasHotSpot(const std::string& name, const char* key, const ExtrasSprite& s) {
    return {name, nullptr, uint32_t(s.X), uint32_t(s.Y), uint32_t(s.W), uint32_t(s.H), key};
}

std::vector<HotSpot> Checker::titleHotSpots() const {
    std::vector<HotSpot> spots;
    addHotSpot(spots, record, "[START]", l().startLink);
    addHotSpot(spots, record, "[PLAYERS]", l().playersLink);
    addHotSpot(spots, record, "[QUIT]", l().quitLink);
    const ExtrasSeats& seats = extras.seats;
    for (int seat = 0; seats.on && seat < maxPlayers; ++seat)
        spots.push_back(extrasHotSpot(formatText(_("Seats plate %d"), seat + 1), "Seats",
                                      seatPlate(seats, seat)));
    const ExtrasSprite& stats = extras.statsButton;
    if (stats.on && extras.statsPage.on)
        spots.push_back(extrasHotSpot("StatsButton", "StatsButton", stats));
    return spots;
}

std::vector<HotSpot> Checker::gameHotSpots() const {
    std::vector<HotSpot> spots;
    addHotSpot(spots, record, "[ROLL BUTTON]", l().rollButton);
    addHotSpot(spots, record, "[QUIT BUTTON]", l().quitButton);
    addHotSpot(spots, record, "[SOUND]", l().soundButton);
    for (int slot = 0; slot < diceCount; ++slot)
        addHotSpot(spots, record, formatText(_("%s hold"), dieSection(slot).c_str()),
                   l().dieSprites[slot]);
    const ExtrasSprite& hint = extras.hintButton;
    if (hint.on) spots.push_back(extrasHotSpot("HintButton", "HintButton", hint));
    const ExtrasSprite& undo = extras.undoButton;
    if (undo.on) spots.push_back(extrasHotSpot("UndoButton", "UndoButton", undo));
    const ExtrasSprite& effects = extras.effectsButton;
    if (effects.on) spots.push_back(extrasHotSpot("EffectsButton", "EffectsButton", effects));
    const ExtrasSprite& help = extras.helpButton;
    if (help.on && extras.helpPage.on)
        spots.push_back(extrasHotSpot("HelpButton", "HelpButton", help));
    return spots;
}

bool Checker::readAll(std::initializer_list<const uint32_t*> fields) const {
    for (const uint32_t* field : fields) {
        const SkinValueRecord* value = record.find(*field);
        if (!value || !value->read) return false;
    }
    return true;
}

// Where another finding's value stands, as seen from a finding at from: the
// line alone within the same file.
std::string placeText(const SkinPlace& place, const SkinPlace& from) {
    if (!place.line) return place.path;
    if (place.path == from.path) return formatText(_("line %d"), place.line);
    return place.path + ":" + std::to_string(place.line);
}

void Checker::checkHotSpots() {
    const SkinRect& grid = l().scoreGrid;
    for (const auto& screen : {titleHotSpots(), gameHotSpots()}) {
        for (size_t a = 0; a < screen.size(); ++a) {
            const HotSpot& spot = screen[a];
            if (int32_t(spot.x) < 0 || int32_t(spot.y) < 0) {
                error(placeOf(spot),
                      formatText(_("%s hot spot at (%d, %d) can never be clicked: a hot spot with "
                                   "a negative X or Y contains no point, expected X and Y of 0 or "
                                   "more"),
                                 spot.name.c_str(), int32_t(spot.x), int32_t(spot.y)));
                continue;
            }
            if (spot.x >= uint32_t(windowWidth) || spot.y >= uint32_t(windowHeight)) {
                error(placeOf(spot),
                      formatText(_("%s hot spot at (%u, %u) lies outside the 640 by 480 window, "
                                   "expected its corner inside it"),
                                 spot.name.c_str(), spot.x, spot.y));
                continue;
            }
            for (size_t b = a + 1; b < screen.size(); ++b) {
                if (!overlap(spot, screen[b])) continue;
                error(placeOf(spot),
                      formatText(_("%s hot spot overlaps the %s hot spot (%s), expected them "
                                   "apart: a click on both does both, and a hot spot reaches to "
                                   "X + W and Y + H"),
                                 spot.name.c_str(), screen[b].name.c_str(),
                                 placeText(placeOf(screen[b]), placeOf(spot)).c_str()));
            }
        }
    }
    // The card's cells: the current player's column, rows that can be claimed.
    if (!readAll({&grid.X, &grid.Y, &grid.W, &grid.H})) return;
    if (int32_t(grid.X) < 0 || int32_t(grid.Y) < 0) {
        error(placeOf(&grid.X),
              formatText(_("%s cells at (%d, %d) can never be clicked, expected X and Y of 0 or "
                           "more"),
                         "[SCORE]", int32_t(grid.X), int32_t(grid.Y)));
        return;
    }
    int unreachable = 0;
    std::string firstUnreachable;
    std::vector<std::string> overlapping;
    for (int player = 0; player < maxPlayers; ++player) {
        for (int row = 0; row < scoreRowCount; ++row) {
            if (!isClaimableRow(row)) continue;
            const SkinRect at = cardCell(player, row);
            const HotSpot cell{"cell", &grid.X, at.X, at.Y, at.W, at.H};
            if (cell.x >= uint32_t(windowWidth) || cell.y >= uint32_t(windowHeight)) {
                if (unreachable++ == 0)
                    firstUnreachable = formatText(_("player %d row %d"), player + 1, row);
                continue;
            }
            for (const HotSpot& spot : gameHotSpots()) {
                if (!overlap(cell, spot)) continue;
                const std::string text = spot.name;
                if (std::find(overlapping.begin(), overlapping.end(), text) == overlapping.end())
                    overlapping.push_back(text);
            }
        }
    }
    if (unreachable)
        error(placeOf(&grid.X),
              formatText(P_("%s %d cell of the card lies outside the window, from %s on, "
                            "expected all 19 rows of four players inside it",
                            "%s %d cells of the card lie outside the window, from %s on, "
                            "expected all 19 rows of four players inside it",
                            unreachable),
                         "[SCORE]", unreachable, firstUnreachable.c_str()));
    for (const std::string& name : overlapping)
        error(placeOf(&grid.X),
              formatText(_("%s cells overlap the %s hot spot, expected them apart: a click on "
                           "both does both"),
                         "[SCORE]", name.c_str()));
}

// The marker is drawn O pixels up and left of the die, H wide and W high.
void Checker::checkHold() {
    const HoldLayout& hold = l().holdMarker;
    const long long o = drawn(hold.O);
    for (int face = 0; face < faceCount; ++face) {
        const SkinSprite& die = l().dieSprites[face];
        const long long w = drawn(die.W), h = drawn(die.H);
        const bool covers = -o <= 0 && -o + drawn(hold.H) >= w && -o + drawn(hold.W) >= h;
        if (covers) continue;
        const bool coversCrosswise = -o + drawn(hold.W) >= w && -o + drawn(hold.H) >= h;
        const std::string section = dieSection(face);
        const char* format =
            coversCrosswise
                ? _("%s die picture %lld by %lld is larger than the hold marker drawn over it "
                    "(%lld wide, %lld high, %lld up and left of the die); the marker's W is its "
                    "height and H its width, expected them swapped")
                : _("%s die picture %lld by %lld is larger than the hold marker drawn over it "
                    "(%lld wide, %lld high, %lld up and left of the die), expected the marker "
                    "to reach around the die");
        warning(placeOf(&hold.W),
                formatText(format, section.c_str(), w, h, drawn(hold.H), drawn(hold.W), o));
        return;
    }
}

// Every text the game draws: the ten high-score lines, the card's cells of
// four players and the typed name.
struct TextPlaces {
    std::vector<std::pair<long long, long long>> list, card, name, standings, message;
};

// The card's numbers stand where the game draws them, which the extension
// can move; 888 is the widest total most cards reach.
TextPlaces textPlaces(const SkinLayout& l, const BitmapFont* font) {
    TextPlaces places;
    const ScoreListLayout& list = l.titleScores;
    for (uint32_t line = 0; line < uint32_t(highScorePlaces); ++line)
        places.list.emplace_back(drawn(list.X), drawn(list.Y + line * list.H));
    for (int player = 0; player < maxPlayers; ++player)
        for (int row = 0; row < scoreRowCount; ++row)
            if (row != UpperSpacer && row != LowerSpacer) {
                const TextPlace place = cardNumberPlace(font, player, row, 888);
                places.card.emplace_back(place.x, place.y);
            }
    places.name.emplace_back(drawn(l.textBox.X), drawn(l.textBox.Y));
    for (int line = 0; line < maxPlayers; ++line)
        places.standings.emplace_back(extras.standings.X,
                                      extras.standings.Y + line * extras.standings.H);
    places.message.emplace_back(extras.messageLine.X, extras.messageLine.Y);
    return places;
}

// What the checker lays under each kind of text: a line of the list, a
// three-figure total, a name.
constexpr const char* listSample = "Name: 888";
constexpr const char* cardSample = "888";
constexpr const char* nameSample = "Name";
constexpr const char* standingsSample = "1. Player 1";
constexpr const char* messageSample = "Message";

// How far down the glyphs of text reach in their cells: a text is cut by the
// window's edge only where it has ink.
long long inkHeight(const BitmapFont* font, const char* text) {
    if (!font) return 1;
    long long height = 1;
    const int size = font->textureSize, cell = font->cellSize;
    for (const char* c = text; *c; ++c) {
        const GlyphCut cut = glyphCut(*font, static_cast<unsigned char>(*c));
        const int left = cut.x, top = cut.y;
        for (int y = 0; y < cell && top + y < size; ++y)
            for (int x = std::max(left, 0); x < left + cut.w && x < size; ++x)
                if (font->pixels[4 * (size_t(top + y) * size_t(size) + size_t(x)) + 3] != 0)
                    height = std::max<long long>(height, y + 1);
    }
    return height;
}

void Checker::checkTextPlaces() {
    const TextPlaces places = textPlaces(l(), pass.font);
    struct Kind {
        const std::vector<std::pair<long long, long long>>& origins;
        const char* name;
        const char* sample;
        SkinPlace place;
        bool known;
    };
    const ScoreListLayout& list = l().titleScores;
    const SkinRect& grid = l().scoreGrid;
    const TextBoxLayout& box = l().textBox;
    const Kind kinds[] = {
        {places.list, N_("[HIGH SCORE] line"), listSample, placeOf(&list.X),
         readAll({&list.X, &list.Y, &list.H})},
        {places.card, N_("[SCORE] cell text"), cardSample, placeOf(&grid.X),
         readAll({&grid.X, &grid.Y, &grid.W, &grid.H})},
        {places.name, N_("[TEXT BOX] name"), nameSample, placeOf(&box.X),
         readAll({&box.X, &box.Y})},
        {places.standings, N_("Standings line"), standingsSample, extrasPlace("Standings"),
         extras.standings.on},
        {places.message, N_("MessageLine"), messageSample, extrasPlace("MessageLine"),
         extras.messageLine.on},
    };
    for (const Kind& kind : kinds) {
        if (!kind.known) continue;
        for (const auto& [x, y] : kind.origins)
            if (textOffScreen(_(kind.name), kind.sample, kind.place, x, y)) break;
    }
}

// A text that lies outside the window, an error, or runs past its edge, a
// warning; true when it said either.
bool Checker::textOffScreen(const std::string& name, const std::string& sample,
                            const SkinPlace& place, long long x, long long y) {
    const long long width = std::max(1, measureText(pass.font, "%s", sample.c_str()));
    const long long height = inkHeight(pass.font, sample.c_str());
    const Box text{x, y, width, height};
    if (!text.meets(windowWidth, windowHeight)) {
        error(place, formatText(_("%s at (%lld, %lld) lies outside the 640 by 480 window and is "
                                  "never seen, expected it inside the window"),
                                name.c_str(), x, y));
        return true;
    }
    if (!text.inside(windowWidth, windowHeight)) {
        warning(place, formatText(_("%s at (%lld, %lld) (%s is %lld by %lld) reaches beyond the "
                                    "window and is cut at its edge"),
                                  name.c_str(), x, y, inQuotes(sample).c_str(), width, height));
        return true;
    }
    return false;
}

// The sentences centred on the HintScore plate: the longest the hint can say
// and the computer's line.
// With HintExplains the longest the explained hint can say, on as many lines as the plate
// takes them.
struct PlateLine {
    std::string text;
    TextPlace at;
};
struct PlateSentence {
    std::string text;
    std::vector<PlateLine> lines;
};
std::vector<PlateSentence> hintSentences(const BitmapFont* font) {
    char expected[64];
    std::snprintf(expected, sizeof expected, expectedScoreFormat, 888.8);
    std::vector<std::string> sentences = {expected, hurryComputerLine};
    if (extras.hintExplains.on) {
        sentences.push_back(formatText(hintKeepFormat, "6 6 6 6", "Three of a kind"));
        sentences.push_back(formatText(hintFirstRollFormat, 888.8));
    }
    std::vector<PlateSentence> shown;
    for (const std::string& sentence : sentences) {
        PlateSentence& entry = shown.emplace_back(PlateSentence{sentence, {}});
        const std::vector<std::string> lines = plateLines(font, sentence.c_str());
        for (int index = 0; index < int(lines.size()); ++index)
            entry.lines.push_back(
                {lines[index], plateLinePlace(font, lines[index], index, int(lines.size()))});
    }
    return shown;
}

// The hint's sentences on the window and on their plate, which a longer
// sentence than the plate runs past (perhaps on purpose).
void Checker::checkHintSentences() {
    const ExtrasSprite& plate = extras.hintScore;
    if (!plate.on || !pass.font) return;
    const Box onPlate{plate.X, plate.Y, plate.W, plate.H};
    const SkinPlace place = extrasPlace("HintScore");
    for (const PlateSentence& sentence : hintSentences(pass.font)) {
        long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
        for (const auto& [line, at] : sentence.lines) {
            if (textOffScreen(_("HintScore sentence"), line, place, at.x, at.y)) return;
            left = std::min<long long>(left, at.x);
            top = std::min<long long>(top, at.y);
            right = std::max<long long>(right, at.x + measureText(pass.font, "%s", line.c_str()));
            bottom = std::max<long long>(bottom, at.y + inkHeight(pass.font, line.c_str()));
        }
        const Box text{int(left), int(top), int(right - left), int(bottom - top)};
        if (text.x < onPlate.x || text.y < onPlate.y || text.x + text.w > onPlate.x + onPlate.w ||
            text.y + text.h > onPlate.y + onPlate.h) {
            warning(place, formatText(_("HintScore sentence %s at %s runs past its plate at %s, "
                                        "expected the plate to hold it"),
                                      inQuotes(sentence.text).c_str(), describe(text).c_str(),
                                      describe(onPlate).c_str()));
            return;
        }
    }
}

bool glyphHasInk(const BitmapFont& font, int code) {
    const int size = font.textureSize, cell = font.cellSize;
    const GlyphCut cut = glyphCut(font, code);
    const int left = cut.x, top = cut.y;
    for (int y = top; y < top + cell && y < size; ++y)
        for (int x = std::max(left, 0); x < left + cut.w && x < size; ++x)
            if (font.pixels[4 * (size_t(y) * size_t(size) + size_t(x)) + 3] != 0) return true;
    return false;
}

void Checker::checkFont() {
    const BitmapFont* font = pass.font;
    if (!font) return;
    struct Needed {
        std::string characters;
        const char* what;
    };
    std::string nameCharacters;
    for (int c = 33; c <= 122; ++c)
        nameCharacters += char(c);
    const Needed needed[] = {
        {"0123456789", N_("the digits of every score")},
        {": ", N_("the high-score lines (\"name: score\")")},
        {nameCharacters, N_("the characters a high-score name can be typed with")}};
    for (const Needed& need : needed) {
        std::string noWidth, noInk;
        for (char character : need.characters) {
            const int code = static_cast<unsigned char>(character);
            if (font->widths[code] == 0)
                noWidth += character;
            else if (character != ' ' && !glyphHasInk(*font, code))
                noInk += character;
        }
        const std::string dir = skin.fontDirectory;
        if (!noWidth.empty())
            error({dir + "font.dat", 0, 0},
                  formatText(_("no width for %s (0: drawn as nothing), expected a width above 0 "
                               "for %s"),
                             inQuotes(noWidth).c_str(), _(need.what)));
        if (!noInk.empty())
            error({dir + "font.raw", 0, 0},
                  formatText(_("no glyph for %s (the cell is empty), expected a glyph for %s"),
                             inQuotes(noInk).c_str(), _(need.what)));
    }
}

void Checker::checkMusic() {
    if (music.empty()) {
        warning({"skin.txt", 0, 0}, _("names no music file, so the game plays silently, expected "
                                      "a music file after the skin directory"));
        return;
    }
    Mix_Music* opened = nullptr;
    const std::vector<std::string> lines =
        capturingStderr([&] { opened = loadMusicFile(music.c_str()); });
    if (opened) Mix_FreeMusic(opened);
    for (const std::string& line : lines)
        fileProblem(line);
}

void Checker::checkSeeThrough(const char* sheetName, SDL_Surface* sheet, const char* screenName,
                              const std::function<void(Uint32)>& draw) {
    draw(firstFill);
    const Picture first = pictureOf(pass.screen->getSurface());
    draw(secondFill);
    const Picture second = pictureOf(pass.screen->getSurface());
    const Picture pictureFile = pictureOf(sheet);
    struct Area {
        long long count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        void add(int x, int y) {
            ++count;
            x0 = std::min<long long>(x0, x);
            y0 = std::min<long long>(y0, y);
            x1 = std::max<long long>(x1, x);
            y1 = std::max<long long>(y1, y);
        }
        std::string text() const {
            return formatText(P_("%lld pixel within %s", "%lld pixels within %s",
                                 static_cast<unsigned long>(count)),
                              count, describe({x0, y0, x1 - x0 + 1, y1 - y0 + 1}).c_str());
        }
    } keyed, uncovered;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < first.width; ++x) {
            if (first.at(x, y) == second.at(x, y)) continue;
            const bool inPicture = x < pictureFile.width && y < pictureFile.height;
            if (inPicture && pictureFile.at(x, y) == magenta)
                keyed.add(x, y);
            else
                uncovered.add(x, y);
        }
    }
    const std::string path = dir + "/" + sheetName;
    if (keyed.count)
        error({path, 0, 0},
              formatText(_("exact magenta (255 0 255) is transparent and shows through the %s: "
                           "%s, expected no magenta where nothing is drawn over the background"),
                         _(screenName), keyed.text().c_str()));
    if (uncovered.count)
        error({path, 0, 0},
              formatText(_("nothing is drawn on the %s: %s (the picture is %d by %d), expected "
                           "the background to cover the 640 by 480 window"),
                         _(screenName), uncovered.text().c_str(), pictureFile.width,
                         pictureFile.height));
}

// The help and the statistics are drawn on one plain colour: the page's colour and the
// colours drawn on it alone decide whether they read.
void Checker::checkPageContrast(const char* key, const char* format, Uint32 ink,
                                const ExtrasColour& page) {
    if (!page.on) return;
    const Uint32 paper = Uint32(page.red) << 16 | Uint32(page.green) << 8 | Uint32(page.blue);
    const double value = contrast(ink, paper);
    if (value >= minimumContrast) return;
    error(extrasPlace(key), formatText(format, ink >> 16, ink >> 8 & 0xFF, ink & 0xFF,
                                       ratio(value).c_str(), ratio(minimumContrast).c_str()));
}

void Checker::checkHelpContrast(const BitmapFont& font) {
    const Uint32 ink = Uint32(font.pixels[0]) << 16 | Uint32(font.pixels[1]) << 8 | font.pixels[2];
    checkPageContrast("HelpPage",
                      _("the text colour (drawn as %u %u %u) has a contrast of %s against the "
                        "help page, expected at least %s"),
                      ink, extras.helpPage);
    const ExtrasStatsPage& stats = extras.statsPage;
    if (!stats.on) return;
    const ExtrasColour& cost = stats.cost;
    checkPageContrast("StatsPage",
                      _("the text colour (drawn as %u %u %u) has a contrast of %s against the "
                        "statistics page, expected at least %s"),
                      ink, stats.page);
    checkPageContrast("StatsPage",
                      _("the cost colour (drawn as %u %u %u) has a contrast of %s against the "
                        "statistics page, expected at least %s"),
                      Uint32(cost.red) << 16 | Uint32(cost.green) << 8 | Uint32(cost.blue),
                      stats.page);
}

void Checker::checkContrast(const BitmapFont& font, const char* colourName, const char* what,
                            const SkinPlace& place, const std::vector<TextSpot>& spots) {
    const Uint32 ink = Uint32(font.pixels[0]) << 16 | Uint32(font.pixels[1]) << 8 | font.pixels[2];
    const int size = font.textureSize, cell = font.cellSize;
    double worst = 100;
    std::pair<long long, long long> worstAt{};
    int below = 0;
    for (const TextSpot& spot : spots) {
        const Picture& background = *spot.under;
        double lowest = 100;
        long long pen = 0;
        for (const char* c = spot.sample.c_str(); *c; ++c) {
            const int code = static_cast<unsigned char>(*c), width = font.widths[code];
            const GlyphCut cut = glyphCut(font, code);
            const int left = cut.x, top = cut.y;
            for (int gy = 0; gy < cell && top + gy < size; ++gy) {
                for (int gx = 0; gx < cut.w && left + gx < size; ++gx) {
                    if (left + gx < 0) continue;
                    const int alpha =
                        font.pixels[4 * (size_t(top + gy) * size_t(size) + size_t(left + gx)) + 3];
                    const long long sx = spot.x + pen + gx, sy = spot.y + gy;
                    if (alpha < 128 || sx < 0 || sy < 0 || sx >= background.width ||
                        sy >= background.height)
                        continue;
                    lowest = std::min(lowest, contrast(ink, background.at(int(sx), int(sy))));
                }
            }
            pen += width;
        }
        if (lowest < minimumContrast) ++below;
        if (lowest < worst) {
            worst = lowest;
            worstAt = {spot.x, spot.y};
        }
    }
    if (below == 0) return;
    char colour[32];
    std::snprintf(colour, sizeof colour, "%u %u %u", ink >> 16, ink >> 8 & 0xFF, ink & 0xFF);
    error(place, formatText(_("the %s (drawn as %s) has a contrast of %s against %s at (%lld, "
                              "%lld) (%d of %zu places below %s), expected at least %s"),
                            _(colourName), colour, ratio(worst).c_str(), _(what), worstAt.first,
                            worstAt.second, below, spots.size(), ratio(minimumContrast).c_str(),
                            ratio(minimumContrast).c_str()));
}

// The screens as the game draws them, without text: what shows through the
// backgrounds, and what lies under the texts.
void Checker::checkDrawnScreens() {
    BitmapFont* font = pass.font;
    BitmapFont* previewFont = pass.previewFont;
    pass.font = nullptr;
    pass.previewFont = nullptr;
    // The keyboard's ring stands on one box for a moment; the texts lie on the card.
    const bool ring = extras.focusRing.on;
    extras.focusRing.on = false;
    soundEnabled = 0;
    highScores = HighScoreTable{};
    resetGame();
    checkSeeThrough("StartUp.bmp", sheets[1], N_("title screen"),
                    [&](Uint32 fill) { drawTitle(pass, 1, 0, fill); });
    const Picture title = pictureOf(pass.screen->getSurface());
    resetGame();
    turn.playerCount = maxPlayers;
    cards[0].rollsLeft = rollsPerTurn - 1;
    // The indicator steps a frame at every drawing: both drawings show the same one.
    checkSeeThrough("GUI.bmp", sheets[0], N_("game screen"), [&](Uint32 fill) {
        pass.indicatorSheet->frame = 0;
        drawGame(pass, fill);
    });
    const Picture game = pictureOf(pass.screen->getSurface());
    // The hint's plate over the game screen, where its sentence stands.
    const ExtrasSprite& plate = extras.hintScore;
    if (plate.on)
        blitPart(pass.screen->getSurface(), plate.X, plate.Y, pass.guiSheet->getSurface(), plate.X2,
                 plate.Y2, plate.W, plate.H);
    const Picture hintPlate = pictureOf(pass.screen->getSurface());
    // Each player's turn after the first roll: the tint and the preview's
    // marks, drawn by a preview font of no ink, lie under the preview.
    std::vector<Picture> previews;
    BitmapFont inkless = previewFont ? *previewFont : BitmapFont{};
    inkless.texture = nullptr;
    pass.previewFont = previewFont ? &inkless : nullptr;
    for (int player = 0; previewFont && player < maxPlayers; ++player) {
        turn.currentPlayer = player;
        cards[player].rollsLeft = rollsPerTurn - 1;
        pass.indicatorSheet->frame = 0;
        drawGame(pass);
        previews.push_back(pictureOf(pass.screen->getSurface()));
    }
    pass.previewFont = nullptr;
    // The high-score dialog, as the previews draw it, under the typed name;
    // the caret stands after the name, never under it. The won dialog under
    // the standings.
    Picture nameBox, won;
    const bool caret = extras.nameCaret.on;
    extras.nameCaret.on = false;
    for (const PreviewState& state : previewStates()) {
        if (state.name == "high-score") nameBox = drawPreview(pass, state);
        if (state.name == "won") won = drawPreview(pass, state);
    }
    extras.nameCaret.on = caret;
    extras.focusRing.on = ring;
    pass.font = font;
    pass.previewFont = previewFont;
    if (!font) return;
    const TextPlaces places = textPlaces(l(), pass.font);
    const SkinPlace colour{skin.fontColorPath, 1, 1};
    const ScoreListLayout& list = l().titleScores;
    const SkinRect& grid = l().scoreGrid;
    const bool gridKnown = readAll({&grid.X, &grid.Y, &grid.W, &grid.H});
    if (readAll({&list.X, &list.Y, &list.H}))
        checkContrast(*font, N_("text colour"), N_("the high-score list on StartUp.bmp"), colour,
                      spotsOn(title, places.list, listSample));
    if (gridKnown)
        checkContrast(*font, N_("text colour"), N_("the score card's cells on GUI.bmp"), colour,
                      spotsOn(game, places.card, cardSample));
    if (readAll({&l().textBox.X, &l().textBox.Y}))
        checkContrast(*font, N_("text colour"), N_("the name box of the high-score dialog"), colour,
                      spotsOn(nameBox, places.name, nameSample));
    const SkinSprite& banner = l().wonBanner;
    if (extras.standings.on &&
        readAll({&banner.X, &banner.Y, &banner.W, &banner.H, &banner.X2, &banner.Y2})) {
        std::vector<TextSpot> spots = spotsOn(won, places.standings, standingsSample);
        const long long totalX =
            extras.standings.X + extras.standings.W - measureText(font, "%s", cardSample);
        for (const auto& [x, y] : places.standings)
            spots.push_back({&won, totalX, y, cardSample});
        checkContrast(*font, N_("text colour"), N_("the won dialog under the standings"), colour,
                      spots);
    }
    if (plate.on) {
        std::vector<TextSpot> spots;
        for (const PlateSentence& sentence : hintSentences(font))
            for (const auto& [line, at] : sentence.lines)
                spots.push_back({&hintPlate, at.x, at.y, line});
        checkContrast(*font, N_("text colour"), N_("the HintScore plate"), colour, spots);
    }
    checkHelpContrast(*font);
    if (previewFont && gridKnown) {
        std::vector<TextSpot> spots;
        for (int player = 0; player < maxPlayers; ++player)
            for (int row = 0; row < scoreRowCount; ++row)
                if (isClaimableRow(row)) {
                    const TextPlace at = cardNumberPlace(previewFont, player, row, 888);
                    spots.push_back({&previews[size_t(player)], at.x, at.y, cardSample});
                }
        checkContrast(*previewFont, N_("preview colour"),
                      N_("the current player's cells on GUI.bmp"), extrasPlace("PreviewColour"),
                      spots);
    }
}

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
    std::unordered_set<std::string> seen;
    for (const SkinFinding& finding : findings)
        if (seen.insert(formatFinding(finding)).second) distinct.push_back(finding);
    return distinct;
}

}  // namespace

std::string formatFinding(const SkinFinding& finding) {
    std::string out = finding.place.path;
    if (finding.place.line > 0)
        out +=
            ":" + std::to_string(finding.place.line) + ":" + std::to_string(finding.place.column);
    return formatText(
        finding.severity == Severity::Error ? _("%s: error: %s") : _("%s: warning: %s"),
        out.c_str(), finding.message.c_str());
}

std::vector<SkinFinding> checkSkin(const std::string& directory, const std::string& musicFile,
                                   double minimumContrast) {
    return Checker(directory, musicFile, minimumContrast).run();
}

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
    const int warnings = int(findings.size()) - errors;
    const std::string errorCount = formatText(P_("%d error", "%d errors", errors), errors);
    const std::string warningCount =
        formatText(P_("%d warning", "%d warnings", warnings), warnings);
    std::printf("%s: %s, %s\n", shownDirectory.c_str(), errorCount.c_str(), warningCount.c_str());
    return errors ? 1 : 0;
}
