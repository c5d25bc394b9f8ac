// Replays: the text of every move, broken files named by their line, and a recorded game played
// back through the screen cycle to the same cards, table and pixels.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/keyboard.h"
#include "screens/replay_run.h"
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
        case MoveKind::WarnWrite:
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
        case MoveKind::Focus:
            move.step = -1;
            break;
        case MoveKind::ShowHelp:
            move.item = 2;
            break;
        case MoveKind::AskToLeave:
            move.item = 2;
            break;
        case MoveKind::RefuseName:
            move.item = 1;
            break;
        case MoveKind::ChangeLevel:
            move.item = 2;
            move.step = -1;
            break;
        case MoveKind::ShowStats:
            move.item = 1;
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
    EXPECT_EQ(moveText(withArguments(MoveKind::ChangeLevel)), "level 3 -1");
    EXPECT_EQ(moveText({.kind = MoveKind::Hold, .die = 0}), "hold 1");
    EXPECT_EQ(moveText({.kind = MoveKind::ShowHelp, .item = -1}), "help 0");
    EXPECT_EQ(moveText({.kind = MoveKind::ShowStats, .item = 0}), "stats 0");
    EXPECT_EQ(moveText(withArguments(MoveKind::AskToLeave)), "ask-leave escape");
    EXPECT_EQ(moveText(withArguments(MoveKind::RefuseName)), "refuse character");
    EXPECT_EQ(moveText(withArguments(MoveKind::WarnWrite)), "warn FullHouse");
}

