// The help screen: how a turn goes, what each row scores, the controls and About, in pages
// laid out for the skin's font and drawn over the game in the skin's colours.
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "screens/input.h"
#include "screens/keyboard.h"

#ifndef QUINTROLL_VERSION
#error "QUINTROLL_VERSION comes from the CMake project"
#endif

namespace {

constexpr int margin = 16;
constexpr int pageWidth = 640, pageHeight = 480;
constexpr int lineGap = 2;

struct Section {
    std::string title;
    std::vector<std::string> paragraphs;
};

std::string scoresPlace() {
    char directory[PATH_MAX];
    const std::string file = runTableFile();
    if (!file.empty() && file[0] == '/') return file;
    if (!getcwd(directory, sizeof directory)) return file;
    return std::string(directory) + "/" + file;
}

// Only what this skin offers: the ring, the hint, the question and the seats come with its keys.
std::vector<std::string> controls() {
    std::vector<std::string> lines = {
        "Click ROLL to roll, a die to hold it or let it go, a free box of your column to write "
        "it. The sound button switches the music; QUIT leaves the game."};
    if (extras.effectsButton.on) lines.push_back("The effects button switches the sound effects.");
    if (extras.messageLine.on) lines.push_back("During a game QUIT asks first: click it again.");
    if (extras.hintButton.on) lines.push_back("HINT marks the best play for the dice shown.");
    lines.push_back("1 to 5: hold a die or let it go. Space or R: roll.");
    if (extras.focusRing.on)
        lines.push_back(
            "Arrows or Tab: move the ring over your free boxes and the buttons. "
            "Return: write the box or press the button under the ring.");
    if (extras.hintButton.on) lines.push_back("H: the hint.");
    lines.push_back(extras.messageLine.on
                        ? "M: music on or off. E: sound effects on or off. Esc: leave the game "
                          "(twice during a game). F1: this help."
                        : "M: music on or off. E: sound effects on or off. Esc: leave the game. "
                          "F1: this help.");
    lines.push_back(
        "Title: arrows or Tab choose START, PLAYERS or QUIT; Return or Space picks "
        "it; Left and Right change the number of players.");
    if (extras.seats.on) lines.push_back("Title: 1 to 4 hand a seat to the computer or back.");
    lines.push_back("High score: type the name, Backspace erases, Return stores it.");
    return lines;
}

std::vector<Section> sections() {
    std::vector<Section> all;
    all.push_back(
        {"How a turn goes",
         {"On your turn you roll the five dice up to three times. Between rolls you may hold "
          "any dice: a held die keeps its face when you roll again.",
          "After any roll of your turn, write the dice into one free box of your column; that "
          "ends the turn. Every box takes one turn, so each player plays thirteen turns, and a "
          "box the dice do not fit scores 0.",
          "When every card is full the highest grand total wins. A winning total that beats "
          "the high-score table asks the winner for a name."}});
    all.push_back(
        {"What each row scores",
         {"Ones to Sixes: the sum of the dice showing that face.",
          "Bonus: 35 once all six upper rows are written, if they add up to 63 or more.",
          "Three of a kind, Four of a kind: the sum of all five dice, when at least three "
          "(four) show the same face.",
          "Small straight: 30 for four faces in a row: 1-2-3-4, 2-3-4-5 or 3-4-5-6.",
          "Large straight: 40 for five faces in a row.",
          "Full house: 25 for three of one face and two of another. Five of a kind counts as a "
          "full house too.",
          "Five of a kind: 100 for five dice of one face.", "Chance: the sum of all five dice.",
          "Once Five of a kind holds 100 or more, every further five of a kind earns another "
          "100: choose the Five of a kind box again. That ends the turn without using a box.",
          "The grand total is the upper total, bonus included, and the lower total."}});
    all.push_back({"The mouse and the keys", controls()});
    all.push_back({"About",
                   {"Quintroll " QUINTROLL_VERSION ", a dice game for one to four players.",
                    "Free software under the MIT (Expat) licence; the font is DejaVu Sans under "
                    "its own licence.",
                    "High scores are kept in " + scoresPlace() + "."}});
    return all;
}

// Words on lines no wider than width; a word wider than a line stands on its own.
void wrap(const BitmapFont* font, const std::string& text, int width,
          std::vector<std::string>& lines) {
    std::string line, word;
    const auto flushWord = [&] {
        if (word.empty()) return;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && measureText(font, "%s", longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
}

struct Page {
    std::string title;
    std::vector<std::string> lines;  // an empty line parts two paragraphs
};

int lineHeight(const BitmapFont* font) {
    return font->cellSize + lineGap;
}

// The lines below the title and above the footer.
int linesPerPage(const BitmapFont* font) {
    return std::max((pageHeight - 2 * margin) / lineHeight(font) - 3, 1);
}

std::vector<Page> layOut(const BitmapFont* font) {
    std::vector<Page> pages;
    if (!font || font->cellSize <= 0) return pages;
    const int room = linesPerPage(font);
    for (const Section& section : sections()) {
        std::vector<std::string> lines;
        for (const std::string& paragraph : section.paragraphs) {
            if (!lines.empty()) lines.push_back("");
            wrap(font, paragraph, pageWidth - 2 * margin, lines);
        }
        // A section too long for a page goes on over the next, a paragraph gap never first.
        for (size_t first = 0; first < lines.size();) {
            while (first < lines.size() && lines[first].empty())
                ++first;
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

std::string helpScreenText() {
    std::string text;
    for (const Section& section : sections()) {
        text += section.title + "\n";
        for (const std::string& paragraph : section.paragraphs)
            text += paragraph + "\n";
    }
    return text;
}

void drawHelp(const BitmapFont* font, SDL_Surface* target) {
    if (!extras.helpPage.on) return;
    const std::vector<Page> pages = layOut(font);
    if (pages.empty() || ui.helpPage < 0 || ui.helpPage >= int(pages.size())) return;
    const ExtrasColour& colour = extras.helpPage;
    SDL_Rect whole{0, 0, Uint16(pageWidth), Uint16(pageHeight)};
    SDL_FillRect(
        target, &whole,
        SDL_MapRGB(target->format, Uint8(colour.red), Uint8(colour.green), Uint8(colour.blue)));
    const Page& page = pages[size_t(ui.helpPage)];
    const int step = lineHeight(font);
    drawText(target, font, margin, margin, "%s", page.title.c_str());
    int y = margin + 2 * step;
    for (const std::string& line : page.lines) {
        drawText(target, font, margin, y, "%s", line.c_str());
        y += step;
    }
    // The longest footer that fits the page's width.
    const int number = ui.helpPage + 1, count = int(pages.size());
    char footer[128] = {};
    for (const char* format : {"Page %d of %d. Right or a click: next. Esc: back",
                               "Page %d of %d. Esc: back", "Page %d of %d"}) {
        std::snprintf(footer, sizeof footer, format, number, count);
        if (measureText(font, "%s", footer) <= pageWidth - 2 * margin) break;
    }
    drawText(target, font, margin, pageHeight - margin - font->cellSize, "%s", footer);
}
