// The game with broken or missing files, no display and no audio device: it
// names the file at fault in one line on stderr, ends with the right status,
// never crashes, and never loses a saved high-score table.
//
// Each case runs twice: the real game binary in a scratch directory (ended by
// SIGTERM, which SDL turns into a window close, once it waits on the title),
// and a whole game in this process, from start-up to a stored high score.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gfx/display.h"
#include "gfx/font.h"
#include "gfx/skin.h"
#include "scores/highscores.h"
#include "screens/cycle.h"
#include "screens/input.h"
#include "state/state.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

namespace fs = std::filesystem;

const std::string savedTable =
    "Ann 100\nBob 90\nCy 80\nDee 70\nEve 60\nFay 50\nGus 40\nHal 30\nIda 20\nJo 10\n";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int linesNaming(const std::string& errors, const std::string& fragment) {
    int count = 0;
    for (const std::string& line : linesOf(errors))
        if (line.find(fragment) != std::string::npos) ++count;
    return count;
}

void truncateTo(const std::string& path, double fraction) {
    const std::string whole = readFile(path);
    writeFile(path, whole.substr(0, size_t(double(whole.size()) * fraction)));
}

// --- The cases -------------------------------------------------------------

struct FaultCase {
    const char* name;
    std::function<void()> breakFiles;  // run in the scratch directory holding the test skin
    const char* blamed = nullptr;      // what one stderr line names; null: nothing required
    int status = 0;                    // the game binary's exit status
    const char* audioDriver = "dummy";
    bool starts = true;      // false: the game cannot start at all
    bool saveFails = false;  // a new high score cannot be saved: the old file stays
};

std::function<void()> missing(const char* path) {
    return [path] { fs::remove(path); };
}

std::function<void()> holding(const char* path, std::string contents) {
    return [path, contents] { writeFile(path, contents); };
}

// A FIFO with no writer blocked the start in open() for good.
std::function<void()> fifo(const char* path) {
    return [path] {
        fs::remove(path);
        mkfifo(path, 0644);
    };
}

std::function<void()> linkedTo(const char* path, const char* target) {
    return [path, target] {
        fs::remove(path);
        fs::create_symlink(target, path);
    };
}

// A file of a gigabyte that takes no room: a hole, which reads as NUL bytes.
std::function<void()> grownTo(const char* path, std::uintmax_t size) {
    return [path, size] { fs::resize_file(path, size); };
}

constexpr std::uintmax_t gigabyte = 1u << 30;

// A BMP header and nothing more, as a paint program might leave it.
std::string bmpHeader(int width, int height, int bitsPerPixel, int compression) {
    std::string header(54, '\0');
    const auto put = [&header](size_t at, unsigned value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + size_t(i)] = char(value >> (8 * i) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54, 4);
    put(10, 54 + (bitsPerPixel <= 8 ? 1024 : 0), 4);
    put(14, 40, 4);
    put(18, unsigned(width), 4);
    put(22, unsigned(height), 4);
    put(26, 1, 2);
    put(28, unsigned(bitsPerPixel), 2);
    put(30, unsigned(compression), 4);
    return header;
}

