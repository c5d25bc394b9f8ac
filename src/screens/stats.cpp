// The statistics screen over the title: the games played, each person's mean and best, a
// histogram of the people's totals and their last results with what their choices cost, drawn
// in the skin's font on the page colour of its Extras.txt.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "i18n/i18n.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "screens/keyboard.h"

// Reads the history of finished games into figures, paints them as one page, and turns the events
// over that page into moves. readStats leaves its result in pass.stats and pass.statsProblem;
// drawStats only reads those two, so a drawing shows the history as it stood at the last read.
// drawStats lays out the page from top to bottom and hands one Painter, with a Box for each part,
// to the helpers that draw the names and the two charts. It turns away an empty history before any
// chart is drawn, and the charts rely on that.
HistoryPlace runHistory;

namespace {

constexpr int pageWidth = 640, pageHeight = 480;
constexpr int margin = 16;
constexpr int lineGap = 2;
constexpr int chartGap = 24;  // between the histogram and the plot

// A rectangle in pixels whose right() and bottom() lie one past its last pixel, so neighbouring
// boxes can share an edge.
struct Box {
    int x, y, w, h;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};

// Borrows its surface and fonts, and its colours are pixel values in that surface's format, so it
// is good only for the one drawing it was built for.
struct Painter {
    SDL_Surface* target;
    const BitmapFont* font;
    const BitmapFont* costFont;
    Uint32 ink, cost;  // mapped for the target

