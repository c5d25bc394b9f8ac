// libFuzzer target: random games of one to four players, played with moves and with raw events
// through the screens' interpreter, checking the game's invariants after every move.
//
// The input is decoded as: one byte of set-up (the player count, and whether the high-score
// table is full, so no winner qualifies), then operations until the input ends. An operation
// byte below 0x80 is a move of kind byte % moveKindCount with its arguments in the bytes after it;
// one from 0x80 up is an SDL event (press, release, motion, key, close) with its pointer or key
// after it. A roll that an event asks for takes its faces from the next five bytes.
//
// Invariants: the current player is a seat in play; rolls left stay 0 to 3, and 3 for everyone
// but the current player; dice show faces 0 to 5 and held dice keep theirs through a roll; a
// written row never changes, except Five of a kind by the bonus, and by an undo; every applied move
// leaves the game settled (the totals what the rows give, the game over exactly when every card in
// play is full); a card never has more than thirteen written rows; a finished game accepts only
// leaving, the name, quitting, the sounds, undo and closing, and none but undo changes the game;
// the name holds only characters 33 to 126; an undo is allowed exactly after a person's write or
// bonus with no roll or undo since, and brings back the game as it was before that write.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "gfx/skin.h"
#include "rules/moves.h"
#include "rules/scoring.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "state/state.h"

namespace {

#define CHECK(condition)                                                                      \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "moves_fuzz: %s broken at line %d\n", #condition, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool done() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    int next16() { return next() | next() << 8; }
};

// A layout like the tests' skin, with the score grid's cells touching so a
// release on a shared line asks for two rows.
void setLayout() {
    layout = SkinLayout{};
    layout.startLink = {130, 100, 100, 20};
    layout.playersLink = {130, 140, 100, 20};
    layout.quitLink = {130, 180, 100, 20};
    layout.rollButton = {10, 10, 40, 20, 0, 0};
    layout.quitButton = {600, 0, 39, 20};
    layout.soundButton = {600, 440, 20, 20, 0, 0};
    layout.scoreGrid = {20, 100, 50, 15};
    for (uint32_t slot = 0; slot < 6; ++slot)
        layout.dieSprites[slot] = {300 + slot * 30, 20, 16, 16, slot * 16, 0};
}

void setTable(bool full) {
    highScores = HighScoreTable{};
    if (!full) return;
    for (HighScoreEntry& entry : highScores.places) {
        std::strcpy(entry.name, "Best");
        entry.score = 100000;
    }
}

struct Snapshot {
    GameState game;
    GameUi ui;
};

// Equal bytes are equal fields; the fields are compared one by one, in the
// game's code with its comparisons traced for the fuzzer, only where the bytes
// differ (a change, or padding that a comparison of fields leaves out).
template <class Record>
bool same(const Record& a, const Record& b) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

Snapshot snapshot() {
    return {game, ui};
}

// The claimable rows, asked of the rules once: the checks below run after every move.
const std::array<bool, scoreRowCount> claimableRows = [] {
    std::array<bool, scoreRowCount> rows{};
    for (int row = 0; row < scoreRowCount; ++row)
        rows[row] = isClaimableRow(row);
    return rows;
}();

int writtenRows(const PlayerCard& card) {
    int written = 0;
    for (int row = 0; row < scoreRowCount; ++row)
        written += claimableRows[row] && card.rowFilled[row];
    return written;
}

void checkTotals(const PlayerCard& card) {
    int upper = 0, upperFilled = 0, lower = 0;
    for (int row = Ones; row <= Sixes; ++row)
        if (card.rowFilled[row]) upper += card.rowValue[row], ++upperFilled;
    for (int row = ThreeOfAKind; row <= Chance; ++row)
        if (card.rowFilled[row]) lower += card.rowValue[row];
    if (upperFilled == 6) upper += upper >= 63 ? 35 : 0;
    CHECK(card.rowValue[UpperTotal] == upper);
    CHECK(card.rowValue[LowerTotal] == lower);
    CHECK(card.rowValue[GrandTotal] == upper + lower);
}

