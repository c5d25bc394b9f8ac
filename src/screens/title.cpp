// The title menu: START, PLAYERS and QUIT, the player count and the high-score list.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "screens/keyboard.h"
#include "screens/replay_run.h"
#include "state/state.h"

namespace {

constexpr int highScoreListWidth = 100;

bool isMouseEvent(const SDL_Event& event) {
    return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
           event.type == SDL_MOUSEBUTTONUP;
}

void pointerOf(const SDL_Event& event, Uint16& x, Uint16& y) {
    if (event.type == SDL_MOUSEMOTION) {
        x = event.motion.x;
        y = event.motion.y;
    } else {
        x = event.button.x;
        y = event.button.y;
    }
}

bool isRelease(const SDL_Event& event, int button) {
    return event.type == SDL_MOUSEBUTTONUP && event.button.button == button;
}

void handleTitleEvents(Pass& pass) {
    SDL_Event event;
    while (pass.screen->pollEvent(event)) {
        MoveList moves;
        // The statistics lie over the whole title: the menu does not answer under them.
        if (pass.statsShown) {
            interpretStatsEvent(event, moves);
        } else {
            interpretTitleEvent(event, moves);
            if (event.type == SDL_KEYDOWN && keyboardPlay())
                interpretTitleKey(event.key.keysym, pass.menuCursor, moves);
        }
        for (int index = 0; index < moves.count; ++index)
            playTitleMove(pass, moves.moves[index]);
    }
}

// One bit a computer seat among the seats in the game, and above them two bits a seat's level.
int computerSeatBits() {
    int bits = 0;
    for (int seat = 0; seat < turn.playerCount; ++seat)
        bits |= (turn.computerSeat[seat] ? 1 << seat : 0) | int(turn.computerLevel[seat])
                                                                << (maxPlayers + 2 * seat);
    return bits;
}

// A computer seat in the game shows its level, where the skin offers levels.
bool levelShown(int seat) {
    return extras.seats.on && extras.seatLevels.on && seat < turn.playerCount &&
           turn.computerSeat[seat];
}

// The title only changes with the cursor, the player count and the seats;
// while they stay as drawn, an iteration just takes the events.
bool titleNeedsDrawing(const Pass& pass) {
    return pass.fullRefresh || pass.titleStatsDrawn != int(pass.statsShown) ||
           pass.titleCursorDrawn != pass.menuCursor || pass.titleCountDrawn != turn.playerCount ||
           pass.titleSeatsDrawn != computerSeatBits();
}

// Each seat in the game shows who plays it: the person's picture, or beside it the computer's.
void drawSeats(SDL_Surface* target, SDL_Surface* sheet) {
    const ExtrasSeats& seats = extras.seats;
    if (!seats.on) return;
    for (int seat = 0; seat < turn.playerCount; ++seat) {
        const ExtrasSprite plate = seatPlate(seats, seat);
        blitPart(target, plate.X, plate.Y, sheet,
                 plate.X2 + (turn.computerSeat[seat] ? plate.W : 0), plate.Y2, plate.W, plate.H);
        if (!levelShown(seat)) continue;
        const ExtrasSprite level =
            levelPlate(extras.seatLevels, seat, int(turn.computerLevel[seat]));
        blitPart(target, level.X, level.Y, sheet, level.X2, level.Y2, level.W, level.H);
    }
}

// The statistics item, drawn where it is clicked.
void drawStatsButton(SDL_Surface* target, SDL_Surface* sheet) {
    const ExtrasSprite& button = extras.statsButton;
    if (!button.on || !extras.statsPage.on) return;
    blitPart(target, button.X, button.Y, sheet, button.X2, button.Y2, button.W, button.H);
}

// Kept: A level plate steps as PLAYERS does: up with the left button, down with the right.
void interpretSeats(const SDL_Event& event, Uint16 x, Uint16 y, MoveList& moves) {
    const ExtrasSeats& seats = extras.seats;
    if (!seats.on || event.type != SDL_MOUSEBUTTONUP) return;
    for (int seat = 0; seat < maxPlayers; ++seat) {
        if (hotSpotContains(seatPlate(seats, seat), x, y))
            moves.add({.kind = MoveKind::ToggleSeat, .item = seat});
        if (!levelShown(seat) || !hotSpotContains(levelPlate(extras.seatLevels, seat, 0), x, y))
            continue;
        if (event.button.button == SDL_BUTTON_LEFT)
            moves.add({.kind = MoveKind::ChangeLevel, .item = seat, .step = +1});
        if (event.button.button == SDL_BUTTON_RIGHT)
            moves.add({.kind = MoveKind::ChangeLevel, .item = seat, .step = -1});
    }
}

void drawMenu(Pass& pass, SDL_Surface* target) {
    pass.titleCursorDrawn = pass.menuCursor;
    pass.titleCountDrawn = turn.playerCount;
    pass.titleSeatsDrawn = computerSeatBits();
    pass.drawn.valid = false;  // the game screen starts from a whole new drawing
    SDL_Surface* sheet = pass.startUpSheet->getSurface();
    blitWhole(target, 0, 0, sheet);
    const CursorLayout& cursor = layout.cursor;
    // On a level plate the keyboard's ring stands in for the cursor.
    if (pass.menuCursor < firstLevelItem)
        blitPart(target, int(cursor.X), int(cursor.Y + pass.menuCursor * cursor.I), sheet,
                 int(cursor.X2), int(cursor.Y2), int(cursor.W), int(cursor.H));
    const SkinSprite& count = layout.playersNumber;
    // Kept: The count pictures lie X2 apart: the picture of n players starts at n * X2.
    blitPart(target, int(count.X), int(count.Y), sheet, int(turn.playerCount * count.X2),
             int(count.Y2), int(count.W), int(count.H));
    drawSeats(target, sheet);
    drawStatsButton(target, sheet);
    const int seat = pass.menuCursor - firstLevelItem;
    if (seat >= 0 && levelShown(seat)) {
        const ExtrasSprite plate = levelPlate(extras.seatLevels, seat, 0);
        drawRingAround(target, plate.X, plate.Y, plate.W, plate.H);
    }
}

// An entry stored in this run that could not be saved yet is marked, so that
// the table does not look saved.
constexpr const char* unsavedMark = "*";

bool isUnsaved(const HighScoreEntry& entry) {
    for (const HighScoreEntry& unsaved : highScores.unsaved)
        if (unsaved.score == entry.score && std::strcmp(unsaved.name, entry.name) == 0) return true;
    return false;
}

// Names cut to end before the score column, scores right-aligned in it, and
// places no one has taken left blank.
void drawScoreColumns(const Pass& pass, SDL_Surface* target) {
    const ScoreListLayout& list = layout.titleScores;
    const ExtrasScoreColumn& column = extras.scoreColumn;
    for (int place = 0; place < highScorePlaces; ++place) {
        const HighScoreEntry& entry = highScores.places[place];
        if (entry.name[0] == '\0') continue;
        const int y = int(list.Y + place * list.H);
        const bool marked = isUnsaved(entry);
        const int markWidth = marked ? measureText(pass.font, "%s", unsavedMark) : 0;
        std::string name = fitText(pass.font, entry.name, column.X - int(list.X) - markWidth);
        if (marked) name += unsavedMark;
        drawString(target, pass.font, int(list.X), y, name.c_str());
        const int right = column.X + column.W;
        const NumberText score(entry.score);
        drawString(target, pass.font, right - measureString(pass.font, score.text), y, score.text);
    }
}

void drawHighScores(const Pass& pass, SDL_Surface* target) {
    if (extras.scoreColumn.on) {
        drawScoreColumns(pass, target);
        return;
    }
    const ScoreListLayout& list = layout.titleScores;
    for (int place = 0; place < highScorePlaces; ++place) {
        const HighScoreEntry& entry = highScores.places[place];
        drawText(target, pass.font, int(list.X), int(list.Y + place * list.H), "%s: %d%s",
                 entry.name, entry.score, isUnsaved(entry) ? unsavedMark : "");
    }
}

// Clipped to the screen first: SDL would take a zero size for the whole
// screen, and mishandles a rectangle that reaches past the edge.
void addArea(SDL_Surface* target, std::vector<SDL_Rect>& areas, uint32_t x, uint32_t y, uint32_t w,
             uint32_t h) {
    const long long left = std::max<long long>(Sint32(x), 0);
    const long long top = std::max<long long>(Sint32(y), 0);
    const long long right = std::min<long long>((long long)Sint32(x) + w, target->w);
    const long long bottom = std::min<long long>((long long)Sint32(y) + h, target->h);
    if (right <= left || bottom <= top) return;
    areas.push_back({Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)});
}

