// Computer seats and the hint on the game screen, for a skin whose Extras.txt offers them.
#include <SDL.h>

#include <random>
#include <string>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "state/state.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"

Uint32 computerStepMilliseconds = 500;

namespace {

// What the computer kept at its last roll and what its turn wrote, for the message line.
struct ComputerLine {
    int seat = 0;
    bool kept = false;  // the seat rolled again, keeping faces
    std::string faces;  // "2 2 2"; empty when it kept nothing
    int row = -1;       // the row its turn wrote; -1 while the turn goes on
    int written = 0;
};

struct Aids {
    int turnSeen = -1;  // which turn the computer last saw, to start each one with a pause
    Uint32 nextStepAt = 0;
    bool hurry = false;
    bool hintKnown = false;  // hint holds the table's answer for hintKnownFor
    GameState hintKnownFor;
    Hint hint;
    // A weaker level decides once a throw, then makes its holds one by one like any player.
    int throwDecided = -1;  // the throw decision was taken for; -1 for none
    TurnDecision decision;
    ComputerLine line;
};
Aids aids;
std::mt19937_64 levelNoise{std::random_device{}()};

PlayerCard& currentCard() {
    return cards[turn.currentPlayer];
}

// A turn is told apart by its seat, the turns the seat has taken and its bonuses.
int turnNumber() {
    const PlayerCard& card = currentCard();
    return (turn.currentPlayer * 64 + card.turnsTaken) * 64 + card.fiveOfAKindCount;
}

// The hint asked for, once the table is there to answer it; null while none shows.
const Hint* standingHint() {
    const StrategyTable* table = gameStrategy();
    if (!table || !hintStands(game, ui)) return nullptr;
    if (!aids.hintKnown || !(aids.hintKnownFor == game)) {
        aids.hint = hintFor(*table, turn, currentCard());
        aids.hintKnown = true;
        aids.hintKnownFor = game;
    }
    return &aids.hint;
}

// The seat's level plays the table's exact move, or the move towards its own choice for the
// throw on the table; a move the rules would refuse gives way to the exact one.
Move levelMove(const StrategyTable& table) {
    const PlayerCard& card = currentCard();
    const Level level = turn.computerLevel[turn.currentPlayer];
    if (level == Level::Perfect || !rolledThisTurn(card)) return computerMove(table, turn, card);
    const int throwNow = turnNumber() * (rollsPerTurn + 1) + card.rollsLeft;
    if (aids.throwDecided != throwNow) {
        const TurnPlanPtr plan = planTurn(table, positionOfCard(card));
        aids.decision = levelDecision(*plan, turn.dice, card.rollsLeft, level, levelNoise);
        aids.throwDecided = throwNow;
    }
    const Move move = moveToward(aids.decision, turn);
    return moveAllowed(liveGame(), move) ? move : computerMove(table, turn, card);
}

// One step of the computer's turn through the same moves a click makes; true once the turn
// is over (or the move was refused, which would otherwise repeat for ever).
// The turn's first roll needs no table, so it is played even while the table is being solved.
bool computerStep(const StrategyTable* table) {
    const Move move = table ? levelMove(*table) : Move{.kind = MoveKind::Roll};
    // The computer's roll takes its faces where a click's roll does.
    const MoveOutcome outcome = playAskedMove(move);
    return outcome != MoveOutcome::Applied || move.kind == MoveKind::WriteRow ||
           move.kind == MoveKind::TakeBonus;
}

void drawAt(SDL_Surface* target, SDL_Surface* sheet, const ExtrasSprite& sprite, int x, int y,
            int state = 0) {
    blitPart(target, x + sprite.X, y + sprite.Y, sheet, sprite.X2 + state * sprite.W, sprite.Y2,
             sprite.W, sprite.H);
}

void drawRowMark(SDL_Surface* target, SDL_Surface* sheet, int row) {
    if (!extras.hintRow.on) return;
    const SkinRect cell = cardCell(turn.currentPlayer, row);
    drawAt(target, sheet, extras.hintRow, int(cell.X), int(cell.Y));
}

void drawHintMarks(SDL_Surface* target, SDL_Surface* sheet, const Hint& hint) {
    const TurnDecision& decision = hint.decision;
    if (decision.choice == Choice::Roll) {
        for (int die = 0; die < diceCount; ++die)
            if (extras.hintDie.on && decision.hold[die])
                drawAt(target, sheet, extras.hintDie, int(layout.dieSprites[die].X),
                       int(layout.dieSprites[die].Y));
        return;
    }
    // The bonus is taken on the Five of a kind row, so that is the row the hint marks.
    drawRowMark(
        target, sheet,
        decision.choice == Choice::TakeBonus ? int(FiveOfAKind) : rowOfCategory(decision.category));
}

void drawPlate(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet, const char* text,
               bool breakLines = extras.hintExplains.on) {
    if (!extras.hintScore.on) return;
    drawAt(target, sheet, extras.hintScore, 0, 0);
    const std::vector<std::string> lines = plateLines(pass.font, text, breakLines);
    for (int index = 0; index < int(lines.size()); ++index) {
        const TextPlace place = plateLinePlace(pass.font, lines[index], index, int(lines.size()));
        // Already in the player's language.
        drawText(target, pass.font, place.x, place.y, "%s", lines[index].c_str());
    }
}

}  // namespace

