// The skin checker on text: the font, and where the texts stand on the window and their plates.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "scores/highscores.h"
#include "screens/coaching.h"
#include "skintools/checker.h"

namespace skincheck {

namespace {

// How far down the glyphs of text reach in their cells: a text is cut by the
// window's edge only where it has ink.
long long inkHeight(const BitmapFont* font, const char* text) {
    // The result is at least 1, without a font and for a text with no ink too, so the box that
    // textOffScreen builds from it is never empty.
    if (!font) return 1;
    long long height = 1;
    const int size = font->textureSize, cell = font->cellSize;
    for (const char* c = text; *c; ++c) {
        const GlyphCut cut = glyphCut(*font, static_cast<unsigned char>(*c));
        // The scan starts at the left edge of the texture when a cut begins before it, since a
        // negative x would read the wrong pixel. Rows count from the top of the cell, so lowest
        // ink in row 11 gives a height of 12. Offset 3 of a pixel's four bytes is its alpha, and
        // any value but 0 counts as ink.
        const int left = cut.x, top = cut.y;
        for (int y = 0; y < cell && top + y < size; ++y)
            for (int x = std::max(left, 0); x < left + cut.w && x < size; ++x)
                if (font->pixels[4 * (size_t(top + y) * size_t(size) + size_t(x)) + 3] != 0)
                    height = std::max<long long>(height, y + 1);
    }
    return height;
}

// Applies the same alpha test to the same cell as inkHeight, but stops at the first pixel with
// ink.
bool glyphHasInk(const BitmapFont& font, int code) {
    const int size = font.textureSize, cell = font.cellSize;
    const GlyphCut cut = glyphCut(font, code);
    const int left = cut.x, top = cut.y;
    for (int y = top; y < top + cell && y < size; ++y)
        for (int x = std::max(left, 0); x < left + cut.w && x < size; ++x)
            if (font.pixels[4 * (size_t(y) * size_t(size) + size_t(x)) + 3] != 0) return true;
    return false;
}

}  // namespace

TextPlaces textPlaces(const SkinLayout& l, const BitmapFont* font) {
    TextPlaces places;
    const ScoreListLayout& list = l.titleScores;
    for (uint32_t line = 0; line < uint32_t(highScorePlaces); ++line)
        places.list.emplace_back(drawn(list.X), drawn(list.Y + line * list.H));
    for (int player = 0; player < maxPlayers; ++player)
        for (int row = 0; row < scoreRowCount; ++row)
            if (row != UpperSpacer && row != LowerSpacer) {
                // The place depends on the font and the sample number, so it is asked for cell by
                // cell. The two spacer rows hold no number and are left out.
                const TextPlace place = cardNumberPlace(font, player, row, 888);
                places.card.emplace_back(place.x, place.y);
            }
    // The extension's places below are already signed and need no drawn(). They are filled in even
    // when the skin has them off; checkTextPlaces skips those through known.
    places.name.emplace_back(drawn(l.textBox.X), drawn(l.textBox.Y));
    for (int line = 0; line < maxPlayers; ++line)
        places.standings.emplace_back(extras.standings.X,
                                      extras.standings.Y + line * extras.standings.H);
    places.message.emplace_back(extras.messageLine.X, extras.messageLine.Y);
    return places;
}

// A text that lies outside the window, an error, or runs past its edge, a
// warning; true when it said either.
bool Checker::textOffScreen(const std::string& name, const std::string& sample,
                            const SkinPlace& place, long long x, long long y) {
    // Box::meets needs x + w > 0, so a text of width 0 at x = 0 would count as outside the window;
    // the minimum of 1 prevents that. The sample goes in as an argument, not as the format, so a
    // percent sign in it is measured as text.
    const long long width = std::max(1, measureText(pass.font, "%s", sample.c_str()));
    const long long height = inkHeight(pass.font, sample.c_str());
    const Box text{x, y, width, height};
    // This test must come first, because a text wholly outside also fails inside() and would get
    // only the warning. With a width of 60, x = 640 is an error, while x = 600 ends at 660 and is
    // a warning.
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

void Checker::checkTextPlaces() {
    const TextPlaces places = textPlaces(l(), pass.font);
    // origins refers into places, which therefore has to outlive the table. The names are only
    // marked for translation here and translated when a finding is made. known tells whether the
    // values behind the place were read or, for the extension's texts, switched on.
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
        // Stops at the first origin with a finding: the places of one kind come from the same few
        // values, and one wrong value would otherwise be reported for every line or cell.
        for (const auto& [x, y] : kind.origins)
            if (textOffScreen(_(kind.name), kind.sample, kind.place, x, y)) break;
    }
}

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
        // The reference stays valid for this pass of the loop only, as the next emplace_back may
        // move the elements.
        PlateSentence& entry = shown.emplace_back(PlateSentence{sentence, {}});
        const std::vector<std::string> lines =
            plateLines(font, sentence.c_str(), extras.hintExplains.on);
        // The place of a line depends on how many lines the sentence takes, so the split has to be
        // complete before the first line is placed.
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
        // The bounds start inverted so that the first line sets all four. Lines at x = 110, 80
        // wide, and x = 120, 60 wide, give left 110 and right 190, a text 80 wide.
        long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
        for (const auto& [line, at] : sentence.lines) {
            // A sentence that leaves the window is already reported by this call, so the plate is
            // not checked any more and the remaining sentences are skipped.
            if (textOffScreen(_("HintScore sentence"), line, place, at.x, at.y)) return;
            left = std::min<long long>(left, at.x);
            top = std::min<long long>(top, at.y);
            right = std::max<long long>(right, at.x + measureText(pass.font, "%s", line.c_str()));
            bottom = std::max<long long>(bottom, at.y + inkHeight(pass.font, line.c_str()));
        }
        const Box text{int(left), int(top), int(right - left), int(bottom - top)};
        // Both boxes are in window coordinates and a shared edge still fits: on a plate at x =
        // 100, 200 wide, a text may end at 300 but not at 301.
        if (text.x < onPlate.x || text.y < onPlate.y || text.x + text.w > onPlate.x + onPlate.w ||
            text.y + text.h > onPlate.y + onPlate.h) {
            warning(place, formatText(_("HintScore sentence %s at %s runs past its plate at %s, "
                                        "expected the plate to hold it"),
                                      inQuotes(sentence.text).c_str(), describe(text).c_str(),
                                      describe(onPlate).c_str()));
            // One warning is enough for the plate, so the later sentences are not tried.
            return;
        }
    }
}

