// Opening the game's files: only regular files, never waiting, within each kind's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "app/userdata.h"
#include "files/files.h"
#include "gfx/stream.h"
#include "settings/settings.h"
#include "skintools/frames.h"
#include "strategy/strategy.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* highScoreFileName = "highscore.dat";

// Runs work in a child, which may ask to stop or meet a limit without ending the tests; gives
// its exit status, or 128 and the signal that ended it. A work that hangs ends by the alarm.
// A 16-bit mono WAV of the given length at 22050 Hz, whose header may claim
// another byte rate.
std::string wavOf(double seconds, uint32_t claimedBytesPerSecond = 44100) {
    const uint32_t dataSize = uint32_t(seconds * 22050) * 2;
    std::string wav = "RIFF";
    auto le = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += char(value >> (8 * i) & 0xFF);
    };
    le(36 + dataSize, 4);
    wav += "WAVEfmt ";
    le(16, 4);
    le(1, 2);  // PCM
    le(1, 2);  // mono
    le(22050, 4);
    le(claimedBytesPerSecond, 4);
    le(2, 2);
    le(16, 2);
    wav += "data";
    le(dataSize, 4);
    return wav + std::string(dataSize, '\0');
}

// An effect longer than 10 s is refused, told by a WAV's header or by an Ogg
// Vorbis stream decoded no further than that, and measured once more after
// loading when the header understates.
TEST(EffectFiles, AnEffectLongerThanTenSecondsIsRefused) {
    ScratchDir scratch;
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096), 0) << Mix_GetError();
    writeFile("short.wav", wavOf(2));
    writeFile("long.wav", wavOf(11));
    writeFile("understated.wav", wavOf(11, 441000));
    const struct {
        std::string path;
        const char* problem;  // "" when it loads
    } cases[] = {
        {"short.wav", ""},
        {"long.wav", "it lasts 11.0 s, more than the 10 s an effect may last"},
        {"understated.wav", "it lasts 11.0 s, more than the 10 s an effect may last"},
        {sourceDir() + "/tests/data/one-second.ogg", ""},
        {sourceDir() + "/skins/classic/music.ogg",
         "it lasts 41.7 s, more than the 10 s an effect may last"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string problem;
        Mix_Chunk* chunk = loadEffectFile(c.path, problem);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(chunk != nullptr, std::string(c.problem).empty());
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// A child that hangs is ended by an alarm rather than holding up the run.
int boundedChild(int (*work)()) {
    return inChild([work] {
        alarm(120);
        return work();
    });
}

std::vector<std::string> listing() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A table of the right size whose values any game could have.
StrategyTable plausibleTable() {
    return {gameRules, std::vector<double>(size_t(positionCount()), 100.0)};
}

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

// The fuzzers' files in memory read as files on disk would, within the same limits; the disk
// is not looked at until they are taken away.
TEST(GameFiles, FilesInMemoryOpenLikeFilesOnDisk) {
    ScratchDir scratch;
    writeFile("on-disk.txt", "disk");
    const std::map<std::string, std::string> files{
        {"skin.txt", "classic"}, {"empty.txt", ""}, {"big.txt", std::string(1 << 20 | 1, 'x')}};
    readFilesFromMemory(&files);
    GameFile skin = openGameFile("skin.txt", FileKind::SkinText);
    GameFile empty = openGameFile("empty.txt", FileKind::SkinText);
    const GameFile big = openGameFile("big.txt", FileKind::SkinText);
    const GameFile disk = openGameFile("on-disk.txt", FileKind::SkinText);
    readFilesFromMemory(nullptr);
    ASSERT_TRUE(skin && empty);
    char text[16] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, skin.file), 7u);
    EXPECT_STREQ(text, "classic");
    EXPECT_EQ(skin.size, 7);
    EXPECT_EQ(std::fgetc(empty.file), EOF);
    std::fclose(skin.file);
    std::fclose(empty.file);
    EXPECT_FALSE(big);
    EXPECT_NE(big.problem.find("more than the"), std::string::npos);
    EXPECT_FALSE(disk);
    EXPECT_EQ(disk.error, ENOENT);
    GameFile again = openGameFile("on-disk.txt", FileKind::SkinText);
    ASSERT_TRUE(again);
    std::fclose(again.file);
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
        {"\x9b"
         "31m",
         "\\x9b31m"},  // CSI alone, as an 8-bit terminal reads it
        {"a\x85\x80z", "a\\x85\\x80z"},
        {"\xe2\x82\xac\xc4\x85", "\xe2\x82\xac\xc4\x85"},  // a character's 0x82 or 0x85 stays
        {"\xe2\x82", "\xe2\\x82"},                         // a cut character
        {"caf\xe9", "caf\xe9"},                            // Latin-1 letters stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(printable(c.text), c.shown);
}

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

