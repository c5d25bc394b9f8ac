// The optional skin extension, Extras.txt: named keys that switch on the informative extras.
#pragma once

#include <string>
#include <vector>

// A picture drawn at X, Y and cut W by H from X2, Y2 of a sheet. Each key that
// gives one says what X and Y count from.
struct ExtrasSprite {
    bool on = false;
    int X = 0, Y = 0, W = 0, H = 0, X2 = 0, Y2 = 0;
};

// The place of another picture of a known size in the same sheet.
struct ExtrasSource {
    bool on = false;
    int X2 = 0, Y2 = 0;
};

struct ExtrasColour {
    bool on = false;
    int red = 0, green = 0, blue = 0;  // the colour as drawn, not FontColor.txt's numbers
};

struct ExtrasPoint {
    bool on = false;
    int X = 0, Y = 0;
};

struct ExtrasCardNumbers {
    bool on = false;
    bool right = false;  // right-aligned: DX counts leftwards from the cell's right edge
    int DX = 0, DY = 0;
};

struct ExtrasStandings {
    bool on = false;
    int X = 0, Y = 0, H = 0, W = 0;  // line i at Y + i * H; totals end at X + W
};

struct ExtrasWidth {
    bool on = false;
    int W = 0;
};

struct ExtrasScoreColumn {
    bool on = false;
    int X = 0, W = 0;  // screen x where the column starts, and its width
};

// A row of four seat pictures on the title, seat i at X + i * I: the person
// at X2 and the computer at X2 + W, seat i's two pictures at Y2 + i * H.
struct ExtrasSeats {
    bool on = false;
    int I = 0, X = 0, Y = 0, W = 0, H = 0, X2 = 0, Y2 = 0;
};
// Seat's plate on the title, where its picture is drawn and where it is
// clicked; X2, Y2 is its person's picture, the computer's lies W further on.
ExtrasSprite seatPlate(const ExtrasSeats& seats, int seat);
// Seat's level plate on the title (SeatLevels, the same shape as Seats): drawn at X + seat * I,
// Y, the picture of level l at X2 + l * W, Y2 for every seat.
ExtrasSprite levelPlate(const ExtrasSeats& levels, int seat, int level);

// A frame of colour T pixels thick drawn just outside a hot spot.
struct ExtrasRing {
    bool on = false;
    int red = 0, green = 0, blue = 0;  // the colour as drawn
    int T = 0;
};

struct ExtrasFlag {
    bool on = false;
};

// The rolled dice tumble for F game frames (60 a second) before they show
// their faces, hopping up to H pixels; 0 keeps them in place.
struct ExtrasTumble {
    bool on = false;
    int F = 0, H = 0;
};

// The statistics screen's page colour and the colour of its second line (the choices' cost);
// the text, bars and totals are in the font's colour.
struct ExtrasStatsPage {
    bool on = false;
    ExtrasColour page, cost;  // as drawn
};

enum Effect : int { RollEffect, HoldEffect, WriteEffect, BonusEffect, EndEffect, effectCount };

struct ExtrasSound {
    bool on = false;
    int line = 0;      // where Extras.txt names it, for a file that will not load
    std::string path;  // the skin directory followed by the name given
};

// What the loader found wrong on one line of Extras.txt. The skin checker
// reads these; the game prints each as one line on stderr.
struct ExtrasFinding {
    int line = 0;
    std::string key;  // as written; empty for a line that names no key
    std::string problem;
};

// Where a key's values stand in Extras.txt: the line that counts (the last
// that names the key) and the column its first value starts at, so the skin
// checker can point at the numbers it finds fault with.
struct ExtrasKeyPlace {
    std::string key;  // the key's own name, as extrasKeyNames gives it
    int line = 0, column = 0;
};

// Every feature is off until its key is read without fault. The member
// comments give each key's name.
struct Extras {
    bool present = false;  // the skin has an Extras.txt
    std::string path;
    ExtrasColour preview;             // PreviewColour
    ExtrasSprite previewMark;         // PreviewMark
    ExtrasSource rollDisabled;        // RollDisabled
    ExtrasSource rollComputer;        // RollComputer
    ExtrasSource hintDisabled;        // HintDisabled
    ExtrasFlag quietEnd;              // QuietEnd
    ExtrasSprite unusedColumn;        // UnusedColumn
    ExtrasTumble diceTumble;          // DiceTumble
    ExtrasSprite holdHint;            // HoldHint
    ExtrasSprite scorePrompt;         // ScorePrompt
    ExtrasSprite columnTint;          // ColumnTint
    ExtrasSprite lastWritten;         // LastWritten
    ExtrasCardNumbers cardNumbers;    // CardNumbers
    ExtrasStandings standings;        // Standings
    ExtrasSprite yourTotal;           // YourTotal
    ExtrasWidth nameBox;              // NameBoxWidth
    ExtrasSprite nameCaret;           // NameCaret
    ExtrasFlag nameStartsEmpty;       // NameStartsEmpty
    ExtrasScoreColumn scoreColumn;    // ScoreColumn
    ExtrasPoint messageLine;          // MessageLine
    ExtrasSound sounds[effectCount];  // RollSound, HoldSound, WriteSound, BonusSound, EndSound
    ExtrasSeats seats;                // Seats
    ExtrasSeats seatLevels;           // SeatLevels
    ExtrasSprite computerHeader;      // ComputerHeader
    ExtrasSource computerWinner;      // ComputerWinner
    ExtrasSprite hurryButton;         // HurryButton
    ExtrasSprite hintButton;          // HintButton
    ExtrasSprite hintDie;             // HintDie
    ExtrasSprite hintRow;             // HintRow
    ExtrasSprite hintScore;           // HintScore
    ExtrasFlag hintExplains;          // HintExplains
    ExtrasSprite undoButton;          // UndoButton
    ExtrasSprite effectsButton;       // EffectsButton
    ExtrasColour border;              // BorderColour
    ExtrasRing focusRing;             // FocusRing
    ExtrasColour helpPage;            // HelpPage
    ExtrasSprite helpButton;          // HelpButton
    ExtrasStatsPage statsPage;        // StatsPage
    ExtrasSprite statsButton;         // StatsButton
    std::vector<ExtrasFinding> findings;
    std::vector<ExtrasKeyPlace> keyPlaces;  // one for each key the file names
};

extern Extras extras;

// Reads the text of an Extras.txt; sound names are prefixed with directory
// and a slash. Nothing is printed: the findings are in the result.
Extras parseExtras(const std::string& text, const std::string& directory);
// Reads directory/Extras.txt into target and prints each finding on stderr.
// A skin without the file gets an Extras with nothing on, silently.
void loadExtras(const std::string& directory, Extras& target);
// "path:line: key: problem", the line the game prints for a finding.
std::string describeFinding(const std::string& path, const ExtrasFinding& finding);

// Where Extras.txt names key (its own name); line 0 when it does not.
ExtrasKeyPlace keyPlace(const Extras& extras, const std::string& key);

// The keys the loader knows, in the order docs/skins.md lists them.
std::vector<std::string> extrasKeyNames();
// The key that names effect's sound, such as "RollSound".
const char* soundKeyName(Effect effect);
