// One frame of the game screen: music, input, then the whole screen drawn from the state.
#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "screens/keyboard.h"
#include "screens/replay_run.h"
#include "state/state.h"
#include "strategy/strategy.h"

namespace {

// A picture whose states lie side by side, W apart: state 0 at X2.
void drawState(SDL_Surface* target, SDL_Surface* sheet, const SkinSprite& sprite, int state) {
    blitPart(target, int(sprite.X), int(sprite.Y), sheet, int(sprite.X2 + state * sprite.W),
             int(sprite.Y2), int(sprite.W), int(sprite.H));
}

bool isSpacerRow(int row) {
    return row == UpperSpacer || row == LowerSpacer;
}

// Where a number of the card starts: at the cell's corner, unless the
// extension moves it or aligns it to the cell's right edge.
// Worked out wide: a cell far right and a wide one must not wrap round to the left.
long long cardTextX(const BitmapFont* font, long long cellX, const char* number) {
    const ExtrasCardNumbers& place = extras.cardNumbers;
    if (!place.on) return cellX;
    if (!place.right) return cellX + place.DX;
    return cellX + layout.scoreGrid.W - place.DX - measureString(font, number);
}

TextPlace cardTextPlace(const BitmapFont* font, int player, int row, const char* number) {
    const SkinRect cell = cardCell(player, row);
    const long long cellY = int32_t(cell.Y) + (extras.cardNumbers.on ? extras.cardNumbers.DY : 0LL);
    return {clampToInt(cardTextX(font, int32_t(cell.X), number)), clampToInt(cellY)};
}

void drawCardNumber(SDL_Surface* target, const BitmapFont* font, int player, int row, int value) {
    const NumberText number(value);
    const TextPlace place = cardTextPlace(font, player, row, number.text);
    drawString(target, font, place.x, place.y, number.text);
}

void drawScoreCard(const Pass& pass, SDL_Surface* target) {
    for (int player = 0; player < turn.playerCount; ++player) {
        const PlayerCard& card = cards[player];
        for (int row = 0; row < scoreRowCount; ++row) {
            if (isSpacerRow(row) || card.rowFilled[row] != 1) continue;
            drawCardNumber(target, pass.font, player, row, card.rowValue[row]);
        }
    }
}

// An extension picture at a cell of the card, X and Y counted from the cell's corner.
void drawAtCell(SDL_Surface* target, SDL_Surface* sheet, const ExtrasSprite& sprite, int player,
                int row) {
    const SkinRect cell = cardCell(player, row);
    blitPart(target, clampToInt(1LL * int32_t(cell.X) + sprite.X),
             clampToInt(1LL * int32_t(cell.Y) + sprite.Y), sheet, sprite.X2, sprite.Y2, sprite.W,
             sprite.H);
}

// What every free row of the current column would score with the dice on the
// table, and what the bonus would make of Five of a kind. A skin can mark the
// previewed cells by a picture too, so that the preview differs from the
// written numbers by more than their colour.
void drawPreview(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    const PlayerCard& card = cards[turn.currentPlayer];
    // Tumbling dice have not shown their faces yet: neither does what they would score.
    if (!pass.previewFont || turn.gameOver || pass.tumbleFramesLeft > 0) return;
    for (int row = 0; row < scoreRowCount; ++row) {
        const int score = previewScore(card, turn.dice, row);
        if (score < 0) continue;
        if (extras.previewMark.on)
            drawAtCell(target, sheet, extras.previewMark, turn.currentPlayer, row);
        drawCardNumber(target, pass.previewFont, turn.currentPlayer, row, score);
    }
}

void drawSprite(SDL_Surface* target, SDL_Surface* sheet, const ExtrasSprite& sprite) {
    blitPart(target, sprite.X, sprite.Y, sheet, sprite.X2, sprite.Y2, sprite.W, sprite.H);
}

// A computer seat's card header says so: seat p's picture, H below seat p - 1's, over the
// header the background paints for the seat.
void drawComputerHeaders(SDL_Surface* target, SDL_Surface* sheet) {
    const ExtrasSprite& header = extras.computerHeader;
    if (!header.on || !extras.seats.on) return;
    for (int seat = 0; seat < turn.playerCount; ++seat)
        if (turn.computerSeat[seat])
            blitPart(target, header.X + seat * int(layout.scoreGrid.W), header.Y, sheet, header.X2,
                     header.Y2 + seat * header.H, header.W, header.H);
}

// An extension picture placed over the first column, drawn over a player's.
struct ColumnPicture {
    const ExtrasSprite& sprite;
    int player;
};

// The columns of seats nobody plays are covered, so that they do not read as players
// missing; the current player's may be tinted.
std::vector<ColumnPicture> columnPictures() {
    std::vector<ColumnPicture> pictures;
    for (int player = turn.playerCount; extras.unusedColumn.on && player < maxPlayers; ++player)
        pictures.push_back({extras.unusedColumn, player});
    if (extras.columnTint.on && !turn.gameOver)
        pictures.push_back({extras.columnTint, turn.currentPlayer});
    return pictures;
}

int columnStep(int player) {
    return int(layout.scoreGrid.W) * player;
}

// Drawn over the background and under the numbers.
void drawCardMarks(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    for (const auto& [sprite, player] : columnPictures())
        blitPart(target, sprite.X + columnStep(player), sprite.Y, sheet, sprite.X2, sprite.Y2,
                 sprite.W, sprite.H);
    if (!extras.lastWritten.on) return;
    for (int player = 0; player < turn.playerCount; ++player)
        if (pass.lastWritten[player] >= 0)
            drawAtCell(target, sheet, extras.lastWritten, player, pass.lastWritten[player]);
}

// On the computer's turn the person has no roll either: the button says so, as the prompts do.
bool noRollPossible() {
    return turn.gameOver || cards[turn.currentPlayer].rollsLeft <= 0 || computerToMove();
}

void drawRollButton(SDL_Surface* target, SDL_Surface* sheet) {
    const SkinSprite& button = layout.rollButton;
    // The computer's own picture says whose turn it is, where the greyed one would
    // say no roll is left.
    const ExtrasSource& disabled =
        extras.rollComputer.on && computerToMove() ? extras.rollComputer : extras.rollDisabled;
    if (!disabled.on || !noRollPossible()) {
        drawState(target, sheet, button, ui.rollButtonFrame);
        return;
    }
    blitPart(target, int(button.X), int(button.Y), sheet, disabled.X2, disabled.Y2, int(button.W),
             int(button.H));
}

// The roll prompt, and with the extension the hints for what can be done next.
void drawPrompts(SDL_Surface* target, SDL_Surface* sheet) {
    // The computer needs no invitation: a prompt on its turn would ask the person for a click
    // that only hurries it.
    if (computerToMove()) return;
    const int rollsLeft = cards[turn.currentPlayer].rollsLeft;
    // A skin that greys out the roll button after the game stops asking for a roll too.
    const bool promptAfterGame = !extras.rollDisabled.on && !extras.quietEnd.on;
    if (rollsLeft == rollsPerTurn && (promptAfterGame || !turn.gameOver))
        drawState(target, sheet, layout.rollPrompt, 0);
    if (turn.gameOver) return;
    if (extras.holdHint.on && rollsLeft > 0 && rollsLeft < rollsPerTurn)
        drawSprite(target, sheet, extras.holdHint);
    if (extras.scorePrompt.on && rollsLeft == 0) drawSprite(target, sheet, extras.scorePrompt);
}

// The interface's question or refusal stands in for the game's message while it lasts.
void drawMessage(const Pass& pass, SDL_Surface* target) {
    const std::string computer = computerLine(pass.font, pictureWidth - extras.messageLine.X);
    const char* line = interfaceLine();
    if (!line && !computer.empty()) line = computer.c_str();
    if (!line) line = pass.message.c_str();
    if (line[0] == '\0') line = summaryLine();
    if (!extras.messageLine.on || line[0] == '\0') return;
    drawText(target, pass.font, extras.messageLine.X, extras.messageLine.Y, "%s",
             inFont(pass.font, line).c_str());
}

// What a tumbling die shows: a face that changes every third frame, each
// slot at a pace of its own, worked out from the frame alone so that a
// replay shows the same pictures. It never tells the face the die will show.
int tumblingFace(int slot, int framesLeft) {
    const int step = (framesLeft + 2) / 3;
    return (turn.dice[slot] + 1 + (step * (slot + 1)) % (faceCount - 1)) % faceCount;
}

// How high a tumbling die hops: two bounces that die away, each slot a little
// behind the one before.
int tumblingHop(int slot, int framesLeft) {
    const double done = 1.0 - double(framesLeft) / extras.diceTumble.F;
    const double pi = 3.14159265358979;
    return int(extras.diceTumble.H * std::fabs(std::sin(pi * (2 * done + 0.3 * slot))) *
                   (1.0 - done) +
               0.5);
}

// Kept: Slot s is placed by die record s but shows the picture of record f, its face.
// A held die never tumbles: holding one stops its tumble there.
void drawDice(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    const HoldLayout& marker = layout.holdMarker;
    for (int slot = 0; slot < diceCount; ++slot) {
        const SkinSprite& place = layout.dieSprites[slot];
        const bool tumbling = pass.tumbleFramesLeft > 0 && !turn.held[slot];
        const int shown = tumbling ? tumblingFace(slot, pass.tumbleFramesLeft) : turn.dice[slot];
        const int hop = tumbling ? tumblingHop(slot, pass.tumbleFramesLeft) : 0;
        const SkinSprite& face = layout.dieSprites[shown];
        blitPart(target, int(place.X), int(place.Y) - hop, sheet, int(face.X2), int(face.Y2),
                 int(face.W), int(face.H));
        if (!turn.held[slot]) continue;
        // Kept: Skins give the marker's size crosswise: H is its width, W its height.
        blitPart(target, int(place.X - marker.O), int(place.Y - marker.O), sheet, int(marker.X2),
                 int(marker.Y2), int(marker.H), int(marker.W));
    }
}

// The moves settle the game themselves; a game set up by other means (a test,
// a preview) is settled here before anything is drawn from it.
void settleShownGame() {
    settleGame(liveGame());
    updateEndOfGame();
}

// Everything drawn comes from these records: while they compare equal, field
// by field, the screen already shows them.
bool sceneUnchanged(const Pass& pass) {
    const DrawnScene& drawn = pass.drawn;
    return drawn.valid && drawn.game == game && drawn.ui == ui &&
           drawn.soundEnabled == soundEnabled && drawn.effectsEnabled == effectsEnabled &&
           drawn.message == pass.message && drawn.hintShowing == hintShowing() &&
           drawn.computerLine == computerLine(nullptr) &&
           drawn.tumbleFramesLeft == pass.tumbleFramesLeft;
}

void rememberScene(const Pass& pass, DrawnScene& drawn) {
    drawn.valid = true;
    drawn.message = pass.message;
    drawn.hintShowing = hintShowing();
    drawn.computerLine = computerLine(nullptr);
    drawn.tumbleFramesLeft = pass.tumbleFramesLeft;
    drawn.game = game;
    drawn.ui = ui;
    drawn.soundEnabled = soundEnabled;
    drawn.effectsEnabled = effectsEnabled;
}

// The turn indicator stands over the player to move; with a quiet end, once the game is
// over, over the winner, so that it never points at a player who did not win.
int indicatorPlayer() {
    return extras.quietEnd.on && turn.gameOver ? turn.leadingPlayer : turn.currentPlayer;
}

// Where the turn indicator stands, as much of it as the screen shows.
SDL_Rect indicatorArea(const Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    const SpriteSheet& indicator = *pass.indicatorSheet;
    SDL_Rect area{Sint16(indicator.x + indicatorPlayer() * int(layout.indicator.I)),
                  Sint16(indicator.y), Uint16(indicator.frameWidth), Uint16(indicator.frameHeight)};
    SDL_SetClipRect(target, &area);
    SDL_GetClipRect(target, &area);
    SDL_SetClipRect(target, nullptr);
    return area;
}

// The background is not drawn where the end-of-game dialogs will cover it:
// everything else drawn there goes under them too. But where the turn indicator
// stands it is, since what lies under the indicator is kept before the dialogs
// are drawn. Nor where the card's column pictures cover it with pixels of their
// own, which are drawn before that.
std::vector<SDL_Rect> coveredLater(const Pass& pass) {
    std::vector<SDL_Rect> covered = coveredByEndOfGame(pass);
    if (ui.highScoreQualified == 0) {
        const SDL_Rect indicator = indicatorArea(pass);
        std::erase_if(covered, [&](const SDL_Rect& area) {
            const SDL_Rect both = intersection(area, indicator);
            return both.w > 0 && both.h > 0;
        });
    }
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Surface* sheet = pass.guiSheet->getSurface();
    for (const auto& [sprite, player] : columnPictures()) {
        const SDL_Rect cover = coverOf(target, sprite.X + columnStep(player), sprite.Y, sheet,
                                       sprite.X2, sprite.Y2, sprite.W, sprite.H);
        if (cover.w > 0) covered.push_back(cover);
    }
    return covered;
}

// Everything the indicator covers.
void drawUnderIndicator(Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    pass.guiSheet->drawAround(*pass.screen, coveredLater(pass));
    drawState(target, sheet, layout.soundButton, soundEnabled);
    const ExtrasSprite& effects = extras.effectsButton;
    if (effects.on)
        blitPart(target, effects.X, effects.Y, sheet, effects.X2 + effectsEnabled * effects.W,
                 effects.Y2, effects.W, effects.H);
    // The second picture while there is a write to take back.
    const ExtrasSprite& undo = extras.undoButton;
    if (undo.on)
        blitPart(target, undo.X, undo.Y, sheet, undo.X2 + (ui.undoable ? undo.W : 0), undo.Y2,
                 undo.W, undo.H);
    drawRollButton(target, sheet);
    if (extras.helpButton.on) drawSprite(target, sheet, extras.helpButton);
    drawComputerHeaders(target, sheet);
    drawCardMarks(pass, target, sheet);
    drawScoreCard(pass, target);
    drawPreview(pass, target, sheet);
    drawDice(pass, target, sheet);
    // A finished game has no rolls to count.
    if (extras.quietEnd.on && turn.gameOver) return;
    const int rollsLeft = cards[turn.currentPlayer].rollsLeft;
    drawState(target, sheet, layout.rollsLeftCounter, rollsLeft);
}

// Everything drawn over the indicator, the end-of-game dialogs last.
void drawOverIndicator(Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    drawPrompts(target, sheet);
    drawMessage(pass, target);
    drawAids(pass, target, sheet);
    drawFocusRing(target);
    drawEndOfGame(pass);
    if (ui.helpPage >= 0) drawHelp(pass.font, target);
}

// The whole screen; what lies under the indicator is kept for the frames in
// which nothing else moves.
void drawGameScreen(Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Surface* sheet = pass.guiSheet->getSurface();
    drawUnderIndicator(pass, target, sheet);
    if (ui.highScoreQualified == 0) {
        pass.underIndicator.save(target, indicatorArea(pass));
        pass.indicatorSheet->animate(*pass.screen, indicatorPlayer());
    }
    drawOverIndicator(pass, target, sheet);
}

// The indicator's frame over the scene kept from under it, and what lies over
// it, drawn inside its rectangle alone; that rectangle, empty when the screen
// shows none of it.
SDL_Rect drawIndicatorFrame(Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Rect area = indicatorArea(pass);
    if (area.w == 0 || area.h == 0) return area;
    SDL_SetClipRect(target, &area);
    if (!pass.underIndicator.restore(target, area))
        drawUnderIndicator(pass, target, pass.guiSheet->getSurface());
    pass.indicatorSheet->drawFrame(*pass.screen, indicatorPlayer());
    drawOverIndicator(pass, target, pass.guiSheet->getSurface());
    SDL_SetClipRect(target, nullptr);
    return area;
}

// Nothing but the turn indicator has moved: the scene kept from under it is
// put back, the indicator's next frame and what lies over it are drawn inside
// its rectangle alone, and only that rectangle is shown. A frame that draws
// what the last one drew is neither drawn nor shown. Redrawing and flipping
// the whole screen sixty times a second for one small animation kept a core
// noticeably busy; so did drawing the whole scene again clipped to the
// rectangle, for its background and score card.
void redrawIndicator(Pass& pass) {
    if (ui.highScoreQualified != 0) return;
    SDL_Surface* target = pass.screen->getSurface();
    SpriteSheet& indicator = *pass.indicatorSheet;
    indicator.advance();
    // A frame that shows nothing new leaves time to bring the window up to date.
    if (indicator.frameRepeats(target)) {
        pass.screen->catchUp();
        return;
    }
    const SDL_Rect area = drawIndicatorFrame(pass);
    if (area.w > 0 && area.h > 0) pass.screen->showMoving(area, indicator.frame);
}

// Nothing but the turn indicator changes before the next event: no computer
// to move, no dice tumbling, no table awaited for the hint or the coach, no
// replay bringing moves, and the screen shows the game as it stands.
bool restsUntilEvent(const Pass& pass) {
    return ui.highScoreQualified == 0 && !computerToMove() && pass.tumbleFramesLeft == 0 &&
           !moveLog.replaying && (!gameStrategyStarted() || gameStrategy()) &&
           !pass.screen->doubleBuffered && sceneUnchanged(pass);
}

}  // namespace

