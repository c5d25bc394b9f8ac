// The Extras.txt loader: keys by name in any order, and a broken line switching off only its
// feature.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>

#include "gfx/extras.h"
#include "support/support.h"

namespace {

// Every key once, each on its own line, in no particular order.
const char* const allKeys[] = {
    "ScoreColumn: 500 60",
    "PreviewColour: 120 130 140",
    "PreviewMark: 0 12 5 3 150 520",
    "RollDisabled: 80 480",
    "HoldHint: 200 10 30 10 230 480",
    "ScorePrompt: 200 10 30 10 260 480",
    "ColumnTint: 20 100 50 285 0 500",
    "LastWritten: -2 -1 5 5 60 500",
    "CardNumbers: right 3 1",
    "Standings: 250 100 12 80",
    "YourTotal: 210 100 30 20 300 0",
    "NameBoxWidth: 60",
    "NameCaret: 2 8 400 0",
    "NameStartsEmpty: yes",
    "MessageLine: 10 460",
    "Seats: 146 34 450 140 26 0 560",
    "HintButton: 446 414 70 42 648 400",
    "HintDie: -8 -8 72 72 700 300",
    "HintRow: -7 -3 50 22 800 300",
    "HintScore: 390 344 238 36 648 460",
    "FocusRing: 255 200 0 2",
    "HelpPage: 250 244 230",
    "HelpButton: 600 10 30 30 900 300",
    "UndoButton: 10 414 40 20 700 460",
    "RollSound: roll.wav",
    "HoldSound: hold.wav",
    "WriteSound: write.wav",
    "BonusSound: bonus.ogg",
    "EndSound: end.wav",
    "EffectsButton: 560 460 20 10 240 540",
    "BorderColour: 10 20 30",
    "RollComputer: 120 480",
    "HintDisabled: 160 480",
    "QuietEnd: yes",
    "HintExplains: yes",
    "UnusedColumn: 71 80 49 300 0 560",
    "DiceTumble: 20 6",
    "StatsPage: 250 244 230 200 40 20",
    "StatsButton: 554 160 50 26 300 540",
    "SeatLevels: 146 108 450 60 26 0 600",
    "ComputerHeader: 172 60 50 20 700 500",
    "ComputerWinner: 300 100",
    "HurryButton: 392 342 80 30 700 540",
};
// Also the length that the vector from featuresOn must have. A new key needs an entry at the same
// position in both lists, or the comparisons below fail.
constexpr int keyCount = int(std::size(allKeys));

std::string fileWith(int replaced = -1, const std::string& replacement = "") {
    std::string text = "# the tests' extension\n\n";
    // The newline is added to a replacement too, so an empty one leaves a blank line and the keys
    // after it keep their line numbers.
    for (int i = 0; i < keyCount; ++i)
        text += (i == replaced ? replacement : std::string(allKeys[i])) + "\n";
    return text;
}

// Which features a record has on, in the order of allKeys.
std::vector<bool> featuresOn(const Extras& e) {
    // The position carries the meaning: entry k has to be the feature of allKeys[k], because the
    // test that breaks line k clears expected[k].
    return {e.scoreColumn.on,
            e.preview.on,
            e.previewMark.on,
            e.rollDisabled.on,
            e.holdHint.on,
            e.scorePrompt.on,
            e.columnTint.on,
            e.lastWritten.on,
            e.cardNumbers.on,
            e.standings.on,
            e.yourTotal.on,
            e.nameBox.on,
            e.nameCaret.on,
            e.nameStartsEmpty.on,
            e.messageLine.on,
            e.seats.on,
            e.hintButton.on,
            e.hintDie.on,
            e.hintRow.on,
            e.hintScore.on,
            e.focusRing.on,
            e.helpPage.on,
            e.helpButton.on,
            e.undoButton.on,
            e.sounds[RollEffect].on,
            e.sounds[HoldEffect].on,
            e.sounds[WriteEffect].on,
            e.sounds[BonusEffect].on,
            e.sounds[EndEffect].on,
            e.effectsButton.on,
            e.border.on,
            e.rollComputer.on,
            e.hintDisabled.on,
            e.quietEnd.on,
            e.hintExplains.on,
            e.unusedColumn.on,
            e.diceTumble.on,
            e.statsPage.on,
            e.statsButton.on,
            e.seatLevels.on,
            e.computerHeader.on,
            e.computerWinner.on,
            e.hurryButton.on};
}

TEST(Extras, AWellFormedFileSwitchesOnEveryFeatureWithItsValues) {
    const Extras e = parseExtras(fileWith(), "skins/test");
    EXPECT_TRUE(e.present);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(e.findings.empty()) << describeFinding("Extras.txt", e.findings.front());
    EXPECT_EQ(featuresOn(e), std::vector<bool>(keyCount, true));
    EXPECT_EQ(e.preview.green, 130);
    EXPECT_EQ(e.lastWritten.X, -2);
    EXPECT_EQ(e.lastWritten.Y2, 500);
    EXPECT_TRUE(e.cardNumbers.right);
    EXPECT_EQ(e.cardNumbers.DX, 3);
    EXPECT_EQ(e.nameCaret.W, 2);
    EXPECT_EQ(e.nameCaret.X2, 400);
    EXPECT_EQ(e.seats.I, 146);
    EXPECT_EQ(e.seats.Y2, 560);
    EXPECT_EQ(e.focusRing.blue, 0);
    EXPECT_EQ(e.focusRing.T, 2);
    // A sound's path is the directory given to parseExtras, a slash and the name from the file.
    EXPECT_EQ(e.sounds[BonusEffect].path, "skins/test/bonus.ogg");
    const auto endSound = std::find_if(std::begin(allKeys), std::end(allKeys), [](const char* k) {
        return std::string(k).rfind("EndSound:", 0) == 0;
    });
    EXPECT_EQ(e.sounds[EndEffect].line, 3 + int(endSound - std::begin(allKeys)));
    EXPECT_EQ(e.border.blue, 30);
    EXPECT_EQ(e.unusedColumn.X, 71);
    EXPECT_EQ(e.diceTumble.F, 20);
    EXPECT_EQ(e.diceTumble.H, 6);
    EXPECT_EQ(e.statsPage.page.blue, 230);
    EXPECT_EQ(e.statsPage.cost.red, 200);
    // Fails when the loader learns a key that allKeys lacks, which the other tests here would
    // otherwise pass over.
    EXPECT_EQ(extrasKeyNames().size(), size_t(keyCount));
}

// Each key's line broken in turn: the finding names that line and key, that
// feature alone is off, and every other key still reads.
TEST(Extras, ABrokenLineSwitchesOffOnlyItsFeature) {
    // All of these run against every key, whether it takes numbers, a yes or no, or a file name.
    // One added here has to leave each of those kinds switched off.
    const std::function<std::string(const std::string&)> breakages[] = {
        [](const std::string&) { return ""; },  // left out: off, and nothing to say
        [](const std::string& key) { return key + ":"; },
        [](const std::string& key) { return key + ": 12x 4 garbage"; },
        [](const std::string& key) { return key + ": 99999 99999 99999 99999 99999 99999"; },
    };
    for (int k = 0; k < keyCount; ++k) {
        const std::string line = allKeys[k];
        // Cuts at the first colon: "ScoreColumn: 500 60" gives "ScoreColumn".
        const std::string key = line.substr(0, line.find(':'));
        for (const auto& breakage : breakages) {
            const std::string broken = breakage(key);
            SCOPED_TRACE(broken);
            const Extras e = parseExtras(fileWith(k, broken), "d");
            std::vector<bool> expected(keyCount, true);
            expected[k] = false;
            EXPECT_EQ(featuresOn(e), expected);
            // A missing key is a choice, not a mistake. There is no finding to look at, so the
            // checks below are skipped.
            if (broken.empty()) {
                EXPECT_TRUE(e.findings.empty());
                continue;
            }
            // An ASSERT, since the lines below index findings[0]. It also demands a single
            // finding, so one bad line must not be reported twice.
            ASSERT_EQ(e.findings.size(), 1u);
            EXPECT_EQ(e.findings[0].line, 3 + k);
            EXPECT_EQ(e.findings[0].key, key);
            // Only the ending shared by all keys is checked here; the next test compares whole
            // messages.
            EXPECT_NE(e.findings[0].problem.find("stays off"), std::string::npos);
        }
    }
}

TEST(Extras, FindingsNameWhatIsWrong) {
    // Each text is parsed as a whole file, so lines count from 1 without the two lines that
    // fileWith puts first. The problem is compared word for word.
    struct Case {
        const char* text;
        int line;
        const char* key;
        const char* problem;
    };
    // The range cases sit one step past a limit: 256 against 255, and 0 against a minimum of 1. A
    // line without a colon has no key to report, so its key is empty. For a repeated key the
    // finding sits on the later line and points back to the first.
    const Case cases[] = {
        {"PreviewColour: 1 2", 1, "PreviewColour",
         "expected 3 numbers, red green blue, found 2 values; the score preview stays off"},
        {"\nPreviewColour: 1 2 256", 2, "PreviewColour",
         "blue 256 is outside 0 to 255; the score preview stays off"},
        {"HoldHint: 1 2 0 4 5 6", 1, "HoldHint",
         "W 0 is outside 1 to 4096; the hold hint stays off"},
        {"CardNumbers: middle 1 1", 1, "CardNumbers",
         "expected left or right, then DX DY; the card number placing stays off"},
        {"NameStartsEmpty: maybe", 1, "NameStartsEmpty",
         "expected yes or no; the empty name box stays off"},
        {"DiceTumble: 0 4", 1, "DiceTumble",
         "F 0 is outside 1 to 600; the dice's tumble stays off"},
        {"Sparkles: 3", 1, "Sparkles", "unknown key; the line is ignored"},
        {"just words", 1, "", "expected \"Key: values\"; the line is ignored"},
        {"RollSound: a.wav\nRollSound: b.wav", 2, "RollSound",
         "given again (first on line 1); this line counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Extras e = parseExtras(c.text, "d");
        ASSERT_EQ(e.findings.size(), 1u);
        EXPECT_EQ(e.findings[0].line, c.line);
        EXPECT_EQ(e.findings[0].key, c.key);
        EXPECT_EQ(e.findings[0].problem, c.problem);
    }
    EXPECT_EQ(describeFinding("skin/Extras.txt", {4, "HoldHint", "bad"}),
              "skin/Extras.txt:4: HoldHint: bad");
}

TEST(Extras, TheLastLineOfAKeyCountsEvenWhenItIsBroken) {
    const Extras good = parseExtras("RollSound: a.wav\nRollSound: b.wav\n", "d");
    EXPECT_EQ(good.sounds[RollEffect].path, "d/b.wav");
    EXPECT_EQ(keyPlace(good, "RollSound").line, 2);
    // The valid first line is not a fallback: once the second line fails to parse, the feature is
    // off.
    const Extras broken = parseExtras("PreviewColour: 1 2 3\nPreviewColour: red\n", "d");
    EXPECT_FALSE(broken.preview.on);
}

TEST(Extras, LayoutIsForgiving) {
    // One text holds a byte order mark, CRLF line ends, indentation, a space before the colon, a
    // tab and repeated spaces between values, keys in the wrong case, and a value right after its
    // colon.
    const Extras e = parseExtras(
        "\xEF\xBB\xBF# comment\r\n  previewcolour :\t1   2 3  \r\n\r\nNAMEBOXWIDTH:7\r\n", "d");
    EXPECT_TRUE(e.findings.empty());
    EXPECT_TRUE(e.preview.on);
    EXPECT_EQ(e.preview.blue, 3);
    EXPECT_EQ(e.nameBox.W, 7);
    // The checker points at a key's first value, under the key's own spelling.
    EXPECT_EQ(keyPlace(e, "PreviewColour").line, 2);
    // Columns count from 1 and a tab counts as one: two spaces, 13 letters, a space, the colon and
    // the tab fill columns 1 to 18, so the value is at 19.
    EXPECT_EQ(keyPlace(e, "PreviewColour").column, 19);
    EXPECT_EQ(keyPlace(e, "NameBoxWidth").column, 14);
    EXPECT_EQ(keyPlace(e, "HoldHint").line, 0);
    EXPECT_FALSE(parseExtras("NameStartsEmpty: no", "d").nameStartsEmpty.on);
}

TEST(Extras, ASkinWithoutTheFileHasNothingOnAndSaysNothing) {
    ScratchDir scratch;
    Extras e;
    // Switched on beforehand to prove that loading clears the record, so nothing stays on from an
    // earlier skin.
    e.preview.on = true;
    testing::internal::CaptureStderr();
    loadExtras("skin", e);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(e.present);
    EXPECT_FALSE(e.preview.on);

    // The same record is loaded again, now with one good line and one broken, to show that the
    // finding reaches stderr while the good key still works.
    writeFile("skin/Extras.txt", "PreviewColour: 1 2 3\nHoldHint: 1\n");
    testing::internal::CaptureStderr();
    loadExtras("skin", e);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skin/Extras.txt:2: HoldHint: expected 6 numbers, X Y W H X2 Y2, found 1 values; "
              "the hold hint stays off\n");
    EXPECT_TRUE(e.present);
    EXPECT_TRUE(e.preview.on);
    EXPECT_EQ(e.path, "skin/Extras.txt");
}

// Skin authors learn the keys from docs/skins.md: each key the loader knows
// heads exactly one row of its tables.
TEST(Extras, SkinsMdDocumentsEveryKeyOnce) {
    const std::string docs = readFile(sourceDir() + "/docs/skins.md");
    for (const std::string& key : extrasKeyNames()) {
        int rows = 0;
        std::istringstream lines(docs);
        for (std::string line; std::getline(lines, line);) {
            // The search starts at 1 to pass the row's opening bar, so it finds the bar that
            // closes the first cell.
            const size_t cellEnd = line.find('|', 1);
            // Adds 1 for a table row whose first cell has the key in backticks. Mentions in later
            // cells do not count, and the backticks stop a key from matching inside a longer name.
            rows += line.rfind("| ", 0) == 0 && cellEnd != std::string::npos &&
                    line.substr(0, cellEnd).find("`" + key + "`") != std::string::npos;
        }
        // 0 means the key is undocumented, 2 or more that several rows claim it.
        EXPECT_EQ(rows, 1) << key;
    }
}

}  // namespace