const FaultCase faultCases[] = {
    {.name = "NoSkinTxt",
     .breakFiles = missing("skin.txt"),
     .blamed = "skin.txt",
     .status = 1,
     .starts = false},
    {.name = "NoTitleTxt", .breakFiles = missing("skin/Title.txt"), .blamed = "skin/Title.txt"},
    {.name = "NoGuiTxt", .breakFiles = missing("skin/GUI.txt"), .blamed = "skin/GUI.txt"},
    {.name = "NoIndicatorTxt",
     .breakFiles = missing("skin/Indicator.txt"),
     .blamed = "skin/Indicator.txt"},
    {.name = "NoDialogTxt", .breakFiles = missing("skin/Dialog.txt"), .blamed = "skin/Dialog.txt"},
    {.name = "NoFontColorTxt",
     .breakFiles = missing("skin/FontColor.txt"),
     .blamed = "skin/FontColor.txt"},
    {.name = "NoGuiBmp", .breakFiles = missing("skin/GUI.bmp"), .blamed = "skin/GUI.bmp"},
    {.name = "NoStartUpBmp",
     .breakFiles = missing("skin/StartUp.bmp"),
     .blamed = "skin/StartUp.bmp"},
    {.name = "NoIndicatorBmp",
     .breakFiles = missing("skin/Indicator.bmp"),
     .blamed = "skin/Indicator.bmp"},
    {.name = "NoDialogsBmp",
     .breakFiles = missing("skin/Dialogs.bmp"),
     .blamed = "skin/Dialogs.bmp"},
    {.name = "NoFontIni", .breakFiles = missing("skin/font/font.ini"), .blamed = "font.ini"},
    {.name = "NoFontRaw", .breakFiles = missing("skin/font/font.raw"), .blamed = "font.raw"},
    {.name = "NoFontDat", .breakFiles = missing("skin/font/font.dat"), .blamed = "font.dat"},
    {.name = "NoMusic", .breakFiles = missing("skin/music.wav"), .blamed = "skin/music.wav"},
    {.name = "TruncatedSheet",
     .breakFiles = [] { truncateTo("skin/GUI.bmp", 0.5); },
     .blamed = "skin/GUI.bmp"},
    {.name = "SheetNotABmp",
     .breakFiles = holding("skin/Dialogs.bmp", "a picture of dice, honest\n"),
     .blamed = "skin/Dialogs.bmp"},
    {.name = "FontSizeZero",
     .breakFiles = holding("skin/font/font.ini", "0\n"),
     .blamed = "font.ini"},
    {.name = "FontSizeNegative",
     .breakFiles = holding("skin/font/font.ini", "-5\n"),
     .blamed = "font.ini"},
    {.name = "FontSizeText",
     .breakFiles = holding("skin/font/font.ini", "sixteen\n"),
     .blamed = "font.ini"},
    // A font file shorter than font.ini's size reads as opaque past its end;
    // the skin author should hear which file is short.
    {.name = "ShortFontRaw",
     .breakFiles = [] { truncateTo("skin/font/font.raw", 0.5); },
     .blamed = "font.raw"},
    {.name = "ShortFontDat",
     .breakFiles = [] { truncateTo("skin/font/font.dat", 0.5); },
     .blamed = "font.dat"},
    {.name = "HighScoresUnreadable",
     .breakFiles =
         [] {
             // A link to itself: not even root can open it.
             fs::remove(highScoreFile);
             fs::create_symlink(highScoreFile, highScoreFile);
         },
     .blamed = highScoreFile,
     .saveFails = true},
    {.name = "HighScoresGarbage",
     .breakFiles = holding(highScoreFile, "\x89PNG\r\n\x1a\n\x01\xff garbage -x 12ab\n")},
    {.name = "HighScoresNamesOf200",
     .breakFiles =
         holding(highScoreFile, std::string(200, 'N') + " 90\n" + std::string(200, 'M') + " 80\n")},
    {.name = "HighScoresIsADirectory",
     .breakFiles =
         [] {
             fs::remove(highScoreFile);
             writeFile(std::string(highScoreFile) + "/kept", "kept");
         },
     .blamed = highScoreFile,
     .saveFails = true},
    {.name = "NoAudioDevice", .breakFiles = [] {}, .audioDriver = "nonexistent"},
    {.name = "SkinTxtWithOneToken",
     .breakFiles = holding("skin.txt", "skin\n"),
     .blamed = "names no music"},
    {.name = "LayoutFileIsAFifo", .breakFiles = fifo("skin/GUI.txt"), .blamed = "skin/GUI.txt"},
    {.name = "SkinTxtIsAFifo",
     .breakFiles = fifo("skin.txt"),
     .blamed = "skin.txt",
     .status = 1,
     .starts = false},
    {.name = "SheetIsAFifo", .breakFiles = fifo("skin/StartUp.bmp"), .blamed = "skin/StartUp.bmp"},
    {.name = "SheetLinkedToDevZero",
     .breakFiles = linkedTo("skin/GUI.bmp", "/dev/zero"),
     .blamed = "skin/GUI.bmp"},
    {.name = "FontRawLinkedToDevZero",
     .breakFiles = linkedTo("skin/font/font.raw", "/dev/zero"),
     .blamed = "font.raw"},
    {.name = "MusicIsAFifo", .breakFiles = fifo("skin/music.wav"), .blamed = "skin/music.wav"},
    // Music that SDL_mixer cannot tell the type of (under four bytes) and
    // music that it takes for a module: the stream is closed either way.
    {.name = "MusicIsAShortText",
     .breakFiles = holding("skin/music.wav", "la\n"),
     .blamed = "skin/music.wav"},
    {.name = "MusicIsEmpty",
     .breakFiles = holding("skin/music.wav", ""),
     .blamed = "skin/music.wav"},
    {.name = "MusicIsALongText",
     .breakFiles = holding("skin/music.wav", "These are the words of a song, not its sound.\n"),
     .blamed = "skin/music.wav"},
    {.name = "MusicFollowedByAGigabyteOfJunk",
     .breakFiles = grownTo("skin/music.wav", gigabyte),
     .blamed = "skin/music.wav"},
    {.name = "SheetOfAGigabyte",
     .breakFiles = grownTo("skin/Dialogs.bmp", gigabyte),
     .blamed = "skin/Dialogs.bmp"},
    {.name = "SheetClaiming16000Squared",
     .breakFiles = holding("skin/GUI.bmp", bmpHeader(16000, 16000, 32, 0)),
     .blamed = "skin/GUI.bmp"},
    {.name = "CompressedSheet",
     .breakFiles = holding("skin/Indicator.bmp", bmpHeader(4, 4, 8, 1)),
     .blamed = "save it uncompressed"},
    {.name = "HighScoresIsAFifo",
     .breakFiles = fifo(highScoreFile),
     .blamed = highScoreFile,
     .saveFails = true},
    {.name = "HighScoresLinkedToDevZero",
     .breakFiles = linkedTo(highScoreFile, "/dev/zero"),
     .blamed = highScoreFile,
     .saveFails = true},
    {.name = "HighScoresOfAGigabyteOfNulBytes",
     .breakFiles = grownTo(highScoreFile, gigabyte),
     .blamed = highScoreFile,
     .saveFails = true},
};

