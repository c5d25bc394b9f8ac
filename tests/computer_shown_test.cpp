// Computer seats shown as computers: the message line's account of a computer's turn, the
// standings' names, the name entry of the best placed person when a computer wins, and the
// seat's level in its play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "rules/moves.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/input.h"
#include "screens/keyboard.h"
#include "settings/settings.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

class ComputerShownTest : public GameTest {
  protected:
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
    }
    void addToSkin() override { writeExtras(extrasText() + aidsText()); }
    void TearDown() override {
        computerStepMilliseconds = 500;
        GameTest::TearDown();
    }

    // Seats whose flag is set are the computer's; unless it is told to play, the computer
    // waits, so that only the test's own moves are played.
    void seatGame(std::vector<bool> computer, bool computerPlays = false) {
        turn.playerCount = int(computer.size());
        for (int seat = 0; seat < turn.playerCount; ++seat)
            turn.computerSeat[seat] = computer[size_t(seat)];
        computerStepMilliseconds = computerPlays ? 0 : 3600 * 1000;
        startGame();
    }

    // Every seat's card full, its grand total all in Chance.
    void finishWith(std::vector<int> totals) {
        for (int seat = 0; seat < int(totals.size()); ++seat) {
            PlayerCard& card = cards[seat];
            for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                            SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance}) {
                card.rowValue[row] = 0;
                card.rowFilled[row] = 1;
            }
            card.rowValue[Chance] = totals[size_t(seat)];
            card.turnsTaken = turnsPerGame;
        }
        gameFrame(pass);
    }
};

Move rollTo(int a, int b, int c, int d, int e) {
    return {.kind = MoveKind::Roll, .faces = {a - 1, b - 1, c - 1, d - 1, e - 1}};
}

Move holdDie(int die) {
    return {.kind = MoveKind::Hold, .die = die};
}

Move write(int row) {
    return {.kind = MoveKind::WriteRow, .row = row};
}

// What the line says after each move, the computer in the second seat.
TEST_F(ComputerShownTest, TheMessageLineSaysWhatTheComputerKeptAndWrote) {
    const struct {
        const char* what;
        std::vector<Move> moves;
        const char* line;
    } cases[] = {
        {"the first roll says nothing yet", {rollTo(2, 2, 5, 2, 6)}, ""},
        {"a keep",
         {rollTo(2, 2, 5, 2, 6), holdDie(0), holdDie(1), holdDie(3), rollTo(2, 2, 1, 2, 4)},
         "P2 kept 2 2 2"},
        {"the keep and the write",
         {rollTo(2, 2, 5, 2, 6), holdDie(0), holdDie(1), holdDie(3), rollTo(2, 2, 1, 2, 4),
          write(Twos)},
         "P2 kept 2 2 2, wrote 6 in Twos"},
        {"only the last keep counts, faces from the lowest",
         {rollTo(6, 1, 1, 3, 4), holdDie(3), holdDie(0), rollTo(6, 5, 1, 3, 3), holdDie(4),
          rollTo(6, 5, 1, 3, 3), write(ThreeOfAKind)},
         "P2 kept 3 3 6, wrote 0 in Three of a kind"},
        {"a write straight after the first roll",
         {rollTo(3, 3, 5, 5, 5), write(FullHouse)},
         "P2 wrote 25 in Full house"},
        {"all five rolled again",
         {rollTo(1, 2, 3, 4, 6), rollTo(1, 2, 3, 4, 6)},
         "P2 kept nothing"},
    };
    for (const auto& c : cases) {
        seatGame({false, true});
        turn.currentPlayer = 1;
        for (const Move& move : c.moves)
            ASSERT_EQ(playGameMove(move), MoveOutcome::Applied) << c.what;
        EXPECT_EQ(computerLine(nullptr), c.line) << c.what;
        startUp(pass);
    }
}

