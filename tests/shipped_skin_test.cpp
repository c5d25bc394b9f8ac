// The skin the game ships with: every layout number reaches the game, every picture
// lies inside its sheet and on the screen, and the font and the music are usable.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "gfx/extras.h"
#include "gfx/skin.h"
#include "rules/moves.h"
#include "rules/scoring.h"
#include "state/state.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

namespace fs = std::filesystem;

const std::string skinDir = sourceDir() + "/skins/classic";

// The shipped skin as the game reads it, from the repository root where skin.txt is.
struct Shipped {
    // These are copies of the game's global records, so a later load in the same process does not
    // change what a test compares.
    Skin skin;
    SkinLayout layout{};
    Extras extras;
};

// Loads on the first call and hands out the same record afterwards. The working directory is moved
// to the repository root for the load, because the skin's paths are relative, and is put back
// before anything else runs.
const Shipped& shipped() {
    static const std::unique_ptr<Shipped> loaded = [] {
        auto s = std::make_unique<Shipped>();
        const fs::path previous = fs::current_path();
        fs::current_path(sourceDir());
        testskin::loadSkinAsAStartUpDoes();
        *s = {skin, layout, extras};
        fs::current_path(previous);
        return s;
    }();
    return *loaded;
}

// The key is kept beside the value because keys such as X and W repeat within a file; only key and
// position together tell which number is meant.
struct Field {
    std::string key;
    uint32_t value;
};

using Fields = std::vector<Field>;

// The order X, Y, W, H is the order of the keys in the layout files, and the comparison goes by
// position, so it must not be changed here alone.
void add(Fields& f, const SkinRect& r) {
    f.insert(f.end(), {{"X", r.X}, {"Y", r.Y}, {"W", r.W}, {"H", r.H}});
}
// A sprite has two more numbers than a rectangle: X2 and Y2 say where its picture lies in the
// sheet, X and Y where it is drawn.
void add(Fields& f, const SkinSprite& s) {
    f.insert(f.end(), {{"X", s.X}, {"Y", s.Y}, {"W", s.W}, {"H", s.H}, {"X2", s.X2}, {"Y2", s.Y2}});
}

// The fields of each layout file in the order its keys stand in the file.
Fields titleFields(const SkinLayout& l) {
    const CursorLayout& c = l.cursor;
    Fields f = {{"I", c.I}, {"X", c.X},   {"Y", c.Y},  {"W", c.W},
                {"H", c.H}, {"X2", c.X2}, {"Y2", c.Y2}};
    add(f, l.startLink);
    add(f, l.playersLink);
    add(f, l.playersNumber);
    add(f, l.quitLink);
    f.insert(f.end(), {{"X", l.titleScores.X}, {"Y", l.titleScores.Y}, {"H", l.titleScores.H}});
    return f;
}

Fields guiFields(const SkinLayout& l) {
    Fields f;
    add(f, l.rollButton);
    add(f, l.quitButton);
    add(f, l.rollsLeftCounter);
    add(f, l.rollPrompt);
    add(f, l.scoreGrid);
    // The marker has no X and Y of its own, because its place follows from the die it marks and
    // the offset O.
    const HoldLayout& h = l.holdMarker;
    f.insert(f.end(), {{"O", h.O}, {"W", h.W}, {"H", h.H}, {"X2", h.X2}, {"Y2", h.Y2}});
    for (const SkinSprite& die : l.dieSprites)
        add(f, die);
    add(f, l.soundButton);
    return f;
}

Fields indicatorFields(const SkinLayout& l) {
    const IndicatorLayout& i = l.indicator;
    return {{"I", i.I}, {"F", i.F}, {"X", i.X}, {"Y", i.Y}, {"W", i.W}, {"H", i.H}};
}

Fields dialogFields(const SkinLayout& l) {
    Fields f;
    add(f, l.wonBanner);
    add(f, l.wonPlayer);
    add(f, l.highScoreBanner);
    add(f, l.highScorePlayer);
    f.insert(f.end(), {{"X", l.textBox.X}, {"Y", l.textBox.Y}});
    return f;
}

// Every "KEY:number" of a file, read without the game's loader.
Fields keysInFile(const std::string& path) {
    // The iterators point into this string, so it has to be a named variable that outlives the
    // loop.
    const std::string text = readFile(path);
    // Takes a key in capitals and digits, a colon, blanks if there are any, and a whole number:
    // "X2: 40" gives X2 and 40. Other text is passed over.
    static const std::regex key(R"(([A-Z][A-Z0-9]*):[ \t]*(-?[0-9]+))");
    Fields found;
    for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
        found.push_back({(*it)[1], static_cast<uint32_t>(std::stoll((*it)[2]))});
    return found;
}