// Where the things that can change lie: the cursor places, the count and the seats.
std::vector<SDL_Rect> menuAreas(SDL_Surface* target) {
    std::vector<SDL_Rect> areas;
    const CursorLayout& cursor = layout.cursor;
    for (uint32_t place = 0; place < 3; ++place)
        addArea(target, areas, cursor.X, cursor.Y + place * cursor.I, cursor.W, cursor.H);
    const SkinSprite& count = layout.playersNumber;
    addArea(target, areas, count.X, count.Y, count.W, count.H);
    const ExtrasSeats& seats = extras.seats;
    for (int seat = 0; seats.on && seat < maxPlayers; ++seat) {
        const ExtrasSprite plate = seatPlate(seats, seat);
        addArea(target, areas, plate.X, plate.Y, plate.W, plate.H);
        // With the keyboard's ring around it, T pixels on every side.
        const ExtrasSprite level = levelPlate(extras.seatLevels, seat, 0);
        const int t = extras.focusRing.on ? extras.focusRing.T : 0;
        if (level.on)
            addArea(target, areas, level.X - t, level.Y - t, level.W + 1 + 2 * t,
                    level.H + 1 + 2 * t);
    }
    return areas;
}

void addListArea(SDL_Surface* target, std::vector<SDL_Rect>& areas) {
    const ScoreListLayout& list = layout.titleScores;
    const ExtrasScoreColumn& column = extras.scoreColumn;
    const uint32_t width =
        column.on ? uint32_t(std::max<int>(highScoreListWidth, column.X + column.W - int(list.X)))
                  : highScoreListWidth;
    addArea(target, areas, list.X, list.Y, width, highScorePlaces * list.H);
}

