// The high-score table: qualifying, inserting in order, and reading and saving highscore.dat.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <initializer_list>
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

Entries withPrevious(const Entries& read) {
    Entries entries = entriesOf(previousTable());
    for (std::size_t place = 0; place < read.size(); ++place)
        entries[place] = read[place];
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

TEST(HighScores, LoadingKeepsWhatTheFileHasNoDataFor) {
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
        {"a name without a score", "Ann 300\nBob", {{"Ann", 300}, {"Bob", 999}}},
        {"an empty file", "", {}},
        {"a score that is not a number",
         "Ann 10 Bob x12 Cy 5\n",
         {{"Ann", 10}, {"Bob", 999}, {"x12", 998}, {"Cy", 5}}},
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
        EXPECT_EQ(entriesOf(table), withPrevious(c.read));
    }
}

TEST(HighScores, NoFileLeavesTheTableAsItIsAndSaysNothing) {
    ScratchDir scratch;
    HighScoreTable table = previousTable();
    ::testing::internal::CaptureStderr();
    loadHighScores(table);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(entriesOf(table), entriesOf(previousTable()));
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
    EXPECT_EQ(directoryListing(), std::vector<std::string>{highScoreFile});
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
    const std::string old = "Old 500\n";
    writeFile(highScoreFile, old);
    HighScoreTable table = tableOf(sortedTen);
    ::testing::internal::CaptureStderr();
    {
        FileSizeCap cap(16);
        storeHighScore(400, "New", table);
    }
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(highScoreFile), std::string::npos);
    EXPECT_EQ(readFile(highScoreFile), old);
    EXPECT_EQ(directoryListing(), std::vector<std::string>{highScoreFile});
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

}  // namespace
