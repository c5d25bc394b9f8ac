// The title menu, driven one iteration at a time with pushed events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scores/highscores.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// The tests push SDL events, run titleIteration(pass) and then look at pass, turn or the pixels of
// the surface. An iteration draws first and handles the events afterwards, so a change of state
// can be checked after one iteration, while its picture needs a second.
class TitleTest : public GameTest {};

// Gives a point 5 pixels inside the cursor picture beside an item counted from 0, so item 2 is
// read at cursor.y + 2 * cursorStep + 5. Reading there tells whether the cursor is drawn at that
// item.
Point cursorPlace(int item) {
    return {cursor.x + 5, cursor.y + item * cursorStep + 5};
}

TEST_F(TitleTest, CursorFollowsTheMouseWithoutAClickAndStaysWhenItLeaves) {
    struct Case {
        Point pointer;
        int expectedCursor;
    };
    // The rows share one pass and are not reset in between, so their order matters: the pointer at
    // 500,400 expects 2 only because the row before it left the cursor on QUIT.
    const Case cases[] = {
        {{playersItem.x + 50, playersItem.y + 10}, 1},
        {{quitItem.x, quitItem.y}, 2},               // top-left edge belongs to the item
        {{500, 400}, 2},                             // outside every item: stays
        {{startItem.x + 100, startItem.y + 20}, 0},  // bottom-right edge too
        {{startItem.x + 101, startItem.y + 20}, 0},  // one past: stays on START
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.pointer.x << "," << c.pointer.y);
        pushMotion(c.pointer.x, c.pointer.y);
        titleIteration(pass);
        EXPECT_EQ(pass.menuCursor, c.expectedCursor);
        EXPECT_TRUE(pass.titleActive);
    }
}

TEST_F(TitleTest, CursorAndCountPicturesShowFromTheNextIteration) {
    titleIteration(pass);
    EXPECT_EQ(pixel(cursorPlace(0).x, cursorPlace(0).y), cursorColour);
    EXPECT_EQ(pixel(cursorPlace(1).x, cursorPlace(1).y), titleBackground);
    EXPECT_EQ(pixel(playerCount.x + 5, playerCount.y + 5), playerCountColour(1));

    // One click changes two things: the pointer's place moves the cursor to item 1, and the left
    // button raises the count from 1 to 2.
    pushClick(playersItem.x + 5, playersItem.y + 5);
    titleIteration(pass);
    // Drawn before the events were handled: still the old state.
    EXPECT_EQ(pixel(cursorPlace(0).x, cursorPlace(0).y), cursorColour);
    EXPECT_EQ(pixel(playerCount.x + 5, playerCount.y + 5), playerCountColour(1));
    // With no further events, this iteration only shows what the one before it handled.
    titleIteration(pass);
    EXPECT_EQ(pixel(cursorPlace(0).x, cursorPlace(0).y), titleBackground);
    EXPECT_EQ(pixel(cursorPlace(1).x, cursorPlace(1).y), cursorColour);
    EXPECT_EQ(pixel(playerCount.x + 5, playerCount.y + 5), playerCountColour(2));
}

TEST_F(TitleTest, PlayersCountsUpWithLeftDownWithRightAndIgnoresMiddle) {
    struct Case {
        int button;
        int expected;
    };
    // Each row goes on from the count the last one left, starting at 1. Left wraps from 4 to 1 and
    // right from 1 to 4; the middle button leaves the 3 standing, which the next right click turns
    // into 2.
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 2},  {SDL_BUTTON_LEFT, 3},  {SDL_BUTTON_LEFT, 4},   {SDL_BUTTON_LEFT, 1},
        {SDL_BUTTON_RIGHT, 4}, {SDL_BUTTON_RIGHT, 3}, {SDL_BUTTON_MIDDLE, 3}, {SDL_BUTTON_RIGHT, 2},
        {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_RIGHT, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " expecting " << c.expected);
        pushClick(playersItem.x + 5, playersItem.y + 5, c.button);
        titleIteration(pass);
        EXPECT_EQ(turn.playerCount, c.expected);
    }
}

TEST_F(TitleTest, StartOnAnyButtonReleaseButNotOnAPress) {
    for (int button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        // The release of the previous button has ended the title, so it is made active again for
        // the next one.
        pass.titleActive = true;
        // Press and release get an iteration each. Handled together, they could not show which of
        // the two starts the game.
        pushPress(startItem.x + 5, startItem.y + 5, button);
        titleIteration(pass);
        EXPECT_TRUE(pass.titleActive);
        pushRelease(startItem.x + 5, startItem.y + 5, button);
        titleIteration(pass);
        EXPECT_FALSE(pass.titleActive);
    }
}

