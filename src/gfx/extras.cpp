// The Extras.txt loader: one table of keys, each with its reader and the feature it switches on.
#include "gfx/extras.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "files/files.h"
#include "i18n/i18n.h"

Extras extras;

namespace {

using Words = std::vector<std::string>;

// The bounds a number of a key may take. Positions may lie partly off the
// window, as in the layout files; sheets are never larger than this.
struct Range {
    const char* name;
    int min, max;
};
constexpr int far = 4096;
constexpr Range screenX{"X", -far, far}, screenY{"Y", -far, far};
constexpr Range width{"W", 1, far}, height{"H", 1, far};
constexpr Range sourceX{"X2", 0, far}, sourceY{"Y2", 0, far};
constexpr Range offsetX{"DX", -far, far}, offsetY{"DY", -far, far};
// The letters are the names docs/skins.md gives the numbers; the colours' names are words.
constexpr Range colourRed{N_("red"), 0, 255}, colourGreen{N_("green"), 0, 255},
    colourBlue{N_("blue"), 0, 255};

bool readInt(const std::string& word, long long& value) {
    if (word.empty() || word.size() > 12) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(word.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

std::string names(const std::vector<Range>& ranges) {
    std::string text;
    for (const Range& range : ranges) {
        if (!text.empty()) text += ' ';
        text += _(range.name);
    }
    return text;
}

// Reads exactly as many numbers as there are ranges, each inside its range.
bool readNumbers(const Words& words, const std::vector<Range>& ranges, std::vector<int>& out,
                 std::string& problem) {
    if (words.size() != ranges.size()) {
        // TRANSLATORS: the first %d is how many numbers the key takes (1 to 7),
        // %s their names (such as X Y W H), the second %d how many values the
        // line holds. The English says "numbers" and "values" for every count.
        problem = formatText(P_("expected %d numbers, %s, found %d values",
                                "expected %d numbers, %s, found %d values", ranges.size()),
                             int(ranges.size()), names(ranges).c_str(), int(words.size()));
        return false;
    }
    out.clear();
    for (size_t i = 0; i < ranges.size(); ++i) {
        long long value = 0;
        const Range& range = ranges[i];
        if (!readInt(words[i], value)) {
            // TRANSLATORS: the number's name (such as X or red), then the value read.
            problem =
                formatText(_("%s \"%s\" is not a whole number"), _(range.name), words[i].c_str());
            return false;
        }
        if (value < range.min || value > range.max) {
            // TRANSLATORS: the number's name (such as X or red), the value read,
            // then the smallest and the largest it may be.
            problem = formatText(_("%s %s is outside %d to %d"), _(range.name), words[i].c_str(),
                                 range.min, range.max);
            return false;
        }
        out.push_back(int(value));
    }
    return true;
}

// --- Readers: one per shape of value, each filling one member of Extras -------

using Reader = bool (*)(const Words&, Extras&, std::string&);

template <ExtrasSprite Extras::*field>
bool readSprite(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {screenX, screenY, width, height, sourceX, sourceY}, v, problem))
        return false;
    into.*field = {true, v[0], v[1], v[2], v[3], v[4], v[5]};
    return true;
}

// A picture placed after the text it follows: only its size and source.
template <ExtrasSprite Extras::*field>
bool readSizedSource(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {width, height, sourceX, sourceY}, v, problem)) return false;
    into.*field = {true, 0, 0, v[0], v[1], v[2], v[3]};
    return true;
}

template <ExtrasSource Extras::*field>
bool readSource(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {sourceX, sourceY}, v, problem)) return false;
    into.*field = {true, v[0], v[1]};
    return true;
}

template <ExtrasPoint Extras::*field>
bool readPoint(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {screenX, screenY}, v, problem)) return false;
    into.*field = {true, v[0], v[1]};
    return true;
}

template <ExtrasColour Extras::*field>
bool readColour(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {colourRed, colourGreen, colourBlue}, v, problem)) return false;
    into.*field = {true, v[0], v[1], v[2]};
    return true;
}

bool readCardNumbers(const Words& words, Extras& into, std::string& problem) {
    const bool right = !words.empty() && strcasecmp(words[0].c_str(), "right") == 0;
    const bool left = !words.empty() && strcasecmp(words[0].c_str(), "left") == 0;
    if (!right && !left) {
        problem = _("expected left or right, then DX DY");
        return false;
    }
    std::vector<int> v;
    if (!readNumbers(Words(words.begin() + 1, words.end()), {offsetX, offsetY}, v, problem))
        return false;
    into.cardNumbers = {true, right, v[0], v[1]};
    return true;
}