TextPlace hintSentencePlace(const BitmapFont* font, const char* text) {
    const ExtrasSprite& plate = extras.hintScore;
    const int width = measureText(font, "%s", text);
    const int height = font ? font->cellSize : 0;
    return {plate.X + (plate.W - width) / 2, plate.Y + (plate.H - height) / 2};
}

// "P2 kept 2 2 2, wrote 6 in Twos": the holds of the seat's last roll, and once the turn is
// over the row and what it holds (the bonus is written into Five of a kind). A held die keeps
// its face through the roll, so the holds read the same after it. A person's roll begins a
// turn of their own, and what the computer did before is no longer news.
void noteMoveForLine(const Move& move, int seat, bool computerMoved, bool reroll) {
    ComputerLine& line = aids.line;
    if (move.kind == MoveKind::Roll && (!computerMoved || !reroll)) {
        line = ComputerLine{};
        return;
    }
    if (!computerMoved) return;
    line.seat = seat;
    if (move.kind == MoveKind::Roll) {
        line.kept = true;
        line.faces = keptFaces(turn.held, turn.dice);
        line.row = -1;
        return;
    }
    if (move.kind != MoveKind::WriteRow && move.kind != MoveKind::TakeBonus) return;
    line.row = move.kind == MoveKind::TakeBonus ? int(FiveOfAKind) : move.row;
    line.written = cards[seat].rowValue[line.row];
}

// A line too wide for the place it has keeps the write and drops the keep.
std::string computerLine(const BitmapFont* font, int width) {
    const ComputerLine& line = aids.line;
    if (!line.kept && line.row < 0) return "";
    const std::string faces = line.faces.empty() ? inFont(font, keptNothingWord) : line.faces;
    if (line.row < 0)
        return formatText(inFont(font, computerKeptFormat).c_str(), line.seat + 1, faces.c_str());
    const char* category = categoryName(categoryOfRow(line.row));
    const std::string wrote = formatText(inFont(font, computerWroteFormat).c_str(), line.seat + 1,
                                         line.written, category);
    if (!line.kept) return wrote;
    const std::string both = formatText(inFont(font, computerKeptAndWroteFormat).c_str(),
                                        line.seat + 1, faces.c_str(), line.written, category);
    return measureString(font, both.c_str()) <= width ? both : wrote;
}

void seedComputerLevels(unsigned long long seed) {
    levelNoise.seed(seed);
}

bool computerToMove() {
    return extras.seats.on && !turn.gameOver && turn.computerSeat[turn.currentPlayer];
}

// Kept: During the computer's turn a person can still switch the sound, quit and close the
// window; any other click only hurries the computer.
bool openDuringComputerTurn(const Move& move) {
    return move.kind == MoveKind::ToggleSound || move.kind == MoveKind::ToggleEffects ||
           move.kind == MoveKind::Quit || move.kind == MoveKind::Close ||
           move.kind == MoveKind::LeaveGame || move.kind == MoveKind::AskToLeave ||
           move.kind == MoveKind::ShowHelp || move.kind == MoveKind::Undo;
}

