// What a frame's input did, told from the game before and after it: sound effects and last-written
// marks.
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "files/files.h"
#include "gfx/stream.h"
#include "i18n/i18n.h"

#include "rules/scoring.h"
#include "screens/cycle.h"

namespace {

int rowsWritten(const PlayerCard& card) {
    int written = 0;
    for (int row = 0; row < scoreRowCount; ++row)
        if (isClaimableRow(row)) written += card.rowFilled[row];
    return written;
}

// A five of a kind counted on a Five of a kind row that had already scored.
bool tookBonus(const PlayerCard& before, const PlayerCard& now) {
    return now.fiveOfAKindCount > before.fiveOfAKindCount && before.rowFilled[FiveOfAKind] == 1;
}

bool holdsChanged(const TurnState& before, const TurnState& now) {
    for (int die = 0; die < diceCount; ++die)
        if (before.held[die] != now.held[die]) return true;
    return false;
}

unsigned bit(Effect effect) {
    return 1u << effect;
}

bool writeTakenBack(const FrameStart& before, const TurnState& now,
                    const PlayerCard (&nowCards)[maxPlayers]) {
    for (int player = 0; player < now.playerCount; ++player) {
        const PlayerCard& was = before.cards[player];
        const PlayerCard& is = nowCards[player];
        if (rowsWritten(is) < rowsWritten(was) || is.fiveOfAKindCount < was.fiveOfAKindCount)
            return true;
    }
    return false;
}

// A write or the bonus passed the turn on, to the next player or, alone, to the next turn.
bool turnPassed(const FrameStart& before, const TurnState& now,
                const PlayerCard (&nowCards)[maxPlayers]) {
    if (before.turn.currentPlayer != now.currentPlayer) return true;
    for (int player = 0; player < now.playerCount; ++player)
        if (nowCards[player].turnsTaken != before.cards[player].turnsTaken) return true;
    return false;
}

// Whether the player to move rolled in this frame: their rolls went down, or
// the turn came to them and they have rolled since. A write taken back gives
// the rolls it used back, and is no roll.
bool rolledNow(const FrameStart& before) {
    if (writeTakenBack(before, turn, cards)) return false;
    const int rollsLeft = cards[turn.currentPlayer].rollsLeft;
    if (turnPassed(before, turn, cards)) return rollsLeft < rollsPerTurn;
    return rollsLeft < before.cards[turn.currentPlayer].rollsLeft;
}

// The dice a frame rolled tumble for the skin's frames; a write, an undo or
// the end of the game leaves them showing their faces at once.
void moveTumble(Pass& pass, const FrameStart& before) {
    if (!extras.diceTumble.on) return;
    if (pass.tumbleFramesLeft > 0) --pass.tumbleFramesLeft;
    if (turn.gameOver)
        pass.tumbleFramesLeft = 0;
    else if (rolledNow(before))
        pass.tumbleFramesLeft = extras.diceTumble.F;
    else if (turnPassed(before, turn, cards) || writeTakenBack(before, turn, cards))
        pass.tumbleFramesLeft = 0;
}

}  // namespace

// Told from the state alone, so every way the game changes (a click, a
// computer player, a replay) sounds the same.
unsigned effectsBetween(const FrameStart& before, const TurnState& now,
                        const PlayerCard (&nowCards)[maxPlayers]) {
    unsigned effects = 0;
    // A write taken back makes no sound: its rolls coming back are no roll.
    if (writeTakenBack(before, now, nowCards)) return effects;
    for (int player = 0; player < now.playerCount; ++player) {
        const PlayerCard& was = before.cards[player];
        const PlayerCard& is = nowCards[player];
        if (is.rollsLeft < was.rollsLeft) effects |= bit(RollEffect);
        if (rowsWritten(is) > rowsWritten(was)) effects |= bit(WriteEffect);
        if (tookBonus(was, is)) effects |= bit(BonusEffect);
    }
    // Passing the turn lets go of every die; that is no hold.
    if (!turnPassed(before, now, nowCards) && !(effects & bit(BonusEffect)) &&
        holdsChanged(before.turn, now))
        effects |= bit(HoldEffect);
    if (now.gameOver && !before.turn.gameOver) effects |= bit(EndEffect);
    return effects;
}

void noteFrameChanges(Pass& pass, const FrameStart& before) {
    moveTumble(pass, before);
    for (int player = 0; player < turn.playerCount; ++player) {
        const PlayerCard& was = before.cards[player];
        const PlayerCard& is = cards[player];
        if (is.rollsLeft < was.rollsLeft) pass.lastWritten[player] = -1;
        for (int row = 0; row < scoreRowCount; ++row)
            if (isClaimableRow(row) && is.rowFilled[row] > was.rowFilled[row])
                pass.lastWritten[player] = row;
        if (tookBonus(was, is)) pass.lastWritten[player] = FiveOfAKind;
    }
    if (effectsEnabled != 1) {
        // The effects have a switch of their own, apart from the music's.
        for (int effect = 0; effect < effectCount; ++effect)
            if (pass.effects[effect]) Mix_HaltChannel(effect);
        return;
    }
    const unsigned effects = effectsBetween(before, turn, cards);
    for (int effect = 0; effect < effectCount; ++effect) {
        if (!(effects & bit(Effect(effect))) || !pass.effects[effect]) continue;
        // Each effect has a channel of its own: a roll never cuts off a write,
        // and the music, which plays apart from the channels, goes on.
        Mix_PlayChannel(effect, pass.effects[effect], 0);
        ++pass.effectsPlayed[effect];
    }
}

void loadEffects(Pass& pass) {
    if (Mix_AllocateChannels(-1) < effectCount) Mix_AllocateChannels(effectCount);
    for (int effect = 0; effect < effectCount; ++effect) {
        const ExtrasSound& sound = extras.sounds[effect];
        if (!sound.on || pass.effects[effect]) continue;
        // Through the game's own opener and a bound on the length, so a FIFO,
        // a huge file or hours of silence in the skin cannot hold up the start.
        std::string problem;
        pass.effects[effect] = loadEffectFile(sound.path, problem);
        if (!pass.effects[effect]) {
            const ExtrasFinding finding{
                sound.line, soundKeyName(Effect(effect)),
                // TRANSLATORS: the sound's file, then why it cannot be played.
                formatText(_("cannot play \"%s\" (%s); this sound stays off"), sound.path.c_str(),
                           problem.c_str())};
            std::fprintf(stderr, "%s\n", printable(describeFinding(extras.path, finding)).c_str());
        }
    }
}

void freeEffects(Pass& pass) {
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : pass.effects) {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}