bool readStandings(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {screenX, screenY, height, width}, v, problem)) return false;
    into.standings = {true, v[0], v[1], v[2], v[3]};
    return true;
}

bool readNameBox(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {width}, v, problem)) return false;
    into.nameBox = {true, v[0]};
    return true;
}

bool readScoreColumn(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {screenX, width}, v, problem)) return false;
    into.scoreColumn = {true, v[0], v[1]};
    return true;
}

template <ExtrasSeats Extras::*field>
bool readSeats(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {{"I", -far, far}, screenX, screenY, width, height, sourceX, sourceY},
                     v, problem))
        return false;
    into.*field = {true, v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
    return true;
}

bool readFocusRing(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {colourRed, colourGreen, colourBlue, {"T", 1, 16}}, v, problem))
        return false;
    into.focusRing = {true, v[0], v[1], v[2], v[3]};
    return true;
}

bool readDiceTumble(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words, {{"F", 1, 600}, {"H", 0, 64}}, v, problem)) return false;
    into.diceTumble = {true, v[0], v[1]};
    return true;
}

bool readStatsPage(const Words& words, Extras& into, std::string& problem) {
    std::vector<int> v;
    if (!readNumbers(words,
                     {colourRed, colourGreen, colourBlue, colourRed, colourGreen, colourBlue}, v,
                     problem))
        return false;
    into.statsPage = {true, {true, v[0], v[1], v[2]}, {true, v[3], v[4], v[5]}};
    return true;
}

template <ExtrasFlag Extras::*field>
bool readYesNo(const Words& words, Extras& into, std::string& problem) {
    const bool yes = words.size() == 1 && strcasecmp(words[0].c_str(), "yes") == 0;
    const bool no = words.size() == 1 && strcasecmp(words[0].c_str(), "no") == 0;
    if (!yes && !no) {
        problem = _("expected yes or no");
        return false;
    }
    (into.*field).on = yes;
    return true;
}

// The directory is put in front later; here the name alone is kept.
template <Effect effect>
bool readSound(const Words& words, Extras& into, std::string& problem) {
    if (words.size() != 1) {
        // TRANSLATORS: %d is how many values the line holds; the English says
        // "values" for every count.
        problem = formatText(
            P_("expected one file name (WAV or Ogg) without blanks, found %d values",
               "expected one file name (WAV or Ogg) without blanks, found %d values", words.size()),
            int(words.size()));
        return false;
    }
    into.sounds[effect].on = true;
    into.sounds[effect].path = words[0];
    return true;
}

template <auto field>
void switchOff(Extras& into) {
    into.*field = {};
}

template <Effect effect>
void switchOffSound(Extras& into) {
    into.sounds[effect] = {};
}

// Every key of Extras.txt. A new key is a member of Extras, a reader (most
// keys reuse one of the above) and a row here; docs/skins.md lists them all.
struct Key {
    const char* name;
    const char* feature;  // what stays off when its value cannot be read (marked N_)
    Reader read;
    void (*off)(Extras&);
    int effect = -1;  // the sound it names, for the sound keys
};

template <auto field>
constexpr Key key(const char* name, const char* feature, Reader read) {
    return {name, feature, read, switchOff<field>};
}

template <Effect effect>
constexpr Key soundKey(const char* name, const char* feature) {
    return {name, feature, readSound<effect>, switchOffSound<effect>, effect};
}

