// The skin loader: how skin.txt, the layout files and FontColor.txt are matched, and hot spots.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/skin.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

// A well-formed skin in directory "myskin" whose layout values count 1, 2, 3 ...
// in the order the keys stand in the files. As the layout record declares its
// fields in that same order, value k belongs to the k-th field of SkinLayout.
struct FixtureSkin {
    // Keyed by path relative to the working directory. Tests edit or erase entries before
    // writeSkin, and an erased entry becomes a missing file.
    std::map<std::string, std::string> files;
    std::vector<std::string> labels;  // "GUI.txt [HOLD] O" for every value, in order
    // Keyed by the bare file name, with a zero-based index into labels: Indicator.txt has {101,
    // 6}, the values 102 to 107. FontColor.txt has no entry, as its numbers are not part of the
    // layout.
    std::map<std::string, std::pair<size_t, size_t>> valueRange;  // first value, count
};

// Empty keys mean a header that carries no values of its own, such as [LINKS] or [DICE].
struct Section {
    const char* header;
    const char* keys;  // separated by blanks
};

constexpr const char* rect = "X Y W H";
constexpr const char* sprite = "X Y W H X2 Y2";

// Files, sections and keys must all stand in the order of SkinLayout's fields, because the
// expected numbers come from position alone. That is why this is a vector and not a map. [PLAYER]
// appears twice in Dialog.txt, and only its place tells the two apart.
const std::vector<std::pair<const char*, std::vector<Section>>> layoutFiles = {
    {"Title.txt",
     {
         {"[CURSOR]", "I X Y W H X2 Y2"},
         {"[LINKS]", ""},
         {"[START]", rect},
         {"[PLAYERS]", rect},
         {"[#]", sprite},
         {"[QUIT]", rect},
         {"[HIGH SCORE]", "X Y H"},
     }},
    {"GUI.txt",
     {
         {"[GUI]", ""},
         {"[ROLL BUTTON]", sprite},
         {"[QUIT BUTTON]", rect},
         {"[ROLLS LEFT]", sprite},
         {"[ROLL]", sprite},
         {"[SCORE]", rect},
         {"[HOLD]", "O W H X2 Y2"},
         {"[DICE]", ""},
         {"[1]", sprite},
         {"[2]", sprite},
         {"[3]", sprite},
         {"[4]", sprite},
         {"[5]", sprite},
         {"[6]", sprite},
         {"[SOUND]", sprite},
     }},
    {"Indicator.txt",
     {
         {"[INDICATOR]", "I F X Y W H"},
     }},
    {"Dialog.txt",
     {
         {"[DIALOG]", ""},
         {"[WON]", sprite},
         {"[PLAYER]", sprite},
         {"[HIGH SCORE]", sprite},
         {"[PLAYER]", sprite},
         {"[TEXT BOX]", "X Y"},
     }},
};

// The counter runs on across the files instead of restarting, so no two fields expect the same
// number and a value stored in the wrong field shows up. Title.txt takes 1 to 28, GUI.txt 29 to
// 101, Indicator.txt 102 to 107 and Dialog.txt 108 to 133.
FixtureSkin makeFixtureSkin() {
    FixtureSkin fixture;
    uint32_t value = 0;
    for (const auto& [name, sections] : layoutFiles) {
        std::string text;
        const size_t first = value;
        for (const Section& section : sections) {
            text += std::string(section.header) + "\n";
            std::istringstream keys(section.keys);
            for (std::string key; keys >> key;) {
                text += key + ":" + std::to_string(++value) + "\n";
                fixture.labels.push_back(std::string(name) + " " + section.header + " " + key);
            }
        }
        fixture.files["myskin/" + std::string(name)] = text;
        // first was taken before the file's first increment, so it is the index of that value, not
        // the value itself: GUI.txt gets {28, 73} and its first number is 29.
        fixture.valueRange[name] = {first, value - first};
    }
    fixture.files["myskin/FontColor.txt"] = "10 20 30\n";
    fixture.files["skin.txt"] = "myskin\nsong.ogg\n";
    return fixture;
}

void writeSkin(const FixtureSkin& fixture) {
    for (const auto& [path, text] : fixture.files)
        writeFile(path, text);
}