// The line stays for the person to read until the person rolls, and is drawn on the message
// line while it stands.
TEST_F(ComputerShownTest, TheLineStandsUntilThePersonRolls) {
    seatGame({false, true});
    gameFrame(pass);
    const Uint32 empty = pixel(10 + 1, 460 + 1);
    turn.currentPlayer = 1;
    for (const Move& move : {rollTo(3, 3, 5, 5, 5), write(FullHouse)})
        ASSERT_EQ(playGameMove(move), MoveOutcome::Applied);
    ASSERT_EQ(turn.currentPlayer, 0);
    gameFrame(pass);
    EXPECT_EQ(computerLine(nullptr), "P2 wrote 25 in Full house");
    EXPECT_EQ(pixel(10 + 1, 460 + 1), textColour) << "drawn on the message line";
    roll();
    EXPECT_EQ(computerLine(nullptr), "");
    EXPECT_EQ(pixel(10 + 1, 460 + 1), empty);
}

TEST_F(ComputerShownTest, StandingsNameComputerSeatsAsComputers) {
    seatGame({false, true, true});
    finishWith({150, 250, 150});
    std::vector<std::string> labels;
    for (const StandingsLine& line : finalStandings())
        labels.push_back(line.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"1. P2 CPU", "2. Player 1", "2. P3 CPU"}));
}

// When a computer wins, the best placed person's total is the one tested against the table,
// and the name typed goes into the table with that total.
TEST_F(ComputerShownTest, WhenAComputerWinsTheBestPlacedPersonEntersAName) {
    const struct {
        const char* what;
        std::vector<bool> computer;
        std::vector<int> totals;
        int lowestInTable;
        int nameSeat;  // -1: nobody types a name
    } cases[] = {
        {"a computer wins, the second person is placed best",
         {true, false, false},
         {300, 200, 250},
         100,
         2},
        {"the best placed person does not make the table",
         {true, false, false},
         {300, 200, 250},
         260,
         -1},
        {"a computer behind the person changes nothing", {false, true}, {300, 200}, 100, 0},
        {"the person behind a computer", {false, true}, {200, 300}, 100, 0},
        {"only computers", {true, true}, {200, 300}, 100, -1},
        {"people alone, as always", {false, false}, {200, 300}, 100, 1},
    };
    for (const auto& c : cases) {
        std::remove("highscore.dat");
        startUp(pass);
        seatGame(c.computer);
        for (HighScoreEntry& entry : highScores.places) {
            std::strcpy(entry.name, "Old");
            entry.score = c.lowestInTable;
        }
        finishWith(c.totals);
        ASSERT_TRUE(turn.gameOver) << c.what;
        EXPECT_EQ(ui.nameEntryActive, c.nameSeat >= 0) << c.what;
        if (c.nameSeat < 0) {
            pushRelease(5, 470);  // a click leaves the finished game
            EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle) << c.what;
            startUp(pass);
            continue;
        }
        EXPECT_EQ(pixel(highScoreSeat.x + 1, highScoreSeat.y + 1), seatColour(c.nameSeat))
            << c.what << ": the high-score dialog shows the seat that types the name";
        pushKey(SDLK_a, KMOD_NONE, 'a');
        pushKey(SDLK_RETURN);
        EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle) << c.what;
        startUp(pass);
        EXPECT_STREQ(highScores.places[0].name, "a") << c.what;
        EXPECT_EQ(highScores.places[0].score, c.totals[size_t(c.nameSeat)]) << c.what;
    }
}

// The same rolls played by a seat at Beginner and at Perfect: the seat plays its own level.
TEST_F(ComputerShownTest, AComputerSeatPlaysAtItsLevel) {
    static unsigned rolled;
    PlayerCard played[2];
    for (Level level : {Level::Beginner, Level::Perfect}) {
        rolled = 1;
        rollSource = [](const TurnState& now) {
            Move move{.kind = MoveKind::Roll};
            for (int die = 0; die < diceCount; ++die) {
                rolled = rolled * 1103515245u + 12345u;
                move.faces[die] = now.held[die] ? now.dice[die] : int(rolled >> 16) % 6;
            }
            return move;
        };
        seedComputerLevels(11);
        waitForGameStrategy();
        turn.computerLevel[0] = level;
        seatGame({true}, true);
        for (int frame = 0; frame < 2000 && !turn.gameOver; ++frame)
            gameFrame(pass);
        ASSERT_TRUE(turn.gameOver);
        played[level == Level::Perfect] = cards[0];
        startUp(pass);
    }
    EXPECT_FALSE(played[0] == played[1]);
}

}  // namespace