TEST(ReplayFileTest, ABrokenReplayIsNamedByItsLine) {
    ScratchDir scratch;
    struct Case {
        std::string text;
        std::string error;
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
        {"quintroll-replay 1\n3 level 2\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 level 2 +2\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 hold 6\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 write UpperBonus\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 type ab\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 close now\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 players +2\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\n3 seat 5\n", "run.replay:2: unknown move"},
        {"quintroll-replay 1\ntable Amy\n", "run.replay:2: a table line is 'table NAME SCORE'"},
        {"quintroll-replay 1\n1 start\ntable Amy 5\n", "run.replay:3: the table comes before"},
        // Replay text is quoted escaped and short, however long the line.
        {"quintroll-replay 1\n2 \x1b]0;owned\x07\n",
         "run.replay:2: unknown move '\\x1b]0;owned\\x07'"},
        {"quintroll-replay 1\n2 " + std::string(300, 'y') + "\n",
         "run.replay:2: unknown move '" + std::string(40, 'y') + "...'"},
        {"quintroll-replay 1\n1 start\n2 " + std::string(50000, 'z') + "\n",
         "run.replay:3: a line longer than 1024 characters, starting '2 " + std::string(38, 'z') +
             "...'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile("run.replay", c.text);
        ReplayFile replay;
        std::string error;
        EXPECT_FALSE(readReplay("run.replay", replay, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_LT(error.size(), 200u);
    }

    // As an editor on some systems saves it: a byte-order mark, CR LF.
    writeFile(
        "run.replay",
        "\xEF\xBB\xBFquintroll-replay 1\r\n# a comment\r\ntable Amy 50\r\n\r\n7 point players\r\n"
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

// A replay is outside input: what is no regular file of a replay's size is
// refused at once, before a byte of it is read.
TEST(ReplayFileTest, OnlyARegularFileOfAReplaysSizeIsRead) {
    ScratchDir scratch;
    ASSERT_EQ(mkfifo("fifo.replay", 0600), 0);
    std::filesystem::create_directory("dir.replay");
    writeFile("big.replay", "quintroll-replay 1\n");
    std::filesystem::resize_file("big.replay", 17 * 1024 * 1024);
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"fifo.replay", "fifo.replay: cannot read the replay: a FIFO, not a regular file"},
        {"dir.replay", "dir.replay: cannot read the replay: a directory, not a regular file"},
        {"/dev/zero", "/dev/zero: cannot read the replay: a character device, not a regular file"},
        {"big.replay",
         "big.replay: cannot read the replay: 17825792 bytes, more than the 16 MiB allowed for a "
         "replay"},
        {"none.replay", "none.replay: cannot read the replay: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ReplayFile replay;
        std::string error;
        EXPECT_FALSE(readReplay(c.path, replay, error));
        EXPECT_EQ(error, c.error);
    }
}

// A recording never writes over a file unless asked to, and never through a
// link planted at its name.
TEST(ReplayWriterTest, CreatesItsFileAndReplacesOnlyARegularFileWhenAsked) {
    const std::string header = std::string(replayHeader) + "\ntable Amy 50\n";
    const struct {
        const char* name;
        std::function<void()> plant;
        bool replace;
        const char* error;   // "" when it opens
        const char* victim;  // what the planted link points to, unchanged; "": no such file
    } cases[] = {
        {"a new file", [] {}, false, "", ""},
        {"an existing file", [] { writeFile("run.replay", "old\n"); }, false,
         "run.replay: already exists; --replace-record writes over it", ""},
        {"an existing file, replaced", [] { writeFile("run.replay", "old\n"); }, true, "", ""},
        {"a link to a file",
         [] {
             writeFile("victim", "mine\n");
             symlink("victim", "run.replay");
         },
         false, "run.replay: already exists; --replace-record writes over it", "mine\n"},
        {"a link to a file, replaced",
         [] {
             writeFile("victim", "mine\n");
             symlink("victim", "run.replay");
         },
         true, "run.replay: not a regular file, so it is not replaced", "mine\n"},
        {"a link to nowhere", [] { symlink("victim", "run.replay"); }, false,
         "run.replay: already exists; --replace-record writes over it", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        c.plant();
        HighScoreTable table;
        table.places[0] = {"Amy", 50};
        ReplayWriter writer;
        std::string error;
        const bool opened = writer.open("run.replay", c.replace, table, error);
        writer.close();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(opened, std::string(c.error).empty());
        if (opened) {
            EXPECT_EQ(readFile("run.replay"), header);
        }
        if (*c.victim)
            EXPECT_EQ(readFile("victim"), c.victim);
        else
            EXPECT_FALSE(std::filesystem::exists("victim"));
        // No temporary is left beside it.
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            entries += entry.path().filename() != "victim";
        EXPECT_EQ(entries, 1);
    }

    // A device is no file to record into, nor to replace.
    for (const bool replace : {false, true}) {
        ReplayWriter writer;
        std::string error;
        EXPECT_FALSE(writer.open("/dev/full", replace, HighScoreTable{}, error));
        EXPECT_EQ(error, replace ? "/dev/full: not a regular file, so it is not replaced"
                                 : "/dev/full: already exists; --replace-record writes over it");
    }
}

// At the file size limit (ulimit -f) the recording ends with one line, and
// the file holds the header and whole moves, as a replay reads it.
TEST(ReplayWriterTest, AWriteBeyondTheFileSizeLimitEndsTheRecordingWithWholeLines) {
    ScratchDir scratch;
    EXPECT_EQ(
        inChild([] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            ReplayWriter writer;
            std::string error;
            if (!writer.open("run.replay", false, HighScoreTable{}, error)) return 1;
            long frame = 1;
            while (writer.write(frame, {.kind = MoveKind::Roll, .faces = {1, 2, 3, 4, 5}}, error))
                if (++frame > 100) return 2;
            if (writer.recording()) return 3;
            const std::string expected =
                "run.replay: the recording stops here (File too large); the moves before "
                "are kept, and the game plays on";
            return error == expected ? 0 : 4;
        }),
        0);
    const std::string text = readFile("run.replay");
    EXPECT_LE(text.size(), 100u);
    EXPECT_EQ(text.back(), '\n');
    ReplayFile replay;
    std::string error;
    EXPECT_TRUE(readReplay("run.replay", replay, error)) << error;
    EXPECT_EQ(replay.moves.size(), 4u);  // 19 bytes of header, 17 a move, the fifth cut off
}

// A replay of a title that only points and then closes, played fast with a
// recording limited to 2 KiB: past the limit the recording stops with one
// line, and the game plays on to the close.
TEST(ReplayWriterTest, TheGamePlaysOnWhenTheRecordingReachesTheFileSizeLimit) {
    ScratchDir scratch;
    testskin::writeSkin();
    std::string replay = std::string(replayHeader) + "\n";
    for (int frame = 1; frame <= 400; ++frame)
        replay += std::to_string(frame) + (frame % 2 ? " point players\n" : " point start\n");
    writeFile("run.replay", replay + "401 close\n");
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy prlimit "
        "--fsize=2048:2048 " +
        std::string(QUINTROLL_GAME_BINARY) +
        " --replay-fast run.replay --record out.replay 2>said.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile("said.txt");
    const std::string absolute = std::filesystem::absolute("out.replay").string();
    EXPECT_EQ(readFile("said.txt"),
              absolute +
                  ": the recording stops here (File too large); the moves before are kept, and "
                  "the game plays on\n");
    ReplayFile recorded;
    std::string error;
    EXPECT_TRUE(readReplay("out.replay", recorded, error)) << error;
    EXPECT_GT(recorded.moves.size(), 50u);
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

    // Replays run.replay on a fresh run of the skin and returns how it ended.
    Finish replayRecording() {
        moveLog.recording.close();
        shutDown(pass);
        resetGlobals();
        writeSkin();
        addToSkin();
        ReplayFile replay;
        std::string error;
        EXPECT_TRUE(readReplay("run.replay", replay, error)) << error;
        moveLog.replay = replay;
        moveLog.replayPath = "run.replay";
        moveLog.replaying = true;
        moveLog.fast = true;
        Pass replayPass;
        runCycle(replayPass);
        EXPECT_FALSE(moveLog.replaying);
        pass.screen.swap(replayPass.screen);  // pixel() reads pass's screen
        const Finish replayed = finish();
        pass.screen.swap(replayPass.screen);
        shutDown(replayPass);
        return replayed;
    }

    static void expectSame(const Finish& replayed, const Finish& recorded) {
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
        ASSERT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);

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
    ASSERT_STREQ(recorded.table[1].name, "al");

    // The replay starts from the table it carries, whatever the file holds
    // now, and leaves the file alone.
    const std::string tableAfterRun = readFile("highscore.dat");
    writeFile("highscore.dat", "Nobody 1\n");
    const Finish replayed = replayRecording();
    EXPECT_EQ(readFile("highscore.dat"), "Nobody 1\n");
    EXPECT_NE(tableAfterRun, table);
    expectSame(replayed, recorded);
}

// Keyboard play's own moves (the ring, the help, the question before leaving, a refused
// key) are recorded, so a run played by keys replays to the same pixels.
class KeyboardReplayTest : public ReplayTest {
  protected:
    void addToSkin() override {
        writeExtras(extrasText() + "FocusRing: 255 0 128 1\nHelpPage: 10 20 30\n");
    }
    static void key(SDLKey sym, Uint16 unicode = 0) { pushKey(sym, KMOD_NONE, unicode); }
};

TEST_F(KeyboardReplayTest, ARunPlayedByKeysReplaysToTheSamePixels) {
    moveLog.recordPath = "run.replay";
    startUp(pass);
    key(SDLK_RIGHT);
    key(SDLK_RETURN);
    titleIteration(pass);
    ASSERT_FALSE(pass.titleActive);
    pass.fullRefresh = true;
    gameFrame(pass);
    rollsShow(3, 3, 3, 5, 5);
    for (SDLKey sym : {SDLK_SPACE, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_SPACE, SDLK_TAB, SDLK_F1,
                       SDLK_RIGHT, SDLK_ESCAPE, SDLK_ESCAPE}) {
        key(sym);
        gameFrame(pass);
    }
    ASSERT_EQ(ui.leaveAsked, AskedByEscape);
    ASSERT_EQ(cards[0].rowValue[Threes], 9);
    pushQuit();
    gameFrame(pass);
    const Finish recorded = finish();
    const std::string text = readFile("run.replay");
    for (const char* line : {"focus +1", "help 2", "help 0", "ask-leave escape"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    expectSame(replayRecording(), recorded);
}

// The dice's tumble is counted in frames, not by the clock: a run that ends
// in the middle of one replays, as fast as the frames go, to the same pixels.
class TumbleReplayTest : public ReplayTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + "DiceTumble: 20 4\n"); }
};

TEST_F(TumbleReplayTest, AReplayTumblesTheDiceAsTheRunDid) {
    moveLog.recordPath = "run.replay";
    startUp(pass);
    titleIteration(pass);
    startGame();
    rollsShow(1, 2, 3, 4, 5);
    roll();
    for (int frame = 0; frame < 7; ++frame)
        gameFrame(pass);
    pushQuit();
    gameFrame(pass);
    const Finish recorded = finish();
    ASSERT_NE(pixel(dieSlot(0).x + 8, dieSlot(0).y + 12), faceColour(0)) << "still tumbling";
    expectSame(replayRecording(), recorded);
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

// The recording never goes into the high-score table, by its name or
// through another, nor into the replay being played, even when asked to
// replace its file.
TEST_F(ReplayTest, NeverRecordsOntoTheTableOrTheReplayBeingPlayed) {
    writeFile("highscore.dat", "Zed 900\n");
    ASSERT_EQ(link("highscore.dat", "table-copy"), 0);
    writeFile("run.replay", "quintroll-replay 1\n1 point players\n");
    std::string error;
    ASSERT_TRUE(readReplay("run.replay", moveLog.replay, error)) << error;
    std::filesystem::create_directory("old");
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"highscore.dat",
         "highscore.dat: the high-score table's name; a recording goes into a file of its own"},
        {"old/highscore.dat",
         "old/highscore.dat: the high-score table's name; a recording goes into a file of its "
         "own"},
        {"table-copy",
         "table-copy: the high-score table itself; a recording goes into a file of its own"},
        {"run.replay", "run.replay: the replay being played; a recording goes into another file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        moveLog.recordPath = c.path;
        moveLog.replaceRecording = true;
        testing::internal::CaptureStderr();
        EXPECT_THROW(openRecording(), ExitGame);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.error) + "\n");
    }
    EXPECT_EQ(readFile("highscore.dat"), "Zed 900\n");
    EXPECT_EQ(readFile("run.replay"), "quintroll-replay 1\n1 point players\n");
    EXPECT_FALSE(std::filesystem::exists("old/highscore.dat"));
    moveLog.recordPath.clear();
}

// Once the replay's moves run out the game is the player's, still on the
// replay's copy of the table: the game says so on stderr and on its message
// line, for the rest of the run.
TEST_F(ReplayTest, AfterTheReplayTheGameSaysTheRunsScoresAreNotKept) {
    writeFile("run.replay", "quintroll-replay 1\ntable Amy 50\n1 point players\n");
    std::string error;
    ASSERT_TRUE(readReplay("run.replay", moveLog.replay, error)) << error;
    moveLog.replayPath = "run.replay";
    moveLog.replaying = true;
    Pass replayPass;
    startUp(replayPass);
    EXPECT_EQ(replayPass.message, "");
    testing::internal::CaptureStderr();
    titleIteration(replayPass);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "run.replay: the replay has ended and the game is yours; this run's high scores go "
              "into the replay's copy of the table and are not kept\n");
    EXPECT_FALSE(moveLog.replaying);
    EXPECT_EQ(replayPass.message, "Replay over: scores not kept");
    startUp(replayPass);
    EXPECT_EQ(replayPass.message, "Replay over: scores not kept");
    EXPECT_STREQ(highScores.places[0].name, "Amy");
    shutDown(replayPass);
    EXPECT_FALSE(std::filesystem::exists("highscore.dat"));
}

