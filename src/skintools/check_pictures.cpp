// The skin checker on pictures: the sheets, what each picture cuts from them and where it lies.
#include <SDL.h>

#include <algorithm>

#include "gfx/stream.h"
#include "rules/scoring.h"
#include "skintools/checker.h"

namespace skincheck {

namespace {

// "[SECTION] picture": the picture a layout section cuts from its sheet.
std::string sectionPicture(const char* section) {
    return formatText(_("%s picture"), section);
}

}  // namespace

// The sheets as the game loads them, before they are keyed; the game's own
// line names each one it cannot load.
void Checker::checkSheetFiles() {
    // This order defines the sheet numbers used throughout: 0 GUI, 1 StartUp, 2 Indicator, 3
    // Dialogs. The name tables in checkExtrasPictures and checkCuts and the branches of cutsOf
    // must keep to it.
    const char* paths[4] = {skin.guiPath, skin.startUpPath, skin.indicatorPath, skin.dialogsPath};
    for (int sheet = 0; sheet < 4; ++sheet) {
        // The picture is stored from inside the callback, so loading it and collecting what the
        // loader prints happen in one step.
        const std::vector<std::string> lines =
            capturingStderr([&] { sheets[sheet] = loadSheetPicture(paths[sheet]); });
        for (const std::string& line : lines)
            fileProblem(line);
        // One missing sheet is enough to clear the flag, and a later sheet that loads does not set
        // it again. The null entry stays in sheets, and the checks below skip their sheet tests
        // for it.
        if (!sheets[sheet]) picturesReadable = false;
    }
}

// Lists the pictures cut from one sheet, each with its source box, the layout value to blame and,
// where it has a fixed place, its box on the screen. Cuts that share an anchor must stay next to
// each other, because checkCuts folds such a run into one error.
std::vector<Cut> Checker::cutsOf(int sheet) const {
    std::vector<Cut> cuts;
    // The source corner is passed separately from s so that states and seats can shift it while
    // size, place and anchor stay those of the section.
    auto sprite = [&](const std::string& name, const SkinSprite& s, long long x2, long long y2,
                      bool placed = true) {
        // A section with any of its six values unread adds no cut, so nothing is concluded from a
        // half-read section.
        if (!readAll({&s.X, &s.Y, &s.W, &s.H, &s.X2, &s.Y2})) return;
        Box source{x2, y2, drawn(s.W), drawn(s.H)};
        std::optional<Box> screen;
        if (placed) screen = Box{drawn(s.X), drawn(s.Y), drawn(s.W), drawn(s.H)};
        // Two anchors are kept: X2 for a cut that leaves the sheet, X for a picture that leaves
        // the window.
        cuts.push_back({name, &s.X2, source, screen, &s.X});
    };
    // The states lie side by side: with X2 100 and W 50, state 0 is cut at 100 and state 1 at 150.
    // They share one place on the screen, so only the first carries a screen box and an off-screen
    // warning comes once.
    auto states = [&](const std::string& name, const SkinSprite& s, int count,
                      const char* const* stateNames) {
        for (int k = 0; k < count; ++k)
            sprite(formatText(_("%s %s picture"), name.c_str(), _(stateNames[k])), s,
                   drawn(s.X2) + k * drawn(s.W), drawn(s.Y2), k == 0);
    };
    // The players' pictures lie below each other: with Y2 200 and H 30, player 3 is cut at 260.
    // Again only the first carries the screen box.
    auto seats = [&](const std::string& name, const SkinSprite& s) {
        for (int p = 0; p < maxPlayers; ++p)
            sprite(formatText(_("%s picture of player %d"), name.c_str(), p + 1), s, drawn(s.X2),
                   drawn(s.Y2) + p * drawn(s.H), p == 0);
    };
    if (sheet == 0) {
        static const char* const buttonStates[] = {N_("up"), N_("pressed")};
        static const char* const soundStates[] = {N_("sound off"), N_("sound on")};
        static const char* const rollStates[] = {N_("0 rolls left"), N_("1 roll left"),
                                                 N_("2 rolls left"), N_("3 rolls left")};
        states("[ROLL BUTTON]", l().rollButton, 2, buttonStates);
        states("[ROLLS LEFT]", l().rollsLeftCounter, 4, rollStates);
        sprite(sectionPicture("[ROLL]"), l().rollPrompt, drawn(l().rollPrompt.X2),
               drawn(l().rollPrompt.Y2));
        // The marker is drawn relative to a die and so has no place of its own to check; checkHold
        // compares its size with the dice.
        const HoldLayout& hold = l().holdMarker;
        // Drawn H wide and W high.
        if (readAll({&hold.O, &hold.W, &hold.H, &hold.X2, &hold.Y2}))
            cuts.push_back({sectionPicture("[HOLD]"), &hold.X2,
                            Box{drawn(hold.X2), drawn(hold.Y2), drawn(hold.H), drawn(hold.W)},
                            std::nullopt});
        // There is a picture for each face but a place only for each die, so entries from
        // diceCount on are checked against the sheet alone.
        for (int face = 0; face < faceCount; ++face) {
            const SkinSprite& die = l().dieSprites[face];
            sprite(sectionPicture(dieSection(face).c_str()), die, drawn(die.X2), drawn(die.Y2),
                   face < diceCount);
        }
        states("[SOUND]", l().soundButton, 2, soundStates);
    } else if (sheet == 1) {
        const CursorLayout& c = l().cursor;
        // The three items use the same source box and differ only in height on the screen: with Y
        // 100 and I 40 they stand at 100, 140 and 180. Each keeps its own screen box, because a
        // lower one can leave the window while the first fits. An unread value ends the loop
        // before the first item.
        for (int item = 0; item < 3 && readAll({&c.I, &c.X, &c.Y, &c.W, &c.H, &c.X2, &c.Y2});
             ++item)
            cuts.push_back({sectionPicture("[CURSOR]"), &c.X2,
                            Box{drawn(c.X2), drawn(c.Y2), drawn(c.W), drawn(c.H)},
                            Box{drawn(c.X), drawn(c.Y) + item * drawn(c.I), drawn(c.W), drawn(c.H)},
                            &c.X});
        // Here X2 is a step and not a left edge: with X2 30 the pictures for 1 to 4 players are
        // cut at 30, 60, 90 and 120. That is why n starts at 1.
        const SkinSprite& count = l().playersNumber;
        for (int n = 1; n <= maxPlayers; ++n)
            sprite(
                formatText(P_("%s picture of %d player", "%s picture of %d players", n), "[#]", n),
                count, n * drawn(count.X2), drawn(count.Y2), n == 1);
    } else if (sheet == 2) {
        const IndicatorLayout& ind = l().indicator;
        const bool known = readAll({&ind.I, &ind.F, &ind.X, &ind.Y, &ind.W, &ind.H});
        // F is the number of the last frame, counted from 0, so 9 gives ten frames. A negative F
        // still leaves one frame, and unread values leave none.
        const long long frames = known ? std::max<long long>(drawn(ind.F), 0) + 1 : 0;
        // The cap keeps a huge F from filling memory with cuts; the frames before it are enough to
        // show that the strip leaves the sheet.
        for (long long k = 0; k < frames && k < 4096; ++k) {
            std::optional<Box> screen;
            if (k == 0) screen = Box{drawn(ind.X), drawn(ind.Y), drawn(ind.W), drawn(ind.H)};
            // The frames run along the top edge of the sheet from its left corner. The anchor is
            // F, since it decides how far the strip reaches.
            cuts.push_back({formatText(_("%s frame %lld"), "[INDICATOR]", k), &ind.F,
                            Box{k * drawn(ind.W), 0, drawn(ind.W), drawn(ind.H)}, screen, &ind.X});
        }
    } else {
        sprite(sectionPicture("[WON]"), l().wonBanner, drawn(l().wonBanner.X2),
               drawn(l().wonBanner.Y2));
        // Both player sections are called [PLAYER] in the layout, so the suffix tells the reader
        // which one a finding means.
        seats(formatText(_("%s (won)"), "[PLAYER]"), l().wonPlayer);
        sprite(sectionPicture("[HIGH SCORE]"), l().highScoreBanner, drawn(l().highScoreBanner.X2),
               drawn(l().highScoreBanner.Y2));
        seats(formatText(_("%s (high score)"), "[PLAYER]"), l().highScorePlayer);
    }
    return cuts;
}

// The extension's pictures in their sheets (0 GUI.bmp, 1 StartUp.bmp, 3 Dialogs.bmp).
void Checker::checkExtrasPictures() {
    // One source box covers all states of a key together, so a key gives at most one error here,
    // unlike the separate cuts of cutsOf.
    struct Picture {
        const char* key;
        bool on;
        int sheet;
        Box source;
    };
    const Extras& e = extras;
    const SkinSprite& roll = l().rollButton;
    // The first three have only a corner of their own and borrow their size: the two roll pictures
    // from the layout's roll button, HintDisabled from HintButton. Changing those buttons
    // therefore moves the far edges of these cuts too.
    std::vector<Picture> pictures = {
        {"RollDisabled",
         e.rollDisabled.on,
         0,
         {e.rollDisabled.X2, e.rollDisabled.Y2, drawn(roll.W), drawn(roll.H)}},
        {"RollComputer",
         e.rollComputer.on,
         0,
         {e.rollComputer.X2, e.rollComputer.Y2, drawn(roll.W), drawn(roll.H)}},
        {"HintDisabled",
         e.hintDisabled.on,
         0,
         {e.hintDisabled.X2, e.hintDisabled.Y2, e.hintButton.W, e.hintButton.H}},
        {"NameCaret",
         e.nameCaret.on,
         3,
         {e.nameCaret.X2, e.nameCaret.Y2, e.nameCaret.W, e.nameCaret.H}},
    };
    // States are taken as lying side by side, so 2 states of W 40 make a box 80 wide. The factor
    // 1LL makes the product 64 bits wide, so a large W cannot overflow an int.
    auto sprite = [&](const char* key, const ExtrasSprite& s, int sheet, int states = 1) {
        pictures.push_back({key, s.on, sheet, {s.X2, s.Y2, 1LL * states * s.W, s.H}});
    };
    sprite("HoldHint", e.holdHint, 0);
    sprite("ScorePrompt", e.scorePrompt, 0);
    sprite("ColumnTint", e.columnTint, 0);
    sprite("UnusedColumn", e.unusedColumn, 0);
    sprite("LastWritten", e.lastWritten, 0);
    sprite("PreviewMark", e.previewMark, 0);
    sprite("HintButton", e.hintButton, 0, 2);
    sprite("HintDie", e.hintDie, 0);
    sprite("HintRow", e.hintRow, 0);
    sprite("HintScore", e.hintScore, 0);
    sprite("UndoButton", e.undoButton, 0, 2);
    sprite("EffectsButton", e.effectsButton, 0, 2);
    sprite("HelpButton", e.helpButton, 0);
    sprite("StatsButton", e.statsButton, 1);
    sprite("YourTotal", e.yourTotal, 3);
    sprite("HurryButton", e.hurryButton, 0);
    const ExtrasSeats& seats = e.seats;
    // The seat plates form a block two plates wide with one row for each player.
    pictures.push_back(
        {"Seats", seats.on, 1, {seats.X2, seats.Y2, 2LL * seats.W, 1LL * maxPlayers * seats.H}});
    const ExtrasSeats& levels = e.seatLevels;
    // The level plates lie in a single row, one for each level, and all seats share them.
    pictures.push_back({"SeatLevels",
                        levels.on,
                        1,
                        {levels.X2, levels.Y2, 1LL * levelCount * levels.W, levels.H}});
    const ExtrasSprite& header = e.computerHeader;
    // The headers are stacked downwards, one for each player, as the winner pictures below are.
    pictures.push_back({"ComputerHeader",
                        header.on,
                        0,
                        {header.X2, header.Y2, header.W, 1LL * maxPlayers * header.H}});
    const SkinSprite& won = l().wonPlayer;
    pictures.push_back(
        {"ComputerWinner",
         e.computerWinner.on,
         3,
         {e.computerWinner.X2, e.computerWinner.Y2, drawn(won.W), maxPlayers * drawn(won.H)}});
    const char* names[4] = {"GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp"};
    for (const Picture& picture : pictures) {
        const SDL_Surface* sheet = sheets[picture.sheet];
        // Keys that are off are not judged, and a sheet that failed to load has no size to compare
        // with; checkSheetFiles has dealt with it already.
        if (!picture.on || !sheet || picture.source.inside(sheet->w, sheet->h)) continue;
        error(extrasPlace(picture.key),
              formatText(_("%s pictures %s reach beyond %s (%d by %d), expected them inside the "
                           "sheet"),
                         picture.key, describe(picture.source).c_str(), names[picture.sheet],
                         sheet->w, sheet->h));
    }
}

// The extension's pictures where the game draws them: the same warnings as
// for the layout files' pictures, one line a key. A picture drawn at many
// places (every cell of the card, every die, every seat) names the first
// that is cut or hidden.
void Checker::checkExtrasOnScreen() {
    const Extras& e = extras;
    const SkinRect& grid = l().scoreGrid;
    // Without the grid's four values the lists built from it stay empty, and an empty list gives
    // no warning in the loop at the end.
    const bool gridKnown = readAll({&grid.X, &grid.Y, &grid.W, &grid.H});
    // The sprite's X and Y are offsets from the point given: X 3 in a cell that starts at 200 is
    // drawn at 203. Sprites with a fixed place pass 0, 0.
    auto at = [](const ExtrasSprite& s, long long x, long long y) {
        return Box{x + s.X, y + s.Y, s.W, s.H};
    };
    // One box for each claimable cell, player by player, so the place named in a warning is the
    // first in that order.
    auto inCells = [&](const ExtrasSprite& s) {
        std::vector<Box> boxes;
        for (int player = 0; gridKnown && player < maxPlayers; ++player)
            for (int row = 0; row < scoreRowCount; ++row)
                if (isClaimableRow(row))
                    boxes.push_back(at(s, drawn(grid.X) + player * drawn(grid.W),
                                       drawn(grid.Y) + row * drawn(grid.H)));
        return boxes;
    };
    std::vector<Box> onDice, tints, covers, seats;
    for (int slot = 0; slot < diceCount; ++slot) {
        const SkinSprite& die = l().dieSprites[slot];
        if (readAll({&die.X, &die.Y})) onDice.push_back(at(e.hintDie, drawn(die.X), drawn(die.Y)));
    }
    // Columns are shifted by whole grid widths only. The grid's own X is not added, so the
    // sprite's X is already the place in the first column: with W 50 the four shifts are 0, 50,
    // 100 and 150.
    for (int player = 0; gridKnown && player < maxPlayers; ++player)
        tints.push_back(at(e.columnTint, player * drawn(grid.W), 0));
    // The first column always has a player: only the other three are ever covered.
    for (int player = 1; gridKnown && player < maxPlayers; ++player)
        covers.push_back(at(e.unusedColumn, player * drawn(grid.W), 0));
    std::vector<Box> levels, headers;
    for (int seat = 0; seat < maxPlayers; ++seat) {
        // seatPlate and levelPlate return a plate already moved to its seat, so no further offset
        // is added.
        seats.push_back(at(seatPlate(e.seats, seat), 0, 0));
        levels.push_back(at(levelPlate(e.seatLevels, seat, 0), 0, 0));
        if (gridKnown) headers.push_back(at(e.computerHeader, seat * drawn(grid.W), 0));
    }
    // The boxes are worked out for every key, switched on or not; the on column alone decides
    // whether they are judged. PreviewMark also needs the preview itself to be on.
    const struct {
        const char* key;
        bool on;
        std::vector<Box> boxes;
    } pictures[] = {
        {"HoldHint", e.holdHint.on, {at(e.holdHint, 0, 0)}},
        {"ScorePrompt", e.scorePrompt.on, {at(e.scorePrompt, 0, 0)}},
        {"ColumnTint", e.columnTint.on, tints},
        {"UnusedColumn", e.unusedColumn.on, covers},
        {"LastWritten", e.lastWritten.on, inCells(e.lastWritten)},
        {"PreviewMark", e.previewMark.on && e.preview.on, inCells(e.previewMark)},
        {"YourTotal", e.yourTotal.on, {at(e.yourTotal, 0, 0)}},
        {"Seats", e.seats.on, seats},
        {"SeatLevels", e.seatLevels.on, levels},
        {"ComputerHeader", e.computerHeader.on, headers},
        {"HurryButton", e.hurryButton.on, {at(e.hurryButton, 0, 0)}},
        {"HintButton", e.hintButton.on, {at(e.hintButton, 0, 0)}},
        {"HintDie", e.hintDie.on, onDice},
        {"HintRow", e.hintRow.on, inCells(e.hintRow)},
        {"HintScore", e.hintScore.on, {at(e.hintScore, 0, 0)}},
        {"UndoButton", e.undoButton.on, {at(e.undoButton, 0, 0)}},
        {"EffectsButton", e.effectsButton.on, {at(e.effectsButton, 0, 0)}},
        {"HelpButton", e.helpButton.on, {at(e.helpButton, 0, 0)}},
        {"StatsButton", e.statsButton.on, {at(e.statsButton, 0, 0)}},
    };
    for (const auto& picture : pictures) {
        if (!picture.on) continue;
        // A box wholly outside the window also fails the inside test, so the hidden one is looked
        // for separately and wins. If the second cell is cut and the seventh is hidden, the
        // warning names the seventh.
        const auto hidden =
            std::find_if(picture.boxes.begin(), picture.boxes.end(),
                         [](const Box& b) { return !b.meets(windowWidth, windowHeight); });
        const auto cut = std::find_if(picture.boxes.begin(), picture.boxes.end(), [](const Box& b) {
            return !b.inside(windowWidth, windowHeight);
        });
        // The count of places is mentioned only when there is more than one to choose from.
        const std::string of = picture.boxes.size() > 1
                                   ? formatText(_(", one of its %zu places,"), picture.boxes.size())
                                   : "";
        if (hidden != picture.boxes.end())
            warning(extrasPlace(picture.key), offScreenText(picture.key, *hidden, of));
        else if (cut != picture.boxes.end())
            warning(extrasPlace(picture.key), offScreenText(picture.key, *cut, of));
    }
}

void Checker::checkCuts() {
    const char* names[4] = {"GUI.bmp", "StartUp.bmp", "Indicator.bmp", "Dialogs.bmp"};
    for (int sheet = 0; sheet < 4; ++sheet) {
        const SDL_Surface* picture = sheets[sheet];
        // The cuts are listed even when the sheet is missing, because the screen check in the
        // second loop needs only the layout values.
        const std::vector<Cut> cuts = cutsOf(sheet);
        for (size_t i = 0; i < cuts.size(); ++i) {
            const Cut& cut = cuts[i];
            if (!picture || cut.source.empty() || cut.source.inside(picture->w, picture->h))
                continue;
            // The other states of the same section, cut by the same values,
            // that reach beyond too.
            int more = 0;
            // Moves i past the rest of the run, so one section gives one error. With X2 500, W 50
            // and four states on a sheet 620 wide, the states at 500 and 550 fit, the one at 600
            // is named and the one at 650 is counted as one more. The reference cut still points
            // to the named picture, since only the index moves.
            while (i + 1 < cuts.size() && cuts[i + 1].anchor == cut.anchor) {
                if (!cuts[++i].source.inside(picture->w, picture->h)) ++more;
            }
            const std::string others =
                more ? formatText(P_(" and so do %d more of its pictures",
                                     " and so do %d more of its pictures", more),
                                  more)
                     : "";
            error(placeOf(cut.anchor),
                  formatText(_("%s %s reaches beyond %s (%d by %d)%s, expected it inside the "
                               "sheet"),
                             cut.name.c_str(), describe(cut.source).c_str(), names[sheet],
                             picture->w, picture->h, others.c_str()));
        }
        // A separate pass over all cuts, because the loop above skips the rest of a run and would
        // miss screen boxes in it. Pictures without a fixed place or with an empty source are
        // passed over.
        for (const Cut& cut : cuts) {
            if (!cut.onScreen || cut.source.empty()) continue;
            const Box& screen = *cut.onScreen;
            if (!screen.inside(windowWidth, windowHeight))
                warning(placeOf(cut.screenAnchor), offScreenText(cut.name, screen, ""));
        }
    }
}

// The marker is drawn O pixels up and left of the die, H wide and W high.
void Checker::checkHold() {
    // Seen from the die's corner, the marker spans -O to H - O across and -O to W - O down, and it
    // must enclose the die on all four sides.
    const HoldLayout& hold = l().holdMarker;
    const long long o = drawn(hold.O);
    for (int face = 0; face < faceCount; ++face) {
        const SkinSprite& die = l().dieSprites[face];
        const long long w = drawn(die.W), h = drawn(die.H);
        // For a die of 50 by 50 and O 5, both H and W must be at least 55. A negative O fails at
        // once, because the marker would then start inside the die.
        const bool covers = -o <= 0 && -o + drawn(hold.H) >= w && -o + drawn(hold.W) >= h;
        if (covers) continue;
        // Tries the two sizes the other way round to recognise a mix-up. A die 50 wide and 40 high
        // with O 5, W 60 and H 50 is not covered, as 45 is less than 50, but swapped it is: 55
        // across and 45 down.
        const bool coversCrosswise = -o + drawn(hold.W) >= w && -o + drawn(hold.H) >= h;
        const std::string section = dieSection(face);
        const char* format =
            coversCrosswise
                ? _("%s die picture %lld by %lld is larger than the hold marker drawn over it "
                    "(%lld wide, %lld high, %lld up and left of the die); the marker's W is its "
                    "height and H its width, expected them swapped")
                : _("%s die picture %lld by %lld is larger than the hold marker drawn over it "
                    "(%lld wide, %lld high, %lld up and left of the die), expected the marker "
                    "to reach around the die");
        warning(placeOf(&hold.W),
                formatText(format, section.c_str(), w, h, drawn(hold.H), drawn(hold.W), o));
        // One warning is enough: the marker's values serve all faces, so the first die that sticks
        // out stands for the rest.
        return;
    }
}

}  // namespace skincheck
