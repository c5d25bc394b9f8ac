// The hint that explains itself: it stays while the player follows it, and says in a sentence
// what it aims at and what to do next.
#include <algorithm>

#include "gfx/extras.h"
#include "gfx/font.h"
#include "rules/turn.h"
#include "screens/coaching.h"
#include "screens/cycle.h"
#include "strategy/coach.h"
#include "strategy/strategy.h"

namespace {

// The game as the hint reads it: the holds do not change what it advises.
GameState withoutHolds(GameState state) {
    // The state came in by value, so clearing the holds leaves the caller's game as it was.
    std::fill(state.turn.held, state.turn.held + diceCount, false);
    return state;
}

// Each hold changed since the game the hint was shown for moved towards its keep; a write's
// hint does not mind the holds.
bool followed(const GameState& asked, const GameState& now, const TurnDecision& decision) {
    // Apart from the holds the two games must be equal, so a new throw or a written box ends the
    // hint.
    if (!(withoutHolds(asked) == withoutHolds(now))) return false;
    if (decision.choice != Choice::Roll) return true;
    // Say the hint keeps dice 1 and 2 while die 3 was held. Letting die 3 go or holding die 1
    // agrees with the keep; holding die 4 does not, and the answer is false.
    for (int die = 0; die < diceCount; ++die)
        if (now.turn.held[die] != asked.turn.held[die] && now.turn.held[die] != decision.hold[die])
            return false;
    return true;
}

const PlayerCard& currentCard(const GameState& state) {
    return state.cards[state.turn.currentPlayer];
}

// Working out the aim weighs every throw still to come, so it is worked out once a throw.
struct AimKnown {
    // Keeps the default forGame from passing for a remembered answer before the first aim is
    // worked out.
    bool known = false;
    GameState forGame;
    int aim = 0;
};
AimKnown aimKnown;

// The remembered aim is matched by the game without its holds, not by the decision, so callers
// must pass the hint that belongs to the current game.
int aimOf(const TurnDecision& decision) {
    const GameState now = withoutHolds(game);
    if (aimKnown.known && aimKnown.forGame == now) return aimKnown.aim;
    const StrategyTable* table = gameStrategy();
    // This 0 is not remembered, so a later call with a table still works out the aim.
    if (!table) return 0;
    const PlayerCard& card = currentCard(game);
    const TurnPlanPtr plan = planTurn(*table, positionOfCard(card));
    aimKnown = {true, now, keepAim(*plan, turn.dice, decision.hold, card.rollsLeft)};
    return aimKnown.aim;
}

std::string categoryInFont(const BitmapFont* font, int category) {
    return inFont(font, categoryName(category));
}

}  // namespace

// Decides whether a shown hint outlives a change in the game. The advice is worked out again for
// the game it was shown for, and the player's change is compared with that.
void settleHint() {
    if (!extras.hintExplains.on || !ui.hintAsked || ui.hintGame == game) return;
    const StrategyTable* table = gameStrategy();
    const GameState& asked = ui.hintGame;
    if (table && !game.turn.gameOver &&
        followed(asked, game, hintFor(*table, asked.turn, currentCard(asked)).decision)) {
        // Moving the reference forward makes the next change count from here: a die held as
        // advised and then let go again drops the hint.
        ui.hintGame = game;
        return;
    }
    ui.hintAsked = false;
}

// The marks for a roll disappear once the holds match the keep exactly, as nothing is left to
// click on the dice.
bool hintMarksShow(const TurnDecision& decision, const TurnState& state) {
    if (!extras.hintExplains.on || decision.choice != Choice::Roll) return true;
    return !std::equal(state.held, state.held + diceCount, decision.hold);
}

std::string hintSentence(const BitmapFont* font, const Hint& hint) {
    const TurnDecision& decision = hint.decision;
    const PlayerCard& card = currentCard(game);
    if (decision.choice == Choice::Write) {
        const int row = rowOfCategory(decision.category);
        return formatText(inFont(font, hintWriteFormat).c_str(), previewScore(card, turn.dice, row),
                          categoryInFont(font, decision.category).c_str());
    }
    if (decision.choice == Choice::TakeBonus)
        return formatText(inFont(font, hintBonusFormat).c_str(),
                          categoryInFont(font, categoryOfRow(FiveOfAKind)).c_str());
    // Before the first roll there are no dice of this turn to keep, so this case must come ahead
    // of the aim and the kept faces.
    if (!rolledThisTurn(card))
        return formatText(inFont(font, hintFirstRollFormat).c_str(), hint.expectedFinal);
    const std::string aim = categoryInFont(font, aimOf(decision));
    const std::string kept = keptFaces(decision.hold, turn.dice);
    if (kept.empty()) return formatText(inFont(font, hintRollAllFormat).c_str(), aim.c_str());
    return formatText(inFont(font, hintKeepFormat).c_str(), kept.c_str(), aim.c_str());
}

std::vector<std::string> plateLines(const BitmapFont* font, const char* text, bool breakLines) {
    const int width = extras.hintScore.W;
    if (!breakLines || measureText(font, "%s", text) <= width) return {text};
    std::vector<std::string> lines;
    std::string line, word;
    // The added space makes the loop place the last word too.
    const std::string words = std::string(text) + ' ';
    for (char c : words) {
        if (c != ' ') {
            word += c;
            continue;
        }
        const std::string longer = line.empty() ? word : line + ' ' + word;
        if (!line.empty() && measureText(font, "%s", longer.c_str()) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        word.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Takes the horizontal place from the line's own width and centres the block of lines on the
// plate. With a plate 60 high, cells of 16 and two lines, the block starts (60 - 32) / 2 = 14
// below the plate's top and the second line sits at 30.
TextPlace plateLinePlace(const BitmapFont* font, const std::string& line, int index, int count) {
    const TextPlace centred = hintSentencePlace(font, line.c_str());
    const int height = font ? font->cellSize : 0;
    const ExtrasSprite& plate = extras.hintScore;
    return {centred.x, plate.Y + (plate.H - count * height) / 2 + index * height};
}