namespace {

using namespace testskin;

// The computer's own pictures: level plates, card headers, the winner's picture, the hurry
// button, and a focus ring for the title's keys.
class ComputerFaceTest : public GameTest {
  protected:
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
    }
    void addToSkin() override {
        writeExtras(extrasText() + aidsText() + computerFaceText() + "FocusRing: 255 0 128 1\n");
    }
    void TearDown() override {
        computerStepMilliseconds = 500;
        playerSettings = SettingsFile{};
        GameTest::TearDown();
    }
    Uint32 levelShown(int seat) {
        return pixel(levelPlates.x + seat * seatStep + 5, levelPlates.y + 5);
    }
    // The title draws what the last iteration's events changed.
    void key(SDLKey sym) {
        pushKey(sym);
        titleIteration(pass);
        titleIteration(pass);
    }
};

TEST_F(ComputerFaceTest, AComputerSeatsLevelIsChosenOnItsPlate) {
    turn.playerCount = 3;
    turn.computerSeat[1] = true;
    titleIteration(pass);
    EXPECT_EQ(levelShown(0), titleBackground) << "a person has no level";
    EXPECT_EQ(levelShown(1), levelColour(int(Level::Perfect)));
    const struct {
        int button;
        Level after;
    } clicks[] = {
        {SDL_BUTTON_LEFT, Level::Beginner},  // from Perfect round to the weakest
        {SDL_BUTTON_LEFT, Level::Casual},   {SDL_BUTTON_RIGHT, Level::Beginner},
        {SDL_BUTTON_RIGHT, Level::Perfect}, {SDL_BUTTON_MIDDLE, Level::Perfect},
    };
    for (const auto& c : clicks) {
        pushRelease(levelPlates.x + seatStep + 5, levelPlates.y + 5, c.button);
        titleIteration(pass);
        titleIteration(pass);
        EXPECT_EQ(turn.computerLevel[1], c.after) << c.button;
        EXPECT_EQ(levelShown(1), levelColour(int(c.after))) << c.button;
    }
    // A person's seat has no plate to click.
    pushRelease(levelPlates.x + 5, levelPlates.y + 5);
    titleIteration(pass);
    EXPECT_EQ(turn.computerLevel[0], Level::Perfect);
    EXPECT_FALSE(turn.computerSeat[0]);
}

// Past QUIT the cursor goes on to the computer seats' level plates, where the arrows, Return
// and Space change the level; the ring shows which.
TEST_F(ComputerFaceTest, TheKeyboardReachesTheLevelPlatesPastQuit) {
    turn.playerCount = 3;
    turn.computerSeat[0] = true;
    turn.computerSeat[2] = true;
    titleIteration(pass);
    const Point ring{levelPlates.x + 2 * seatStep - 1, levelPlates.y + 5};
    key(SDLK_UP);  // from START round to the last plate
    EXPECT_EQ(pass.menuCursor, firstLevelItem + 2);
    EXPECT_EQ(pixel(ring.x, ring.y), 0xFF0080u) << "the ring around the plate";
    EXPECT_NE(pixel(cursor.x + 1, cursor.y + 1), cursorColour) << "no cursor beside it";
    const struct {
        SDLKey key;
        Level after;
    } keys[] = {{SDLK_RIGHT, Level::Beginner},
                {SDLK_RETURN, Level::Casual},
                {SDLK_SPACE, Level::Strong},
                {SDLK_LEFT, Level::Casual}};
    for (const auto& k : keys) {
        key(k.key);
        EXPECT_EQ(turn.computerLevel[2], k.after) << k.key;
    }
    EXPECT_EQ(turn.playerCount, 3) << "the arrows changed the level, not the count";
    key(SDLK_UP);
    EXPECT_EQ(pass.menuCursor, firstLevelItem + 0);
    key(SDLK_UP);
    EXPECT_EQ(pass.menuCursor, 2);
    key(SDLK_TAB);
    key(SDLK_1);  // the seat goes to a person, and its plate with it
    EXPECT_FALSE(turn.computerSeat[0]);
    EXPECT_EQ(pass.menuCursor, 2);
    EXPECT_EQ(pixel(cursor.x + 1, cursor.y + 2 * cursorStep + 1), cursorColour);
}