// highscore.dat as it stands: what it is and what it holds.
std::string describeTable() {
    const fs::path path = highScoreFile;
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) return "directory holding " + readFile(path / "kept");
    if (fs::is_regular_file(status) && fs::file_size(path) > (1u << 20))
        return "file of " + std::to_string(fs::file_size(path)) + " bytes";
    if (fs::is_regular_file(status)) return "file holding " + readFile(path);
    if (fs::is_fifo(status)) return "FIFO";
    return "nothing";
}

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

std::string caseName(const testing::TestParamInfo<FaultCase>& info) {
    return info.param.name;
}

// --- The game binary -------------------------------------------------------

struct GameRun {
    bool exited = false;
    int status = -1;
    std::string errors;
    std::string how;  // how the run ended, for failure messages
};

// The calls the main thread sleeps in once start-up is over: the loops' frame
// pacing and, on SDL's dummy driver, the title's wait for events. Numbered by
// the headers of the machine that builds the test and the game beside it.
bool isWaitingCall(long number) {
    for (long waiting : {
#ifdef SYS_clock_nanosleep
             long(SYS_clock_nanosleep),
#endif
#ifdef SYS_nanosleep
             long(SYS_nanosleep),
#endif
             -1L})
        if (number == waiting) return true;
    return false;
}

bool waitsOnTheTitle(pid_t pid) {
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                          "/syscall");
    long number = -1;
    return syscall >> number && number >= 0 && isWaitingCall(number);
}

void drain(int descriptor, std::string& into) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got <= 0) return;
        into.append(buffer, size_t(got));
    }
}