// Views the record as a flat array so that value k can be compared with field k without naming the
// fields. This holds only while SkinLayout consists of uint32_t fields alone; a field of another
// type would shift or split the numbers.
std::vector<uint32_t> layoutValues(const SkinLayout& l) {
    static_assert(sizeof(SkinLayout) % sizeof(uint32_t) == 0);
    std::vector<uint32_t> values(sizeof(SkinLayout) / sizeof(uint32_t));
    std::memcpy(values.data(), &l, sizeof l);
    return values;
}

// Larger than the number of values in the whole layout, so first + read lies past the end and no
// value counts as lost.
constexpr size_t all = 1000;

// Every value holds its number, except those of `file` from its `read`-th value on, which are zero.
void expectValues(const FixtureSkin& fixture, const SkinLayout& loaded,
                  const std::string& file = "Title.txt", size_t read = all) {
    const std::vector<uint32_t> values = layoutValues(loaded);
    // Guards the labels[i] lookups below. A field added to SkinLayout needs its key in layoutFiles
    // too, or the sizes differ here.
    ASSERT_EQ(values.size(), fixture.labels.size());
    const auto [first, count] = fixture.valueRange.at(file);
    for (size_t i = 0; i < values.size(); ++i) {
        // Only the named file may lose values. With Title.txt and read = 7, indices 7 to 27 must
        // be zero, while index 28, the first of GUI.txt, must still hold 29: a mismatch in one
        // file does not stop the others from being read.
        const bool lost = i >= first + read && i < first + count;
        EXPECT_EQ(values[i], lost ? 0u : uint32_t(i + 1)) << fixture.labels[i];
    }
}

std::string replaced(std::string text, const std::string& from, const std::string& to,
                     bool everywhere) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        if (!everywhere) break;
        // Continues behind the inserted text. Replacing "\n" with "\n\n  " would otherwise find
        // its own line break again and never end.
        at += to.size();
    }
    return text;
}

TEST(SkinLoader, ReadsAWellFormedSkinIntoEveryFieldAndBuildsThePaths) {
    ScratchDir dir;
    const FixtureSkin fixture = makeFixtureSkin();
    writeSkin(fixture);
    testing::internal::CaptureStderr();
    testskin::loadSkinAsAStartUpDoes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    expectValues(fixture, layout);
    // expectValues compares positions only. These checks tie field names to positions, mostly at
    // the seams between files: 28 ends Title.txt, 29 starts GUI.txt, 101 ends it, 107 ends
    // Indicator.txt and 133 ends Dialog.txt.
    EXPECT_EQ(layout.cursor.I, 1u);
    EXPECT_EQ(layout.titleScores.H, 28u);
    EXPECT_EQ(layout.rollButton.X, 29u);
    EXPECT_EQ(layout.soundButton.Y2, 101u);
    EXPECT_EQ(layout.indicator.H, 107u);
    EXPECT_EQ(layout.textBox.Y, 133u);
    EXPECT_TRUE(skin.loaded);
    EXPECT_STREQ(skin.directory, "myskin");
    // The music name is kept as skin.txt gives it, without the skin directory in front, unlike the
    // paths below.
    EXPECT_STREQ(skin.musicFile, "song.ogg");
    EXPECT_STREQ(skin.guiPath, "myskin/GUI.bmp");
    EXPECT_STREQ(skin.startUpPath, "myskin/StartUp.bmp");
    EXPECT_STREQ(skin.indicatorPath, "myskin/Indicator.bmp");
    EXPECT_STREQ(skin.dialogsPath, "myskin/Dialogs.bmp");
    EXPECT_STREQ(skin.fontDirectory, "myskin/font/");
    EXPECT_STREQ(skin.fontColorPath, "myskin/FontColor.txt");
    EXPECT_EQ(skin.fontRed, 10);
    EXPECT_EQ(skin.fontGreen, 20);
    EXPECT_EQ(skin.fontBlue, 30);
}

struct LayoutEditCase {
    const char* what;
    const char* file;
    const char* from;
    const char* to;
    bool everywhere;
    size_t valuesRead;  // of that file, in order; the rest stay zero
};