TEST(ShippedSkin, SkinTxtNamesTheSkinAndItsMusic) {
    const Skin& s = shipped().skin;
    EXPECT_TRUE(s.loaded);
    // The paths are relative to the repository root, so a test that opens such a file has to put
    // sourceDir() in front.
    EXPECT_STREQ(s.directory, "skins/classic");
    EXPECT_STREQ(s.musicFile, "skins/classic/music.ogg");
}

// A pattern that stopped early leaves every later value of its file at zero, which
// would differ from the number written in the file.
TEST(ShippedSkin, EveryLayoutNumberIsRead) {
    const SkinLayout& l = shipped().layout;
    const struct {
        const char* file;
        Fields fields;
    } files[] = {{"Title.txt", titleFields(l)},
                 {"GUI.txt", guiFields(l)},
                 {"Indicator.txt", indicatorFields(l)},
                 {"Dialog.txt", dialogFields(l)}};
    for (const auto& [file, fields] : files) {
        SCOPED_TRACE(file);
        const Fields written = keysInFile(skinDir + "/" + file);
        // The loop indexes both lists up to the same bound, so a differing count has to end the
        // test here.
        ASSERT_EQ(written.size(), fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            // Comparing the keys as well catches two numbers read in the wrong order even when
            // their values happen to be equal.
            EXPECT_EQ(written[i].key, fields[i].key) << "key " << i;
            EXPECT_EQ(written[i].value, fields[i].value) << "key " << i << " " << fields[i].key;
        }
    }
}

struct Sheet {
    const char* file;
    SDL_Surface* surface;
};

// Returns null if the file cannot be loaded. Otherwise the surface belongs to the caller, who must
// free it.
SDL_Surface* loadSheet(const char* file) {
    return SDL_LoadBMP((skinDir + "/" + file).c_str());
}

struct Area {
    std::string what;
    // Layout numbers are unsigned 32-bit. In 64 bits their sums cannot wrap, and a difference
    // below zero stays negative where a check can see it.
    int64_t x, y, w, h;
};

// Every rectangle the game cuts, with each state, frame and seat offset it applies.
std::vector<std::pair<std::string, Area>> cuts(const SkinLayout& l) {
    // Each entry pairs the name of a sheet with an area in it. The names have to match the files
    // that EveryPictureLiesInsideItsSheet loads, for that is how an area finds its surface.
    std::vector<std::pair<std::string, Area>> c;
    auto cut = [&](const char* sheet, std::string what, int64_t x, int64_t y, int64_t w,
                   int64_t h) {
        c.push_back({sheet, {std::move(what), x, y, w, h}});
    };
    auto state = [](const char* name, int k) {
        return std::string(name) + " " + std::to_string(k);
    };

    cut("StartUp.bmp", "background", 0, 0, 640, 480);
    const CursorLayout& cur = l.cursor;
    cut("StartUp.bmp", "cursor", cur.X2, cur.Y2, cur.W, cur.H);
    const SkinSprite& count = l.playersNumber;
    // Here X2 is the step from one picture to the next as well as the start: with X2 at 30, counts
    // 1 to 4 lie at 30, 60, 90 and 120.
    for (int n = 1; n <= 4; ++n)
        cut("StartUp.bmp", state("player count", n), int64_t(n) * count.X2, count.Y2, count.W,
            count.H);

    cut("GUI.bmp", "background", 0, 0, 640, 480);
    const SkinSprite& roll = l.rollButton;
    // The two states lie side by side, one button width apart.
    for (int b = 0; b < 2; ++b)
        cut("GUI.bmp", state("roll button", b), roll.X2 + int64_t(b) * roll.W, roll.Y2, roll.W,
            roll.H);
    const SkinSprite& left = l.rollsLeftCounter;
    // Four pictures, for 0 to 3 rolls left.
    for (int r = 0; r < 4; ++r)
        cut("GUI.bmp", state("rolls left", r), left.X2 + int64_t(r) * left.W, left.Y2, left.W,
            left.H);
    cut("GUI.bmp", "roll prompt", l.rollPrompt.X2, l.rollPrompt.Y2, l.rollPrompt.W, l.rollPrompt.H);
    for (int f = 0; f < 6; ++f) {
        const SkinSprite& d = l.dieSprites[f];
        cut("GUI.bmp", state("die face", f + 1), d.X2, d.Y2, d.W, d.H);
    }
    const HoldLayout& hold = l.holdMarker;
    // The marker's H runs across and its W runs down, so they are passed in that order. The screen
    // check and the pip test use them the same way.
    cut("GUI.bmp", "hold marker", hold.X2, hold.Y2, hold.H, hold.W);
    const SkinSprite& sound = l.soundButton;
    for (int s = 0; s < 2; ++s)
        cut("GUI.bmp", state("sound button", s), sound.X2 + int64_t(s) * sound.W, sound.Y2, sound.W,
            sound.H);

    const IndicatorLayout& ind = l.indicator;
    // F is the number of the last frame, not the count, hence the <=: an F of 5 means six frames.
    for (uint32_t k = 0; k <= ind.F; ++k)
        cut("Indicator.bmp", state("indicator frame", k), int64_t(k) * ind.W, 0, ind.W, ind.H);

    cut("Dialogs.bmp", "won banner", l.wonBanner.X2, l.wonBanner.Y2, l.wonBanner.W, l.wonBanner.H);
    cut("Dialogs.bmp", "high-score banner", l.highScoreBanner.X2, l.highScoreBanner.Y2,
        l.highScoreBanner.W, l.highScoreBanner.H);
    // The four players' pictures are stacked downwards, each one height below the last.
    for (int p = 0; p < 4; ++p) {
        const SkinSprite& w = l.wonPlayer;
        const SkinSprite& h = l.highScorePlayer;
        cut("Dialogs.bmp", state("winner", p), w.X2, w.Y2 + int64_t(p) * w.H, w.W, w.H);
        cut("Dialogs.bmp", state("high-score winner", p), h.X2, h.Y2 + int64_t(p) * h.H, h.W, h.H);
    }
    return c;
}