// Kept: After the first frame only the cursor places, the player count and the
// list can change, so only they are handed to the display.
std::vector<SDL_Rect> changingAreas(SDL_Surface* target) {
    std::vector<SDL_Rect> areas = menuAreas(target);
    addListArea(target, areas);
    return areas;
}

// Whether any of the list's text can reach into area: it starts at the list's
// left edge and each line is one glyph cell high.
bool listTextReaches(const Pass& pass, const SDL_Rect& area) {
    if (!pass.font) return false;
    const ScoreListLayout& list = layout.titleScores;
    const long long top = Sint32(list.Y);
    const long long bottom =
        top + 1LL * (highScorePlaces - 1) * Sint32(list.H) + pass.font->cellSize;
    return area.x + area.w > Sint32(list.X) && area.y + area.h > top && area.y < bottom;
}

// The table as the title last drew it.
struct DrawnList {
    std::vector<std::pair<std::string, int>> places;
    bool operator==(const DrawnList&) const = default;
};

DrawnList listShown() {
    DrawnList shown;
    for (const HighScoreEntry& entry : highScores.places)
        shown.places.emplace_back(std::string(entry.name) + (isUnsaved(entry) ? "*" : ""),
                                  entry.score);
    return shown;
}

DrawnList drawnList;

// The whole title is drawn and shown at its first iteration and whenever the
// display asks for it (a double buffer does not hold the last frame); after
// that only what the display is handed is drawn again, inside those areas:
// everything else already shows what a whole drawing would.
bool drawnWhole(const Pass& pass) {
    return pass.fullRefresh || pass.screen->doubleBuffered;
}

// The title drawn again inside the areas of the cursor, the count and the
// seats, each from its background up, so that where two overlap the text is
// blended once.
void drawChangingAreas(Pass& pass, SDL_Surface* target) {
    for (const SDL_Rect& area : menuAreas(target)) {
        SDL_Rect clip = area;
        SDL_SetClipRect(target, &clip);
        drawMenu(pass, target);
        if (listTextReaches(pass, area)) drawHighScores(pass, target);
    }
    SDL_SetClipRect(target, nullptr);
}

void refreshTitle(Pass& pass, SDL_Surface* target) {
    if (drawnWhole(pass)) {
        pass.screen->flip();
        pass.fullRefresh = false;
        return;
    }
    const std::vector<SDL_Rect> areas = changingAreas(target);
    // One call: under X11 every call waits for the display server to catch up.
    if (!areas.empty()) pass.screen->update(int(areas.size()), areas.data());
}

}  // namespace

bool titleAtRest(const Pass& pass) {
    return !titleNeedsDrawing(pass);
}

// The statistics are a whole page: it is shown whole, and so is the title after it.
void drawStatsPage(Pass& pass, SDL_Surface* target) {
    pass.drawn.valid = false;
    drawStats(pass, target);
}