GameRun runGameBinary(const char* videoDriver, const char* audioDriver) {
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) return {false, -1, "", "no pipe"};
    // The game keeps its settings in the scratch directory, never in the tester's home.
    const std::string configHome = std::filesystem::current_path().string() + "/config";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errors[1], 2);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
        setenv("SDL_AUDIODRIVER", audioDriver, 1);
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execl(QUINTROLL_GAME_BINARY, QUINTROLL_GAME_BINARY, nullptr);
        _exit(127);
    }
    close(errors[1]);
    fcntl(errors[0], F_SETFL, O_NONBLOCK);
    GameRun run;
    bool quitSent = false;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        drain(errors[0], run.errors);
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (!quitSent && (waitsOnTheTitle(pid) || waited > std::chrono::seconds(10))) {
            kill(pid, SIGTERM);
            quitSent = true;
        }
        if (waited > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.how = "still running after 60 s";
            break;
        }
        pollfd readable{errors[0], POLLIN, 0};
        poll(&readable, 1, 10);
    }
    drain(errors[0], run.errors);
    close(errors[0]);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    if (run.how.empty())
        run.how = run.exited ? "exit status " + std::to_string(run.status)
                             : "killed by signal " + std::to_string(WTERMSIG(status));
    return run;
}

class FaultRun : public testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        testskin::writeSkin();
        writeFile(highScoreFile, savedTable);
        GetParam().breakFiles();
    }
    ScratchDir scratch;
};

// The title never saves, so whatever highscore.dat is, the run leaves it so.
TEST_P(FaultRun, TheGameNamesTheFileAndEndsWithItsStatus) {
    const FaultCase& c = GetParam();
    const std::string tableBefore = describeTable();
    const GameRun run = runGameBinary("dummy", c.audioDriver);
    ASSERT_TRUE(run.exited) << run.how << "\nstderr:\n" << run.errors;
    EXPECT_EQ(run.status, c.status) << run.errors;
    if (c.blamed) {
        EXPECT_EQ(linesNaming(run.errors, c.blamed), 1) << run.errors;
    }
    EXPECT_EQ(describeTable(), tableBefore);
}

TEST(FaultRunNoDisplay, BothStartUpMessagesAndStatus1) {
    ScratchDir scratch;
    testskin::writeSkin();
    const GameRun run = runGameBinary("nonexistentdriver", "dummy");
    ASSERT_TRUE(run.exited) << run.how;
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.errors, testing::ContainsRegex("^Unable to init SDL: [^\n]+\n"
                                                   "Unable to set 640 x 480 video: [^\n]+\n$"));
}

INSTANTIATE_TEST_SUITE_P(Files, FaultRun, testing::ValuesIn(faultCases), caseName);

// SIGTERM or SIGINT at any moment, start-up included, ends the game with
// status 0 (or, before the game has set up its handlers, by the signal
// itself) and leaves no file behind but those it found. Music with a long
// tail of junk keeps the start busy loading for a while.
TEST(FaultSignals, TermOrIntAtAnyMomentEndsTheGameAndLeavesNothingBehind) {
    ScratchDir scratch;
    testskin::writeSkin();
    writeFile(highScoreFile, savedTable);
    std::string music = readFile(sourceDir() + "/skins/classic/music.ogg");
    music.resize(music.size() + 20 * 1000 * 1000, 'j');
    writeFile("skin/music.ogg", music);
    writeFile("skin.txt", "skin\nskin/music.ogg\n");
    const std::vector<std::string> before = [] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator("."))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> moment(0, 400000);
    const std::string configHome = std::filesystem::current_path().string() + "/config";
    for (int attempt = 0; attempt < 12; ++attempt) {
        const int signal = attempt % 2 == 0 ? SIGTERM : SIGINT;
        const useconds_t delay = useconds_t(moment(random));
        SCOPED_TRACE(testing::Message() << "signal " << signal << " after " << delay << " us");
        const pid_t pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
            execl(QUINTROLL_GAME_BINARY, QUINTROLL_GAME_BINARY, nullptr);
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        usleep(delay);
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool ended = (WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
                           (WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_TRUE(ended) << "status " << status;
        std::vector<std::string> after;
        for (const auto& entry : fs::recursive_directory_iterator("."))
            after.push_back(entry.path().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        EXPECT_EQ(readFile(highScoreFile), savedTable);
    }
}

// A file-size limit below the strategy cache's 4 MiB once killed the game with
// SIGXFSZ a second after every start, leaving half a cache behind. Now the
// write fails like any other: one line, no file, and the game plays on until
// it is closed, with status 0.
TEST(FaultFileSizeLimit, TheCacheIsNotKeptAndTheGamePlaysOn) {
    ScratchDir scratch;
    testskin::writeSkin();
    testskin::writeExtras(testskin::aidsText());
    int errors[2];
    ASSERT_EQ(pipe2(errors, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errors[1], 2);
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(QUINTROLL_GAME_BINARY, QUINTROLL_GAME_BINARY, nullptr);
        _exit(127);
    }
    close(errors[1]);
    fcntl(errors[0], F_SETFL, O_NONBLOCK);
    std::string said;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    bool ended = false;
    // Until the line comes (the solve takes a few seconds), or the game ends by itself.
    while (said.find("strategy.cache: cannot be written") == std::string::npos) {
        drain(errors[0], said);
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(120)) break;
        pollfd readable{errors[0], POLLIN, 0};
        poll(&readable, 1, 50);
    }
    if (!ended) {
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }
    drain(errors[0], said);
    close(errors[0]);
    EXPECT_FALSE(ended) << "the game ended by itself, status " << status << ": " << said;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_EQ(linesNaming(said, "File too large"), 1) << said;
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find("strategy.cache.saving"),
                  std::string::npos);
    EXPECT_FALSE(fs::exists("strategy.cache"));
}

