// Previews of a skin: every screen drawn by the game's frames in a chosen state, as PNG files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "files/files.h"
#include "gfx/extras.h"
#include "gfx/skin.h"
#include "i18n/i18n.h"
#include "rules/scoring.h"
#include "scores/highscores.h"
#include "screens/coaching.h"
#include "screens/keyboard.h"
#include "skintools/frames.h"
#include "skintools/skintools.h"
#include "state/state.h"
#include "strategy/strategy.h"

namespace {

// The last place stays empty and one name is longer than the list has room
// for, as a table early in its life has them.
void fillTable(int raise) {
    const char* names[] = {"Ada",     "Grace", "Alan",   "Edsger-Wybe-Dijkstra",
                           "Barbara", "Ken",   "Dennis", "Frances",
                           "Niklaus", ""};
    const int scores[] = {412, 377, 341, 305, 288, 263, 240, 221, 198, 0};
    for (int place = 0; place < highScorePlaces; ++place) {
        std::snprintf(highScores.places[place].name, sizeof highScores.places[place].name, "%s",
                      names[place]);
        highScores.places[place].score = scores[place] + raise;
    }
}

void write(PlayerCard& card, int row, int value) {
    card.rowValue[row] = value;
    card.rowFilled[row] = 1;
}

// The first rowsEach rows that can be claimed, of all four cards.
void fillCards(int rowsEach) {
    const int values[maxPlayers][13] = {
        {3, 8, 9, 12, 20, 18, 24, 0, 30, 40, 25, 100, 22},
        {2, 6, 12, 16, 15, 24, 27, 21, 30, 0, 25, 0, 19},
        {4, 4, 6, 8, 10, 30, 19, 0, 30, 40, 0, 0, 24},
        {1, 10, 9, 12, 25, 12, 21, 26, 0, 40, 25, 100, 17},
    };
    for (int player = 0; player < maxPlayers; ++player) {
        int written = 0;
        for (int row = 0; row < scoreRowCount && written < rowsEach; ++row)
            if (isClaimableRow(row)) write(cards[player], row, values[player][written++]);
        cards[player].turnsTaken = rowsEach;
    }
}

// A history to show: four names over eighty games, totals and costs that wander the way a
// player's do.
HistoryFigures sampleHistory() {
    const char* names[] = {"Ada", "Grace", "Alan", "Edsger-Wybe-Dijkstra"};
    std::vector<HistoryGame> games(80);
    for (int index = 0; index < int(games.size()); ++index) {
        HistorySeat& seat = games[size_t(index)].seats.emplace_back();
        seat.name = names[index * 7 % 5 % 4];
        seat.total = 160 + index * 37 % 131 + index % 3 * 20;
        seat.cost = 8 + index * 13 % 29 + (index < 40 ? 10 : 0);
    }
    return historyFigures(games);
}

void newGame(Pass& pass, int players) {
    resetGame();
    resetKeyboardUi();
    turn.playerCount = players;
    // The seats' choice outlives a game; each picture starts from people only.
    for (bool& computer : turn.computerSeat)
        computer = false;
    for (int& row : pass.lastWritten)
        row = -1;
    pass.statsShown = false;
}

// A person and two computer seats, partly through the game, the dice showing faces.
void gameAgainstComputers(Pass& pass, const int (&faces)[diceCount]) {
    fillTable(0);
    newGame(pass, 3);
    turn.computerSeat[1] = turn.computerSeat[2] = true;
    fillCards(5);
    for (int die = 0; die < diceCount; ++die)
        turn.dice[die] = faces[die];
}

}  // namespace