const LayoutEditCase layoutEditCases[] = {
    {"byte-order mark before the header", "Title.txt", "[CURSOR]", "\xEF\xBB\xBF[CURSOR]", false,
     0},
    {"blank line before the header", "GUI.txt", "[GUI]", "\n[GUI]", false, 0},
    {"blank before the header", "Indicator.txt", "[INDICATOR]", " [INDICATOR]", false, 0},
    {"two keys on one line", "Title.txt", "\nY:", " Y:", true, all},
    {"tab between two keys on one line", "Dialog.txt", "\nY:", "\tY:", false, all},
    {"blank after the colon", "GUI.txt", ":", ": ", true, all},
    {"indented keys and blank lines between", "Dialog.txt", "\n", "\n\n  ", true, all},
    {"CR LF line ends", "GUI.txt", "\n", "\r\n", true, all},
    {"header without its inner blank", "GUI.txt", "[ROLL BUTTON]", "[ROLLBUTTON]", false, all},
    {"header with a line break inside", "Dialog.txt", "[HIGH SCORE]", "[HIGH\n\tSCORE]", false,
     all},
    {"blank between key and colon", "Title.txt", "I:", "I :", false, 0},
    {"lower-case key", "GUI.txt", "\nW:", "\nw:", false, 2},
    {"lower-case header", "Indicator.txt", "[INDICATOR]", "[indicator]", false, 0},
    {"no [LINKS] line", "Title.txt", "[LINKS]\n", "", false, 7},
    {"X2 and Y2 in the quit button", "GUI.txt", "[ROLLS LEFT]", "X2:1\nY2:2\n[ROLLS LEFT]", false,
     10},
    {"X read before a failing Y is kept", "Indicator.txt", "\nY:", "\nY :", false, 3},
    {"missing header before a block that starts with its first key", "Dialog.txt", "[TEXT BOX]\n",
     "", false, all},
    {"key left out", "Indicator.txt", "\nW:", "\n", false, 4},
    {"file ends early", "Dialog.txt", "X:132\nY:133\n", "X:132", false, 25},
    {"text after the last key", "Dialog.txt", "Y:133\n", "Y:133\n[EXTRA]\nX:9\n", false, all},
};

TEST(SkinLoader, MatchesLayoutFilesPatternByPattern) {
    for (const LayoutEditCase& c : layoutEditCases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        std::string& text = fixture.files["myskin/" + std::string(c.file)];
        const std::string edited = replaced(text, c.from, c.to, c.everywhere);
        // An edit whose from text does not occur would change nothing, and a case expecting all
        // values would then pass without testing its edit.
        ASSERT_NE(edited, text);
        text = edited;
        writeSkin(fixture);
        testing::internal::CaptureStderr();
        testskin::loadSkinAsAStartUpDoes();
        // The messages are dropped here, but the capture still has to end: googletest allows only
        // one stderr capture at a time, and the next case starts another.
        testing::internal::GetCapturedStderr();
        expectValues(fixture, layout, c.file, c.valuesRead);
    }
}

TEST(SkinLoader, ReportsTheFirstMismatchOfAFileWithItsLine) {
    ScratchDir dir;
    FixtureSkin fixture = makeFixtureSkin();
    std::string& title = fixture.files["myskin/Title.txt"];
    title = replaced(title, "[LINKS]\n", "", false);
    std::string& indicator = fixture.files["myskin/Indicator.txt"];
    indicator = indicator.substr(0, indicator.find("W:"));
    writeSkin(fixture);
    testing::internal::CaptureStderr();
    testskin::loadSkinAsAStartUpDoes();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "myskin/Title.txt:9: expected \"[LINKS]\"; the values from here on may stay zero\n"
              "myskin/Indicator.txt:6: the file ends before \"W:<number> H:<number>\"; the "
              "values from here on may stay zero\n");
}