    int line() const { return font->cellSize + lineGap; }
    void fill(int x, int y, int w, int h, Uint32 colour) const {
        // The sizes are narrowed to Uint16 below, where -1 would become 65535. Empty bins and very
        // narrow bars end here.
        if (w <= 0 || h <= 0) return;
        SDL_Rect area{Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
        fillArea(target, &area, colour);
    }
    void text(int x, int y, const std::string& shown, const BitmapFont* in = nullptr) const {
        drawString(target, in ? in : font, x, y, shown.c_str());
    }
    // Measures with the same font it draws in; a different one would move the right edge.
    void textRight(int right, int y, const std::string& shown,
                   const BitmapFont* in = nullptr) const {
        text(right - measureString(in ? in : font, shown.c_str()), y, shown, in);
    }
    int width(const std::string& shown) const { return measureString(font, shown.c_str()); }
    std::string tr(const char* english) const { return inFont(font, english); }
};

// The colour the font draws: the glyphs' own, as the loader coloured them.
Uint32 fontInk(SDL_Surface* target, const BitmapFont* font) {
    return SDL_MapRGB(target->format, font->colour[0], font->colour[1], font->colour[2]);
}

Uint32 mapped(SDL_Surface* target, const ExtrasColour& colour) {
    return SDL_MapRGB(target->format, Uint8(colour.red), Uint8(colour.green), Uint8(colour.blue));
}

// The first of the texts that fits width, else the last.
std::string fitting(const Painter& p, std::initializer_list<const char*> texts, int width,
                    int number = 0) {
    std::string shown;
    // Callers list the texts from longest to shortest. When none fits, the loop runs out and the
    // last one is returned even if it is wider than width.
    for (const char* text : texts) {
        shown = formatText(p.tr(text).c_str(), number);
        if (p.width(shown) <= width) break;
    }
    return shown;
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A line thick pixels wide from one point to the other, as squares along it.
void drawLine(const Painter& p, int x0, int y0, int x1, int y1, int thick, Uint32 colour) {
    // One step for each pixel of the longer axis, so neighbouring squares are never more than a
    // pixel apart. From (0,0) to (4,2) there are 4 steps, with y going 0, 0, 1, 1, 2. The 1 keeps
    // the division valid when both ends are the same point.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int step = 0; step <= steps; ++step) {
        const int x = x0 + (x1 - x0) * step / steps, y = y0 + (y1 - y0) * step / steps;
        p.fill(x - thick / 2, y - thick / 2, thick, thick, colour);
    }
}

// The names that played most first, as many as there are rows, each with games, mean, best;
// the heading says how many of them there are when not all fit.
void drawNames(const Painter& p, const HistoryFigures& figures, const Box& box) {
    std::vector<NameFigures> names = figures.names;
    // Sorts a copy, as the figures are shared with later drawings; stable, so names with equally
    // many games keep the order the figures gave them.
    std::stable_sort(names.begin(), names.end(),
                     [](const NameFigures& a, const NameFigures& b) { return a.games > b.games; });
    // Right edges of the number columns, as shares of the box: at x 16 and width 608 they are 356,
    // 490 and 624.
    const int bestRight = box.right(), meanRight = box.x + box.w * 78 / 100,
              gamesRight = box.x + box.w * 56 / 100;
    const std::string gamesHeading = p.tr(N_("Games"));
    // One row of the box goes to the headings.
    const int shown = std::min(box.h / p.line() - 1, int(names.size()));
    p.text(box.x, box.y,
           shown < int(names.size())
               ? formatText(p.tr(N_("Name (%d of %d)")).c_str(), shown, int(names.size()))
               : p.tr(N_("Name")));
    p.textRight(gamesRight, box.y, gamesHeading);
    p.textRight(meanRight, box.y, p.tr(N_("Mean")));
    p.textRight(bestRight, box.y, p.tr(N_("Best")));
    // Names are cut to end a space before the Games heading begins.
    const int nameWidth = gamesRight - p.width(gamesHeading) - box.x - p.width(" ");
    for (int row = 0; row < shown; ++row) {
        const NameFigures& name = names[size_t(row)];
        const int y = box.y + (row + 1) * p.line();
        p.text(box.x, y, fitText(p.font, name.name.c_str(), nameWidth));
        p.textRight(gamesRight, y, NumberText(name.games).text);
        p.textRight(meanRight, y, oneDecimal(name.mean));
        p.textRight(bestRight, y, NumberText(name.best).text);
    }
}

// The people's totals in bins of historyBinWidth points, the largest bin as tall as the box.
void drawHistogram(const Painter& p, const HistoryFigures& figures, const Box& box) {
    p.text(box.x, box.y, fitting(p, {N_("People's totals"), N_("Totals")}, box.w));
    // At least 1, as the bar heights are divided by it and all the bins may be empty.
    const int most =
        std::max(1, *std::max_element(figures.histogram, figures.histogram + historyBins));
    const std::string mostText = NumberText(most).text;
    const int left = box.x + p.width(mostText) + 4;
    // Leaves a line and half a cell above for the heading and the scale label centred on the top
    // edge, and one line below for the bin labels.
    const Box plot{left, box.y + p.line() + p.font->cellSize / 2, box.right() - left,
                   box.h - 2 * p.line() - p.font->cellSize / 2};
    p.textRight(left - 4, plot.y - p.font->cellSize / 2, mostText);
    // Whole pixels for each bin; what the division leaves over stays blank on the right, and the
    // base line ends with the last bin.
    const int binWidth = plot.w / historyBins;
    for (int bin = 0; bin < historyBins; ++bin) {
        // Multiplied before dividing, or every bar below the tallest would come out as 0. With a
        // plot 100 high, 3 out of 7 gives 42.
        const int height = plot.h * figures.histogram[bin] / most;
        p.fill(plot.x + bin * binWidth + 1, plot.bottom() - height, binWidth - 2, height, p.ink);
    }
    p.fill(plot.x, plot.bottom(), binWidth * historyBins, 2, p.ink);
    // The bins' lower ends under every fourth bin: 0, 100, 200, 300.
    for (int bin = 0; bin < historyBins; bin += 4)
        p.text(plot.x + bin * binWidth, plot.bottom() + 3, NumberText(bin * historyBinWidth).text);
}

// Rounded up to a whole step, so the scale reads as a round number.
int roundedUp(double value, int step) {
    // With step 50, 120 gives 150, 100 stays 100 and 0 gives 50. The result is never below step,
    // so it can be divided by.
    return std::max(step, int(std::ceil(value / step)) * step);
}

// The last results, oldest on the left: the totals in the font's colour on the left scale,
// the choices' cost in the cost colour on the right one.
void drawRecent(const Painter& p, const HistoryFigures& figures, const Box& box) {
    // Needs at least one result, since the maxima below are dereferenced, and a cost for each
    // total, since both lists are read with the same index.
    const int count = int(figures.recentTotals.size());
    const std::string total = p.tr(N_("total")), slash = " / ", cost = p.tr(N_("cost"));
    // The legend is never shortened; the heading before it gets the room that is left and may
    // shrink to nothing.
    const int legendWidth = p.width(total + slash) + measureString(p.costFont, cost.c_str());
    const std::string heading =
        fitting(p, {N_("Last %d results: "), N_("Last %d: "), ""}, box.w - legendWidth, count);
    p.text(box.x, box.y, heading + total + slash);
    p.text(box.x + p.width(heading + total + slash), box.y, cost, p.costFont);

    const int totalTop =
        roundedUp(*std::max_element(figures.recentTotals.begin(), figures.recentTotals.end()), 50);
    const int costTop =
        roundedUp(*std::max_element(figures.recentCosts.begin(), figures.recentCosts.end()), 10);
    const std::string totalText = NumberText(totalTop).text, costText = NumberText(costTop).text;
    const int left = box.x + p.width(totalText) + 4;
    const int right = box.right() - measureString(p.costFont, costText.c_str()) - 4;
    const Box plot{left, box.y + p.line() + p.font->cellSize / 2, right - left,
                   box.h - 2 * p.line() - p.font->cellSize / 2};
    const int labelY = plot.y - p.font->cellSize / 2;
    p.textRight(left - 4, labelY, totalText);
    p.text(right + 4, labelY, costText, p.costFont);
    p.textRight(left - 4, plot.bottom() - p.font->cellSize / 2, "0");
    p.text(right + 4, plot.bottom() - p.font->cellSize / 2, "0", p.costFont);
    p.fill(plot.x, plot.bottom(), plot.w, 2, p.ink);
    p.fill(plot.x, plot.y, 2, plot.h, p.ink);
    p.fill(plot.right() - 2, plot.y, 2, plot.h, p.cost);

    const int thick = std::max(2, p.font->cellSize / 10);
    // Spreads the results from the first pixel column to the last: 5 results on a width of 201 lie
    // 50 apart. A single one goes to the middle, which also avoids dividing by zero.
    const auto xOf = [&](int index) {
        return count <= 1 ? plot.x + plot.w / 2 : plot.x + index * (plot.w - 1) / (count - 1);
    };
    // Values off the scale are held at its edge, so a negative one lies on the base line. With top
    // 150 and a plot 100 high, 75 lies 50 above it.
    const auto yOf = [&](double value, int top) {
        return plot.bottom() - int(std::lround(std::clamp(value, 0.0, double(top)) * plot.h / top));
    };
    for (int index = 0; index < count; ++index) {
        // The first result is joined to itself, which draws a dot, so a lone result is still
        // visible.
        const int from = std::max(index - 1, 0);
        drawLine(p, xOf(from), yOf(figures.recentCosts[size_t(from)], costTop), xOf(index),
                 yOf(figures.recentCosts[size_t(index)], costTop), thick, p.cost);
        drawLine(p, xOf(from), yOf(figures.recentTotals[size_t(from)], totalTop), xOf(index),
                 yOf(figures.recentTotals[size_t(index)], totalTop), thick, p.ink);
    }
    p.text(plot.x, plot.bottom() + 3, p.tr(N_("oldest")));
    p.textRight(plot.right(), plot.bottom() + 3, p.tr(N_("latest")));
}

// Wraps to the page width between the margins and moves down a line for each piece.
void drawParagraph(const Painter& p, const std::string& text, int y) {
    std::vector<std::string> lines;
    wrapText(p.font, text, pageWidth - 2 * margin, lines);
    for (const std::string& line : lines) {
        p.text(margin, y, line);
        y += p.line();
    }
}

}  // namespace

// Called when a move has opened the page, not for every frame. Without a path nothing is read, but
// the figures are still worked out from the empty list, so those of an earlier read do not linger.
void readStats(Pass& pass) {
    std::vector<HistoryGame> games;
    const std::string problem = runHistory.path.empty()
                                    ? _("no home directory for the history")
                                    : readHistory(runHistory.path, games).problem;
    // The problem comes in the player's language, in UTF-8, for the terminal.
    pass.statsProblem = textForFont(problem, pass.font ? pass.font->widths : nullptr);
    pass.stats = historyFigures(games);
}

void drawStats(const Pass& pass, SDL_Surface* target) {
    const BitmapFont* font = pass.font;
    // Beyond this point the font is known to exist and line() is positive, which the row counts
    // divide by.
    if (!extras.statsPage.on || !font || font->cellSize <= 0) return;
    // Without a cost font its labels are drawn in the page's font; the cost lines keep their own
    // colour.
    const Painter p{target, font, pass.costFont ? pass.costFont : font, fontInk(target, font),
                    mapped(target, extras.statsPage.cost)};
    p.fill(0, 0, pageWidth, pageHeight, mapped(target, extras.statsPage.page));
    p.text(margin, margin, p.tr(N_("Statistics")));
    const HistoryFigures& figures = pass.stats;
    p.textRight(pageWidth - margin, margin,
                formatText(p.tr(N_("Games played: %d")).c_str(), figures.games));
    const int footerY = pageHeight - margin - font->cellSize;
    p.text(margin, footerY,
           fitting(p, {N_("Esc or a click: back"), N_("Esc: back")}, pageWidth - 2 * margin));
    const int top = margin + p.line() * 3 / 2;
    if (!pass.statsProblem.empty()) {
        drawParagraph(p, p.tr(N_("The history cannot be read:")) + " " + pass.statsProblem, top);
        return;
    }
    // The charts take the largest of the recent results, which an empty list does not have.
    if (figures.recentTotals.empty()) {
        drawParagraph(p, p.tr(N_("No finished game of a person in the history yet.")), top);
        return;
    }
    const int area = footerY - p.line() - top;
    // The names take up to two fifths of the page, the charts the rest.
    const int most = std::max((area * 2 / 5 + p.line() / 2) / p.line(), 2);
    // A row for the heading and one for each name, within the limit. With a cell of 16 a line is
    // 18, area is 387 and most is 9, so 20 names show as the heading and 8 of them. most is at
    // least 2, as clamp needs its upper bound no lower than its lower one.
    const int rows = std::clamp(int(figures.names.size()) + 1, 2, most);
    const Box names{margin, top, pageWidth - 2 * margin, rows * p.line()};
    drawNames(p, figures, names);
    const int chartsTop = names.bottom() + p.line() / 2;
    const int chartWidth = (pageWidth - 2 * margin - chartGap) / 2;
    // The charts end half a line above the footer.
    const int chartHeight = footerY - p.line() / 2 - chartsTop;
    drawHistogram(p, figures, {margin, chartsTop, chartWidth, chartHeight});
    drawRecent(p, figures, {margin + chartWidth + chartGap, chartsTop, chartWidth, chartHeight});
}

void interpretStatsEvent(const SDL_Event& event, MoveList& moves) {
    if (event.type == SDL_QUIT) moves.add({.kind = MoveKind::Close});
    // Any mouse button closes the page, on its release; keys act when pressed.
    const bool closes =
        event.type == SDL_MOUSEBUTTONUP ||
        (event.type == SDL_KEYDOWN &&
         (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_s ||
          event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
          event.key.keysym.sym == SDLK_SPACE));
    // Item 0 hides the page, where the title's button sends 1 to show it.
    if (closes) moves.add({.kind = MoveKind::ShowStats, .item = 0});
}
