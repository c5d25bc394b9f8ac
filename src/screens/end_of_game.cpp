// The end of a game: detecting it, the high-score test, the dialogs and storing the name.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "gfx/wait.h"
#include "i18n/i18n.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "screens/replay_run.h"
#include "state/state.h"

namespace {

int grandTotal(int seat) {
    return cards[seat].rowValue[GrandTotal];
}

// The seat that enters a name: the best placed person, who is the winner unless a computer
// won; -1 when every seat is the computer's.
int nameSeat() {
    int seats[maxPlayers];
    rankSeats(turn, cards, seats);
    for (int place = 0; place < turn.playerCount; ++place)
        if (!turn.computerSeat[seats[place]]) return seats[place];
    return -1;
}

int nameTotal() {
    return grandTotal(nameSeat());
}

// A picture of the dialogs' sheet at its place on the screen.
struct DialogPicture {
    int x, y, sx, sy, w, h;
};

DialogPicture pictureOf(const SkinSprite& sprite) {
    return {int(sprite.X),  int(sprite.Y), int(sprite.X2),
            int(sprite.Y2), int(sprite.W), int(sprite.H)};
}

// The four seats' pictures lie one below the other, H apart.
DialogPicture seatPicture(const SkinSprite& sprite, int seat) {
    DialogPicture picture = pictureOf(sprite);
    picture.sy = int(sprite.Y2 + seat * sprite.H);
    return picture;
}

// The picture in the won dialog: the winner's, a computer seat's where the skin has them saying
// it is the computer's, or, to a person playing alone, the total as their own ("you").
DialogPicture wonPicture() {
    const ExtrasSprite& yourTotal = extras.yourTotal;
    // A computer playing alone is not addressed as "you": it gets the winner's picture.
    if (yourTotal.on && turn.playerCount == 1 && !turn.computerSeat[0])
        return {yourTotal.X, yourTotal.Y, yourTotal.X2, yourTotal.Y2, yourTotal.W, yourTotal.H};
    const int seat = turn.leadingPlayer;
    DialogPicture picture = seatPicture(layout.wonPlayer, seat);
    const ExtrasSource& computer = extras.computerWinner;
    if (computer.on && extras.seats.on && turn.computerSeat[seat]) {
        picture.sx = computer.X2;
        picture.sy = int(computer.Y2 + seat * layout.wonPlayer.H);
    }
    return picture;
}

void draw(SDL_Surface* target, SDL_Surface* sheet, const DialogPicture& picture) {
    blitPart(target, picture.x, picture.y, sheet, picture.sx, picture.sy, picture.w, picture.h);
}

SDL_Rect coverOf(SDL_Surface* target, SDL_Surface* sheet, const DialogPicture& picture) {
    return coverOf(target, picture.x, picture.y, sheet, picture.sx, picture.sy, picture.w,
                   picture.h);
}

// A dialog but where the pictures drawn into it later cover it with pixels of their own.
void drawUnder(SDL_Surface* target, SDL_Surface* sheet, const DialogPicture& dialog,
               const std::vector<DialogPicture>& over) {
    std::vector<SDL_Rect> covered;
    for (const DialogPicture& picture : over)
        covered.push_back(coverOf(target, sheet, picture));
    blitPartAround(target, dialog.x, dialog.y, sheet, dialog.sx, dialog.sy, dialog.w, dialog.h,
                   covered);
}

// The seats from the first place to the last, each with its total and rank, its label not made:
// the dialog makes its own in the player's language.
std::vector<StandingsLine> rankedSeats() {
    int seats[maxPlayers];
    rankSeats(turn, cards, seats);
    std::vector<StandingsLine> lines;
    int rank = 1;
    for (int place = 0; place < turn.playerCount; ++place) {
        const int seat = seats[place];
        if (place > 0 && grandTotal(seat) < grandTotal(seats[place - 1])) rank = place + 1;
        lines.push_back({"", grandTotal(seat), seat, rank});
    }
    return lines;
}

// "1. Player 2" or "2. P3 CPU" in the player's language, when the font can show it.
std::string standingsLabel(const BitmapFont* font, const StandingsLine& line) {
    const char* format = turn.computerSeat[line.seat] ? computerSeatFormat : personSeatFormat;
    const std::string player = formatText(inFont(font, format).c_str(), line.seat + 1);
    if (turn.playerCount <= 1) return player;
    return formatText(inFont(font, N_("%d. %s")).c_str(), line.rank, player.c_str());
}

void drawStandings(const Pass& pass, SDL_Surface* target) {
    const ExtrasStandings& list = extras.standings;
    int y = list.Y;
    for (const StandingsLine& line : rankedSeats()) {
        drawString(target, pass.font, list.X, y, standingsLabel(pass.font, line).c_str());
        const int right = list.X + list.W;
        const NumberText total(line.total);
        drawString(target, pass.font, right - measureString(pass.font, total.text), y, total.text);
        y += list.H;
    }
}

// The name so far and the caret after it, clipped to the text box the
// extension gives: a name wider than the box shows its end.
void drawName(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    const int x = int(layout.textBox.X), y = int(layout.textBox.Y);
    const ExtrasSprite& caret = extras.nameCaret;
    const int textWidth = measureString(pass.font, ui.nameBuffer);
    const int caretWidth = caret.on ? caret.W + 1 : 0;
    const ExtrasWidth& box = extras.nameBox;
    const int shift = box.on ? std::max(textWidth + caretWidth - box.W, 0) : 0;
    SDL_Rect before;
    SDL_GetClipRect(target, &before);
    if (box.on) {
        const int height = pass.font ? pass.font->cellSize : 0;
        const SDL_Rect area{Sint16(x), Sint16(y), Uint16(box.W), Uint16(std::max(height, caret.H))};
        const SDL_Rect clip = intersection(before, area);
        SDL_SetClipRect(target, &clip);
    }
    drawString(target, pass.font, x - shift, y, ui.nameBuffer);
    if (caret.on)
        blitPart(target, x - shift + textWidth + 1, y, sheet, caret.X2, caret.Y2, caret.W, caret.H);
    SDL_SetClipRect(target, &before);
}

// The high-score dialog covers the won dialog's foot.
void drawDialogs(const Pass& pass) {
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Surface* sheet = pass.dialogsSheet->getSurface();
    const bool highScore = ui.highScoreQualified == 1;
    const DialogPicture won = pictureOf(layout.wonBanner), inWon = wonPicture();
    const DialogPicture high = pictureOf(layout.highScoreBanner);
    drawUnder(target, sheet, won, highScore ? std::vector{inWon, high} : std::vector{inWon});
    draw(target, sheet, inWon);
    if (extras.standings.on) drawStandings(pass, target);
    if (!highScore) return;
    // The picture of the seat whose name goes into the table.
    const DialogPicture seat = seatPicture(layout.highScorePlayer, nameSeat());
    drawUnder(target, sheet, high, {seat});
    draw(target, sheet, seat);
    drawName(pass, target, sheet);
}

void clearName() {
    std::memset(ui.nameBuffer, 0, sizeof ui.nameBuffer);
    ui.nameLength = 0;
}

}  // namespace

