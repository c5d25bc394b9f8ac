// The high-score table: qualifying, inserting in order, and reading and saving highscore.dat.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scores/highscores.h"
#include "support/support.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

HighScoreTable tableOf(const Entries& entries) {
    HighScoreTable table;
    int place = 0;
    for (const auto& [name, score] : entries) {
        std::strcpy(table.places[place].name, name.c_str());
        table.places[place].score = score;
        ++place;
    }
    return table;
}

// Every place filled with a value that a load must either replace or leave as it is.
HighScoreTable previousTable() {
    Entries entries;
    for (int place = 0; place < highScorePlaces; ++place) {
        entries.push_back({"old" + std::to_string(place), 1000 - place});
    }
    return tableOf(entries);
}

Entries entriesOf(const HighScoreTable& table) {
    Entries entries;
    for (const HighScoreEntry& entry : table.places)
        entries.push_back({entry.name, entry.score});
    return entries;
}

std::vector<std::string> directoryListing() {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(".")) {
        names.push_back(item.path().filename().string());
    }
    return names;
}

const Entries sortedTen = {{"Ann", 300}, {"Bob", 250}, {"Cy", 200},  {"Dee", 180}, {"Eve", 150},
                           {"Fay", 140}, {"Gus", 130}, {"Hal", 125}, {"Ida", 121}, {"Jo", 120}};

