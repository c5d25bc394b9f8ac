// The help screen: how a turn goes, what each row scores, the controls and About, in pages
// laid out for the skin's font and drawn over the game in the skin's colours.
#include <unistd.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/extras.h"
#include "gfx/font.h"
#include "i18n/i18n.h"
#include "screens/coaching.h"
#include "screens/keyboard.h"
#include "screens/replay_run.h"

#ifndef QUINTROLL_VERSION
#error "QUINTROLL_VERSION comes from the CMake project"
#endif

namespace {

constexpr int margin = 16;
constexpr int pageWidth = 640, pageHeight = 480;
constexpr int lineGap = 2;

// Gives the full path of the high-score file for the About section. A relative name is joined to
// the working directory at the moment of the call: scores.txt read from /tmp/play becomes
// /tmp/play/scores.txt.
std::string scoresPlace() {
    char directory[PATH_MAX];
    const std::string file = runTableFile();
    if (!file.empty() && file[0] == '/') return file;
    // With no working directory to put in front, the relative name by itself is still shown.
    if (!getcwd(directory, sizeof directory)) return file;
    return std::string(directory) + "/" + file;
}

// The help's sentences in the player's language where the font can draw them.
using Translate = std::function<std::string(const char*)>;

// Only what this skin offers: the ring, the hint, the question and the seats come with its keys.
std::vector<std::string> controls(const Translate& tr) {
    // This line and the others pushed without a condition appear for every skin. A conditional
    // line tests the extra its control depends on, so a new optional control needs the same kind
    // of guard.
    std::vector<std::string> lines = {tr(
        N_("Click ROLL to roll, a die to hold it or let it go, a free box of your column to write "
           "it. The sound button switches the music; QUIT leaves the game."))};
    if (extras.effectsButton.on)
        lines.push_back(tr(N_("The effects button switches the sound effects.")));
    if (extras.messageLine.on)
        lines.push_back(tr(N_("During a game QUIT asks first: click it again.")));
    if (extras.hintButton.on)
        lines.push_back(tr(N_("HINT marks the best play for the dice shown.")));
    lines.push_back(tr(N_("1 to 5: hold a die or let it go. Space or R: roll.")));
    if (extras.focusRing.on)
        lines.push_back(
            tr(N_("Arrows or Tab: move the ring over your free boxes and the buttons. "
                  "Return: write the box or press the button under the ring.")));
    if (extras.hintButton.on) lines.push_back(tr(N_("H: the hint.")));
    lines.push_back(tr(N_("C: the coach's warning before a costly write, on or off.")));
    // Either extra is enough: a skin with seats but no hint button still lists F2.
    if (extras.hintButton.on || extras.seats.on)
        lines.push_back(
            tr(N_("F2, after the game: what the coach says about each person's game.")));
    if (extras.undoButton.on)
        lines.push_back(
            tr(N_("UNDO, Ctrl+Z or U: take back the box you wrote last, until the next roll.")));
    // Both variants are whole sentences for the translator, because the second Esc is needed only
    // where the message line can ask the question.
    lines.push_back(
        extras.messageLine.on
            ? tr(N_("M: music on or off. E: sound effects on or off. Esc: leave the game "
                    "(twice during a game). F1: this help."))
            : tr(N_("M: music on or off. E: sound effects on or off. Esc: leave the game. "
                    "F1: this help.")));
    lines.push_back(
        tr(N_("Title: arrows or Tab choose START, PLAYERS or QUIT; Return or Space picks "
              "it; Left and Right change the number of players.")));
    if (extras.seats.on)
        lines.push_back(tr(N_("Title: 1 to 4 hand a seat to the computer or back.")));
    if (extras.statsPage.on)
        lines.push_back(
            tr(N_("Title: S shows the statistics of the games you finished; a click "
                  "or Esc goes back.")));
    lines.push_back(tr(N_("High score: type the name, Backspace erases, Return stores it.")));
    return lines;
}

// Builds the text through whichever translator it is given, so layOut gets the player's language
// and helpScreenText gets English from the same source. The order of the sections is the order of
// the pages.
std::vector<PageSection> sections(const Translate& tr) {
    std::vector<PageSection> all;
    all.push_back(
        {tr(N_("How a turn goes")),
         {tr(N_("On your turn you roll the five dice up to three times. Between rolls you may hold "
                "any dice: a held die keeps its face when you roll again.")),
          tr(N_(
              "After any roll of your turn, write the dice into one free box of your column; that "
              "ends the turn. Every box takes one turn, so each player plays thirteen turns, and a "
              "box the dice do not fit scores 0.")),
          tr(N_("When every card is full the highest grand total wins. A winning total that beats "
                "the high-score table asks the winner for a name."))}});
    all.push_back(
        {tr(N_("What each row scores")),
         {tr(N_("Ones to Sixes: the sum of the dice showing that face.")),
          tr(N_("Bonus: 35 once all six upper rows are written, if they add up to 63 or more.")),
          tr(N_("Three of a kind, Four of a kind: the sum of all five dice, when at least three "
                "(four) show the same face.")),
          tr(N_("Small straight: 30 for four faces in a row: 1-2-3-4, 2-3-4-5 or 3-4-5-6.")),
          tr(N_("Large straight: 40 for five faces in a row.")),
          tr(N_(
              "Full house: 25 for three of one face and two of another. Five of a kind counts as a "
              "full house too.")),
          tr(N_("Five of a kind: 100 for five dice of one face.")),
          tr(N_("Chance: the sum of all five dice.")),
          tr(N_(
              "Once Five of a kind holds 100 or more, every further five of a kind earns another "
              "100: choose the Five of a kind box again. That ends the turn without using a box.")),
          tr(N_("The grand total is the upper total, bonus included, and the lower total."))}});
    all.push_back({tr(N_("The mouse and the keys")), controls(tr)});
    // The format is translated first and filled in afterwards, so the version and the path stay
    // out of the translation, which has to keep the single %s.
    all.push_back(
        {tr(N_("About")),
         {formatText(tr(N_("Quintroll %s, a dice game for one to four players.")).c_str(),
                     QUINTROLL_VERSION),
          tr(N_("Free software under the MIT (Expat) licence; the font is DejaVu Sans under "
                "its own licence.")),
          formatText(tr(N_("High scores are kept in %s.")).c_str(), scoresPlace().c_str())}});
    return all;
}

}  // namespace

