// Renders the game's screens in chosen states with the shipped skin and saves
// them as BMP files, for the pictures in docs/: the title, a four-player game
// in progress, both end-of-game dialogs and the end of a one-player game.
// Usage (from the repository root): screenshots OUTPUT_DIR
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "scores/highscores.h"
#include "screens/cycle.h"
#include "state/state.h"

namespace {

// The last place stays empty and one name is longer than the list has room
// for, as a table early in its life has them.
void fillTable(int raise = 0) {
    const char* names[] = {"Ada",     "Grace", "Alan",   "Edsger-Wybe-Dijkstra",
                           "Barbara", "Ken",   "Dennis", "Frances",
                           "Niklaus", ""};
    const int scores[] = {412, 377, 341, 305, 288, 263, 240, 221, 198, 0};
    for (int place = 0; place < highScorePlaces; ++place) {
        std::strcpy(highScores.places[place].name, names[place]);
        highScores.places[place].score = scores[place] + raise;
    }
}

void write(PlayerCard& card, int row, int value) {
    card.rowValue[row] = value;
    card.rowFilled[row] = 1;
}

void fillCards(int rowsEach) {
    const int values[maxPlayers][13] = {
        {3, 8, 9, 12, 20, 18, 24, 0, 30, 40, 25, 100, 22},
        {2, 6, 12, 16, 15, 24, 27, 21, 30, 0, 25, 0, 19},
        {4, 4, 6, 8, 10, 30, 19, 0, 30, 40, 0, 0, 24},
        {1, 10, 9, 12, 25, 12, 21, 26, 0, 40, 25, 100, 17},
    };
    const int rows[13] = {Ones,      Twos,         Threes,      Fours,         Fives,
                          Sixes,     ThreeOfAKind, FourOfAKind, SmallStraight, LargeStraight,
                          FullHouse, FiveOfAKind,  Chance};
    for (int player = 0; player < maxPlayers; ++player) {
        for (int i = 0; i < rowsEach; ++i)
            write(cards[player], rows[i], values[player][i]);
        cards[player].turnsTaken = rowsEach;
    }
}

void save(const Pass& pass, const std::string& path) {
    if (SDL_SaveBMP(pass.screen->getSurface(), path.c_str()) != 0)
        std::fprintf(stderr, "%s: cannot save (%s)\n", path.c_str(), SDL_GetError());
}

void runFrames(Pass& pass, int frames) {
    for (int i = 0; i < frames; ++i)
        gameFrame(pass);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    soundEnabled = 0;
    Pass pass;
    startUp(pass);
    fillTable();
    turn.playerCount = 4;
    titleIteration(pass);
    save(pass, out + "/title.bmp");

    fillCards(7);
    cards[0].turnsTaken = 8;
    write(cards[0], LargeStraight, 40);
    turn.currentPlayer = 1;
    const int dice[diceCount] = {2, 2, 4, 2, 5};
    for (int die = 0; die < diceCount; ++die)
        turn.dice[die] = dice[die];
    turn.held[0] = turn.held[1] = turn.held[3] = true;
    cards[1].rollsLeft = 1;
    // The rows each seat wrote last; the second seat's went when it rolled.
    pass.lastWritten[0] = LargeStraight;
    pass.lastWritten[2] = pass.lastWritten[3] = ThreeOfAKind;
    pass.fullRefresh = true;
    runFrames(pass, 5);
    save(pass, out + "/game.bmp");

    // A winner who does not beat the table: the won dialog alone. Each seat
    // wrote Chance last.
    resetGame();
    for (int& row : pass.lastWritten)
        row = Chance;
    fillTable(400);
    fillCards(13);
    runFrames(pass, 3);
    save(pass, out + "/won.bmp");

    resetGame();
    fillTable();
    highScores.places[9].score = 0;
    fillCards(13);
    for (int player = 1; player < maxPlayers; ++player)
        cards[player].rowValue[Chance] = 5;
    write(cards[0], Chance, 30);
    runFrames(pass, 1);
    // Typed after the box opened: a name longer than the box shows its end.
    const char* name = "Augusta-Ada-King-Countess-of-Lovelace";
    std::strcpy(turn.nameBuffer, name);
    turn.nameLength = int(std::strlen(name));
    runFrames(pass, 2);
    save(pass, out + "/highscore.bmp");

    // One player: the total, without naming a winner.
    resetGame();
    pass.lastWritten[0] = Chance;
    fillTable(400);
    turn.playerCount = 1;
    fillCards(13);
    runFrames(pass, 3);
    save(pass, out + "/solo.bmp");
    shutDown(pass);
    return 0;
}