TEST(HighScores, QualifyingNeedsMoreThanSomeEntry) {
    struct Case {
        const char* name;
        Entries entries;
        int total;
        bool qualifies;
    };
    const Case cases[] = {
        {"equal to the lowest", sortedTen, 120, false},
        {"one above the lowest", sortedTen, 121, true},
        {"below every entry", sortedTen, 5, false},
        {"a fresh table, 0", {}, 0, false},
        {"a fresh table, 1", {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qualifiesForHighScores(c.total, tableOf(c.entries)), c.qualifies);
    }
}

TEST(HighScores, StoringSortsAndKeepsOlderEqualScoresAbove) {
    struct Case {
        const char* name;
        int total;
        Entries expected;
    };
    const Case cases[] = {
        {"equal to place 3",
         180,
         {{"Ann", 300},
          {"Bob", 250},
          {"Cy", 200},
          {"Dee", 180},
          {"New", 180},
          {"Eve", 150},
          {"Fay", 140},
          {"Gus", 130},
          {"Hal", 125},
          {"Ida", 121}}},
        {"just above the last",
         121,
         {{"Ann", 300},
          {"Bob", 250},
          {"Cy", 200},
          {"Dee", 180},
          {"Eve", 150},
          {"Fay", 140},
          {"Gus", 130},
          {"Hal", 125},
          {"Ida", 121},
          {"New", 121}}},
        {"the best",
         999,
         {{"New", 999},
          {"Ann", 300},
          {"Bob", 250},
          {"Cy", 200},
          {"Dee", 180},
          {"Eve", 150},
          {"Fay", 140},
          {"Gus", 130},
          {"Hal", 125},
          {"Ida", 121}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        HighScoreTable table = tableOf(sortedTen);
        saveHighScores(table);
        storeHighScore(c.total, "New", table);
        EXPECT_EQ(entriesOf(table), c.expected);
        HighScoreTable reread;
        loadHighScores(reread);
        EXPECT_EQ(entriesOf(reread), c.expected);
    }
}

TEST(HighScores, NamesOfOneTokenReadBackUnchanged) {
    ScratchDir scratch;
    const Entries entries = {{"7up", 310}, {"0", 0},    {"-5", -5}, {"A_b!", 77}, {"x", 1},
                             {"Zed", 2},   {"%d%s", 3}, {"q", 4},   {"ÆØÅ", 5},   {"9999", 6}};
    saveHighScores(tableOf(entries));
    HighScoreTable reread;
    loadHighScores(reread);
    EXPECT_EQ(entriesOf(reread), entries);
}

// Places a table never had data for have no name; they stay out of the file, where an empty
// name would make the reader take the next score for a name.
TEST(HighScores, AFirstEntryInAFreshTableReadsBackAsTheSameTable) {
    ScratchDir scratch;
    HighScoreTable table;
    storeHighScore(150, "Ada", table);
    EXPECT_EQ(readFile(highScoreFile), "Ada 150\n");
    storeHighScore(90, "Bo", table);
    HighScoreTable reread;
    loadHighScores(reread);
    EXPECT_EQ(entriesOf(reread), entriesOf(table));
    EXPECT_STREQ(reread.places[1].name, "Bo");
    EXPECT_STREQ(reread.places[2].name, "");
}

// Whatever the table held before, a load gives the table the file holds: a
// place the file has no entry for is empty, a name without a score scores 0.
TEST(HighScores, LoadingGivesExactlyTheTableOfTheFile) {
    const std::string longName(200, 'n');
    const std::string cutName(maxNameLength, 'n');
    struct Case {
        const char* name;
        std::string contents;
        Entries read;
    };
    const Case cases[] = {
        {"ten entries, line breaks and spaces",
         "a 10\nb 9 c 8\n\n d\t7\ne 6\nf 5\ng 4\nh 3\ni 2\nj 1\n",
         {{"a", 10},
          {"b", 9},
          {"c", 8},
          {"d", 7},
          {"e", 6},
          {"f", 5},
          {"g", 4},
          {"h", 3},
          {"i", 2},
          {"j", 1}}},
        {"three entries", "Ann 300\nBob 250\nCy 200\n", {{"Ann", 300}, {"Bob", 250}, {"Cy", 200}}},
        {"a name without a score", "Ann 300\nBob", {{"Ann", 300}, {"Bob", 0}}},
        {"an empty file", "", {}},
        {"a score that is not a number",
         "Ann 10 Bob x12 Cy 5\n",
         {{"Ann", 10}, {"Bob", 0}, {"x12", 0}, {"Cy", 5}}},
        {"an over-long name",
         "Ann 10\n" + longName + " 20\nCy 5\n",
         {{"Ann", 10}, {cutName, 20}, {"Cy", 5}}},
        {"scores beyond an int",
         "Ann 99999999999999999999 Bob -99999999999\nCy +7\n",
         {{"Ann", 2147483647}, {"Bob", -2147483647 - 1}, {"Cy", 7}}},
        {"more than ten entries",
         "a 1 b 2 c 3 d 4 e 5 f 6 g 7 h 8 i 9 j 10 k 11\n",
         {{"a", 1},
          {"b", 2},
          {"c", 3},
          {"d", 4},
          {"e", 5},
          {"f", 6},
          {"g", 7},
          {"h", 8},
          {"i", 9},
          {"j", 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        writeFile(highScoreFile, c.contents);
        HighScoreTable table = previousTable();
        loadHighScores(table);
        Entries expected = c.read;
        expected.resize(highScorePlaces, {"", 0});
        EXPECT_EQ(entriesOf(table), expected);
    }
}

// A hand-edited table with a negative score: storing and reading back again
// and again lists every entry once, in order.
TEST(HighScores, StoringAndReloadingListsEachEntryOnce) {
    ScratchDir scratch;
    writeFile(highScoreFile, "Ann 50\nBob -3\n");
    HighScoreTable table;
    loadHighScores(table);
    storeHighScore(20, "Cy", table);
    loadHighScores(table);
    storeHighScore(10, "Dee", table);
    loadHighScores(table);
    loadHighScores(table);
    const Entries expected = {{"Ann", 50}, {"Cy", 20}, {"Dee", 10}, {"Bob", -3}, {"", 0},
                              {"", 0},     {"", 0},    {"", 0},     {"", 0},     {"", 0}};
    EXPECT_EQ(entriesOf(table), expected);
}

TEST(HighScores, NoFileIsAnEmptyTableAndSaysNothing) {
    ScratchDir scratch;
    HighScoreTable table = previousTable();
    ::testing::internal::CaptureStderr();
    loadHighScores(table);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entriesOf(table), entriesOf(HighScoreTable{}));
}

// What the saves leave beside highscore.dat: the lock file stays for good.
std::vector<std::string> listingBesideTheLock() {
    std::vector<std::string> names = directoryListing();
    std::erase(names, std::string(highScoreFile) + ".lock");
    return names;
}

TEST(HighScores, ADirectoryInPlaceOfTheFileIsReportedAndChangesNothing) {
    ScratchDir scratch;
    writeFile(std::string(highScoreFile) + "/keep", "kept");
    HighScoreTable table = previousTable();
    ::testing::internal::CaptureStderr();
    loadHighScores(table);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(highScoreFile), std::string::npos);
    EXPECT_EQ(entriesOf(table), entriesOf(previousTable()));

    ::testing::internal::CaptureStderr();
    saveHighScores(tableOf(sortedTen));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(highScoreFile), std::string::npos);
    EXPECT_EQ(readFile(std::string(highScoreFile) + "/keep"), "kept");
    EXPECT_EQ(listingBesideTheLock(), std::vector<std::string>{highScoreFile});
}

TEST(HighScores, ASaveIntoAMissingDirectoryIsReported) {
    ScratchDir scratch;
    ::testing::internal::CaptureStderr();
    saveHighScores(tableOf(sortedTen), "gone/highscore.dat");
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("gone/highscore.dat"), std::string::npos);
    EXPECT_TRUE(directoryListing().empty());
}

// Caps the size of any file this process writes, so a save fails part-way as on a full disk.
class FileSizeCap {
  public:
    explicit FileSizeCap(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST(HighScores, ASaveThatFailsPartWayLeavesTheOldFileWhole) {
    ScratchDir scratch;
    const std::string old = "Old 500\nOlder 450\n";
    writeFile(highScoreFile, old);
    HighScoreTable table = tableOf(sortedTen);
    ::testing::internal::CaptureStderr();
    {
        // The old table fits, the new one does not; stderr's capture file is
        // capped too, and its first 20 bytes name the file.
        FileSizeCap cap(20);
        storeHighScore(400, "New", table);
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(highScoreFile), std::string::npos);
    EXPECT_EQ(readFile(highScoreFile), old);
    EXPECT_EQ(listingBesideTheLock(), std::vector<std::string>{highScoreFile});

    // The entry is kept and shown, and the next load, with room on the disk
    // again, saves it into the table on disk.
    EXPECT_STREQ(table.places[0].name, "New");
    EXPECT_EQ(table.unsaved.size(), 1u);
    EXPECT_NE(table.saveProblem, "");
    loadHighScores(table);
    Entries shown = {{"Old", 500}, {"Older", 450}, {"New", 400}};
    shown.resize(highScorePlaces, {"", 0});
    EXPECT_EQ(entriesOf(table), shown);
    EXPECT_TRUE(table.unsaved.empty());
    EXPECT_EQ(table.saveProblem, "");
    HighScoreTable reread;
    loadHighScores(reread);
    EXPECT_EQ(entriesOf(reread), shown);
}

// highscore.dat is read and written only as a regular file of its own: a link
// planted in its place is neither read through nor replaced, and the file the
// link points to keeps its contents and its permissions to itself.
TEST(HighScores, ALinkInPlaceOfTheFileIsNamedAndNeverFollowed) {
    ScratchDir scratch;
    writeFile("secret", "Root 999\n");
    chmod("secret", 0640);
    std::filesystem::create_symlink("secret", highScoreFile);
    HighScoreTable table;
    ::testing::internal::CaptureStderr();
    loadHighScores(table);
    storeHighScore(500, "New", table);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("symbolic link"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_symlink(highScoreFile));
    EXPECT_EQ(readFile("secret"), "Root 999\n");
    for (const HighScoreEntry& entry : table.places)
        EXPECT_STRNE(entry.name, "Root");
    EXPECT_STREQ(table.places[0].name, "New");
    EXPECT_EQ(table.unsaved.size(), 1u);
}

mode_t modeOf(const char* path) {
    struct stat status {};
    stat(path, &status);
    return status.st_mode & 07777;
}

// The permissions of a new highscore.dat come from the previous regular file,
// or are the usual ones for a first save; a read-only file is left alone.
TEST(HighScores, ASaveKeepsThePreviousFilesPermissionsAndLeavesAReadOnlyOne) {
    struct Case {
        const char* name;
        int previousMode;  // -1: no previous file
        bool saved;
        mode_t modeAfter;
    };
    const mode_t mask = umask(022);
    const Case cases[] = {
        {"first save", -1, true, 0644},
        {"group-writable", 0664, true, 0664},
        {"private", 0600, true, 0600},
        {"read-only", 0444, false, 0444},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        if (c.previousMode >= 0) {
            writeFile(highScoreFile, "Old 100\n");
            chmod(highScoreFile, mode_t(c.previousMode));
        }
        HighScoreTable table;
        ::testing::internal::CaptureStderr();
        storeHighScore(200, "New", table);
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(modeOf(highScoreFile), c.modeAfter);
        EXPECT_EQ(readFile(highScoreFile).find("New") != std::string::npos, c.saved);
        EXPECT_EQ(message.empty(), c.saved) << message;
        EXPECT_EQ(table.unsaved.empty(), c.saved);
    }
    umask(mask);
}

// The end of the game is the last chance: an entry that still cannot be saved
// is listed on stderr, one that can is saved.
TEST(HighScores, TheExitTriesTheUnsavedEntriesOnceMore) {
    ScratchDir scratch;
    writeFile(highScoreFile, "Old 100\n");
    chmod(highScoreFile, 0444);
    HighScoreTable table;
    ::testing::internal::CaptureStderr();
    storeHighScore(300, "First", table);
    storeHighScore(200, "Second", table);
    saveHighScoresAtExit(table);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("not saved: First 300, Second 200"), std::string::npos) << message;
    EXPECT_EQ(readFile(highScoreFile), "Old 100\n");

    chmod(highScoreFile, 0644);
    ::testing::internal::CaptureStderr();
    saveHighScoresAtExit(table);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readFile(highScoreFile), "First 300\nSecond 200\nOld 100\n");
}

TEST(HighScores, NamesTheFileCannotHoldAreRefused) {
    const std::string longest(maxNameLength, 'L');
    const std::string tooLong(maxNameLength + 1, 'L');
    struct Case {
        std::string name;
        bool stored;
    };
    const Case cases[] = {
        {"", false},      {"two words", false}, {"tab\tbed", false}, {"line\n", false},
        {tooLong, false}, {longest, true},      {"7up", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        ScratchDir scratch;
        writeFile(highScoreFile, "Old 500\n");
        HighScoreTable table = tableOf(sortedTen);
        ::testing::internal::CaptureStderr();
        storeHighScore(999, c.name.c_str(), table);
        const std::string message = ::testing::internal::GetCapturedStderr();
        if (c.stored) {
            EXPECT_STREQ(table.places[0].name, c.name.c_str());
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(entriesOf(table), sortedTen);
            EXPECT_EQ(readFile(highScoreFile), "Old 500\n");
            EXPECT_NE(message.find(highScoreFile), std::string::npos);
        }
    }
}

// The fuzzer keeps the files in memory; its saves must leave the table and the file exactly as
// saves on disk leave them, or it would check a different game. Each case runs its steps on
// disk and in memory and compares what each step leaves.
TEST(HighScores, SavesInMemoryLeaveWhatSavesOnDiskLeave) {
    struct Step {
        enum { Load, Store, Save } kind;
        int total = 0;
        const char* name = "";
    };
    struct Case {
        const char* name;
        std::optional<std::string> file;  // highscore.dat before the steps; none: no file
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a first entry in no file", std::nullopt, {{Step::Store, 150, "Ada"}, {Step::Load}}},
        {"entries merged into a file",
         "Ann 300\nBob 250\nCy 200\n",
         {{Step::Load}, {Step::Store, 260, "Dee"}, {Step::Store, 100, "Eve"}, {Step::Load}}},
        {"a table saved whole over junk", "x\n\n 12 ab -4 +", {{Step::Load}, {Step::Save}}},
        {"a full table that a low score does not enter",
         "a 10 b 9 c 8 d 7 e 6 f 5 g 4 h 3 i 2 j 1 k 0\n",
         {{Step::Load}, {Step::Store, 1, "Lo"}, {Step::Store, 99, "Hi"}, {Step::Save}}},
        {"an over-long name and saturated scores",
         std::string(200, 'n') + " 99999999999999999999 Bob -99999999999\n",
         {{Step::Load}, {Step::Store, 5, "Cy"}, {Step::Load}}},
    };
    struct Outcome {
        Entries table;
        std::string file;
        bool operator==(const Outcome&) const = default;
    };
    const auto run = [](const Case& c, const std::function<std::string()>& fileNow) {
        std::vector<Outcome> outcomes;
        HighScoreTable table;
        for (const Step& step : c.steps) {
            if (step.kind == Step::Load) loadHighScores(table);
            if (step.kind == Step::Store) storeHighScore(step.total, step.name, table);
            if (step.kind == Step::Save) saveHighScores(table);
            outcomes.push_back({entriesOf(table), fileNow()});
        }
        return outcomes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        std::map<std::string, std::string> files;
        if (c.file) files[highScoreFile] = *c.file;
        keepFilesInMemory(&files);
        const std::vector<Outcome> inMemory = run(c, [&files] {
            const auto found = files.find(highScoreFile);
            return found == files.end() ? "(none)" : found->second;
        });
        keepFilesInMemory(nullptr);
        // Nothing of the saves in memory reached the disk, not even the lock.
        EXPECT_EQ(directoryListing(), std::vector<std::string>{});
        if (c.file) writeFile(highScoreFile, *c.file);
        const std::vector<Outcome> onDisk = run(c, [] {
            return std::filesystem::exists(highScoreFile) ? readFile(highScoreFile) : "(none)";
        });
        EXPECT_EQ(inMemory, onDisk);
    }
}

}  // namespace