void checkState() {
    CHECK(turn.playerCount >= 1 && turn.playerCount <= maxPlayers);
    CHECK(turn.currentPlayer >= 0 && turn.currentPlayer < turn.playerCount);
    for (int player = 0; player < maxPlayers; ++player) {
        const PlayerCard& card = cards[player];
        CHECK(card.rollsLeft >= 0 && card.rollsLeft <= rollsPerTurn);
        CHECK(player == turn.currentPlayer || card.rollsLeft == rollsPerTurn);
        const int written = writtenRows(card);
        CHECK(written <= turnsPerGame);
        CHECK(card.turnsTaken == written);
    }
    for (int die = 0; die < diceCount; ++die)
        CHECK(turn.dice[die] >= 0 && turn.dice[die] < faceCount);
    CHECK(ui.nameLength >= 0 && ui.nameLength <= maxNameLength);
    CHECK(int(std::strlen(ui.nameBuffer)) == ui.nameLength);
    for (int at = 0; at < ui.nameLength; ++at)
        CHECK(ui.nameBuffer[at] >= 33 && ui.nameBuffer[at] <= 126);
}

void checkMove(const Snapshot& before, const Move& move, MoveOutcome outcome) {
    checkState();
    // An undo is checked against the game before the write it takes back.
    if (move.kind == MoveKind::Undo) return;
    for (int player = 0; player < maxPlayers; ++player) {
        const PlayerCard& was = before.game.cards[player];
        const PlayerCard& now = cards[player];
        for (int row = 0; row < scoreRowCount; ++row) {
            if (!claimableRows[row] || !was.rowFilled[row]) continue;
            CHECK(now.rowFilled[row]);
            const bool bonus = row == FiveOfAKind && move.kind == MoveKind::TakeBonus &&
                               now.rowValue[row] == was.rowValue[row] + fiveOfAKindValue;
            CHECK(now.rowValue[row] == was.rowValue[row] || bonus);
        }
    }
    if (move.kind == MoveKind::Roll && outcome != MoveOutcome::Rejected)
        for (int die = 0; die < diceCount; ++die)
            if (before.game.turn.held[die]) CHECK(turn.dice[die] == before.game.turn.dice[die]);
    if (!before.game.turn.gameOver || outcome == MoveOutcome::Rejected) return;
    const MoveKind kind = move.kind;
    CHECK(kind == MoveKind::LeaveGame || kind == MoveKind::TypeCharacter ||
          kind == MoveKind::Backspace || kind == MoveKind::Return || kind == MoveKind::Quit ||
          kind == MoveKind::ToggleSound || kind == MoveKind::ToggleEffects ||
          kind == MoveKind::Close);
    CHECK(same(game, before.game));
}

// Every applied move leaves the game settled: totals as the rows give them, and the game over
// exactly when every card in play is full.
void checkSettled() {
    for (int player = 0; player < turn.playerCount; ++player)
        checkTotals(cards[player]);
    CHECK(turn.gameOver == allCardsComplete(turn, cards));
}

Move decodeMove(uint8_t op, Input& in) {
    Move move{.kind = MoveKind(op % moveKindCount)};
    switch (move.kind) {
        case MoveKind::Roll:
            for (int& face : move.faces)
                face = in.next() % 7;  // 6 is no face: the rules refuse it
            break;
        case MoveKind::Hold:
            move.die = in.next() % 6;
            break;
        case MoveKind::WriteRow:
        case MoveKind::WarnWrite:
            move.row = in.next() % 21 - 1;
            break;
        case MoveKind::TypeCharacter:
            move.character = in.next();
            break;
        case MoveKind::PointAt:
            move.item = in.next() % 4;
            break;
        case MoveKind::ChangePlayers:
        case MoveKind::Focus:
            move.step = in.next() % 3 - 1;
            break;
        case MoveKind::ShowHelp:
        case MoveKind::AskToLeave:
        case MoveKind::RefuseName:
            move.item = in.next() % 5 - 1;
            break;
        case MoveKind::ToggleSeat:
            move.item = in.next() % 6 - 1;
            break;
        case MoveKind::ChangeLevel:
            move.item = in.next() % 6 - 1;
            move.step = in.next() % 3 - 1;
            break;
        case MoveKind::ShowStats:
            move.item = in.next() % 4 - 1;
            break;
        default:
            break;
    }
    return move;
}

SDL_Event decodeEvent(uint8_t op, Input& in, Uint8* keyState) {
    SDL_Event event{};
    const Uint8 types[] = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION, SDL_KEYDOWN,
                           SDL_QUIT};
    event.type = types[op % 5];
    if (event.type == SDL_KEYDOWN) {
        event.key.keysym.sym = SDLKey(in.next());
        keyState[SDLK_LSHIFT] = op & 0x40 ? 1 : 0;
    } else if (event.type == SDL_MOUSEMOTION) {
        event.motion.x = Uint16(in.next16() % 700);
        event.motion.y = Uint16(in.next16() % 500);
    } else if (event.type != SDL_QUIT) {
        event.button.button = Uint8(1 + op % 3);
        event.button.x = Uint16(in.next16() % 700);
        event.button.y = Uint16(in.next16() % 500);
    }
    return event;
}