// A scratch directory in parent, named as a replay's are, holding what is given.
std::string scratchDirectory(const std::string& parent, const std::vector<std::string>& files) {
    std::string path = parent + "/quintroll-replay-XXXXXX";
    if (!mkdtemp(path.data())) return "";
    for (const std::string& file : files)
        writeFile(path + "/" + file, "Amy 50\n");
    return path;
}

// Only what a killed run of ours left is cleared: a live run's directory, one
// with anything else in it, one without a run lock (an older game's) and a
// link are left alone.
TEST(ReplayScratch, OnlyTheDirectoriesOfKilledRunsAreRemoved) {
    ScratchDir temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.path());
    const std::string parent = temporary.path();
    const std::string stale =
        scratchDirectory(parent, {"highscore.dat", "run.lock", "highscore.dat.lock"});
    // Each run lock is locked or moved away before it is named run.lock: a game
    // another test starts meanwhile clears killed runs' directories, and would
    // take an unlocked one for one.
    const std::string live = scratchDirectory(parent, {"highscore.dat", "run.lock.new"});
    const int held = open((live + "/run.lock.new").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    std::filesystem::rename(live + "/run.lock.new", live + "/run.lock");
    const std::string foreign =
        scratchDirectory(parent, {"notes.txt", "highscore.dat", "run.lock"});
    const std::string older = scratchDirectory(parent, {"highscore.dat"});
    const std::string elsewhere = scratchDirectory(parent, {"highscore.dat", "run.lock.new"});
    const std::string target =
        parent + "/link-target-" + std::filesystem::path(elsewhere).filename().string();
    std::filesystem::rename(elsewhere, target);
    std::filesystem::rename(target + "/run.lock.new", target + "/run.lock");
    const std::string linked = elsewhere;
    ASSERT_EQ(symlink(target.c_str(), linked.c_str()), 0);

    removeStaleReplayScratch();
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live + "/highscore.dat"));
    EXPECT_TRUE(std::filesystem::exists(foreign + "/highscore.dat"));
    EXPECT_TRUE(std::filesystem::exists(older + "/highscore.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(std::filesystem::exists(target + "/highscore.dat"));
    close(held);
}

// A replay plays in a scratch table under TMPDIR, as temporary files go, and leaves nothing.
TEST(ReplayScratch, TheReplaysTableLiesInTheTemporaryDirectory) {
    ScratchDir temporary;
    const ScopedEnv tmpdir("TMPDIR", temporary.path());
    moveLog.replaying = true;
    prepareReplayTable();
    const std::string table = runTableFile();
    EXPECT_EQ(table.rfind(temporary.path() + "/quintroll-replay-", 0), 0u) << table;
    EXPECT_TRUE(std::filesystem::exists(table));
    resetMoveLog();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(table).parent_path()));
}

}  // namespace
