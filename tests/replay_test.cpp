// Replays: the text of every move, broken files named by their line, and a recorded game played
// back through the screen cycle to the same cards, table and pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// A move of the kind, its arguments away from their defaults where it takes any.
Move withArguments(MoveKind kind) {
    Move move{.kind = kind};
    switch (kind) {
        case MoveKind::Roll:
            move.faces[1] = 5, move.faces[2] = 2, move.faces[3] = 3, move.faces[4] = 1;
            break;
        case MoveKind::Hold:
            move.die = 4;
            break;
        case MoveKind::WriteRow:
            move.row = FullHouse;
            break;
        case MoveKind::TypeCharacter:
            move.character = '#';
            break;
        case MoveKind::PointAt:
            move.item = 2;
            break;
        case MoveKind::ChangePlayers:
            move.step = -1;
            break;
        case MoveKind::ToggleSeat:
            move.item = 3;
            break;
        default:
            break;
    }
    return move;
}

// Every kind there is, so a new kind without its replay word fails here.
TEST(ReplayText, EveryMoveReadsBackAsItWasWritten) {
    std::vector<Move> moves;
    for (int kind = 0; kind < moveKindCount; ++kind)
        moves.push_back(withArguments(MoveKind(kind)));
    for (const Move& move : moves) {
        const std::string text = moveText(move);
        SCOPED_TRACE(text);
        Move read{.kind = MoveKind::Start, .die = 9};
        ASSERT_TRUE(parseMove(text, read));
        EXPECT_EQ(moveText(read), text);
        EXPECT_EQ(read.kind, move.kind);
        EXPECT_EQ(read.die, move.die);
        EXPECT_EQ(read.row, move.row);
        EXPECT_EQ(std::memcmp(read.faces, move.faces, sizeof move.faces), 0);
        EXPECT_EQ(read.character, move.character);
        EXPECT_EQ(read.item, move.item);
        EXPECT_EQ(read.step, move.step);
    }
    EXPECT_EQ(moveText(withArguments(MoveKind::Roll)), "roll 1 6 3 4 2");
    EXPECT_EQ(moveText(withArguments(MoveKind::ToggleSeat)), "seat 4");
    EXPECT_EQ(moveText({.kind = MoveKind::Hold, .die = 0}), "hold 1");
}

TEST(ReplayFileTest, ABrokenReplayIsNamedByItsLine) {
    ScratchDir scratch;
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "run.replay:1: the replay is empty"},
        {"quintroll-replay 2\n1 start\n", "run.replay:1: not a replay this version plays"},
        {"quintroll-replay 1\n1 start\n2 jump\n", "run.replay:3: unknown move 'jump'"},
        {"quintroll-replay 1\n5 start\n4 close\n", "run.replay:3: frame 4 comes after a later one"},
        {"quintroll-replay 1\nstart\n", "run.replay:2: a line starts with a frame number"},
        {"quintroll-replay 1\n0 start\n", "run.replay:2: a line starts with a frame number"},
        {"quintroll-replay 1\n3 roll 1 2 3 4 7\n", "run.replay:2: unknown move 'roll 1 2 3 4 7'"},
        {"quintroll-replay 1\n3 roll 1 2 3 4\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 hold 6\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 write UpperBonus\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 type ab\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 close now\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 players +2\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 seat 5\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\ntable Amy\n", "run.replay:2: a table line is 'table NAME SCORE'"},
        {"quintroll-replay 1\n1 start\ntable Amy 5\n", "run.replay:3: the table comes before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile("run.replay", c.text);
        ReplayFile replay;
        std::string error;
        EXPECT_FALSE(readReplay("run.replay", replay, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }

    writeFile("run.replay",
              "quintroll-replay 1\r\n# a comment\r\ntable Amy 50\r\n\r\n7 point players\r\n"
              "7 players +1\r\n8 seat 2\r\n9 start\r\n");
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("run.replay", replay, error)) << error;
    ASSERT_EQ(replay.table.size(), 1u);
    EXPECT_STREQ(replay.table[0].name, "Amy");
    EXPECT_EQ(replay.table[0].score, 50);
    ASSERT_EQ(replay.moves.size(), 4u);
    EXPECT_EQ(replay.moves[1].frame, 7);
    EXPECT_EQ(replay.moves[1].line, 6);
    EXPECT_EQ(replay.moves[2].move.kind, MoveKind::ToggleSeat);
    EXPECT_EQ(replay.moves[2].move.item, 1);
    EXPECT_EQ(replay.moves[3].move.kind, MoveKind::Start);
}

// The game a test plays: the title, two players, a whole game with a high
// score, the title again and a second game left mid-turn.
class ReplayTest : public GameTest {
  protected:
    struct Finish {
        GameState game;
        GameUi ui;
        int soundEnabled;
        HighScoreEntry table[highScorePlaces];
        long frames;
        std::vector<Uint32> pixels;
    };

    Finish finish() const {
        Finish f{game, ui, soundEnabled, {}, moveLog.frame, {}};
        for (int place = 0; place < highScorePlaces; ++place)
            f.table[place] = highScores.places[place];
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                f.pixels.push_back(pixel(x, y));
        return f;
    }