// --- A whole game in this process ------------------------------------------

// A game on the test skin that ends with a high score and a typed name.
class FaultPlay : public GameTest {
  protected:
    // Four complete cards; the first seat's total beats the whole table.
    static void finishTheGame() {
        turn.playerCount = maxPlayers;
        for (int player = 0; player < maxPlayers; ++player) {
            PlayerCard& card = cards[player];
            for (int row = 0; row < scoreRowCount; ++row) {
                if (row == UpperSpacer || row == LowerSpacer) continue;
                card.rowFilled[row] = 1;
                card.rowValue[row] = 20 - player;
            }
            card.turnsTaken = turnsPerGame;
        }
    }

    void typeName(const char* name) {
        for (const char* c = name; *c; ++c)
            pushKey(SDLKey(*c));
        pushKey(SDLK_RETURN);
    }
};

// The test skin written, the case's damage done, then start-up as the game
// runs it; the fixture's helpers push the player's input.
class FaultGame : public FaultPlay, public testing::WithParamInterface<FaultCase> {
  protected:
    void SetUp() override {
        testskin::resetGlobals();
        testskin::writeSkin();
        writeFile(highScoreFile, savedTable);
        GetParam().breakFiles();
    }
};

TEST_P(FaultGame, AWholeGameIsPlayedAndTheTableIsNeverLost) {
    const FaultCase& c = GetParam();
    testing::internal::CaptureStderr();
    bool started = true;
    try {
        startUp(pass);
    } catch (const SkinError&) {
        started = false;
    } catch (const ExitGame&) {
        started = false;
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(started, c.starts) << errors;
    if (!started) return;
    if (c.blamed) {
        EXPECT_EQ(linesNaming(errors, c.blamed), 1) << errors;
    }

    titleIteration(pass);
    titleIteration(pass);
    // START is not clicked: with Title.txt missing every hot spot lies on the
    // origin, QUIT included.
    pass.titleActive = false;
    pass.fullRefresh = true;
    gameFrame(pass);
    finishTheGame();
    gameFrame(pass);
    ASSERT_TRUE(turn.gameOver);
    ASSERT_EQ(ui.highScoreQualified, 1);
    gameFrame(pass);

    const int total = cards[0].rowValue[GrandTotal];
    const std::string tableBefore = describeTable();
    typeName("fault");
    testing::internal::CaptureStderr();
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    startUp(pass);
    const std::string saveErrors = testing::internal::GetCapturedStderr();
    titleIteration(pass);

    if (c.saveFails) {
        // Not saved, but kept: the title lists it, and the player is told.
        EXPECT_GE(linesNaming(saveErrors, highScoreFile), 1) << saveErrors;
        EXPECT_EQ(describeTable(), tableBefore);
        EXPECT_STREQ(highScores.places[0].name, "fault");
        // For the skin's message line, which shows it during the next game.
        EXPECT_EQ(pass.message, "High score not saved");
        return;
    }
    HighScoreTable reread;
    loadHighScores(reread);
    EXPECT_STREQ(reread.places[0].name, "fault");
    EXPECT_EQ(reread.places[0].score, total);
    if (std::string(c.name).find("HighScores") == std::string::npos) {
        // The nine best of the old table stay, in their order, below the new one.
        const std::vector<std::string> old = linesOf(savedTable);
        for (int place = 1; place < highScorePlaces; ++place) {
            const std::string entry = std::string(reread.places[place].name) + " " +
                                      std::to_string(reread.places[place].score);
            EXPECT_EQ(entry, old[size_t(place - 1)]) << "place " << place;
        }
    }
}

// This process's SDL runs on the dummy drivers: a case that needs another
// audio driver is left to the game binary above.
std::vector<FaultCase> inProcessCases() {
    std::vector<FaultCase> cases;
    for (const FaultCase& c : faultCases)
        if (std::strcmp(c.audioDriver, "dummy") == 0) cases.push_back(c);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, FaultGame, testing::ValuesIn(inProcessCases()), caseName);

// --- Another copy holding the table's lock ---------------------------------

// Another copy of the game holds highscore.dat.lock and does not let go. The
// save after the name waits for it once, keeping the window alive, and closing
// the window ends that wait at once; the retries at the title and at the end
// only try. The wait is made an hour long: the alarm fails a test that hangs.
class FaultLockedTable : public FaultPlay {
  protected:
    void addToSkin() override { writeFile(highScoreFile, savedTable); }
    void SetUp() override {
        FaultPlay::SetUp();
        highScoreLockMilliseconds = 3600 * 1000;
        lock = open((std::string(highScoreFile) + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
        flock(lock, LOCK_EX);
        alarm(120);
    }
    void TearDown() override {
        alarm(0);
        close(lock);
        highScoreLockMilliseconds = 3000;
        FaultPlay::TearDown();
    }
    int lock = -1;
};

TEST_F(FaultLockedTable, TheSaveWaitsOnceAndClosingTheWindowEndsTheWait) {
    startGame();
    finishTheGame();
    gameFrame(pass);
    ASSERT_EQ(ui.highScoreQualified, 1);
    typeName("Locked");
    pushQuit();
    testing::internal::CaptureStderr();
    EXPECT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
    startUp(pass);
    saveHighScoresAtExit(highScores);
    const std::string errors = testing::internal::GetCapturedStderr();
    // Kept to be saved later, and shown; the close waits in the queue for the title.
    EXPECT_EQ(highScores.unsaved.size(), 1u);
    EXPECT_STREQ(highScores.places[0].name, "Locked");
    EXPECT_EQ(pass.message, "High score not saved");
    EXPECT_EQ(queuedEvents(), 1);
    EXPECT_EQ(readFile(highScoreFile), savedTable);
    EXPECT_EQ(linesNaming(errors, "another copy of the game keeps it locked"), 3) << errors;
}

// --- A sheet saved with a palette -------------------------------------------

// Paint programs save small sheets as 8-bit BMPs. Only exact magenta may be
// transparent; SDL maps a colour missing from a palette to its nearest entry.
TEST(FaultSheet, APalettedSheetKeysOnlyExactMagenta) {
    struct Case {
        const char* name;
        std::vector<SDL_Color> palette;
        std::vector<bool> drawn;  // each palette entry, one pixel each
    };
    const Case cases[] = {
        {"black and white", {{0, 0, 0, 0}, {255, 255, 255, 0}}, {true, true}},
        {"near magenta", {{10, 20, 30, 0}, {250, 0, 250, 0}}, {true, true}},
        {"with magenta",
         {{10, 20, 30, 0}, {255, 0, 255, 0}, {250, 0, 250, 0}},
         {true, false, true}},
    };
    ScratchDir dir;
    SDL_Surface* screen = testScreen().surface;
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = int(c.palette.size());
        SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, count, 1, 8, 0, 0, 0, 0);
        ASSERT_NE(picture, nullptr);
        SDL_SetColors(picture, const_cast<SDL_Color*>(c.palette.data()), 0, count);
        picture->format->palette->ncolors = count;
        for (int entry = 0; entry < count; ++entry)
            static_cast<Uint8*>(picture->pixels)[entry] = Uint8(entry);
        ASSERT_EQ(SDL_SaveBMP(picture, "paletted.bmp"), 0);
        SDL_FreeSurface(picture);

        // As start-up prepares every sheet.
        SpriteSheet sheet("paletted.bmp", 0, count, 1, 0, 0);
        ASSERT_NE(sheet.surface, nullptr);
        applyColorKey(sheet.getSurface(), 255, 0, 255);
        sheet.prepareForDisplay();
        fillSurface(screen, 1, 2, 3);
        sheet.draw(testScreen());
        for (int entry = 0; entry < count; ++entry) {
            const SDL_Color& colour = c.palette[size_t(entry)];
            const Uint32 painted = Uint32(colour.r) << 16 | Uint32(colour.g) << 8 | colour.b;
            EXPECT_EQ(pixelAt(screen, entry, 0), c.drawn[size_t(entry)] ? painted : 0x010203u)
                << "palette entry " << entry;
        }
    }
}

// --- Saving as a player, without root's rights -------------------------------

struct ChildRun {
    int status = -1;
    std::string errors;
};

// Runs work in a child process that, when the tests run as root, first drops
// to an unprivileged user: root reads and writes through any permission bits.
ChildRun runAsPlayer(const std::function<int()>& work) {
    int errors[2];
    if (pipe(errors) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(errors[0]);
        dup2(errors[1], 2);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        _exit(work());
    }
    close(errors[1]);
    ChildRun run;
    char buffer[4096];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        run.errors.append(buffer, size_t(got));
    close(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FaultAsPlayer, AnUnwritableDirectoryKeepsTheOldTableAndSaysSo) {
    ScratchDir scratch;
    writeFile(highScoreFile, savedTable);
    fs::permissions(scratch.path(), fs::perms(0555));
    // The name entered at the end of a game, as the name entry stores it.
    const ChildRun run = runAsPlayer([] {
        loadHighScores();
        resetGame();
        cards[0].rowValue[GrandTotal] = 500;
        std::snprintf(ui.nameBuffer, sizeof ui.nameBuffer, "%s", "Winner");
        ui.nameLength = 6;
        storeTypedName();
        // Not saved, but kept: the title's table holds it, to be saved later.
        const bool kept =
            std::strcmp(highScores.places[0].name, "Winner") == 0 && highScores.unsaved.size() == 1;
        return kept ? 0 : 3;
    });
    fs::permissions(scratch.path(), fs::perms(0755));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(linesNaming(run.errors, highScoreFile), 1) << run.errors;
    EXPECT_NE(run.errors.find("ermission"), std::string::npos) << run.errors;
    EXPECT_EQ(readFile(highScoreFile), savedTable);
    EXPECT_EQ(listing(), std::vector<std::string>{highScoreFile});
}

TEST(FaultAsPlayer, AnUnreadableTableIsNamedAndLeftAsItIs) {
    ScratchDir scratch;
    writeFile(highScoreFile, savedTable);
    fs::permissions(scratch.path(), fs::perms(0755));
    fs::permissions(highScoreFile, fs::perms::none);
    const ChildRun run = runAsPlayer([] {
        HighScoreTable table;
        loadHighScores(table);
        return table.places[0].name[0] == '\0' ? 0 : 3;
    });
    fs::permissions(highScoreFile, fs::perms(0644));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(linesNaming(run.errors, highScoreFile), 1) << run.errors;
    EXPECT_EQ(readFile(highScoreFile), savedTable);
}

}  // namespace