TEST(SkinLoader, StoresNumbersWrappedToUnsigned32Bits) {
    // The low 32 bits are what is kept: -5 becomes 4294967296 - 5 = 4294967291. Saturation gives
    // the largest or smallest 64-bit number, whose low halves are all ones and all zeros, hence
    // 4294967295 and 0 in the last two rows.
    const struct {
        const char* written;
        uint32_t stored;
    } cases[] = {
        {"-5", 4294967291u},
        {"-1", 4294967295u},
        {"0", 0u},
        {"+7", 7u},
        {"4294967295", 4294967295u},
        {"-2147483648", 2147483648u},
        // Beyond 64 bits the number saturates as strtoll saturates it.
        {"99999999999999999999", 4294967295u},
        {"-99999999999999999999", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        fixture.files["myskin/Title.txt"] = replaced(fixture.files["myskin/Title.txt"], "X:2\n",
                                                     "X:" + std::string(c.written) + "\n", false);
        writeSkin(fixture);
        testskin::loadSkinAsAStartUpDoes();
        EXPECT_EQ(layout.cursor.X, c.stored);
        // The next key still matches, so the whole number was consumed, even one too long for 64
        // bits.
        EXPECT_EQ(layout.cursor.Y, 3u);
    }
}

TEST(SkinLoader, ReadsTheColourAsFarAsItGoes) {
    // Any whitespace separates the three numbers, and they are stored unclamped, as -1 and 300
    // show. Reading stops at the first thing that is no number: in "10 x 30" the 30 is not moved
    // up to green, and both remaining colours stay zero.
    const struct {
        const char* text;
        int red, green, blue;
    } cases[] = {
        {"255 128 0", 255, 128, 0}, {"1\r\n2\r\n3\r\n", 1, 2, 3}, {"-1 300 7", -1, 300, 7},
        {"10 20", 10, 20, 0},       {"10 x 30", 10, 0, 0},        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        fixture.files["myskin/FontColor.txt"] = c.text;
        writeSkin(fixture);
        testing::internal::CaptureStderr();
        testskin::loadSkinAsAStartUpDoes();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(skin.fontRed, c.red);
        EXPECT_EQ(skin.fontGreen, c.green);
        EXPECT_EQ(skin.fontBlue, c.blue);
    }
}

TEST(SkinLoader, ReadsTheTwoSkinTxtTokensWhereverTheyStand) {
    const struct {
        const char* text;
        const char* music;
    } cases[] = {
        {"myskin\nsong.ogg\n", "song.ogg"},
        {"myskin song.ogg", "song.ogg"},
        {"  myskin\r\n\r\n\tmyskin/song.ogg\r\n", "myskin/song.ogg"},
        {"myskin\n", ""},
        {"myskin", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        fixture.files["skin.txt"] = c.text;
        writeSkin(fixture);
        testskin::loadSkinAsAStartUpDoes();
        EXPECT_STREQ(skin.directory, "myskin");
        EXPECT_STREQ(skin.musicFile, c.music);
        // The last value of the last layout file: loading runs to its end even when skin.txt names
        // no music.
        EXPECT_EQ(layout.textBox.Y, 133u);
    }
}

TEST(SkinLoader, RefusesTokensLongerThanTheirFields) {
    const struct {
        size_t directoryLength;
        size_t musicLength;
        // Each limit is tested at the longest accepted length and one character beyond it, with
        // the other token kept short so that only one can be refused.
        const char* refusal;  // nullptr when accepted
    } cases[] = {
        {84, 1, nullptr},
        {85, 1, "skin.txt: the skin directory name is longer than 84 characters"},
        {300, 1, "skin.txt: the skin directory name is longer than 84 characters"},
        {1, 255, nullptr},
        {1, 256, "skin.txt: the music file name is longer than 255 characters"},
        {1, 1000, "skin.txt: the music file name is longer than 255 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directoryLength << " and " << c.musicLength);
        ScratchDir dir;
        const std::string directory(c.directoryLength, 'd');
        const std::string music(c.musicLength, 'm');
        // No directory of that name is created. An accepted case therefore loads without any
        // layout files, which only yields messages and not a SkinError.
        writeFile("skin.txt", directory + "\n" + music + "\n");
        testing::internal::CaptureStderr();
        try {
            testskin::loadSkinAsAStartUpDoes();
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(c.refusal, nullptr);
            EXPECT_EQ(skin.directory, directory);
            EXPECT_EQ(skin.musicFile, music);
            // At the limit this path has 84 + 14 = 98 characters, so the comparison also shows
            // that the longer derived path is not cut short.
            EXPECT_EQ(std::string(skin.fontColorPath), directory + "/FontColor.txt");
        } catch (const SkinError& error) {
            // The throw skips the call in the try block, so the capture has to be ended here as
            // well.
            testing::internal::GetCapturedStderr();
            ASSERT_NE(c.refusal, nullptr) << error.what();
            EXPECT_STREQ(error.what(), c.refusal);
            // A refused name leaves nothing half set: neither the loaded flag nor any part of the
            // directory.
            EXPECT_FALSE(skin.loaded);
            EXPECT_STREQ(skin.directory, "");
        }
    }
}

TEST(SkinLoader, CannotStartWithoutASkinDirectory) {
    const struct {
        // A missing skin.txt and one without a token are told apart by their messages; a file of
        // blanks and line breaks counts as naming nothing. Both end in a SkinError, whereas a
        // missing layout file is only reported.
        const char* skinTxt;  // nullptr: no skin.txt at all
        const char* message;
    } cases[] = {
        {nullptr, "skin.txt: not found in the working directory"},
        {"", "skin.txt: names no skin directory"},
        {" \n\n", "skin.txt: names no skin directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScratchDir dir;
        if (c.skinTxt) writeFile("skin.txt", c.skinTxt);
        try {
            testskin::loadSkinAsAStartUpDoes();
            ADD_FAILURE() << "loaded without a skin directory";
        } catch (const SkinError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_FALSE(skin.loaded);
    }
}

TEST(SkinLoader, ReadsAMissingFileAsEmptyAndNamesIt) {
    for (const char* name :
         {"Title.txt", "GUI.txt", "Indicator.txt", "Dialog.txt", "FontColor.txt"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        fixture.files.erase("myskin/" + std::string(name));
        writeSkin(fixture);
        testing::internal::CaptureStderr();
        testskin::loadSkinAsAStartUpDoes();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "myskin/" + std::string(name) +
                      ": cannot be opened (No such file or directory); its values stay zero\n");
        // Missing files do not make the load fail; their values are zero and the skin still counts
        // as loaded.
        EXPECT_TRUE(skin.loaded);
        // Only layout files have a value range. Passing 0 as read demands zeros for the whole
        // missing file and the usual numbers for the other three.
        if (fixture.valueRange.count(name))
            expectValues(fixture, layout, name, 0);
        else
            EXPECT_EQ(skin.fontRed + skin.fontGreen + skin.fontBlue, 0);
    }
}

TEST(SkinLoader, ReadsAFileThatCannotBeReadAsEmptyAndNamesIt) {
    for (const char* name : {"Dialog.txt", "FontColor.txt"}) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        FixtureSkin fixture = makeFixtureSkin();
        const std::string path = "myskin/" + std::string(name);
        fixture.files.erase(path);
        writeSkin(fixture);
        // Takes the place of the erased file, and has to follow writeSkin, which creates myskin:
        // create_directory does not make missing parents.
        std::filesystem::create_directory(path);
        testing::internal::CaptureStderr();
        testskin::loadSkinAsAStartUpDoes();
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            path + ": cannot be opened (a directory, not a regular file); its values stay zero\n");
    }
}

TEST(HotSpot, IncludesAllFourEdgesAndNothingBeyond) {
    // Covers x from 10 to 40 and y from 20 to 60. As both ends count, that is 31 columns by 41
    // rows, one more than W and H each.
    const SkinRect spot{10, 20, 30, 40};
    const struct {
        uint32_t x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {40, 60, true},  {10, 60, true},  {40, 20, true},  {25, 40, true},
        {9, 40, false}, {41, 40, false}, {25, 19, false}, {25, 61, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hotSpotContains(spot, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(HotSpot, WithANegativeXOrYContainsNoPointer) {
    const SkinRect negativeX{uint32_t(-5), 0, 100, 100};
    const SkinRect negativeY{0, uint32_t(-5), 100, 100};
    // The stored -5 is 4294967291, which is greater than every position tried. Read as a signed
    // number, the spot would reach from -5 to 95 and contain all of these but 639, so the first
    // five values tell the two readings apart.
    for (uint32_t at : {0u, 1u, 50u, 94u, 95u, 639u}) {
        EXPECT_FALSE(hotSpotContains(negativeX, at, 50)) << at;
        EXPECT_FALSE(hotSpotContains(negativeY, 50, at)) << at;
    }
}

}  // namespace