    void playTurn(int a, int b, int c, int d, int e, int row) {
        rollsShow(a, b, c, d, e);
        roll();
        claim(row);
    }

    void playRecordedRun() {
        titleIteration(pass);
        pushMotion(playersItem.x + 5, playersItem.y + 5);
        pushClick(playersItem.x + 5, playersItem.y + 5);
        titleIteration(pass);
        titleIteration(pass);
        startGame();
        const int rows[] = {Ones,      Twos,         Threes,      Fours,         Fives,
                            Sixes,     ThreeOfAKind, FourOfAKind, SmallStraight, LargeStraight,
                            FullHouse, FiveOfAKind,  Chance};
        for (int row : rows) {
            playTurn(6, 6, 6, 6, 6, row);  // player 1
            playTurn(1, 2, 3, 4, 6, row);  // player 2
        }
        ASSERT_TRUE(ui.nameEntryActive);
        pushKey(SDLK_a);
        pushKey(SDLK_d);
        pushKey(SDLK_BACKSPACE);
        pushKey(SDLK_l);
        gameFrame(pass);
        pushKey(SDLK_RETURN);
        ASSERT_THROW(gameFrame(pass), ReturnToTitle);

        startUp(pass);
        titleIteration(pass);
        startGame();
        rollsShow(2, 3, 2, 5, 5);
        roll();
        pushClick(dieSlot(1).x + 8, dieSlot(1).y + 8);
        pushClick(soundButton.x + 5, soundButton.y + 5);
        gameFrame(pass);
        pushPress(rollButton.x + 5, rollButton.y + 5);
        for (int frame = 0; frame < 5; ++frame)
            gameFrame(pass);  // the indicator moves on
        pushQuit();
        gameFrame(pass);
        ASSERT_FALSE(ui.running);
    }
};

TEST_F(ReplayTest, ARecordedGameReplaysToTheSameCardsTableAndPixels) {
    const char* const table = "Zed 900\nAmy 50\n";
    writeFile("highscore.dat", table);
    moveLog.recordPath = "run.replay";
    startUp(pass);
    playRecordedRun();
    if (HasFatalFailure()) return;
    const Finish recorded = finish();
    moveLog.recording.close();
    ASSERT_STREQ(recorded.table[1].name, "al");

    // The replay starts from the table it carries, whatever the file holds
    // now, and leaves the file alone.
    const std::string tableAfterRun = readFile("highscore.dat");
    writeFile("highscore.dat", "Nobody 1\n");
    shutDown(pass);
    resetGlobals();
    writeSkin();
    ReplayFile replay;
    std::string error;
    ASSERT_TRUE(readReplay("run.replay", replay, error)) << error;
    moveLog.replay = replay;
    moveLog.replayPath = "run.replay";
    moveLog.replaying = true;
    moveLog.fast = true;
    Pass replayPass;
    runCycle(replayPass);
    EXPECT_FALSE(moveLog.replaying);
    EXPECT_EQ(readFile("highscore.dat"), "Nobody 1\n");
    EXPECT_NE(tableAfterRun, table);

    pass.screen.swap(replayPass.screen);  // pixel() reads pass's screen
    const Finish replayed = finish();
    pass.screen.swap(replayPass.screen);
    shutDown(replayPass);
    EXPECT_EQ(replayed.frames, recorded.frames);
    EXPECT_TRUE(replayed.game == recorded.game);
    EXPECT_TRUE(replayed.ui == recorded.ui);
    EXPECT_EQ(replayed.soundEnabled, recorded.soundEnabled);
    for (int place = 0; place < highScorePlaces; ++place) {
        EXPECT_STREQ(replayed.table[place].name, recorded.table[place].name) << place;
        EXPECT_EQ(replayed.table[place].score, recorded.table[place].score) << place;
    }
    int differing = 0;
    for (std::size_t at = 0; at < recorded.pixels.size(); ++at)
        differing += replayed.pixels[at] != recorded.pixels[at];
    EXPECT_EQ(differing, 0);
}

// The tests' skin offers neither computer seats nor a hint button.
TEST_F(ReplayTest, AMoveTheGameRefusesStopsTheReplayNamingTheLine) {
    struct Case {
        const char* moves;
        const char* error;
    };
    const Case cases[] = {
        {"1 start\n2 hold 1\n", "run.replay:3: 'hold 1' cannot be played at frame 2"},
        {"1 seat 1\n", "run.replay:2: 'seat 1' cannot be played at frame 1"},
        {"1 start\n2 roll 1 2 3 4 5\n3 hint\n", "run.replay:4: 'hint' cannot be played at frame 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        resetMoveLog();
        writeFile("run.replay", std::string("quintroll-replay 1\n") + c.moves);
        std::string error;
        ASSERT_TRUE(readReplay("run.replay", moveLog.replay, error)) << error;
        moveLog.replayPath = "run.replay";
        moveLog.replaying = true;
        moveLog.fast = true;
        Pass replayPass;
        testing::internal::CaptureStderr();
        try {
            runCycle(replayPass);
            ADD_FAILURE() << "the replay went on";
        } catch (const ExitGame& exit) {
            EXPECT_EQ(exit.status, 1);
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        shutDown(replayPass);
        EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
    }
}

}  // namespace