const std::vector<PreviewState>& previewStates() {
    static const std::vector<PreviewState> states = [] {
        std::vector<PreviewState> list;
        for (int players = 1; players <= maxPlayers; ++players) {
            list.push_back(
                {"title-" + std::to_string(players) + "-players", true, [players](Pass& pass) {
                     fillTable(0);
                     newGame(pass, players);
                     // The four-seat title shows both of a seat plate's pictures.
                     if (players == maxPlayers) turn.computerSeat[1] = turn.computerSeat[3] = true;
                     // and two of the levels, where the skin offers them.
                     turn.computerLevel[3] = Level::Casual;
                 }});
        }
        list.push_back({"game-first-roll", false, [](Pass& pass) {
                            fillTable(0);
                            newGame(pass, maxPlayers);
                        }});
        // Four cards partly filled, three dice held, the roll button pressed.
        list.push_back({"game", false, [](Pass& pass) {
                            fillTable(0);
                            newGame(pass, maxPlayers);
                            fillCards(7);
                            cards[0].turnsTaken = 8;
                            write(cards[0], LargeStraight, 40);
                            turn.currentPlayer = 1;
                            const int dice[diceCount] = {2, 2, 4, 2, 5};
                            for (int die = 0; die < diceCount; ++die)
                                turn.dice[die] = dice[die];
                            turn.held[0] = turn.held[1] = turn.held[3] = true;
                            cards[1].rollsLeft = 1;
                            ui.rollButtonFrame = 1;
                            // The rows each seat wrote last; the second seat's went when it rolled.
                            pass.lastWritten[0] = LargeStraight;
                            pass.lastWritten[2] = pass.lastWritten[3] = ThreeOfAKind;
                        }});
        // A winner who does not beat the table: the won dialog alone. Each
        // seat wrote Chance last.
        list.push_back({"won", false, [](Pass& pass) {
                            fillTable(400);
                            newGame(pass, maxPlayers);
                            for (int& row : pass.lastWritten)
                                row = Chance;
                            fillCards(13);
                        }});
        list.push_back({"high-score", false, [](Pass& pass) {
                            fillTable(0);
                            newGame(pass, maxPlayers);
                            fillCards(13);
                            for (int player = 1; player < maxPlayers; ++player)
                                cards[player].rowValue[Chance] = 5;
                            write(cards[0], Chance, 30);
                            // The name is typed after the box opened: a
                            // name longer than the box shows its end.
                            drawGame(pass);
                            const char* name = "Augusta-Ada-King-Countess-of-Lovelace";
                            std::snprintf(ui.nameBuffer, sizeof ui.nameBuffer, "%s", name);
                            ui.nameLength = int(std::strlen(name));
                        }});
        // One player: the total, without naming a winner.
        list.push_back({"solo", false, [](Pass& pass) {
                            fillTable(400);
                            newGame(pass, 1);
                            pass.lastWritten[0] = Chance;
                            fillCards(13);
                        }});
        // A person against two computer seats asks for a hint: the dice to keep and the score
        // to expect, when the skin offers the hint.
        list.push_back({"hint", false,
                        [](Pass& pass) {
                            gameAgainstComputers(pass, {4, 1, 4, 2, 4});
                            cards[0].rollsLeft = 2;
                            startAids();
                            waitForGameStrategy();
                            // Only a skin with a hint button has this state:
                            // drawn without one, the click lands on whatever
                            // lies at the button's place (QUIT at 0, 0, say).
                            SDL_Event click{};
                            click.type = SDL_MOUSEBUTTONUP;
                            click.button.x = Uint16(extras.hintButton.X + extras.hintButton.W / 2);
                            click.button.y = Uint16(extras.hintButton.Y + extras.hintButton.H / 2);
                            SDL_PushEvent(&click);
                        },
                        [] { return extras.hintButton.on; }});
        // The second seat's computer kept three sixes and wrote them, and the third's turn
        // begins: the computers' headers, the hurry button and the message line's account,
        // where the skin offers computer seats.
        list.push_back({"computer-turn", false,
                        [](Pass& pass) {
                            gameAgainstComputers(pass, {5, 5, 3, 5, 4});
                            startAids();
                            turn.currentPlayer = 1;
                            turn.held[0] = turn.held[1] = turn.held[3] = true;
                            noteMoveForLine({.kind = MoveKind::Roll}, 1, true, true);
                            turn.held[0] = turn.held[1] = turn.held[3] = false;
                            write(cards[1], Sixes, 18);
                            cards[1].turnsTaken += 1;
                            pass.lastWritten[1] = Sixes;
                            noteMoveForLine({.kind = MoveKind::WriteRow, .row = Sixes}, 1, true,
                                            true);
                            turn.currentPlayer = 2;
                        },
                        [] { return extras.seats.on; }});
        // The first page of the help over a game, where the skin offers it.
        list.push_back({"help", false,
                        [](Pass& pass) {
                            fillTable(0);
                            newGame(pass, 2);
                            ui.helpPage = 0;
                        },
                        [] { return extras.helpPage.on; }});
        // A person's finished game, coached move by move as the game screen coaches it, and
        // the coach's summary of it on the help's pages, where the skin offers the strategy.
        list.push_back(
            {"summary", false,
             [](Pass& pass) {
                 fillTable(0);
                 newGame(pass, 1);
                 resetSessionCoach();
                 startAids();
                 waitForGameStrategy();
                 GameState played = game;
                 played.turn.computerLevel[0] = Level::Casual;
                 std::mt19937_64 dice(7);
                 playByLevels(*gameStrategy(), played, dice, coachSessionMove);
                 game = played;
                 ui.summaryShown = true;
                 ui.helpPage = 0;
             },
             [] { return extras.helpPage.on && (extras.hintButton.on || extras.seats.on); }});
        // The statistics over the title, of a history made up for the picture.
        list.push_back({"stats", true,
                        [](Pass& pass) {
                            fillTable(0);
                            newGame(pass, 1);
                            pass.statsShown = true;
                            pass.stats = sampleHistory();
                            pass.statsProblem.clear();
                        },
                        [] { return extras.statsPage.on; }});
        return list;
    }();
    return states;
}