struct Run {
    bool onTitle = true;
    bool over = false;
    int menuCursor = 0;
    bool statsShown = false;
    // The fuzzer's own account of what an undo may take back.
    bool undoable = false;
    GameState beforeWrite;
};

void leaveForTitle(Run& run) {
    resetGame();
    checkState();
    run.undoable = false;
    run.onTitle = true;
    run.menuCursor = 0;
}

void playOnTitle(Run& run, const Move& move) {
    const MoveOutcome outcome = applyTitleMove(
        {run.menuCursor, turn.playerCount, turn.computerSeat, turn.computerLevel, &run.statsShown},
        move);
    const bool titleMove = move.kind == MoveKind::PointAt || move.kind == MoveKind::ChangePlayers ||
                           move.kind == MoveKind::Start || move.kind == MoveKind::Close ||
                           move.kind == MoveKind::ToggleSeat ||
                           move.kind == MoveKind::ChangeLevel || move.kind == MoveKind::ShowStats;
    CHECK(titleMove || outcome == MoveOutcome::Rejected);
    CHECK(turn.playerCount >= 1 && turn.playerCount <= maxPlayers);
    CHECK(run.menuCursor >= 0 && run.menuCursor <= 2);
    for (Level level : turn.computerLevel)
        CHECK(int(level) >= 0 && int(level) < levelCount);
    if (outcome == MoveOutcome::StartGame) run.onTitle = false;
    if (outcome == MoveOutcome::EndProgram) run.over = true;
}

// Only a person's last write or bonus, with no roll and no undo since, can be taken back, and the
// undo brings back the game exactly as it was before it.
void followUndo(Run& run, const Snapshot& before, const Move& move) {
    const TurnState& was = before.game.turn;
    switch (move.kind) {
        case MoveKind::WriteRow:
        case MoveKind::TakeBonus:
            run.undoable = !was.computerSeat[was.currentPlayer];
            run.beforeWrite = before.game;
            break;
        case MoveKind::Roll:
            run.undoable = false;
            break;
        case MoveKind::Undo:
            CHECK(same(game, run.beforeWrite));
            CHECK(!turn.gameOver && !ui.nameEntryActive);
            run.undoable = false;
            break;
        default:
            break;
    }
}

void playOnGame(Run& run, const Move& move) {
    CHECK(moveAllowed(liveGame(), {.kind = MoveKind::Undo}) == run.undoable);
    const Snapshot before = snapshot();
    const MoveOutcome outcome = applyMove(liveGame(), move);
    // A refused move changes nothing, so what held before still holds.
    if (outcome == MoveOutcome::Rejected) {
        CHECK(same(game, before.game) && same(ui, before.ui));
        return;
    }
    checkMove(before, move, outcome);
    followUndo(run, before, move);
    checkSettled();
    // The screens open the name entry once the move has ended the game.
    updateEndOfGame();
    if (outcome == MoveOutcome::LeaveForTitle || outcome == MoveOutcome::StoreName)
        leaveForTitle(run);
    if (!ui.running) run.over = true;
}

void play(Run& run, Move move, Input& in, bool fromEvent) {
    if (run.over) return;
    if (run.onTitle) return playOnTitle(run, move);
    // A roll the mouse asks for is rolled only once it is allowed, as the game does.
    if (fromEvent && move.kind == MoveKind::Roll) {
        if (!moveAllowed(liveGame(), move)) return;
        for (int& face : move.faces)
            face = in.next() % faceCount;
    }
    playOnGame(run, move);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t setUp = in.next();
    setLayout();
    setTable(setUp & 4);
    game = GameState{};
    ui = GameUi{};
    turn.playerCount = 1 + setUp % 4;
    soundEnabled = 1;
    effectsEnabled = 1;
    resetGame();
    checkState();
    Uint8 keyState[SDLK_LAST] = {};
    Run run;
    while (!in.done() && !run.over) {
        const uint8_t op = in.next();
        if (op < 0x80) {
            play(run, decodeMove(op, in), in, false);
        } else {
            const SDL_Event event = decodeEvent(op, in, keyState);
            MoveList moves;
            if (run.onTitle)
                interpretTitleEvent(event, moves);
            else
                interpretGameEvent(event, keyState, moves);
            for (int index = 0; index < moves.count; ++index)
                play(run, moves.moves[index], in, true);
        }
    }
    return 0;
}
