// The coach's warning: a write that costs more than the threshold waits for a second click
// (or Return) in the same row, and shows the best row on the card; cheap writes, computer
// seats and a switched-off coach write at once.
#include <gtest/gtest.h>

#include "screens/coaching.h"
#include "screens/input.h"
#include "screens/keyboard.h"
#include "settings/settings.h"
#include "strategy/strategy.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

class CoachWarningTest : public GameTest {
  protected:
    void SetUp() override {
        strategyCachePath = QUINTROLL_BUILD_DIR "/strategy-test.cache";
        GameTest::SetUp();
        waitForGameStrategy();
        ui.coachWarning = true;
        startGame();
        // A large straight on the first roll: Ones or Chance throw most of it away.
        rollsShow(1, 2, 3, 4, 5);
        roll();
    }
    void TearDown() override {
        playerSettings = SettingsFile{};
        GameTest::TearDown();
    }
    void addToSkin() override { writeExtras(aidsText() + undoText() + "FocusRing: 255 0 0 1\n"); }
    bool rowMarked(int row) const {
        const Point cell = scoreCell(0, row);
        return pixel(cell.x - cellWidth / 2 + 1, cell.y - cellHeight / 2 + 1) == hintRowColour;
    }
};

TEST_F(CoachWarningTest, ACostlyWriteAsksForASecondClickAndShowsTheBest) {
    claim(Ones);
    EXPECT_FALSE(cards[0].rowFilled[Ones]);
    EXPECT_EQ(ui.coachWarned, Ones);
    EXPECT_TRUE(rowMarked(LargeStraight));
    EXPECT_EQ(pixel(hintPlate.x + 1, hintPlate.y + 1), hintPlateColour);
    const CoachWarningText warning = coachWarningText(pass.font);
    EXPECT_EQ(warning.bestRow, LargeStraight);
    EXPECT_EQ(warning.text.rfind("This write costs ", 0), 0u) << warning.text;
    EXPECT_NE(warning.text.find("; best: 40 in Large straight. Click again to write."),
              std::string::npos)
        << warning.text;
    claim(Ones);
    EXPECT_TRUE(cards[0].rowFilled[Ones]);
    EXPECT_EQ(cards[0].rowValue[Ones], 1);
    EXPECT_EQ(ui.coachWarned, -1);
    EXPECT_FALSE(rowMarked(LargeStraight));
    // The warned write is a person's like any other: it can be taken back.
    pushClick(undoButton.x + 2, undoButton.y + 2);
    gameFrame(pass);
    EXPECT_FALSE(cards[0].rowFilled[Ones]);
}

TEST_F(CoachWarningTest, WhatWritesAtOnce) {
    const struct {
        const char* what;
        void (*before)();
        int row;
    } cases[] = {
        {"the best row", [] {}, LargeStraight},
        {"the coach switched off", [] { ui.coachWarning = false; }, Ones},
        {"a threshold above the cost",
         [] {
             playerSettings.kept = true;
             playerSettings.settings.coachThreshold = 999;
         },
         Ones},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        claim(c.row);
        EXPECT_TRUE(cards[0].rowFilled[c.row]);
        pushClick(undoButton.x + 2, undoButton.y + 2);
        gameFrame(pass);
        ASSERT_FALSE(cards[0].rowFilled[c.row]);
        ui.coachWarning = true;
        playerSettings = SettingsFile{};
    }
}

TEST_F(CoachWarningTest, AnotherMoveAnswersTheWarning) {
    claim(Ones);
    ASSERT_EQ(ui.coachWarned, Ones);
    // Another costly row asks again for itself; a hold ends the warning.
    claim(Chance);
    EXPECT_FALSE(cards[0].rowFilled[Chance]);
    EXPECT_FALSE(cards[0].rowFilled[Ones]);
    EXPECT_EQ(ui.coachWarned, Chance);
    pushClick(dieSlot(0).x + 2, dieSlot(0).y + 2);
    gameFrame(pass);
    EXPECT_EQ(ui.coachWarned, -1);
    claim(Chance);
    EXPECT_FALSE(cards[0].rowFilled[Chance]);
}

TEST_F(CoachWarningTest, ReturnOnTheRingAsksTwiceToo) {
    ASSERT_EQ(ui.focus, Ones);
    pushKey(SDLK_RETURN);
    gameFrame(pass);
    EXPECT_FALSE(cards[0].rowFilled[Ones]);
    EXPECT_EQ(ui.coachWarned, Ones);
    pushKey(SDLK_RETURN);
    gameFrame(pass);
    EXPECT_TRUE(cards[0].rowFilled[Ones]);
}

TEST_F(CoachWarningTest, CSwitchesTheWarningAndSaysSo) {
    pushKey(SDLK_c, KMOD_NONE, 'c');
    gameFrame(pass);
    EXPECT_FALSE(ui.coachWarning);
    ASSERT_NE(interfaceLine(), nullptr);
    EXPECT_STREQ(interfaceLine(), coachOffLine);
    pushKey(SDLK_c, KMOD_NONE, 'c');
    gameFrame(pass);
    EXPECT_TRUE(ui.coachWarning);
    EXPECT_STREQ(interfaceLine(), coachOnLine);
    claim(Ones);
    EXPECT_EQ(interfaceLine(), nullptr);  // the plate explains the warning
}

}  // namespace