Picture drawPreview(Pass& pass, const PreviewState& state) {
    soundEnabled = 0;
    state.setUp(pass);
    // Every preview shows the indicator's first step, whatever was drawn before.
    pass.indicatorSheet->frame = 0;
    if (state.title) {
        drawTitle(pass, turn.playerCount, 0);
    } else if (drawGame(pass) == FrameOutcome::BackToTitle) {
        return Picture{};
    }
    return pictureOf(pass.screen->getSurface());
}

namespace {

void outline(Picture& picture, uint32_t x, uint32_t y, uint32_t w, uint32_t h, Uint32 colour) {
    // Hot spots include their right and bottom edges: the outline is drawn on them.
    const long long x0 = int32_t(x), y0 = int32_t(y), x1 = x0 + int32_t(w), y1 = y0 + int32_t(h);
    auto dot = [&](long long px, long long py) {
        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height)
            picture.pixels[size_t(py) * size_t(picture.width) + size_t(px)] = colour;
    };
    for (long long px = x0; px <= x1 && px - x0 < 4096; ++px) {
        dot(px, y0);
        dot(px, y1);
    }
    for (long long py = y0; py <= y1 && py - y0 < 4096; ++py) {
        dot(x0, py);
        dot(x1, py);
    }
}

constexpr Uint32 buttonOutline = 0x00FFFF;
constexpr Uint32 cellOutline = 0xFFFF00;

template <class Rect>
void outlineRect(Picture& picture, const Rect& r, Uint32 colour) {
    outline(picture, r.X, r.Y, r.W, r.H, colour);
}

// The extension's places are signed: as hot spots they compare unsigned.
void outlineButton(Picture& picture, const ExtrasSprite& button) {
    outline(picture, uint32_t(button.X), uint32_t(button.Y), uint32_t(button.W), uint32_t(button.H),
            buttonOutline);
}

}  // namespace