// The pictures only Extras.txt places, each with the sheet it is cut from.
void extrasCuts(const Extras& e, const SkinLayout& l,
                std::vector<std::pair<std::string, Area>>& c) {
    auto cut = [&](const char* sheet, const char* what, const ExtrasSprite& s) {
        c.push_back({sheet, {what, s.X2, s.Y2, s.W, s.H}});
    };
    // Extras give only a position for this picture. Its size is that of the normal roll button,
    // whose place it takes.
    c.push_back({"GUI.bmp",
                 {"disabled roll button", e.rollDisabled.X2, e.rollDisabled.Y2, l.rollButton.W,
                  l.rollButton.H}});
    cut("GUI.bmp", "hold hint", e.holdHint);
    cut("GUI.bmp", "score prompt", e.scorePrompt);
    cut("GUI.bmp", "column tint", e.columnTint);
    cut("GUI.bmp", "last-written mark", e.lastWritten);
    cut("Dialogs.bmp", "your total", e.yourTotal);
    cut("Dialogs.bmp", "name caret", e.nameCaret);
    const ExtrasSprite& button = e.hintButton;
    // Two states side by side are checked as one area of double width; the effects button below is
    // treated likewise.
    c.push_back({"GUI.bmp", {"hint button", button.X2, button.Y2, 2 * button.W, button.H}});
    cut("GUI.bmp", "hint on a die", e.hintDie);
    cut("GUI.bmp", "hint on the card", e.hintRow);
    cut("GUI.bmp", "hint score", e.hintScore);
    const ExtrasSprite& effects = e.effectsButton;
    c.push_back({"GUI.bmp", {"effects button", effects.X2, effects.Y2, 2 * effects.W, effects.H}});
    const ExtrasSeats& seats = e.seats;
    // The seats form a block two pictures wide with one row for each player.
    c.push_back({"StartUp.bmp", {"seats", seats.X2, seats.Y2, 2 * seats.W, maxPlayers * seats.H}});
}

