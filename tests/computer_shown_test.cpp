// Computer seats shown as computers: the message line's account of a computer's turn, the
// standings' names, the name entry of the best placed person when a computer wins, and the
// seat's level in its play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "rules/moves.h"
#include "rules/turn.h"
#include "scores/highscores.h"
#include "screens/input.h"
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