// The indicator's pictures are those its frames showed since the scene was last drawn whole:
// the window has every one that differs from the one before.
int showFramesAhead(Pass& pass, double firstTick, double frameMilliseconds, int count) {
    if (!pass.indicatorSheet || !restsUntilEvent(pass)) return 0;
    SpriteSheet& indicator = *pass.indicatorSheet;
    SDL_Surface* target = pass.screen->getSurface();
    std::vector<TimedPut> pictures;
    int frame = indicator.frame;
    for (int index = 0; index < count; ++index) {
        frame = frame >= indicator.lastFrame ? 0 : frame + 1;
        if (!indicator.frameRepeatsAt(frame, target))
            pictures.push_back({frame, Uint32(std::lround(firstTick + index * frameMilliseconds))});
    }
    if (pictures.empty()) return count;
    return pass.screen->showMovingAhead(indicatorArea(pass), pictures) ? count : 0;
}

// The picture shows what the window showed last, for the frames to come that
// repeat it.
void passShownFrames(Pass& pass, int frames) {
    if (frames <= 0) return;
    for (int passed = 0; passed < frames; ++passed)
        beginFrame();
    if (!pass.indicatorSheet || ui.highScoreQualified != 0) return;
    for (int passed = 0; passed < frames; ++passed)
        pass.indicatorSheet->advance();
    if (sceneUnchanged(pass) && !pass.screen->doubleBuffered) drawIndicatorFrame(pass);
}