// The levels chosen are kept in the settings and come back at the next start.
TEST_F(ComputerFaceTest, LevelsAreRememberedForTheNextStart) {
    playerSettings.kept = true;
    playerSettings.path = "settings.ini";
    turn.playerCount = 2;
    turn.computerSeat[1] = true;
    turn.computerLevel[1] = Level::Casual;
    rememberChoices(pass);
    std::vector<SettingsFinding> findings;
    const Settings saved = parseSettings(readFile("settings.ini"), findings);
    EXPECT_EQ(saved.computerLevel[1], int(Level::Casual));
    shutDown(pass);
    resetGlobals();
    writeSkin();
    addToSkin();
    playerSettings = loadSettings("settings.ini");
    takeRememberedChoices();
    Pass next;
    startUp(next);
    EXPECT_TRUE(turn.computerSeat[1]);
    EXPECT_EQ(turn.computerLevel[1], Level::Casual);
    shutDown(next);
}

TEST_F(ComputerFaceTest, TheCardHeadersAndTheWinnerSayWhichSeatsAreComputers) {
    turn.playerCount = 3;
    turn.computerSeat[1] = true;
    computerStepMilliseconds = 3600 * 1000;
    startGame();
    const auto header = [&](int seat) {
        return pixel(computerHeaders.x + seat * cellWidth + 1, computerHeaders.y + 1);
    };
    EXPECT_EQ(header(0), guiBackground);
    EXPECT_EQ(header(1), computerHeaderColour(1));
    EXPECT_EQ(header(2), guiBackground);
    for (int seat = 0; seat < 3; ++seat) {
        PlayerCard& card = cards[seat];
        for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                        SmallStraight, LargeStraight, FullHouse, FiveOfAKind, Chance}) {
            card.rowValue[row] = 0;
            card.rowFilled[row] = 1;
        }
        card.rowValue[Chance] = seat == 1 ? 300 : 100;
        card.turnsTaken = turnsPerGame;
    }
    for (HighScoreEntry& entry : highScores.places)
        entry.score = 1000;
    gameFrame(pass);
    ASSERT_EQ(turn.leadingPlayer, 1);
    EXPECT_EQ(pixel(wonSeat.x + 1, wonSeat.y + 1), computerWinnerColour(1));
}

// With the hurry button only it and Space or Return hurry the computer: a click on the hint
// button or anywhere else leaves it at its pace.
TEST_F(ComputerFaceTest, OnlyTheHurryButtonAndItsKeysHurryTheComputer) {
    const struct {
        const char* what;
        std::function<void()> push;
        bool hurries;
    } cases[] = {
        {"the hint button", [] { pushRelease(hintButton.x + 5, hintButton.y + 5); }, false},
        {"nowhere", [] { pushRelease(630, 300); }, false},
        {"a key", [] { pushKey(SDLK_x); }, false},
        {"the hurry button", [] { pushRelease(hurryButton.x + 5, hurryButton.y + 5); }, true},
        {"Space", [] { pushKey(SDLK_SPACE); }, true},
        {"Return", [] { pushKey(SDLK_RETURN); }, true},
    };
    for (const auto& c : cases) {
        turn.playerCount = 1;
        turn.computerSeat[0] = true;
        computerStepMilliseconds = 3600 * 1000;
        waitForGameStrategy();
        startGame();
        gameFrame(pass);
        ASSERT_EQ(pixel(hurryButton.x + 1, hurryButton.y + 1), hurryColour) << c.what;
        c.push();
        gameFrame(pass);
        EXPECT_EQ(cards[0].turnsTaken + cards[0].fiveOfAKindCount > 0, c.hurries) << c.what;
        startUp(pass);
    }
    // On a person's turn the button is not there.
    turn.computerSeat[0] = false;
    startGame();
    EXPECT_NE(pixel(hurryButton.x + 1, hurryButton.y + 1), hurryColour);
}

}  // namespace