const Key keys[] = {
    key<&Extras::preview>("PreviewColour", N_("the score preview"), readColour<&Extras::preview>),
    key<&Extras::previewMark>("PreviewMark", N_("the preview mark"),
                              readSprite<&Extras::previewMark>),
    key<&Extras::rollDisabled>("RollDisabled", N_("the disabled roll button"),
                               readSource<&Extras::rollDisabled>),
    key<&Extras::rollComputer>("RollComputer", N_("the computer's roll button"),
                               readSource<&Extras::rollComputer>),
    key<&Extras::hintDisabled>("HintDisabled", N_("the greyed hint button"),
                               readSource<&Extras::hintDisabled>),
    key<&Extras::quietEnd>("QuietEnd", N_("the quiet end of the game"),
                           readYesNo<&Extras::quietEnd>),
    key<&Extras::unusedColumn>("UnusedColumn", N_("the cover of the unused columns"),
                               readSprite<&Extras::unusedColumn>),
    key<&Extras::diceTumble>("DiceTumble", N_("the dice's tumble"), readDiceTumble),
    key<&Extras::holdHint>("HoldHint", N_("the hold hint"), readSprite<&Extras::holdHint>),
    key<&Extras::scorePrompt>("ScorePrompt", N_("the score prompt"),
                              readSprite<&Extras::scorePrompt>),
    key<&Extras::columnTint>("ColumnTint", N_("the column tint"), readSprite<&Extras::columnTint>),
    key<&Extras::lastWritten>("LastWritten", N_("the last-written mark"),
                              readSprite<&Extras::lastWritten>),
    key<&Extras::cardNumbers>("CardNumbers", N_("the card number placing"), readCardNumbers),
    key<&Extras::standings>("Standings", N_("the final standings"), readStandings),
    key<&Extras::yourTotal>("YourTotal", N_("the one-player total picture"),
                            readSprite<&Extras::yourTotal>),
    key<&Extras::nameBox>("NameBoxWidth", N_("the name clipping"), readNameBox),
    key<&Extras::nameCaret>("NameCaret", N_("the name caret"), readSizedSource<&Extras::nameCaret>),
    key<&Extras::nameStartsEmpty>("NameStartsEmpty", N_("the empty name box"),
                                  readYesNo<&Extras::nameStartsEmpty>),
    key<&Extras::scoreColumn>("ScoreColumn", N_("the high-score column"), readScoreColumn),
    key<&Extras::messageLine>("MessageLine", N_("the message line"),
                              readPoint<&Extras::messageLine>),
    soundKey<RollEffect>("RollSound", N_("the roll sound")),
    soundKey<HoldEffect>("HoldSound", N_("the hold sound")),
    soundKey<WriteEffect>("WriteSound", N_("the write sound")),
    soundKey<BonusEffect>("BonusSound", N_("the bonus sound")),
    soundKey<EndEffect>("EndSound", N_("the end-of-game sound")),
    key<&Extras::seats>("Seats", N_("the computer seats"), readSeats<&Extras::seats>),
    key<&Extras::seatLevels>("SeatLevels", N_("the computer levels"),
                             readSeats<&Extras::seatLevels>),
    key<&Extras::computerHeader>("ComputerHeader", N_("the computer's card header"),
                                 readSprite<&Extras::computerHeader>),
    key<&Extras::computerWinner>("ComputerWinner", N_("the computer's winner picture"),
                                 readSource<&Extras::computerWinner>),
    key<&Extras::hurryButton>("HurryButton", N_("the hurry button"),
                              readSprite<&Extras::hurryButton>),
    key<&Extras::hintButton>("HintButton", N_("the hint"), readSprite<&Extras::hintButton>),
    key<&Extras::hintDie>("HintDie", N_("the hint's marks on the dice"),
                          readSprite<&Extras::hintDie>),
    key<&Extras::hintRow>("HintRow", N_("the hint's mark on the card"),
                          readSprite<&Extras::hintRow>),
    key<&Extras::hintScore>("HintScore", N_("the hint's expected score"),
                            readSprite<&Extras::hintScore>),
    key<&Extras::hintExplains>("HintExplains", N_("the explained hint"),
                               readYesNo<&Extras::hintExplains>),
    key<&Extras::undoButton>("UndoButton", N_("undo"), readSprite<&Extras::undoButton>),
    key<&Extras::effectsButton>("EffectsButton", N_("the effects button"),
                                readSprite<&Extras::effectsButton>),
    key<&Extras::border>("BorderColour", N_("the border colour"), readColour<&Extras::border>),
    key<&Extras::focusRing>("FocusRing", N_("the keyboard's focus ring"), readFocusRing),
    key<&Extras::helpPage>("HelpPage", N_("the help screen"), readColour<&Extras::helpPage>),
    key<&Extras::helpButton>("HelpButton", N_("the help button"), readSprite<&Extras::helpButton>),
    key<&Extras::statsPage>("StatsPage", N_("the statistics screen"), readStatsPage),
    key<&Extras::statsButton>("StatsButton", N_("the statistics item"),
                              readSprite<&Extras::statsButton>),
};