// With the hurry button, only it and Space or Return hurry the computer; without it any
// release does. A person's write can be taken back before the computer's first roll; that
// release brings the person's turn back instead of hurrying the computer.
void noteAidsEvent(const SDL_Event& event) {
    if (!computerToMove()) return;
    const ExtrasSprite& button = extras.hurryButton;
    if (button.on && event.type == SDL_KEYDOWN) {
        const SDLKey key = event.key.keysym.sym;
        if (key == SDLK_SPACE || key == SDLK_RETURN || key == SDLK_KP_ENTER) aids.hurry = true;
        return;
    }
    if (event.type != SDL_MOUSEBUTTONUP) return;
    if (button.on) {
        if (hotSpotContains(button, event.button.x, event.button.y)) aids.hurry = true;
        return;
    }
    if (!(ui.undoable && asksForUndo(event))) aids.hurry = true;
}

void interpretHintButton(const SDL_Event& event, MoveList& moves) {
    if (event.type == SDL_MOUSEBUTTONUP && extras.hintButton.on &&
        hotSpotContains(extras.hintButton, event.button.x, event.button.y))
        moves.add({.kind = MoveKind::AskHint});
}

void startAids() {
    aids = Aids{};
    if (extras.seats.on || extras.hintButton.on || ui.coachWarning) startGameStrategy();
}

void playComputerTurn() {
    if (!computerToMove()) return;
    const StrategyTable* table = gameStrategy();
    const Uint32 now = SDL_GetTicks();
    if (aids.turnSeen != turnNumber()) {
        // Each computer turn begins with a pause, so the pass of the turn can be seen.
        aids.turnSeen = turnNumber();
        aids.nextStepAt = now + computerStepMilliseconds;
    }
    if (aids.hurry && table) {
        aids.hurry = false;
        for (int step = 0; step < 64 && computerToMove() && !computerStep(table); ++step) {
        }
        return;
    }
    const bool canStep = table || !rolledThisTurn(currentCard());
    if (!canStep || Sint32(now - aids.nextStepAt) < 0) return;
    computerStep(table);
    aids.nextStepAt = now + computerStepMilliseconds;
}

bool hintShowing() {
    return standingHint() != nullptr;
}

void drawAids(const Pass& pass, SDL_Surface* target, SDL_Surface* sheet) {
    const Hint* hint = standingHint();
    const ExtrasSprite& button = extras.hintButton;
    if (button.on && extras.hintDisabled.on && turn.gameOver)
        blitPart(target, button.X, button.Y, sheet, extras.hintDisabled.X2, extras.hintDisabled.Y2,
                 button.W, button.H);
    else if (button.on)
        drawAt(target, sheet, button, 0, 0, hint ? 1 : 0);
    if (computerToMove()) {
        // The hurry button says what hurries the computer; without it the plate does.
        if (extras.hurryButton.on)
            drawAt(target, sheet, extras.hurryButton, 0, 0);
        else
            drawPlate(pass, target, sheet, inFont(pass.font, hurryComputerLine).c_str());
        return;
    }
    // The coach's warning stands in for the hint until the next move.
    if (ui.coachWarned >= 0 && extras.hintScore.on) {
        const CoachWarningText warning = coachWarningText(pass.font);
        if (warning.bestRow >= 0) drawRowMark(target, sheet, warning.bestRow);
        drawPlate(pass, target, sheet, warning.text.c_str(), true);
        return;
    }
    if (!hint) return;
    if (hintMarksShow(hint->decision, turn)) drawHintMarks(target, sheet, *hint);
    if (extras.hintExplains.on) {
        drawPlate(pass, target, sheet, hintSentence(pass.font, *hint).c_str());
        return;
    }
    char text[64];
    const std::string format = inFont(pass.font, expectedScoreFormat);
    std::snprintf(text, sizeof text, format.c_str(), hint->expectedFinal);
    drawPlate(pass, target, sheet, text);
}
