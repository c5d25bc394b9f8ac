// The skin checker's parts, shared by its files (check*.cpp): the Checker that
// collects the findings and the pictures, places and texts it looks at.
// Nothing outside src/skintools includes this; the tools' interface is skintools.h.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "files/files.h"
#include "gfx/extras.h"
#include "gfx/font.h"
#include "i18n/i18n.h"
#include "screens/cycle.h"
#include "skintools/frames.h"
#include "skintools/skintools.h"

namespace skincheck {

constexpr int windowWidth = pictureWidth;
constexpr int windowHeight = pictureHeight;

// "[n]": the section of die slot or face number - 1.
// Built front to back: GCC 12 takes "[" + std::string for an overlapping copy.
inline std::string dieSection(int number) {
    std::string name = "[";
    name += std::to_string(number + 1);
    return name + "]";
}

// A position as the game draws it: narrowed to a signed number, so a
// negative value written in the file places the picture beyond the edge.
inline long long drawn(uint32_t value) {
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

inline std::string describe(const Box& b) {
    return formatText(_("(%lld, %lld) %lld by %lld"), b.x, b.y, b.w, b.h);
}

// A hot spot as the game tests it: unsigned, all four edges included.
struct HotSpot {
    std::string name;
    const uint32_t* anchor;  // the field whose place the findings name; null for Extras.txt's
    uint32_t x, y, w, h;
    const char* extrasKey = "";  // the Extras.txt key that gives it, when anchor is null
};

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

inline std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

// A picture at box that the 640 by 480 window hides or cuts, for a warning;
// of names which of its places it is ("" for a picture of one place).
inline std::string offScreenText(const std::string& name, const Box& box, const std::string& of) {
    if (!box.meets(windowWidth, windowHeight))
        return formatText(_("%s at %s%s lies wholly outside the 640 by 480 window and is never "
                            "seen, expected it on screen unless it is meant to be hidden"),
                          name.c_str(), describe(box).c_str(), of.c_str());
    return formatText(_("%s at %s%s reaches beyond the 640 by 480 window and is cut at its edge"),
                      name.c_str(), describe(box).c_str(), of.c_str());
}

// Every text the game draws: the ten high-score lines, the card's cells of
// four players and the typed name.
struct TextPlaces {
    std::vector<std::pair<long long, long long>> list, card, name, standings, message;
};

// The card's numbers stand where the game draws them, which the extension
// can move; 888 is the widest total most cards reach.
TextPlaces textPlaces(const SkinLayout& l, const BitmapFont* font);

// What the checker lays under each kind of text: a line of the list, a
// three-figure total, a name.
constexpr const char* listSample = "Name: 888";
constexpr const char* cardSample = "888";
constexpr const char* nameSample = "Name";
constexpr const char* standingsSample = "1. Player 1";
constexpr const char* messageSample = "Message";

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

std::vector<PlateSentence> hintSentences(const BitmapFont* font);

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

}  // namespace skincheck