const Key* findKey(const std::string& name) {
    for (const Key& key : keys)
        if (strcasecmp(key.name, name.c_str()) == 0) return &key;
    return nullptr;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

Words split(const std::string& text) {
    std::istringstream in(text);
    Words words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The column of a line's first value after its key's colon, counting from 1;
// just past the colon when no value follows.
int valueColumn(const std::string& text) {
    const size_t colon = text.find(':');
    const size_t value = text.find_first_not_of(" \t", colon + 1);
    return int(value == std::string::npos ? colon + 1 : value) + 1;
}

struct Parser {
    Extras result;
    std::vector<ExtrasKeyPlace> places = std::vector<ExtrasKeyPlace>(std::size(keys));

    void find(int line, const std::string& key, const std::string& problem) {
        result.findings.push_back({line, key, problem});
    }

    void readLine(int line, const std::string& text) {
        const std::string content = trimmed(text);
        if (content.empty() || content[0] == '#') return;
        const size_t colon = content.find(':');
        if (colon == std::string::npos) {
            find(line, "", _("expected \"Key: values\"; the line is ignored"));
            return;
        }
        const std::string name = trimmed(content.substr(0, colon));
        const Key* key = findKey(name);
        if (!key) {
            find(line, name, _("unknown key; the line is ignored"));
            return;
        }
        ExtrasKeyPlace& seen = places[size_t(key - keys)];
        if (seen.line != 0) {
            find(line, name,
                 formatText(_("given again (first on line %d); this line counts"), seen.line));
        }
        seen = {key->name, line, valueColumn(text)};
        // The line read last counts, so a bad one switches off what an earlier one set.
        key->off(result);
        std::string problem;
        if (!key->read(split(content.substr(colon + 1)), result, problem)) {
            // TRANSLATORS: what is wrong with the line's values, then the part of
            // the skin that is not shown for it (such as "the score preview").
            find(line, name, formatText(_("%s; %s stays off"), problem.c_str(), _(key->feature)));
            return;
        }
        if (key->effect >= 0) result.sounds[key->effect].line = line;
    }
};

}  // namespace

Extras parseExtras(const std::string& text, const std::string& directory) {
    Parser parser;
    parser.result.present = true;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Editors on some systems put a byte-order mark in front.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        parser.readLine(number, line);
    }
    for (ExtrasSound& sound : parser.result.sounds)
        if (sound.on) sound.path = directory + "/" + sound.path;
    for (const ExtrasKeyPlace& place : parser.places)
        if (place.line != 0) parser.result.keyPlaces.push_back(place);
    return parser.result;
}

void loadExtras(const std::string& directory, Extras& target) {
    const std::string path = directory + "/Extras.txt";
    GameFile opened = openGameFile(path, FileKind::SkinText);
    if (!opened) {
        target = Extras{};
        // Without the file the skin simply has no extras; any other failure is worth a line.
        if (opened.error != ENOENT)
            std::fprintf(stderr, _("%s: cannot be opened (%s); no extras are shown\n"),
                         printable(path).c_str(), opened.problem.c_str());
        return;
    }
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, opened.file)) > 0;)
        text.append(buffer, got);
    std::fclose(opened.file);
    target = parseExtras(text, directory);
    target.path = path;
    // A finding quotes the file: escaped, it cannot reach the terminal as a control sequence.
    for (const ExtrasFinding& finding : target.findings)
        std::fprintf(stderr, "%s\n", printable(describeFinding(path, finding)).c_str());
}

std::string describeFinding(const std::string& path, const ExtrasFinding& finding) {
    std::string text = path + ":" + std::to_string(finding.line) + ": ";
    if (!finding.key.empty()) text += finding.key + ": ";
    return text + finding.problem;
}

ExtrasKeyPlace keyPlace(const Extras& extras, const std::string& key) {
    for (const ExtrasKeyPlace& place : extras.keyPlaces)
        if (place.key == key) return place;
    return {key, 0, 0};
}

std::vector<std::string> extrasKeyNames() {
    std::vector<std::string> names;
    for (const Key& key : keys)
        names.push_back(key.name);
    return names;
}

const char* soundKeyName(Effect effect) {
    for (const Key& key : keys)
        if (key.effect == effect) return key.name;
    return "";
}

ExtrasSprite seatPlate(const ExtrasSeats& seats, int seat) {
    return {seats.on, seats.X + seat * seats.I, seats.Y, seats.W, seats.H,
            seats.X2, seats.Y2 + seat * seats.H};
}

ExtrasSprite levelPlate(const ExtrasSeats& levels, int seat, int level) {
    return {levels.on, levels.X + seat * levels.I,   levels.Y, levels.W,
            levels.H,  levels.X2 + level * levels.W, levels.Y2};
}