void Checker::checkFont() {
    const BitmapFont* font = pass.font;
    if (!font) return;
    struct Needed {
        std::string characters;
        const char* what;
    };
    std::string nameCharacters;
    // Codes 33 to 122 run from '!' to 'z', 90 characters. The space is not among them; the need
    // for ": " covers it.
    for (int c = 33; c <= 122; ++c)
        nameCharacters += char(c);
    const Needed needed[] = {
        {"0123456789", N_("the digits of every score")},
        {": ", N_("the high-score lines (\"name: score\")")},
        {nameCharacters, N_("the characters a high-score name can be typed with")}};
    // Each need is judged alone, so a digit without a width is reported twice: once for the scores
    // and once for the names.
    for (const Needed& need : needed) {
        std::string noWidth, noInk;
        for (char character : need.characters) {
            // A plain char may be negative, which would index before the widths.
            const int code = static_cast<unsigned char>(character);
            // The width is tested first, so a character lands in one of the two lists at most. A
            // space needs a width but is never asked for ink.
            if (font->widths[code] == 0)
                noWidth += character;
            else if (character != ' ' && !glyphHasInk(*font, code))
                noInk += character;
        }
        const std::string dir = skin.fontDirectory;
        // The characters are gathered into one error for each need and file: widths are blamed on
        // font.dat, pixels on font.raw. Line and column 0 stand for the file as a whole.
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

}  // namespace skincheck
