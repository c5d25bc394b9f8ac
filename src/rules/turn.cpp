// Turn flow: the reseeding dice roll, claiming rows, the five-of-a-kind bonus and passing the turn.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "rules/moves.h"
#include "rules/scoring.h"
#include "rules/turn.h"

namespace {

constexpr int passesPerDie = 10;

std::time_t systemClock() {
    return std::time(nullptr);
}

// Kept: Each pass reseeds from the last draw times the clock. The product is taken in unsigned
// 32 bits: it wraps where the signed product would overflow.
int rollOneDie(std::time_t (*clock)()) {
    int value = 0;
    for (int pass = 0; pass < passesPerDie; ++pass) {
        const auto r1 = static_cast<std::uint32_t>(std::rand());
        std::srand(r1 * static_cast<std::uint32_t>(clock()));
        value = std::rand() % faceCount;
    }
    return value;
}

void clearHolds(TurnState& state) {
    for (bool& held : state.held)
        held = false;
}

int nextSeat(const TurnState& state, int seat) {
    const int next = seat + 1;
    return next >= state.playerCount ? 0 : next;
}

// A player whose thirteen rows are all written could never pass the turn on, which a
// five-of-a-kind bonus elsewhere at the table can otherwise bring about.
void passTurn(TurnState& state, const PlayerCard (&playerCards)[maxPlayers]) {
    int seat = state.currentPlayer;
    for (int step = 0; step < state.playerCount; ++step) {
        seat = nextSeat(state, seat);
        if (!cardComplete(playerCards[seat])) {
            state.currentPlayer = seat;
            return;
        }
    }
    state.currentPlayer = nextSeat(state, state.currentPlayer);
}

int claimValue(const TurnState& state, PlayerCard& card, int row) {
    const int value = scoreIfClaimed(card, state.dice, row);
    if (row == FiveOfAKind) card.fiveOfAKindCount += isFiveOfAKind(state.dice);
    return value;
}

}  // namespace

void takeRoll(TurnState& state, PlayerCard (&playerCards)[maxPlayers],
              const int (&faces)[diceCount]) {
    for (int die = 0; die < diceCount; ++die)
        if (!state.held[die]) state.dice[die] = faces[die];
    playerCards[state.currentPlayer].rollsLeft -= 1;
}

// A held die is skipped and draws no random numbers, so the dice after it roll exactly as
// they would have had it been left out.
Move rollMove(const TurnState& state, std::time_t (*clock)()) {
    Move move{.kind = MoveKind::Roll};
    for (int die = 0; die < diceCount; ++die)
        move.faces[die] =
            state.held[die] ? state.dice[die] : rollOneDie(clock ? clock : systemClock);
    return move;
}

void claimRow(TurnState& state, PlayerCard (&playerCards)[maxPlayers], int row) {
    PlayerCard& card = playerCards[state.currentPlayer];
    card.rowValue[row] = claimValue(state, card, row);
    card.rowFilled[row] = 1;
    endTurn(state, playerCards);
}

// The bonus ends the turn without using one of the thirteen: the player gets a turn more.
void claimFiveOfAKindBonus(TurnState& state, PlayerCard (&playerCards)[maxPlayers]) {
    PlayerCard& card = playerCards[state.currentPlayer];
    card.rowValue[FiveOfAKind] = scoreWithBonus(card);
    card.fiveOfAKindCount += 1;
    card.rollsLeft = rollsPerTurn;
    clearHolds(state);
    passTurn(state, playerCards);
}

// The dice stay as they are: the next player sees the last roll until rolling.
void endTurn(TurnState& state, PlayerCard (&playerCards)[maxPlayers]) {
    PlayerCard& card = playerCards[state.currentPlayer];
    card.rollsLeft = rollsPerTurn;
    card.turnsTaken += 1;
    clearHolds(state);
    passTurn(state, playerCards);
}

int scoreIfClaimed(const PlayerCard& card, const int (&dice)[diceCount], int row) {
    if (row == FiveOfAKind) return fiveOfAKindValue * (card.fiveOfAKindCount + isFiveOfAKind(dice));
    return categoryScore(row, dice);
}

// Kept: the bonus needs the Five of a kind row written with a value above 0; a row
// written as 0 never earns one.
bool bonusAvailable(const PlayerCard& card, const int (&dice)[diceCount]) {
    return rolledThisTurn(card) && card.rowValue[FiveOfAKind] > 0 && isFiveOfAKind(dice);
}

int scoreWithBonus(const PlayerCard& card) {
    return fiveOfAKindValue * (card.fiveOfAKindCount + 1);
}

int previewScore(const PlayerCard& card, const int (&dice)[diceCount], int row) {
    if (!rolledThisTurn(card) || !isClaimableRow(row)) return -1;
    if (card.rowFilled[row] == 0) return scoreIfClaimed(card, dice, row);
    if (row == FiveOfAKind && bonusAvailable(card, dice)) return scoreWithBonus(card);
    return -1;
}

bool rolledThisTurn(const PlayerCard& card) {
    return card.rollsLeft < rollsPerTurn;
}

bool cardComplete(const PlayerCard& card) {
    return card.turnsTaken >= turnsPerGame;
}

bool allCardsComplete(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers]) {
    for (int player = 0; player < state.playerCount; ++player)
        if (!cardComplete(playerCards[player])) return false;
    return true;
}

// Kept: A stable sort by total, so of players with the same total the earlier seat ranks
// higher.
void rankSeats(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers],
               int (&seats)[maxPlayers]) {
    for (int& seat : seats)
        seat = 0;
    for (int player = 0; player < state.playerCount; ++player)
        seats[player] = player;
    const auto total = [&](int seat) { return playerCards[seat].rowValue[GrandTotal]; };
    std::stable_sort(seats, seats + state.playerCount,
                     [&](int a, int b) { return total(a) > total(b); });
}

int rankWinner(const TurnState& state, const PlayerCard (&playerCards)[maxPlayers]) {
    int seats[maxPlayers];
    rankSeats(state, playerCards, seats);
    return seats[0];
}