TextPlace cardNumberPlace(const BitmapFont* font, int player, int row, int value) {
    return cardTextPlace(font, player, row, NumberText(value).text);
}

FrameOutcome gameFrame(Pass& pass) {
    beginFrame();
    applyMusicRule();
    const FrameStart before = game;
    const auto playOnGame = [](Pass&, const Move& move) { return playGameMove(move); };
    // A replay holds the computer's moves too: the computer plays only when no replay does.
    const ReplayedFrame replayed = playReplayedFrame(playOnGame, pass);
    if (replayed == ReplayedFrame::LeftForTitle) return FrameOutcome::BackToTitle;
    if (replayed == ReplayedFrame::NoReplay) {
        if (handleGameEvents(*pass.screen) == FrameOutcome::BackToTitle)
            return FrameOutcome::BackToTitle;
        // The computer waits while the help is read.
        if (ui.helpPage < 0) playComputerTurn();
    }
    showHistoryMessage(pass);
    settleShownGame();
    settleKeyboardUi(nullptr, false);
    noteFrameChanges(pass, before);
    // Once the frame's moves are known: the dialogs' sheet comes with the end of the game.
    holdGameSheets(pass);
    if (pass.screen->wholeRedrawNeeded) {
        pass.screen->wholeRedrawNeeded = false;
        pass.drawn.valid = false;
        forgetDrawn();
    }
    // A granted double buffer does not hold the last frame: no partial redraw.
    if (sceneUnchanged(pass) && !pass.screen->doubleBuffered) {
        redrawIndicator(pass);
        return FrameOutcome::GoOn;
    }
    drawGameScreen(pass);
    rememberScene(pass, pass.drawn);
    if (pass.fullRefresh) pass.screen->flip();
    return FrameOutcome::GoOn;
}
