// The skin checker on hot spots: where the screens take clicks, and what one click can reach.
#include <algorithm>

#include "rules/scoring.h"
#include "skintools/checker.h"

namespace skincheck {

namespace {

// Both boxes are closed, so touching edges already count: a spot at X 10 with W 20 reaches 30 and
// overlaps one that starts at 30, but not one that starts at 31. The sums are made in 64 bits
// because X + W can pass the top of 32 bits, and a wrapped end would hide an overlap.
bool overlap(const HotSpot& a, const HotSpot& b) {
    const uint64_t ax1 = uint64_t(a.x) + a.w, ay1 = uint64_t(a.y) + a.h;
    const uint64_t bx1 = uint64_t(b.x) + b.w, by1 = uint64_t(b.y) + b.h;
    return a.x <= bx1 && b.x <= ax1 && a.y <= by1 && b.y <= ay1;
}

// Only hot spots whose four values were read: the others are reported where
// their pattern stopped.
template <class Rect>
void addHotSpot(std::vector<HotSpot>& spots, const SkinLoadRecord& record, const std::string& name,
                const Rect& r) {
    // One unread value drops the whole spot, since a box with a missing side could only yield
    // misleading follow-up findings.
    for (const uint32_t* field : {&r.X, &r.Y, &r.W, &r.H}) {
        const SkinValueRecord* value = record.find(*field);
        if (!value || !value->read) return;
    }
    // The spot keeps the address of r.X as its anchor, so r must be the layout's own entry and not
    // a temporary copy.
    spots.push_back({name, &r.X, r.X, r.Y, r.W, r.H});
}

// The extension's hot spots follow the layout files' rule: X to X + W, edges included.
HotSpot extrasHotSpot(const std::string& name, const char* key, const ExtrasSprite& s) {
    // There is no layout field to anchor to, so the anchor is null and the key identifies the spot
    // instead. A negative X or Y wraps to a large unsigned value here; checkHotSpots casts it back
    // to int32_t to see the sign.
    return {name, nullptr, uint32_t(s.X), uint32_t(s.Y), uint32_t(s.W), uint32_t(s.H), key};
}

// Where another finding's value stands, as seen from a finding at from: the
// line alone within the same file.
std::string placeText(const SkinPlace& place, const SkinPlace& from) {
    if (!place.line) return place.path;
    if (place.path == from.path) return formatText(_("line %d"), place.line);
    return place.path + ":" + std::to_string(place.line);
}

}  // namespace

std::vector<HotSpot> Checker::titleHotSpots() const {
    std::vector<HotSpot> spots;
    addHotSpot(spots, record, "[START]", l().startLink);
    addHotSpot(spots, record, "[PLAYERS]", l().playersLink);
    addHotSpot(spots, record, "[QUIT]", l().quitLink);
    const ExtrasSeats& seats = extras.seats;
    // The switch sits in the loop condition, so seats that are off add no plates at all.
    for (int seat = 0; seats.on && seat < maxPlayers; ++seat)
        spots.push_back(extrasHotSpot(formatText(_("Seats plate %d"), seat + 1), "Seats",
                                      seatPlate(seats, seat)));
    // Level plates take clicks only while the seats are on too; seatLevels.on alone adds nothing.
    for (int seat = 0; seats.on && extras.seatLevels.on && seat < maxPlayers; ++seat)
        spots.push_back(extrasHotSpot(formatText(_("SeatLevels plate %d"), seat + 1), "SeatLevels",
                                      levelPlate(extras.seatLevels, seat, 0)));
    // The button counts as a hot spot only together with the page it belongs to. With statsPage
    // off it is left out, so it cannot be reported as overlapping anything.
    const ExtrasSprite& stats = extras.statsButton;
    if (stats.on && extras.statsPage.on)
        spots.push_back(extrasHotSpot("StatsButton", "StatsButton", stats));
    return spots;
}

std::vector<HotSpot> Checker::gameHotSpots() const {
    std::vector<HotSpot> spots;
    addHotSpot(spots, record, "[ROLL BUTTON]", l().rollButton);
    addHotSpot(spots, record, "[QUIT BUTTON]", l().quitButton);
    addHotSpot(spots, record, "[SOUND]", l().soundButton);
    // Only the first diceCount entries of dieSprites are places to click. cutsOf walks the same
    // array up to faceCount for the pictures.
    for (int slot = 0; slot < diceCount; ++slot)
        addHotSpot(spots, record, formatText(_("%s hold"), dieSection(slot).c_str()),
                   l().dieSprites[slot]);
    const ExtrasSprite& hint = extras.hintButton;
    if (hint.on) spots.push_back(extrasHotSpot("HintButton", "HintButton", hint));
    const ExtrasSprite& undo = extras.undoButton;
    if (undo.on) spots.push_back(extrasHotSpot("UndoButton", "UndoButton", undo));
    const ExtrasSprite& effects = extras.effectsButton;
    if (effects.on) spots.push_back(extrasHotSpot("EffectsButton", "EffectsButton", effects));
    const ExtrasSprite& hurry = extras.hurryButton;
    if (hurry.on) spots.push_back(extrasHotSpot("HurryButton", "HurryButton", hurry));
    const ExtrasSprite& help = extras.helpButton;
    if (help.on && extras.helpPage.on)
        spots.push_back(extrasHotSpot("HelpButton", "HelpButton", help));
    return spots;
}

void Checker::checkHotSpots() {
    const SkinRect& grid = l().scoreGrid;
    // The two screens are separate lists, so a title spot is never compared with a game spot even
    // when both cover the same pixels.
    for (const auto& screen : {titleHotSpots(), gameHotSpots()}) {
        for (size_t a = 0; a < screen.size(); ++a) {
            const HotSpot& spot = screen[a];
            // This test has to come before the window test: an X of -5 is stored as 4294967291,
            // which would also pass for a corner far to the right and get the wrong message.
            if (int32_t(spot.x) < 0 || int32_t(spot.y) < 0) {
                error(placeOf(spot),
                      formatText(_("%s hot spot at (%d, %d) can never be clicked: a hot spot with "
                                   "a negative X or Y contains no point, expected X and Y of 0 or "
                                   "more"),
                                 spot.name.c_str(), int32_t(spot.x), int32_t(spot.y)));
                continue;
            }
            // Only the corner is judged. A spot at X 639 passes here even if its width carries it
            // past the window's edge.
            if (spot.x >= uint32_t(windowWidth) || spot.y >= uint32_t(windowHeight)) {
                error(placeOf(spot),
                      formatText(_("%s hot spot at (%u, %u) lies outside the 640 by 480 window, "
                                   "expected its corner inside it"),
                                 spot.name.c_str(), spot.x, spot.y));
                continue;
            }
            // Starting at a + 1 compares each pair once and never a spot with itself. The error
            // stands at the earlier spot of the pair and names the place of the later one.
            for (size_t b = a + 1; b < screen.size(); ++b) {
                if (!overlap(spot, screen[b])) continue;
                error(placeOf(spot),
                      formatText(_("%s hot spot overlaps the %s hot spot (%s), expected them "
                                   "apart: a click on both does both, and a hot spot reaches to "
                                   "X + W and Y + H"),
                                 spot.name.c_str(), screen[b].name.c_str(),
                                 placeText(placeOf(screen[b]), placeOf(spot)).c_str()));
            }
        }
    }
    // The card's cells: the current player's column, rows that can be claimed.
    if (!readAll({&grid.X, &grid.Y, &grid.W, &grid.H})) return;
    // The cells are laid out from the grid's corner, so a negative corner is reported once here
    // instead of once for each cell.
    if (int32_t(grid.X) < 0 || int32_t(grid.Y) < 0) {
        error(placeOf(&grid.X),
              formatText(_("%s cells at (%d, %d) can never be clicked, expected X and Y of 0 or "
                           "more"),
                         "[SCORE]", int32_t(grid.X), int32_t(grid.Y)));
        return;
    }
    // The loops below only collect; the errors follow after them, so that one wrong grid value
    // does not produce a line for every cell.
    int unreachable = 0;
    std::string firstUnreachable;
    std::vector<std::string> overlapping;
    for (int player = 0; player < maxPlayers; ++player) {
        for (int row = 0; row < scoreRowCount; ++row) {
            // Rows that cannot be claimed take no click, so they may lie outside the window or
            // under a button.
            if (!isClaimableRow(row)) continue;
            const SkinRect at = cardCell(player, row);
            // Each cell borrows the grid's X as its anchor, because the cells have no values of
            // their own in the layout.
            const HotSpot cell{"cell", &grid.X, at.X, at.Y, at.W, at.H};
            if (cell.x >= uint32_t(windowWidth) || cell.y >= uint32_t(windowHeight)) {
                // The old count is compared, so only the first cell outside is named. Players are
                // shown from 1, rows as they are indexed, from 0.
                if (unreachable++ == 0)
                    firstUnreachable = formatText(_("player %d row %d"), player + 1, row);
                continue;
            }
            // Only the game screen's spots matter, since the card is clicked there. A cell outside
            // the window has already been skipped.
            for (const HotSpot& spot : gameHotSpots()) {
                if (!overlap(cell, spot)) continue;
                const std::string text = spot.name;
                // A button that lies over ten cells is listed once, in the order in which the
                // cells first meet it.
                if (std::find(overlapping.begin(), overlapping.end(), text) == overlapping.end())
                    overlapping.push_back(text);
            }
        }
    }
    if (unreachable)
        error(placeOf(&grid.X),
              formatText(P_("%s %d cell of the card lies outside the window, from %s on, "
                            "expected all 19 rows of four players inside it",
                            "%s %d cells of the card lie outside the window, from %s on, "
                            "expected all 19 rows of four players inside it",
                            unreachable),
                         "[SCORE]", unreachable, firstUnreachable.c_str()));
    for (const std::string& name : overlapping)
        error(placeOf(&grid.X),
              formatText(_("%s cells overlap the %s hot spot, expected them apart: a click on "
                           "both does both"),
                         "[SCORE]", name.c_str()));
}

}  // namespace skincheck