// Breaks the text greedily at spaces and appends to lines without clearing them, which lets layOut
// gather several paragraphs in one list. Runs of spaces shrink to one, and text of spaces alone
// adds nothing. A word wider than width is not split: it takes a line of its own and runs over.
void wrapText(const BitmapFont* font, const std::string& text, int width,
              std::vector<std::string>& lines) {
    std::string line, word;
    // Places the finished word. If the line holds "roll the" and adding "dice" would pass the
    // width, "roll the" is pushed and "dice" starts the next line.
    const auto flushWord = [&] {
        if (word.empty()) return;
        const std::string longer = line.empty() ? word : line + " " + word;
        // Testing for an empty line first keeps an overlong opening word from pushing a blank line
        // ahead of itself.
        if (!line.empty() && measureText(font, "%s", longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    };
    // Going byte by byte cannot cut a UTF-8 character in two, as its multi-byte sequences never
    // contain the space byte.
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    // The last word has no space after it, so it is placed here.
    flushWord();
    if (!line.empty()) lines.push_back(line);
}

namespace {

struct Page {
    std::string title;
    std::vector<std::string> lines;  // an empty line parts two paragraphs
};

int lineHeight(const BitmapFont* font) {
    return font->cellSize + lineGap;
}

// The lines below the title and above the footer.
int linesPerPage(const BitmapFont* font) {
    // Three rows go to the title, the gap under it and the footer. With a cell size of 16 a row is
    // 18 high, so 448 / 18 gives 24 rows and 21 remain for text. The minimum of 1 matters to
    // layOut, whose paging loop would not advance with room for 0 lines.
    return std::max((pageHeight - 2 * margin) / lineHeight(font) - 3, 1);
}

// Lays everything out afresh on each call. helpPageCount and drawHelp both come through here, so
// the count and the page drawn agree while the font, the skin's extras and ui.summaryShown stay
// the same.
std::vector<Page> layOut(const BitmapFont* font) {
    std::vector<Page> pages;
    // The line height is worked out from the font without another check, so a missing font or one
    // with no size ends here with no pages.
    if (!font || font->cellSize <= 0) return pages;
    const int room = linesPerPage(font);
    const Translate tr = [font](const char* text) { return inFont(font, text); };
    // The coach's summary takes the place of the help in the same pages, so ui.helpPage counts
    // through whichever of the two is shown.
    const std::vector<PageSection> shown = ui.summaryShown ? summarySections(font) : sections(tr);
    for (const PageSection& section : shown) {
        std::vector<std::string> lines;
        for (const std::string& paragraph : section.paragraphs) {
            if (!lines.empty()) lines.push_back("");
            wrapText(font, paragraph, pageWidth - 2 * margin, lines);
        }
        // A section too long for a page goes on over the next, a paragraph gap never first.
        for (size_t first = 0; first < lines.size();) {
            while (first < lines.size() && lines[first].empty())
                ++first;
            // Only gaps were left, so stop here rather than add a page with a title and no text.
            if (first >= lines.size()) break;
            const size_t end = std::min(lines.size(), first + size_t(room));
            pages.push_back(
                {section.title, {lines.begin() + long(first), lines.begin() + long(end)}});
            first = end;
        }
    }
    return pages;
}

}  // namespace

int helpPageCount(const BitmapFont* font) {
    return int(layOut(font).size());
}

// Returns the help as plain English text, with titles and paragraphs each on one unwrapped line.
// It needs no font, and it still follows the skin's extras through controls.
std::string helpScreenText() {
    std::string text;
    const Translate english = [](const char* text) { return std::string(text); };
    for (const PageSection& section : sections(english)) {
        text += section.title + "\n";
        for (const std::string& paragraph : section.paragraphs)
            text += paragraph + "\n";
    }
    return text;
}

void drawHelp(const BitmapFont* font, SDL_Surface* target) {
    if (!extras.helpPage.on) return;
    const std::vector<Page> pages = layOut(font);
    // The page number is checked against this very layout, since a change of font or of the text
    // shown can leave fewer pages than before.
    if (pages.empty() || ui.helpPage < 0 || ui.helpPage >= int(pages.size())) return;
    const ExtrasColour& colour = extras.helpPage;
    SDL_Rect whole{0, 0, Uint16(pageWidth), Uint16(pageHeight)};
    fillArea(
        target, &whole,
        SDL_MapRGB(target->format, Uint8(colour.red), Uint8(colour.green), Uint8(colour.blue)));
    const Page& page = pages[size_t(ui.helpPage)];
    const int step = lineHeight(font);
    drawText(target, font, margin, margin, "%s", page.title.c_str());
    // Two steps down leaves one empty row under the title, which linesPerPage has already set
    // aside.
    int y = margin + 2 * step;
    for (const std::string& line : page.lines) {
        drawText(target, font, margin, y, "%s", line.c_str());
        y += step;
    }
    // The longest footer that fits the page's width.
    const int number = ui.helpPage + 1, count = int(pages.size());
    char footer[128] = {};
    // The formats run from longest to shortest and the first that fits ends the loop. If none
    // fits, the shortest stays in the buffer and is drawn anyway.
    for (const char* format : {N_("Page %d of %d. Right or a click: next. Esc: back"),
                               N_("Page %d of %d. Esc: back"), N_("Page %d of %d")}) {
        // snprintf cuts a long translation to the buffer, so the footer stays terminated.
        std::snprintf(footer, sizeof footer, inFont(font, format).c_str(), number, count);
        if (measureText(font, "%s", footer) <= pageWidth - 2 * margin) break;
    }
    drawText(target, font, margin, pageHeight - margin - font->cellSize, "%s", footer);
}
