// The statistics screen over the title on the tests' skin: opened by its title item and by S,
// closed by a click or a key, drawn from the history, and absent from a skin without its keys.
#include <gtest/gtest.h>

#include <string>

#include "history/history.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// Drives the title through single iterations with queued clicks and key presses, then judges the
// result by the flags in pass and by pixels of the drawn screen. Tests that need figures point the
// global runHistory at a file in the scratch directory and fill it through addGame before the page
// is opened.
class StatsScreenTest : public GameTest {
  protected:
    void addToSkin() override { writeExtras(extrasText() + statsText()); }
    void TearDown() override {
        // The history place is global, so it goes back to its default here, or a later test would
        // still use this test's path.
        runHistory = HistoryPlace{};
        GameTest::TearDown();
    }
    void iterate() { titleIteration(pass); }
    bool statsOnScreen() const { return pixel(0, 0) == statsPageColour; }
    // Looks at all 640 by 480 pixels; each comparison adds 0 or 1 to the count.
    int pixelsOf(Uint32 colour) const {
        int count = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                count += pixel(x, y) == colour;
        return count;
    }
    static void addGame(const char* name, int total, double cost) {
        HistoryGame game;
        // The sixth value follows from the others: a total of 180 with a cost of 40 gives 180 -
        // 250 + 40 = -30. The second seat's fixed row agrees: 180 - 250 + 20 = -50.
        game.seats.push_back({name, false, Level::Perfect, total, 250, total - 250 + cost, cost});
        game.seats.push_back({"P2", true, Level::Casual, 180, 250, -50, 20});
        // A failed ASSERT leaves only this helper, which must therefore return void; the calling
        // test runs on.
        ASSERT_EQ(addHistoryGame(runHistory.path, game).problem, "");
    }
};

TEST_F(StatsScreenTest, TheTitleItemAndSOpenItAndAClickOrAKeyClosesIt) {
    iterate();
    EXPECT_EQ(pixel(statsButton.x + 5, statsButton.y + 5), statsButtonColour);
    struct Case {
        const char* how;
        // Plain function pointers suffice, as the lambdas below capture nothing.
        void (*open)();
        void (*close)();
    };
    const Case cases[] = {
        {"item, then a click", [] { pushClick(statsButton.x + 2, statsButton.y + 2); },
         [] { pushClick(600, 10); }},
        {"S, then Esc", [] { pushKey(SDLK_s); }, [] { pushKey(SDLK_ESCAPE); }},
        {"S, then S", [] { pushKey(SDLK_s); }, [] { pushKey(SDLK_s); }},
        {"S, then Return", [] { pushKey(SDLK_s); }, [] { pushKey(SDLK_RETURN); }},
    };
    // The cases share one pass, so each must end with the page closed for the next to start from
    // the title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.open();
        iterate();
        EXPECT_TRUE(pass.statsShown);
        // The flag is checked after one iteration, the pixels only after a further one has drawn
        // the new state.
        iterate();
        EXPECT_TRUE(statsOnScreen());
        c.close();
        iterate();
        EXPECT_FALSE(pass.statsShown);
        iterate();
        EXPECT_EQ(pixel(0, 0), titleBackground) << "the title is drawn again";
        EXPECT_EQ(pixel(statsButton.x + 5, statsButton.y + 5), statsButtonColour);
    }
}

TEST_F(StatsScreenTest, TheMenuDoesNotAnswerUnderTheStatistics) {
    for (const Point& item : {startItem, playersItem}) {
        pushKey(SDLK_s);
        iterate();
        pushClick(item.x + 5, item.y + 5);
        iterate();
        EXPECT_TRUE(pass.titleActive) << "START is under the page, not on it";
        EXPECT_EQ(turn.playerCount, 1);
        EXPECT_FALSE(pass.statsShown) << "the click closed the page";
    }
    // The same click that left the count at 1 in the loop now makes it 2, so the page alone had
    // kept it from the menu.
    pushClick(playersItem.x + 5, playersItem.y + 5);
    iterate();
    EXPECT_EQ(turn.playerCount, 2) << "the title answers again once the page is closed";
}

TEST_F(StatsScreenTest, ThePageShowsTheHistoryInTheFontAndTheCostColour) {
    runHistory.path = scratch.path() + "/" + historyFileName;
    addGame("ADA", 250, 12.5);
    addGame("BEN", 180, 40);
    addGame("ADA", 300, 3);
    pushKey(SDLK_s);
    iterate();
    iterate();
    EXPECT_EQ(pass.statsProblem, "");
    EXPECT_EQ(pass.stats.games, 3);
    // An ASSERT, as names[0] is read next. Three games give two names: ADA played twice, and P2,
    // in every game, is not listed.
    ASSERT_EQ(pass.stats.names.size(), 2u);
    // The higher of ADA's totals, 250 and 300.
    EXPECT_EQ(pass.stats.names[0].best, 300);
    EXPECT_TRUE(statsOnScreen());
    EXPECT_GT(pixelsOf(textColour), 500) << "the figures, in the skin's font";
    EXPECT_GT(pixelsOf(statsCostColour), 20) << "the cost line and its scale";
}

// What cannot be read is said on the page itself; the title is not left.
TEST_F(StatsScreenTest, AHistoryThatCannotBeReadIsSaidOnThePage) {
    runHistory.path = scratch.path() + "/" + historyFileName;
    // The file is there but holds only the letter x 4096 times, so opening the page yields a
    // problem to show in place of figures.
    writeFile(historyFileName, std::string(4096, 'x'));
    pushKey(SDLK_s);
    iterate();
    iterate();
    EXPECT_NE(pass.statsProblem, "");
    EXPECT_TRUE(statsOnScreen());
    EXPECT_GT(pixelsOf(textColour), 200);
    EXPECT_EQ(pixelsOf(statsCostColour), 0) << "no chart";
}

// The button alone shows nothing: it needs the page. Without StatsPage, S does nothing and
// the title is drawn as it is without the keys.
class NoStatsPageTest : public StatsScreenTest {
  protected:
    // Replaces the base skin text rather than adding to it, so statsText() is left out; the button
    // keeps its usual place.
    void addToSkin() override {
        writeExtras(extrasText() + "StatsButton: " + std::to_string(statsButton.x) + " " +
                    std::to_string(statsButton.y) + " 30 10 300 480\n");
    }
};

TEST_F(NoStatsPageTest, NeitherTheItemNorSOpensAnything) {
    iterate();
    // The spot that shows the button's colour in the full skin shows plain background here.
    EXPECT_EQ(pixel(statsButton.x + 5, statsButton.y + 5), titleBackground);
    pushKey(SDLK_s);
    pushClick(statsButton.x + 2, statsButton.y + 2);
    iterate();
    iterate();
    EXPECT_FALSE(pass.statsShown);
    EXPECT_EQ(pixel(0, 0), titleBackground);
}

}  // namespace
