// The skin checker on the drawn screens: what shows through the backgrounds, and texts against what
// lies under them.

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "rules/scoring.h"
#include "scores/highscores.h"
#include "skintools/checker.h"

namespace skincheck {

namespace {

constexpr Uint32 magenta = 0xFF00FF;
// Two fills the screen gets before a frame: whatever differs between the two
// drawings is a pixel that no picture covers.
constexpr Uint32 firstFill = 0x010203;
// Each byte is the complement of its fellow in firstFill (01 and FE, 02 and FD, 03 and FC), so an
// uncovered pixel differs in every channel. With one fill, a picture that happened to hold that
// colour could not be told from a gap.
constexpr Uint32 secondFill = 0xFEFDFC;

// The spots point to the picture rather than copy it, so it has to outlive them. A picture without
// pixels gives no spots, and checkContrast() then reports nothing.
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

// One sRGB channel, 0 to 255, as linear light from 0 to 1: 0 gives 0, 128 about 0.216 and 255
// gives 1.
double linear(Uint32 channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Uint32 rgb) {
    return 0.2126 * linear(rgb >> 16 & 0xFF) + 0.7152 * linear(rgb >> 8 & 0xFF) +
           0.0722 * linear(rgb & 0xFF);
}

// Runs from 1 for equal colours to 21 for black against white (1.05 / 0.05); the order of the two
// colours does not matter.
double contrast(Uint32 a, Uint32 b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Cut off, not rounded: 4.499 shows as 4.49:1, so a value just short of a minimum of 4.5 is not
// printed as if it met it.
std::string ratio(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f:1", std::floor(value * 100) / 100);
    return text;
}

}  // namespace

// Draws the screen twice, over two different fills, and takes every pixel that changed as one
// where the fill shows through. draw has to give the same frame both times, or anything that moved
// would count too. The screen is left holding the second drawing, which checkDrawnScreens() copies
// as its title and game pictures.
void Checker::checkSeeThrough(const char* sheetName, SDL_Surface* sheet, const char* screenName,
                              const std::function<void(Uint32)>& draw) {
    draw(firstFill);
    const Picture first = pictureOf(pass.screen->getSurface());
    draw(secondFill);
    const Picture second = pictureOf(pass.screen->getSurface());
    const Picture pictureFile = pictureOf(sheet);
    struct Area {
        // The corners start inverted, so the first pixel added sets all four. Both corners lie
        // inside the area, hence the + 1: columns 10 to 12 are 3 wide.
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
            // The sheet is looked up at the screen's own coordinates. Magenta there puts the hole
            // down to the transparent colour; any other pixel, or a place beyond the sheet's edge,
            // is counted as not drawn at all. With a sheet 600 wide, fill showing from column 600
            // on is uncovered.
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
    // A page that is off has no colour to judge. The format must take three %u for the ink and
    // then two %s for the ratios; ink needs a zero top byte, since its red is taken by the shift
    // alone.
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

// Lays each spot's sample text over its background pixel by pixel and keeps the lowest contrast
// found. However many spots fall short, there is one finding: it names the worst spot and how many
// are below the minimum.
void Checker::checkContrast(const BitmapFont& font, const char* colourName, const char* what,
                            const SkinPlace& place, const std::vector<TextSpot>& spots) {
    const Uint32 ink = Uint32(font.pixels[0]) << 16 | Uint32(font.pixels[1]) << 8 | font.pixels[2];
    const int size = font.textureSize, cell = font.cellSize;
    double worst = 100;
    std::pair<long long, long long> worstAt{};
    int below = 0;
    for (const TextSpot& spot : spots) {
        const Picture& background = *spot.under;
        // 100 lies above 21, the highest contrast there is, so the first pixel measured replaces
        // it. A spot with no solid pixel on the picture stays at 100.
        double lowest = 100;
        long long pen = 0;
        for (const char* c = spot.sample.c_str(); *c; ++c) {
            const int code = static_cast<unsigned char>(*c), width = font.widths[code];
            const GlyphCut cut = glyphCut(font, code);
            const int left = cut.x, top = cut.y;
            for (int gy = 0; gy < cell && top + gy < size; ++gy) {
                for (int gx = 0; gx < cut.w && left + gx < size; ++gx) {
                    // A cut may begin left of the texture; without this test the index would fall
                    // into the row above, or before the buffer.
                    if (left + gx < 0) continue;
                    // Four bytes a pixel, alpha last: in a texture 256 wide, column 3 of row 2 has
                    // its alpha at 4 * (2 * 256 + 3) + 3 = 2063.
                    const int alpha =
                        font.pixels[4 * (size_t(top + gy) * size_t(size) + size_t(left + gx)) + 3];
                    const long long sx = spot.x + pen + gx, sy = spot.y + gy;
                    // Faint pixels, under about half opaque, do not count, and ink off the picture
                    // has nothing under it to compare with.
                    if (alpha < 128 || sx < 0 || sy < 0 || sx >= background.width ||
                        sy >= background.height)
                        continue;
                    lowest = std::min(lowest, contrast(ink, background.at(int(sx), int(sy))));
                }
            }
            // The pen moves by the glyph's width, not by cut.w, which bounds the piece of texture
            // looked at.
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
    // Without fonts the drawn screens carry no text, so the pictures show only what lies under it.
    // The fonts and the two extras switched off below are put back before any contrast is
    // measured, as the text places are worked out from the font.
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
    // Only the copy loses its texture. drawGame() still finds a preview font and so draws the
    // marks, while the real font stays whole for the measuring below.
    BitmapFont inkless = previewFont ? *previewFont : BitmapFont{};
    inkless.texture = nullptr;
    pass.previewFont = previewFont ? &inkless : nullptr;
    // One picture a player, at that player's index; the preview check at the end relies on this.
    // Without a preview font there are none.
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
    // A grid that was not read in full would put the cells at places the skin never gave, so both
    // the card check and the preview check wait on this.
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
        // The total ends at the right edge: with X 200, W 240 and a sample 30 wide it starts at
        // 410. Each standings place thus gets two spots, one for standingsSample and one for the
        // total.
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
        // Each player's numbers are measured against the picture of that player's own turn, since
        // the tint and the marks lie under the current player's cells.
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

}  // namespace skincheck
