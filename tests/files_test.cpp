// Opening the game's files: only regular files, never waiting, within each kind's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "files/files.h"
#include "gfx/stream.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* highScoreFileName = "highscore.dat";

TEST(GameFiles, OnlyRegularFilesWithinTheirSizeOpen) {
    ScratchDir scratch;
    writeFile("plain.txt", "X:1\n");
    mkfifo("fifo", 0644);
    fs::create_directory("directory");
    fs::create_symlink("plain.txt", "link");
    writeFile("big", "");
    fs::resize_file("big", std::uintmax_t(sizeLimit(FileKind::SkinText)) + 1);
    writeFile("at-limit", "");
    fs::resize_file("at-limit", std::uintmax_t(sizeLimit(FileKind::SkinText)));
    struct Case {
        const char* path;
        FileKind kind;
        const char* problem;  // null: it opens
    };
    const Case cases[] = {
        {"plain.txt", FileKind::SkinText, nullptr},
        {"at-limit", FileKind::SkinText, nullptr},
        {"big", FileKind::SkinText, "more than the 1 MiB allowed"},
        {"big", FileKind::Sheet, nullptr},
        {"fifo", FileKind::SkinText, "a FIFO, not a regular file"},
        {"/dev/zero", FileKind::Sheet, "a character device, not a regular file"},
        {"directory", FileKind::SkinText, "a directory, not a regular file"},
        {"missing", FileKind::SkinText, "No such file or directory"},
        {"link", FileKind::SkinText, nullptr},
        {"link", FileKind::HighScores, "a symbolic link, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        GameFile opened = openGameFile(c.path, c.kind);
        EXPECT_EQ(bool(opened), c.problem == nullptr) << opened.problem;
        if (c.problem) {
            EXPECT_NE(opened.problem.find(c.problem), std::string::npos) << opened.problem;
        }
        if (opened) std::fclose(opened.file);
    }
    GameFile missing = openGameFile("missing", FileKind::SkinText);
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(GameFiles, MessagesShowControlCharactersEscaped) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"skins/classic", "skins/classic"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"line\nbreak\ttab\\", "line\\nbreak\\ttab\\\\"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},                                         // CSI as UTF-8
        {"\xc3\x86\xc3\x98\xc3\x85", "\xc3\x86\xc3\x98\xc3\x85"},  // ÆØÅ stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown);
}

// Runs work in a child, which may ask to stop without ending the tests; gives its exit status.
// A music file's stream is closed exactly once, whether SDL_mixer keeps it
// (an Ogg), closes it on failure (a text it takes for a module), leaves it
// open (too short to tell the type of) or reads it whole and closes it while
// loading (MIDI). The sanitizers see a leak or a use after the close.
TEST(MusicFiles, TheStreamIsClosedOnceWhateverTheMixerDoesWithIt) {
    ScratchDir scratch;
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096), 0) << Mix_GetError();
    enum class Loads { No, Yes, EitherWay };
    const struct {
        const char* name;
        std::string contents;
        Loads loads;
        bool mixerLeaks = false;  // its MIDI loader never frees its copy of the file
    } cases[] = {
        {"empty", "", Loads::No},
        {"short text", "la\n", Loads::No},
        {"long text", "These are the words of a song, not its sound.\n", Loads::No},
        {"broken Ogg", std::string("OggS\0\2", 6) + std::string(32, 'j'), Loads::No},
        // Whether a MIDI file plays depends on the synthesisers installed.
        {"MIDI header", std::string("MThd\0\0\0\6junk", 12), Loads::EitherWay, true},
        {"Ogg", readFile(sourceDir() + "/skins/classic/music.ogg"), Loads::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("music", c.contents);
#ifdef __SANITIZE_ADDRESS__
        if (c.mixerLeaks) __lsan_disable();
#endif
        Mix_Music* music = loadMusicFile("music");
#ifdef __SANITIZE_ADDRESS__
        if (c.mixerLeaks) __lsan_enable();
#endif
        if (c.loads != Loads::EitherWay) {
            EXPECT_EQ(music != nullptr, c.loads == Loads::Yes);
        }
        if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
}

int inChild(int (*work)()) {
    const pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// After SIGTERM every read of a stream fails, so a load in progress (a music
// file with a long tail of junk, say) gives up at once.
TEST(StopSignals, AStopFailsEveryLaterReadOfAStream) {
    ScratchDir scratch;
    writeFile("music.wav", std::string(4096, 'x'));
    EXPECT_EQ(inChild([] {
                  installStopSignals();
                  std::string problem;
                  SDL_RWops* stream = openGameStream("music.wav", FileKind::Music, problem);
                  if (!stream) return 1;
                  char byte = 0;
                  if (SDL_RWread(stream, &byte, 1, 1) != 1) return 2;
                  raise(SIGTERM);
                  if (!stopRequested()) return 3;
                  const int read = SDL_RWread(stream, &byte, 1, 1);
                  SDL_RWclose(stream);
                  return read == -1 ? 0 : 4;
              }),
              0);
}

// The first signal only asks; a second ends the program at once and removes
// the temporary file of every write in progress.
TEST(StopSignals, ASecondSignalEndsAtOnceLeavingNoHalfWrittenFile) {
    ScratchDir scratch;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        static int sent;
        sent = signal;
        EXPECT_EQ(inChild([] {
                      installStopSignals();
                      AtomicFile scores(highScoreFileName);
                      AtomicFile cache("strategy.cache");
                      scores.write("Ann 1\n");
                      raise(sent);
                      if (!stopRequested()) return 1;
                      raise(sent);
                      return 2;
                  }),
                  0);
        EXPECT_EQ(fs::directory_iterator("."), fs::directory_iterator());
    }
}

// For the skin tools the first signal ends the program, as killed by it,
// and takes the file being written with it.
TEST(StopSignals, AfterEndAtFirstStopSignalTheFirstSignalEnds) {
    ScratchDir scratch;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        static int sent;
        sent = signal;
        EXPECT_EQ(inChild([] {
                      installStopSignals();
                      endAtFirstStopSignal();
                      AtomicFile preview("preview.png");
                      preview.write("\x89PNG");
                      raise(sent);
                      return 1;
                  }),
                  128 + signal);
        EXPECT_EQ(fs::directory_iterator("."), fs::directory_iterator());
    }
}

}  // namespace