void titleIteration(Pass& pass) {
    beginFrame();
    holdTitleSheets(pass);
    if (pass.statsShown) holdCostFont(pass);
    SDL_Surface* target = pass.screen->getSurface();
    const bool drawing = titleNeedsDrawing(pass);
    const bool stats = pass.statsShown;
    if (pass.titleStatsDrawn != int(stats)) {
        // Only a change of page, not the first drawing of a pass, shows the whole screen.
        if (pass.titleStatsDrawn >= 0) pass.fullRefresh = true;
        pass.titleStatsDrawn = int(stats);
    }
    // A table that changed under the title (it never does in play) is drawn whole.
    const bool whole = drawing && (drawnWhole(pass) || !(listShown() == drawnList));
    if (drawing && stats) drawStatsPage(pass, target);
    if (drawing && !stats && whole) drawMenu(pass, target);
    if (drawing && !stats && !whole) drawChangingAreas(pass, target);
    if (playReplayedFrame(playTitleMove, pass) == ReplayedFrame::NoReplay) handleTitleEvents(pass);
    if (pass.screen->wholeRedrawNeeded) {
        // The mode was set again: the next iteration draws the whole title.
        pass.screen->wholeRedrawNeeded = false;
        pass.fullRefresh = true;
    }
    if (!drawing) return;
    if (whole && !stats) {
        drawHighScores(pass, target);
        drawnList = listShown();
    }
    refreshTitle(pass, target);
}

// Each item tests the event on its own: with overlapping hot spots every
// containing item acts, and the cursor ends on the last of them.
void interpretTitleEvent(const SDL_Event& event, MoveList& moves) {
    if (event.type == SDL_QUIT) moves.add({.kind = MoveKind::Close});
    if (!isMouseEvent(event)) return;
    Uint16 x, y;
    pointerOf(event, x, y);
    if (hotSpotContains(layout.startLink, x, y)) {
        moves.add({.kind = MoveKind::PointAt, .item = 0});
        if (event.type == SDL_MOUSEBUTTONUP) moves.add({.kind = MoveKind::Start});
    }
    // Kept: PLAYERS counts up with the left button and down with the right, QUIT
    // answers to the left one only, START to any.
    if (hotSpotContains(layout.playersLink, x, y)) {
        moves.add({.kind = MoveKind::PointAt, .item = 1});
        if (isRelease(event, SDL_BUTTON_LEFT))
            moves.add({.kind = MoveKind::ChangePlayers, .step = +1});
        if (isRelease(event, SDL_BUTTON_RIGHT))
            moves.add({.kind = MoveKind::ChangePlayers, .step = -1});
    }
    interpretSeats(event, x, y, moves);
    if (event.type == SDL_MOUSEBUTTONUP && extras.statsButton.on && extras.statsPage.on &&
        hotSpotContains(extras.statsButton, x, y))
        moves.add({.kind = MoveKind::ShowStats, .item = 1});
    if (hotSpotContains(layout.quitLink, x, y)) {
        moves.add({.kind = MoveKind::PointAt, .item = 2});
        if (isRelease(event, SDL_BUTTON_LEFT)) moves.add({.kind = MoveKind::Close});
    }
}

// START leaves the title at the end of this iteration; the events queued
// behind it still go to the title.
MoveOutcome playTitleMove(Pass& pass, const Move& move) {
    // A skin without computer seats refuses a replay's seat line, one without levels its level
    // line: there the computer plays its best.
    bool* seats = extras.seats.on ? turn.computerSeat : nullptr;
    Level* levels = extras.seats.on && extras.seatLevels.on ? turn.computerLevel : nullptr;
    bool* stats = extras.statsPage.on ? &pass.statsShown : nullptr;
    const MoveOutcome outcome = applyTitleMove({.menuCursor = pass.menuCursor,
                                                .playerCount = turn.playerCount,
                                                .computerSeats = seats,
                                                .computerLevels = levels,
                                                .statsShown = stats},
                                               move);
    if (outcome != MoveOutcome::Rejected) recordMove(move);
    if (outcome == MoveOutcome::Applied && pass.statsShown && move.kind == MoveKind::ShowStats)
        readStats(pass);
    if (outcome == MoveOutcome::StartGame) pass.titleActive = false;
    if (outcome == MoveOutcome::EndProgram) throw ExitGame{0};
    return outcome;
}