// After SIGTERM every read of a stream fails, so a load in progress (a music
// file with a long tail of junk, say) gives up at once.
TEST(StopSignals, AStopFailsEveryLaterReadOfAStream) {
    ScratchDir scratch;
    writeFile("music.wav", std::string(4096, 'x'));
    EXPECT_EQ(boundedChild([] {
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

// The first signal only asks, and so does one sent with it at once (timeout
// signals the game and then its process group, which left a scratch directory
// behind); a second one later ends the program at once and removes the
// temporary file of every write in progress.
TEST(StopSignals, ASecondSignalEndsAtOnceLeavingNoHalfWrittenFile) {
    ScratchDir scratch;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        static int sent;
        sent = signal;
        EXPECT_EQ(boundedChild([] {
                      installStopSignals();
                      AtomicFile scores(highScoreFileName);
                      AtomicFile cache("strategy.cache");
                      scores.write("Ann 1\n");
                      raise(sent);
                      raise(sent);
                      if (!stopRequested()) return 1;
                      writeFile("survived", "");
                      // The player insists a moment later.
                      usleep((sameStopRequestMilliseconds + 300) * 1000);
                      raise(sent);
                      return 2;
                  }),
                  0);
        EXPECT_EQ(listing(), std::vector<std::string>{"survived"});
        fs::remove("survived");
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
        EXPECT_EQ(boundedChild([] {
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

// --- Writing files whole ----------------------------------------------------

// Every file the game writes, with a link planted at its name and at the fixed temporary name
// that 1.0.0 wrote through, both pointing where no file is yet: nothing is ever written through
// the link, and the file the game writes replaces the link at its name.
TEST(AtomicFiles, NoWriterFollowsALinkPlantedAtItsFileOrItsTemporary) {
    struct Case {
        const char* name;
        std::function<void()> write;
        bool replacesTheLink = true;  // false: the write gives up, as for a lock
    };
    static const std::atomic<bool> stopped{true};
    const Case cases[] = {
        {"strategy.cache", [] { saveStrategy("strategy.cache", plausibleTable()); }},
        {"strategy.cache.lock", [] { cachedStrategy("strategy.cache", gameRules, &stopped); },
         false},
        {"skin.txt",
         [] {
             writeSkinTxt("skin.txt", {"skins/classic", "music.ogg"});
         }},
        {"game.png",
         [] {
             writePng("game.png", Picture{2, 1, {0xFF0000, 0x00FF00}});
         }},
        {"settings.ini",
         [] {
             SettingsFile file = loadSettings(fs::absolute("settings.ini"));
             file.settings.scale = 2;
             saveSettings(file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        fs::create_directory("victim");
        fs::create_symlink("victim/planted", c.name);
        fs::create_symlink("victim/planted-tmp", std::string(c.name) + ".tmp");
        testing::internal::CaptureStderr();
        c.write();
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(fs::is_empty("victim"));
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(c.name)), c.replacesTheLink);
    }
}

// A write that fails leaves no temporary file and nothing else behind: a file-size limit (which
// once killed the game with SIGXFSZ), and a FIFO or a directory at the file's name.
TEST(AtomicFiles, AFailedWriteLeavesTheFileAsItWasAndNoTemporary) {
    ScratchDir scratch;
    EXPECT_EQ(boundedChild([] {
                  installStopSignals();
                  const rlimit limit{64 * 1024, 64 * 1024};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  errno = 0;
                  if (saveStrategy("strategy.cache", plausibleTable()) || errno != EFBIG) return 1;
                  const std::string big(100 * 1024, 'x');
                  if (writeFileAtomically("recording", big) != std::strerror(EFBIG)) return 2;
                  return 0;
              }),
              0);
    EXPECT_EQ(listing(), std::vector<std::string>{});

    mkfifo("fifo", 0644);
    fs::create_directory("directory");
    EXPECT_EQ(writeFileAtomically("fifo", "text"), "a FIFO, not a regular file");
    EXPECT_NE(writeFileAtomically("directory", "text"), "");
    EXPECT_EQ(listing(), (std::vector<std::string>{"directory", "fifo"}));
    EXPECT_TRUE(fs::is_fifo("fifo"));
}

TEST(AtomicFiles, TheFileAppearsWholeOnlyAtTheCommit) {
    ScratchDir scratch;
    writeFile("table", "old\n");
    {
        AtomicFile file("table");
        ASSERT_TRUE(file.write("new\n"));
        EXPECT_EQ(readFile("table"), "old\n");
        EXPECT_EQ(listing().size(), 2u);
    }
    EXPECT_EQ(readFile("table"), "old\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"table"});
    AtomicFile file("table");
    file.write("new\n");
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile("table"), "new\n");
    EXPECT_EQ(listing(), std::vector<std::string>{"table"});
}

// --- Lock files --------------------------------------------------------------

// The lock as another copy of the game holds it: flock on its own open file.
struct HeldLock {
    int descriptor;
    explicit HeldLock(const char* path) : descriptor(open(path, O_RDONLY | O_CREAT, 0644)) {
        flock(descriptor, LOCK_EX);
    }
    ~HeldLock() { release(); }
    void release() {
        if (descriptor >= 0) close(descriptor);
        descriptor = -1;
    }
};

TEST(LockFiles, AHeldLockIsTriedOrWaitedForUntilTheWaitEnds) {
    ScratchDir scratch;
    HeldLock other("table.lock");
    FileLock tried("table.lock");
    EXPECT_FALSE(tried.held());
    EXPECT_TRUE(tried.busy());

    // A wait of an hour that the window's close ends at the third try.
    int asked = 0;
    FileLock closed("table.lock", {3600 * 1000, [&asked] { return ++asked < 3; }});
    EXPECT_FALSE(closed.held());
    EXPECT_TRUE(closed.busy());
    EXPECT_EQ(asked, 3);

    // The other copy lets go while this one waits.
    FileLock waited("table.lock", {3600 * 1000, [&other] {
                                       other.release();
                                       return true;
                                   }});
    EXPECT_TRUE(waited.held());
}

// A stop signal ends a wait at once, whatever its length.
TEST(LockFiles, AStopSignalEndsTheWait) {
    ScratchDir scratch;
    EXPECT_EQ(boundedChild([] {
                  installStopSignals();
                  HeldLock other("table.lock");
                  FileLock lock("table.lock", {3600 * 1000, [] {
                                                   raise(SIGTERM);
                                                   return true;
                                               }});
                  return !lock.held() && lock.busy() ? 0 : 1;
              }),
              0);
}

// A lock file that is a link, a FIFO or a directory is not used, and nothing is made through it.
TEST(LockFiles, OnlyARegularFileOfItsOwnIsALock) {
    ScratchDir scratch;
    fs::create_directory("victim");
    fs::create_symlink("victim/planted", "link.lock");
    mkfifo("fifo.lock", 0644);
    fs::create_directory("directory.lock");
    const struct {
        const char* path;
        const char* problem;
    } cases[] = {
        {"link.lock", "link.lock: a symbolic link, not a regular file"},
        {"fifo.lock", "fifo.lock: not a regular file"},
        {"directory.lock", "directory.lock: "},
    };
    for (const auto& c : cases) {
        FileLock lock(c.path, {3600 * 1000, nullptr});
        EXPECT_FALSE(lock.held()) << c.path;
        EXPECT_FALSE(lock.busy()) << c.path;
        EXPECT_EQ(lock.problem().rfind(c.problem, 0), 0u) << lock.problem();
    }
    EXPECT_TRUE(fs::is_empty("victim"));
}

}  // namespace