std::vector<StandingsLine> finalStandings() {
    std::vector<StandingsLine> lines = rankedSeats();
    for (StandingsLine& line : lines) {
        const int seat = line.seat;
        line.label =
            formatText(turn.computerSeat[seat] ? computerSeatFormat : personSeatFormat, seat + 1);
        if (turn.playerCount > 1) line.label = std::to_string(line.rank) + ". " + line.label;
    }
    return lines;
}

// The qualification test follows the move that ends the game, so the input
// of a qualifying game never meets the state without a high score.
void updateEndOfGame() {
    // The table is for people: when a computer wins, the best placed person's total is the
    // one that may take a place.
    if (turn.gameOver && ui.highScoreQualified == 0 && nameSeat() >= 0 &&
        qualifiesForHighScores(nameTotal())) {
        ui.highScoreQualified = 1;
        ui.nameEntryActive = true;
        // Otherwise the box starts from the name typed last, for players who keep theirs.
        if (extras.nameStartsEmpty.on) clearName();
    }
}

std::vector<SDL_Rect> coveredByEndOfGame(const Pass& pass) {
    if (!turn.gameOver) return {};
    SDL_Surface* target = pass.screen->getSurface();
    SDL_Surface* sheet = pass.dialogsSheet->getSurface();
    const auto coverOfDialog = [&](const SkinSprite& dialog) {
        return coverOf(target, int(dialog.X), int(dialog.Y), sheet, int(dialog.X2), int(dialog.Y2),
                       int(dialog.W), int(dialog.H));
    };
    std::vector<SDL_Rect> covered{coverOfDialog(layout.wonBanner)};
    if (ui.highScoreQualified == 1) covered.push_back(coverOfDialog(layout.highScoreBanner));
    return covered;
}

void drawEndOfGame(Pass& pass) {
    if (turn.gameOver) drawDialogs(pass);
}

void storeTypedName() {
    storeHighScore(nameTotal(), ui.nameBuffer, highScores, runTableFile(),
                   {highScoreLockMilliseconds, keepWindowWhileWaiting});
    keepTypedName(nameSeat(), ui.nameBuffer);
}