TEST_F(TitleTest, QuitEndsTheProgramOnALeftReleaseOnly) {
    pushClick(quitItem.x + 5, quitItem.y + 5, SDL_BUTTON_RIGHT);
    // QUIT leaves by throwing ExitGame, so coming back from this call already shows that the right
    // button does not quit. The cursor check shows that the click did reach the item.
    titleIteration(pass);
    EXPECT_EQ(pass.menuCursor, 2);

    pushClick(quitItem.x + 5, quitItem.y + 5, SDL_BUTTON_LEFT);
    try {
        titleIteration(pass);
        // Reached only if titleIteration returns normally. FAIL also leaves the test, so a missing
        // exception cannot pass unnoticed.
        FAIL() << "QUIT did not end the program";
    } catch (const ExitGame& exit) {
        EXPECT_EQ(exit.status, 0);
    }
}

TEST_F(TitleTest, ClosingTheWindowEndsTheProgramAtOnce) {
    pushQuit();
    // Queued behind the close; if the loop went on through the queue, this click would raise the
    // count to 2.
    pushClick(playersItem.x + 5, playersItem.y + 5);
    try {
        titleIteration(pass);
        FAIL() << "closing the window did not end the program";
    } catch (const ExitGame& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(turn.playerCount, 1) << "events after the close were handled";
}

TEST_F(TitleTest, KeysDoNothing) {
    pushKey(SDLK_RETURN);
    pushKey(SDLK_q);
    // A key that quit would throw out of this call, and one that started the game would clear
    // titleActive.
    titleIteration(pass);
    EXPECT_TRUE(pass.titleActive);
    EXPECT_EQ(pass.menuCursor, 0);
}

TEST_F(TitleTest, ListsTheTenHighScoresAndAnEmptyNameAsColonAndScore) {
    std::strcpy(highScores.places[0].name, "Ada");
    highScores.places[0].score = 250;
    titleIteration(pass);
    // Every glyph of the test font is a solid white block 8 high.
    for (int place = 0; place < highScorePlaces; ++place) {
        SCOPED_TRACE(testing::Message() << "place " << place);
        // Places are 20 pixels apart and glyphs 8 high, so 2 pixels down is inside the text and 12
        // down is in the gap below it. For place 3 that is 62 and 72 below the top of the list.
        EXPECT_EQ(pixel(scoreList.x + 2, scoreList.y + place * 20 + 2), textColour);
        EXPECT_EQ(pixel(scoreList.x + 2, scoreList.y + place * 20 + 12), titleBackground);
    }
    // ": 0" is three glyphs wide; "Ada: 250" eight.
    EXPECT_EQ(pixel(scoreList.x + 5 * glyphWidth, scoreList.y + 2), textColour);
    // Five glyph widths in is the sixth glyph: inside the eight of the first place, but past the
    // three of the second, which lies 20 pixels lower.
    EXPECT_EQ(pixel(scoreList.x + 5 * glyphWidth, scoreList.y + 20 + 2), titleBackground);
}

TEST_F(TitleTest, AnEntryNotSavedYetIsMarked) {
    std::strcpy(highScores.places[0].name, "Ada");
    highScores.places[0].score = 250;
    // Same name with a lower score, so a mark chosen by the name alone would show up on this line
    // too.
    highScores.places[1] = highScores.places[0];
    highScores.places[1].score = 200;
    highScores.unsaved = {highScores.places[0]};
    titleIteration(pass);
    // "Ada: 250*" is nine glyphs wide; the saved "Ada: 200" eight.
    EXPECT_EQ(pixel(scoreList.x + 8 * glyphWidth + 2, scoreList.y + 2), textColour);
    // Column 8, counted from 0, is where a ninth glyph would stand, and only the star makes a line
    // that long.
    EXPECT_EQ(pixel(scoreList.x + 8 * glyphWidth + 2, scoreList.y + 20 + 2), titleBackground);
    highScores.unsaved.clear();
}

TEST_F(TitleTest, ReturningToTheTitleKeepsThePlayerCountAndPutsTheCursorOnStart) {
    // Both values differ from those of a new title, 1 and 0, so keeping the one and resetting the
    // other can be told apart.
    turn.playerCount = 3;
    pass.menuCursor = 2;
    startUp(pass);
    EXPECT_EQ(turn.playerCount, 3);
    EXPECT_EQ(pass.menuCursor, 0);
    EXPECT_TRUE(pass.fullRefresh);
    // One iteration is enough for the picture, as the count was set before it and not by an event
    // inside it. The same drawing uses up the fullRefresh request.
    titleIteration(pass);
    EXPECT_FALSE(pass.fullRefresh);
    EXPECT_EQ(pixel(playerCount.x + 5, playerCount.y + 5), playerCountColour(3));
}

TEST_F(TitleTest, TheTitleIsDrawnAgainOnlyWhereTheCursorOrTheCountChanged) {
    titleIteration(pass);
    // A single pixel in a colour of its own serves as the probe: it lasts as long as nothing is
    // drawn over that spot.
    SDL_Rect mark{5, 470, 1, 1};
    SDL_FillRect(surface(), &mark, SDL_MapRGB(surface()->format, 1, 2, 3));
    pushMotion(500, 400);
    titleIteration(pass);
    // The second iteration is the one that would draw a result of the motion handled in the first.
    titleIteration(pass);
    EXPECT_EQ(pixel(5, 470), 0x010203u) << "an unchanged title was drawn again";

    // A change is drawn again where the title can change, and nowhere else.
    pushMotion(quitItem.x + 5, quitItem.y + 5);
    titleIteration(pass);
    titleIteration(pass);
    EXPECT_EQ(pixel(5, 470), 0x010203u) << "the title was drawn again outside what changed";
    EXPECT_EQ(pixel(cursorPlace(0).x, cursorPlace(0).y), titleBackground);
    EXPECT_EQ(pixel(cursorPlace(2).x, cursorPlace(2).y), cursorColour);

    pass.fullRefresh = true;  // as when the display asks for the whole title
    titleIteration(pass);
    EXPECT_EQ(pixel(5, 470), titleBackground);
}

}  // namespace