TEST(ShippedSkin, ExtrasSwitchOnEveryFeatureWithoutAFinding) {
    const Extras& e = shipped().extras;
    ASSERT_TRUE(e.present);
    // Every finding becomes a failure of its own, so one run names all the faults in the file.
    for (const ExtrasFinding& finding : e.findings)
        ADD_FAILURE() << describeFinding(e.path, finding);
    const bool on[] = {e.preview.on,      e.rollDisabled.on, e.holdHint.on,    e.scorePrompt.on,
                       e.columnTint.on,   e.lastWritten.on,  e.cardNumbers.on, e.standings.on,
                       e.yourTotal.on,    e.nameBox.on,      e.nameCaret.on,   e.nameStartsEmpty.on,
                       e.scoreColumn.on,  e.messageLine.on,  e.seats.on,       e.hintButton.on,
                       e.hintDie.on,      e.hintRow.on,      e.hintScore.on,   e.effectsButton.on,
                       e.unusedColumn.on, e.diceTumble.on};
    // A failure prints the position in the list above, counted from 0, so feature 3 is
    // scorePrompt.
    for (size_t i = 0; i < std::size(on); ++i)
        EXPECT_TRUE(on[i]) << "feature " << i;
    // The mixer must be open before Mix_LoadWAV, which converts each sound to the format of the
    // open device.
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096), 0) << Mix_GetError();
    for (const ExtrasSound& sound : e.sounds) {
        SCOPED_TRACE(sound.path);
        ASSERT_TRUE(sound.on);
        // The limit is 131072 bytes, that is 128 KiB for each sound.
        EXPECT_LT(fs::file_size(sourceDir() + "/" + sound.path), 1u << 17);
        Mix_Chunk* chunk = Mix_LoadWAV((sourceDir() + "/" + sound.path).c_str());
        EXPECT_NE(chunk, nullptr) << Mix_GetError();
        // A chunk has to be freed while the mixer is still open.
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// Each box of the card that a player can write is drawn with its lines on
// the edges of its hot spot, which include all four edges: a click anywhere
// on the box the player sees writes that box, and nowhere else.
TEST(ShippedSkin, EveryCardHotSpotCoversExactlyTheBoxDrawnUnderIt) {
    const SkinRect& grid = shipped().layout.scoreGrid;
    SDL_Surface* sheet = loadSheet("GUI.bmp");
    ASSERT_NE(sheet, nullptr);
    for (uint32_t player = 0; player < 4; ++player) {
        for (int row = 0; row < scoreRowCount; ++row) {
            // Rows that no player can write, such as totals and spacers, have no box to click.
            if (!isClaimableRow(row)) continue;
            SCOPED_TRACE(testing::Message() << "player " << player << " row " << row);
            // With the far edges included, neighbours share a line: for X 100 and W 40, player 1
            // spans x 140 to 180 and player 2 starts at 180.
            const uint32_t x0 = grid.X + player * grid.W, y0 = grid.Y + row * grid.H;
            const uint32_t x1 = x0 + grid.W, y1 = y0 + grid.H;
            // One pixel in from the corner lies just inside the lines, so its colour stands for
            // the fill of the box.
            const Uint32 fill = pixelAt(sheet, x0 + 1, y0 + 1);
            int inside = 0, edge = 0;
            for (uint32_t y = y0; y <= y1; ++y)
                for (uint32_t x = x0; x <= x1; ++x) {
                    const bool onEdge = x == x0 || x == x1 || y == y0 || y == y1;
                    const bool filled = pixelAt(sheet, x, y) == fill;
                    // The two counts look for opposite faults: a pixel inside that is not fill
                    // means a line cuts through the hot spot, and fill on the edge means the box
                    // reaches beyond it.
                    inside += !onEdge && !filled;
                    edge += onEdge && filled;
                }
            EXPECT_EQ(inside, 0) << "pixels inside the hot spot that are not the box";
            EXPECT_EQ(edge, 0) << "box pixels on the hot spot's edge, where its line belongs";
        }
    }
    SDL_FreeSurface(sheet);
}

TEST(ShippedSkin, EveryPictureLiesInsideItsSheet) {
    std::vector<Sheet> sheets;
    for (const char* file : {"GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp"}) {
        sheets.push_back({file, loadSheet(file)});
        // Asserted because the loop below reads the width and height of each surface.
        ASSERT_NE(sheets.back().surface, nullptr) << file << ": " << SDL_GetError();
    }
    auto allCuts = cuts(shipped().layout);
    extrasCuts(shipped().extras, shipped().layout, allCuts);
    for (const auto& [file, area] : allCuts) {
        SCOPED_TRACE(file + ": " + area.what);
        SDL_Surface* sheet = nullptr;
        // The sheet is found by its name; a cut that named a file outside the list above would
        // leave the pointer null.
        for (const Sheet& s : sheets)
            if (file == s.file) sheet = s.surface;
        EXPECT_GT(area.w, 0);
        EXPECT_GT(area.h, 0);
        // An area may end exactly at the border of the sheet, since x + w is the first column
        // after it.
        EXPECT_LE(area.x + area.w, sheet->w);
        EXPECT_LE(area.y + area.h, sheet->h);
    }
    for (const Sheet& s : sheets)
        SDL_FreeSurface(s.surface);
}

// Where the game draws each picture; a typo here would put it off the window.
TEST(ShippedSkin, EveryPictureAndTextLineIsOnScreen) {
    const SkinLayout& l = shipped().layout;
    std::vector<Area> placed;
    auto at = [&](std::string what, int64_t x, int64_t y, int64_t w, int64_t h) {
        placed.push_back({std::move(what), x, y, w, h});
    };
    auto sprite = [&](std::string what, const SkinSprite& s) { at(what, s.X, s.Y, s.W, s.H); };
    auto rect = [&](std::string what, const SkinRect& r) { at(what, r.X, r.Y, r.W, r.H); };
    const int glyph = 16;

    for (int k = 0; k < 3; ++k)
        at("cursor place " + std::to_string(k), l.cursor.X, l.cursor.Y + int64_t(k) * l.cursor.I,
           l.cursor.W, l.cursor.H);
    rect("START", l.startLink);
    rect("PLAYERS", l.playersLink);
    rect("QUIT", l.quitLink);
    sprite("player count", l.playersNumber);
    // Ten lines of scores: the last begins 9 steps down and needs the height of a glyph more.
    at("high-score lines", l.titleScores.X, l.titleScores.Y, 100,
       9 * int64_t(l.titleScores.H) + glyph);

    sprite("roll button", l.rollButton);
    rect("quit button", l.quitButton);
    sprite("rolls left", l.rollsLeftCounter);
    sprite("roll prompt", l.rollPrompt);
    at("score card", l.scoreGrid.X, l.scoreGrid.Y, 4 * int64_t(l.scoreGrid.W),
       19 * int64_t(l.scoreGrid.H));
    // The first five entries also give the places of the five dice on the table through X and Y.
    // The sixth serves only as a picture of a face, so its place is not checked.
    for (int s = 0; s < 5; ++s) {
        const SkinSprite& d = l.dieSprites[s];
        sprite("die slot " + std::to_string(s), d);
        // The marker starts O pixels left of and above its die. Widening first lets a die too
        // close to the border give a negative number, which fails below, instead of a huge
        // unsigned one.
        at("hold marker " + std::to_string(s), int64_t(d.X) - l.holdMarker.O,
           int64_t(d.Y) - l.holdMarker.O, l.holdMarker.H, l.holdMarker.W);
    }
    sprite("sound button", l.soundButton);
    // The places run to the right from player 1, so the fourth is the one that could leave the
    // screen.
    at("indicator over player 4", l.indicator.X + 3 * int64_t(l.indicator.I), l.indicator.Y,
       l.indicator.W, l.indicator.H);

    sprite("won banner", l.wonBanner);
    sprite("winner", l.wonPlayer);
    sprite("high-score banner", l.highScoreBanner);
    sprite("high-score winner", l.highScorePlayer);
    at("typed name", l.textBox.X, l.textBox.Y, 20 * 10, glyph);
    const Extras& e = shipped().extras;
    auto extra = [&](std::string what, const ExtrasSprite& s) { at(what, s.X, s.Y, s.W, s.H); };
    extra("hold hint", e.holdHint);
    extra("score prompt", e.scorePrompt);
    // The tint is one column wide and is moved by the width of a column for each player, so player
    // 4's lies three widths to the right.
    extra("column tint of player 4", {true, e.columnTint.X + 3 * int(l.scoreGrid.W), e.columnTint.Y,
                                      e.columnTint.W, e.columnTint.H, 0, 0});
    extra("your total", e.yourTotal);
    // Four lines, of which the last starts three steps down.
    at("standings", e.standings.X, e.standings.Y, e.standings.W, 3 * e.standings.H + glyph);
    at("name box", l.textBox.X, l.textBox.Y, e.nameBox.W, glyph);
    at("score column", e.scoreColumn.X, l.titleScores.Y, e.scoreColumn.W, glyph);
    at("message line", e.messageLine.X, e.messageLine.Y, 200, glyph);
    extra("hint button", e.hintButton);
    extra("hint score", e.hintScore);
    extra("effects button", e.effectsButton);
    at("seat 4", e.seats.X + 3 * e.seats.I, e.seats.Y, e.seats.W, e.seats.H);

    for (const Area& a : placed) {
        SCOPED_TRACE(a.what);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        // Ending at exactly 640 is allowed, because x + w is the first column not drawn.
        EXPECT_LE(a.x + a.w, 640);
        EXPECT_LE(a.y + a.h, 480);
    }
}

// Both far edges count as part of the area, so areas that merely touch overlap: one from 10 with
// width 20 reaches 30 and meets another that starts at 30.
bool overlap(const Area& a, const Area& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

// One release must never do two things at once, such as rolling and holding.
TEST(ShippedSkin, HotSpotsOfAScreenDoNotOverlap) {
    const SkinLayout& l = shipped().layout;
    // A generic lambda, since the buttons come as three different types that share only the names
    // X, Y, W and H.
    auto spot = [](std::string what, const auto& r) { return Area{what, r.X, r.Y, r.W, r.H}; };
    std::vector<Area> game = {spot("roll button", l.rollButton), spot("quit button", l.quitButton),
                              spot("sound button", l.soundButton),
                              Area{"score card", l.scoreGrid.X, l.scoreGrid.Y,
                                   4 * int64_t(l.scoreGrid.W), 19 * int64_t(l.scoreGrid.H)}};
    for (int s = 0; s < 5; ++s)
        game.push_back(spot("die " + std::to_string(s), l.dieSprites[s]));
    const Extras& e = shipped().extras;
    game.push_back(spot("hint button", e.hintButton));
    game.push_back(spot("effects button", e.effectsButton));
    std::vector<Area> title = {spot("START", l.startLink), spot("PLAYERS", l.playersLink),
                               spot("QUIT", l.quitLink)};
    // A seat's hot spot leaves out its far edges, unlike the buttons above. Taking 1 off makes up
    // for the inclusive test in overlap, so seats that stand edge to edge do not count as
    // overlapping.
    for (int seat = 0; seat < maxPlayers; ++seat)
        title.push_back(Area{"seat " + std::to_string(seat), e.seats.X + seat * e.seats.I,
                             e.seats.Y, e.seats.W - 1, e.seats.H - 1});
    // Spots are compared only within their own screen, and starting j after i takes each pair once
    // and no spot with itself.
    for (const auto* screen : {&game, &title})
        for (size_t i = 0; i < screen->size(); ++i)
            for (size_t j = i + 1; j < screen->size(); ++j)
                EXPECT_FALSE(overlap((*screen)[i], (*screen)[j]))
                    << (*screen)[i].what << " and " << (*screen)[j].what;
}

bool isKey(SDL_Surface* s, int x, int y) {
    return pixelAt(s, x, y) == 0xFF00FF;
}

// The backgrounds are keyed like every sheet: a magenta pixel would show what was
// on the screen before.
TEST(ShippedSkin, BackgroundsHoldNoKeyColour) {
    for (const char* file : {"GUI.bmp", "StartUp.bmp"}) {
        SCOPED_TRACE(file);
        SDL_Surface* sheet = loadSheet(file);
        ASSERT_NE(sheet, nullptr);
        int keyed = 0;
        // Only the 640 x 480 background is searched. The pictures elsewhere in the sheet may use
        // the key colour for their transparent parts.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                keyed += isKey(sheet, x, y);
        EXPECT_EQ(keyed, 0);
        SDL_FreeSurface(sheet);
    }
}

// The marker is drawn over a held die, so it must leave every pip of every face in
// view: a player has to see what he holds.
TEST(ShippedSkin, HoldMarkerLeavesEveryPipInView) {
    const SkinLayout& l = shipped().layout;
    const HoldLayout& hold = l.holdMarker;
    SDL_Surface* sheet = loadSheet("GUI.bmp");
    ASSERT_NE(sheet, nullptr);
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE("face " + std::to_string(f + 1));
        const SkinSprite& face = l.dieSprites[f];
        int pips = 0, covered = 0;
        for (uint32_t y = 0; y < face.H; ++y)
            for (uint32_t x = 0; x < face.W; ++x) {
                // Pips are dark grey or red; the body is ivory and the tray green.
                const Uint32 c = pixelAt(sheet, face.X2 + x, face.Y2 + y);
                const Uint32 red = c >> 16 & 0xFF, green = c >> 8 & 0xFF;
                // Skips what is not a pip: transparent pixels, the light body with its high green,
                // and anything more green than red. A pixel of red 60, green 55 stays and counts.
                if (isKey(sheet, face.X2 + x, face.Y2 + y) || green >= 100 || green > red) continue;
                ++pips;
                // Turns a place on the face into one on the marker, which is drawn O pixels up and
                // to the left: with O at 2, face pixel (3, 4) lies under marker pixel (5, 6).
                const uint32_t mx = x + hold.O, my = y + hold.O;
                // The bounds come first, so that pixels beyond the marker's picture are not read
                // from its neighbours in the sheet.
                if (mx < hold.H && my < hold.W && !isKey(sheet, hold.X2 + mx, hold.Y2 + my))
                    ++covered;
            }
        // Without this the test would pass if the colour filter found no pips at all.
        EXPECT_GT(pips, 0);
        EXPECT_EQ(covered, 0);
    }
    SDL_FreeSurface(sheet);
}

// The relative luminance of WCAG: each sRGB channel is made linear and weighted by how bright it
// looks. Black gives 0 and white 1.
double luminance(Uint32 rgb) {
    auto channel = [](Uint32 v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

// The font loader keeps (255 * c) mod 256 of each FontColor.txt number, so the text
// colour is not the number written; what it gives must stand out where text is drawn.
TEST(ShippedSkin, TextColourStandsOutWhereTextIsDrawn) {
    const Shipped& s = shipped();
    // The result is 256 - c for every number but 0, which stays 0: a 255 in the file becomes 1,
    // almost black, and a 1 becomes 255.
    auto stored = [](int c) { return Uint32((255 * c) & 0xFF); };
    const Uint32 ink =
        stored(s.skin.fontRed) << 16 | stored(s.skin.fontGreen) << 8 | stored(s.skin.fontBlue);
    const SkinLayout& l = s.layout;
    // Each place is judged by one background pixel, 8 in from the corner of the text's area.
    const struct {
        const char* file;
        const char* what;
        uint32_t x, y;
    } places[] = {
        {"GUI.bmp", "score card, first cell", l.scoreGrid.X + 8, l.scoreGrid.Y + 8},
        {"GUI.bmp", "score card, grand total of player 4", l.scoreGrid.X + 3 * l.scoreGrid.W + 8,
         l.scoreGrid.Y + GrandTotal * l.scoreGrid.H + 8},
        {"StartUp.bmp", "first high-score line", l.titleScores.X + 8, l.titleScores.Y + 8},
        {"StartUp.bmp", "last high-score line", l.titleScores.X + 8,
         l.titleScores.Y + 9 * l.titleScores.H + 8},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        SDL_Surface* sheet = loadSheet(p.file);
        ASSERT_NE(sheet, nullptr);
        const double a = luminance(ink), b = luminance(pixelAt(sheet, p.x, p.y));
        // The lighter colour goes on top, so the ratio does not depend on which is the ink. It
        // runs from 1 for equal colours to 21 for black on white; WCAG asks at least 4.5 for
        // normal text.
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        EXPECT_GE(contrast, 4.5);
        SDL_FreeSurface(sheet);
    }
}

// The high-score dialog comes up over the won dialog: every seat's standings line, a font cell
// high, stays above it, so the whole ranking is in view while the winner types a name.
// Each shipped skin read from its own directory, as --skin NAME reads it.
const Shipped& shippedByName(const std::string& name) {
    // Each skin is loaded on first request and kept for the run. The records sit behind pointers
    // in the map, so references already handed out stay valid when another skin is added.
    static std::map<std::string, std::unique_ptr<Shipped>> loaded;
    std::unique_ptr<Shipped>& s = loaded[name];
    if (!s) {
        s = std::make_unique<Shipped>();
        const std::string dir = sourceDir() + "/skins/" + name;
        // This load fills the same globals as any other, so they hold the skin loaded last; tests
        // should use the returned copy.
        loadSkinFiles({dir, musicOfSkin(dir)}, nullptr);
        *s = {skin, layout, extras};
    }
    return *s;
}

// Only the tests that loop over this list look at every skin named here; those that call shipped()
// see classic alone.
const char* const shippedSkins[] = {"classic", "contrast"};

TEST(ShippedSkin, TheHighScoreDialogLeavesEveryStandingsLineInView) {
    for (const char* name : shippedSkins) {
        SCOPED_TRACE(name);
        const Shipped& s = shippedByName(name);
        const ExtrasStandings& standings = s.extras.standings;
        ASSERT_TRUE(standings.on);
        // The font sheet is a square of 16 by 16 cells and font.ini starts with its side, so a
        // side of 256 gives cells of 16 pixels.
        const int cell =
            std::stoi(readFile(sourceDir() + "/skins/" + name + "/font/font.ini")) / 16;
        const SkinSprite& dialog = s.layout.highScoreBanner;
        for (int line = 0; line < maxPlayers; ++line) {
            const int top = standings.Y + line * standings.H;
            // A line is in view if it ends left of the dialog or starts right of it; otherwise it
            // must lie wholly above or below. The casts keep the comparison signed, as the
            // standings are.
            const bool besideTheDialog = standings.X + standings.W <= int(dialog.X) ||
                                         standings.X >= int(dialog.X + dialog.W);
            EXPECT_TRUE(besideTheDialog || top + cell <= int(dialog.Y) ||
                        top >= int(dialog.Y + dialog.H))
                << "line " << line + 1 << " at y " << top << " under the dialog at y " << dialog.Y;
        }
    }
}

// While the name is typed the player can still switch the music off or quit: the dialog
// must not hide a button that answers then. A button's hot spot includes its far edges.
TEST(ShippedSkin, TheHighScoreDialogCoversNoButtonThatStillWorks) {
    // The records are set up by hand to the moment in question, a finished game of one player
    // whose name is being typed, so that moveAllowed can be asked without playing.
    TurnState finished{};
    finished.playerCount = 1;
    finished.gameOver = true;
    GameUi nameDue{};
    nameDue.highScoreQualified = 1;
    nameDue.nameEntryActive = true;
    PlayerCard finishedCards[maxPlayers]{};
    int sound = 1;
    int effects = 1;
    const GameRecords game{finished, finishedCards, nameDue, sound, effects};
    for (const char* name : shippedSkins) {
        SCOPED_TRACE(name);
        const SkinLayout& l = shippedByName(name).layout;
        const ExtrasSprite& fx = shippedByName(name).extras.effectsButton;
        ASSERT_TRUE(fx.on);
        // Extras hold signed numbers and SkinRect unsigned ones, so the braces need explicit
        // casts.
        const SkinRect effectsButton{uint32_t(fx.X), uint32_t(fx.Y), uint32_t(fx.W),
                                     uint32_t(fx.H)};
        const SkinRect roll{l.rollButton.X, l.rollButton.Y, l.rollButton.W, l.rollButton.H};
        const SkinRect soundButton{l.soundButton.X, l.soundButton.Y, l.soundButton.W,
                                   l.soundButton.H};
        const struct {
            const char* button;
            SkinRect spot;
            MoveKind move;
        } buttons[] = {{"roll", roll, MoveKind::Roll},
                       {"sound", soundButton, MoveKind::ToggleSound},
                       {"effects", effectsButton, MoveKind::ToggleEffects},
                       {"quit", l.quitButton, MoveKind::Quit}};
        const SkinSprite& dialog = l.highScoreBanner;
        int working = 0;
        for (const auto& b : buttons) {
            // The rules of the game decide which buttons count, so a button that does not answer
            // in this state may be hidden.
            if (!moveAllowed(game, Move{.kind = b.move})) continue;
            ++working;
            // The comparisons differ because the hot spot includes its far edge and the dialog
            // does not. A spot at 100 with width 40 reaches 140, so a dialog to its right may
            // start at 141 but not at 140.
            const bool apart = b.spot.X + b.spot.W < dialog.X || b.spot.X >= dialog.X + dialog.W ||
                               b.spot.Y + b.spot.H < dialog.Y || b.spot.Y >= dialog.Y + dialog.H;
            EXPECT_TRUE(apart) << b.button << " at " << b.spot.X << "," << b.spot.Y
                               << " under the dialog " << dialog.X << "," << dialog.Y << " "
                               << dialog.W << "x" << dialog.H;
        }
        // Exactly three of the four must still answer. This also keeps the loop from passing
        // because every move was refused.
        EXPECT_EQ(working, 3);
    }
}

TEST(ShippedSkin, FontHasEveryGlyphANameCanHold) {
    const std::string dir = skinDir + "/font/";
    const int n = std::stoi(readFile(dir + "font.ini"));
    ASSERT_GT(n, 0);
    const std::string raw = readFile(dir + "font.raw");
    const std::string widths = readFile(dir + "font.dat");
    // One byte for each pixel of the square sheet, and below one width byte for each of the 256
    // characters.
    ASSERT_EQ(raw.size(), size_t(n) * n);
    ASSERT_EQ(widths.size(), 256u);
    const int cell = n / 16;
    // The space is checked apart, since it needs a width to move the text on but has no ink.
    EXPECT_GT(static_cast<unsigned char>(widths[' ']), 0);
    // From '!' to 'z', so capitals, small letters and digits are all covered.
    for (int c = 33; c <= 122; ++c) {
        SCOPED_TRACE(std::string("character ") + char(c));
        // A plain char may be signed, and a width of 128 or more would then turn negative.
        const int w = static_cast<unsigned char>(widths[c]);
        EXPECT_GT(w, 0);
        // The game cuts w + 2 columns from the middle of the glyph's cell.
        const int left = (c % 16) * cell + cell / 2 - w / 2;
        // For 'A', code 65, in cells of 16 with width 8, the cell is column 1 of row 4: left is 16
        // + 8 - 4 = 20, and the loops add up rows 64 to 79 and columns 20 to 29. The bound x < n
        // keeps a wide glyph in the last column from running into the next row.
        int ink = 0;
        for (int y = (c / 16) * cell; y < (c / 16 + 1) * cell; ++y)
            for (int x = left; x < left + w + 2 && x < n; ++x)
                ink += static_cast<unsigned char>(raw[size_t(y) * n + x]);
        EXPECT_GT(ink, 0);
    }
}

TEST(ShippedSkin, MusicIsASmallOggVorbisFileThatLoads) {
    const std::string path = sourceDir() + "/" + shipped().skin.musicFile;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    // The limit is 1 MiB.
    EXPECT_LT(fs::file_size(path), 1u << 20);
    // "OggS" opens every Ogg file but says nothing of the codec inside, so the load below is
    // needed as well.
    EXPECT_EQ(readFile(path).substr(0, 4), "OggS");

    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096), 0) << Mix_GetError();
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    EXPECT_NE(music, nullptr) << Mix_GetError();
    // The music has to be freed before the mixer is closed.
    if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
}

}  // namespace