void outlineHotSpots(Picture& picture, bool title) {
    if (title) {
        outlineRect(picture, layout.startLink, buttonOutline);
        outlineRect(picture, layout.playersLink, buttonOutline);
        outlineRect(picture, layout.quitLink, buttonOutline);
        const ExtrasSeats& seats = extras.seats;
        for (int seat = 0; seats.on && seat < turn.playerCount; ++seat)
            outlineButton(picture, seatPlate(seats, seat));
        if (extras.statsButton.on && extras.statsPage.on)
            outlineButton(picture, extras.statsButton);
        return;
    }
    // Once the game is over the quit, sound, effects and help buttons still answer, and
    // the undo button while the last write can still be taken back.
    outlineRect(picture, layout.quitButton, buttonOutline);
    outlineRect(picture, layout.soundButton, buttonOutline);
    if (extras.effectsButton.on) outlineButton(picture, extras.effectsButton);
    if (extras.helpButton.on && extras.helpPage.on) outlineButton(picture, extras.helpButton);
    if (extras.undoButton.on && (!turn.gameOver || ui.undoable))
        outlineButton(picture, extras.undoButton);
    if (turn.gameOver) return;
    for (int row = 0; row < scoreRowCount; ++row)
        if (isClaimableRow(row))
            outlineRect(picture, cardCell(turn.currentPlayer, row), cellOutline);
    outlineRect(picture, layout.rollButton, buttonOutline);
    for (int slot = 0; slot < diceCount; ++slot)
        outlineRect(picture, layout.dieSprites[slot], buttonOutline);
    if (extras.hintButton.on) outlineButton(picture, extras.hintButton);
}

namespace {

// One preview drawn and written. A state's frame can leave the game screen
// when the skin lays a hot spot over the one the preview clicks: that
// picture is not written, and the tool goes on with the others.
int writePreview(Pass& pass, const PreviewState& state, const std::string& outDirectory,
                 bool outlineSpots) {
    const std::string path = outDirectory + "/" + state.name + ".png";
    Picture picture;
    try {
        picture = drawPreview(pass, state);
    } catch (const ExitGame&) {
        std::fprintf(stderr, _("%s: not written: the game ended while it was drawn\n"),
                     printable(path).c_str());
        return 1;
    }
    if (picture.pixels.empty()) {
        std::fprintf(stderr, _("%s: not written: the game screen was left while it was drawn\n"),
                     printable(path).c_str());
        return 1;
    }
    if (outlineSpots) outlineHotSpots(picture, state.title);
    // A stop while it writes takes the temporary file with it (writePng writes an AtomicFile).
    const bool written = writePng(path, picture);
    const int error = errno;
    if (!written) {
        std::fprintf(stderr, _("%s: cannot be written (%s)\n"), printable(path).c_str(),
                     std::strerror(error));
        return 2;
    }
    std::printf("%s\n", printable(path).c_str());
    return 0;
}

}  // namespace

int runSkinPreview(const std::string& directory, const std::string& outDirectory,
                   bool outlineSpots) {
    endAtFirstStopSignal();
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        std::fprintf(stderr, _("%s: not a skin directory\n"), printable(directory).c_str());
        return 2;
    }
    std::filesystem::create_directories(outDirectory, error);
    if (!std::filesystem::is_directory(outDirectory, error)) {
        std::fprintf(stderr, _("%s: cannot make the output directory\n"),
                     printable(outDirectory).c_str());
        return 2;
    }
    useDummyDrivers();
    loadSkinFiles({directory, musicOfSkin(directory)}, nullptr);
    Pass pass;
    if (!openToolPass(pass)) return 2;
    int status = 0;
    for (const PreviewState& state : previewStates()) {
        if (state.offered && !state.offered()) continue;
        status = std::max(status, writePreview(pass, state, outDirectory, outlineSpots));
    }
    shutDown(pass);
    return status;
}