// After its first drawing the title draws only where it can change; what it
// leaves on the screen must be what a whole drawing of the same moment draws.
class TitlePartsTest : public GameTest {
  protected:
    // The extras go into this skin so that the comparison also covers the seats that one of the
    // cases clicks.
    void addToSkin() override { writeExtras(extrasText() + aidsText()); }
    std::vector<Uint32> pixels() const {
        std::vector<Uint32> all;
        // Row by row, so pixel x, y has index y * w + x. The failure message turns that around: on
        // a surface 640 wide, index 1290 is x 10, y 2.
        for (int y = 0; y < surface()->h; ++y)
            for (int x = 0; x < surface()->w; ++x)
                all.push_back(pixel(x, y));
        return all;
    }
};

TEST_F(TitlePartsTest, WhatIsDrawnAgainEqualsAWholeDrawing) {
    struct Case {
        const char* change;
        void (*make)();
    };
    // The cases build on one another, each change being made to the title the previous case left.
    const Case cases[] = {
        {"the cursor moves", [] { pushMotion(quitItem.x + 5, quitItem.y + 5); }},
        {"the count goes up", [] { pushClick(playersItem.x + 5, playersItem.y + 5); }},
        {"a seat is switched", [] { pushClick(seats.x + 5, seats.y + 5); }},
        {"the table changes under the title",
         [] {
             // The new entry is written straight into the table and no event tells of it, so the
             // drawing in parts has to bring the list up to date as well.
             std::strcpy(highScores.places[3].name, "NEWCOMER");
             highScores.places[3].score = 99;
             pushMotion(startItem.x + 5, startItem.y + 5);
         }},
    };
    std::strcpy(highScores.places[0].name, "ADA");
    highScores.places[0].score = 321;
    titleIteration(pass);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        titleIteration(pass);
        // The iteration before handled the change; this one draws it in parts.
        titleIteration(pass);
        const std::vector<Uint32> drawnInParts = pixels();
        // No events are waiting, so the whole drawing shows the same state as the copy just taken.
        pass.fullRefresh = true;
        titleIteration(pass);
        const std::vector<Uint32> whole = pixels();
        const auto differs = std::mismatch(whole.begin(), whole.end(), drawnInParts.begin());
        EXPECT_EQ(differs.first, whole.end())
            << "first difference at x " << (differs.first - whole.begin()) % surface()->w << ", y "
            << (differs.first - whole.begin()) / surface()->w;
    }
}
