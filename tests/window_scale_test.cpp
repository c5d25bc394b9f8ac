// The magnified window on the dummy display: nearest-neighbour pixels, the mouse mapped back into
// the picture, the border, resizing, the window's keys, and a steady frame magnifying only itself.
#include <gtest/gtest.h>

#include "gfx/display.h"
#include "screens/cycle.h"
#include "state/state.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

class ScaledWindowTest : public GameTest {
  protected:
    void addToSkin() override { windowRequest = {3, false}; }
    void TearDown() override {
        GameTest::TearDown();
        windowRequest = {};
    }
    Screen& screen() { return *pass.screen; }
    // A pixel of the window, as 0xRRGGBB.
    Uint32 shownPixel(int x, int y) { return pixelAt(screen().window, x, y); }
    // Where a picture point lands in the window: the top left of its block.
    Point inWindow(Point at) {
        const Screen& s = *pass.screen;
        return {s.shown.x + at.x * s.scale, s.shown.y + at.y * s.scale};
    }
    // START released through the window, and the game's first frame.
    void startInWindow() {
        const Point start = inWindow({startItem.x + 5, startItem.y + 5});
        pushRelease(start.x + 2, start.y + 2);
        titleIteration(pass);
        ASSERT_FALSE(pass.titleActive);
        pass.fullRefresh = true;
        gameFrame(pass);
    }
    void pushResize(int w, int h) {
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = w;
        event.resize.h = h;
        SDL_PushEvent(&event);
    }
};

TEST_F(ScaledWindowTest, EveryPixelOfThePictureIsAnNByNBlockOfTheWindow) {
    titleIteration(pass);
    ASSERT_EQ(screen().window->w, 1920);
    ASSERT_EQ(screen().window->h, 1440);
    ASSERT_NE(screen().window, surface()) << "the game draws into a picture of its own";
    EXPECT_EQ(surface()->w, 640);
    for (const Point at :
         {Point{0, 0}, cursor, Point{cursor.x + 19, cursor.y + 19}, playerCount, Point{639, 479}}) {
        const Point block = inWindow(at);
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < 3; ++dx)
                ASSERT_EQ(shownPixel(block.x + dx, block.y + dy), pixel(at.x, at.y))
                    << at.x << "," << at.y << " +" << dx << "," << dy;
    }
}

// A whole game's clicks land where they do at 1x: START, a roll, a hold and a row.
TEST_F(ScaledWindowTest, ClicksOnTheMagnifiedWindowReachTheHotSpotsBeneath) {
    startInWindow();
    rollsShow(2, 2, 2, 3, 3);
    const Point roll = inWindow({rollButton.x + 39, rollButton.y + 19});
    pushClick(roll.x + 2, roll.y + 2);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rollsLeft, 2) << "the far edge of the roll button, magnified";
    const Point die = inWindow({dieSlot(0).x + 3, dieSlot(0).y + 3});
    pushClick(die.x, die.y);
    gameFrame(pass);
    EXPECT_TRUE(turn.held[0]);
    const Point cell = inWindow(scoreCell(0, FullHouse));
    pushClick(cell.x + 1, cell.y + 1);
    gameFrame(pass);
    EXPECT_EQ(cards[0].rowValue[FullHouse], 25);
    EXPECT_EQ(shownPixel(inWindow(rollsLeft).x + 4, inWindow(rollsLeft).y + 4), rollsLeftColour(3))
        << "the window shows the frame's changes";
}

TEST_F(ScaledWindowTest, ADragPicksTheLargestWholeScaleThatFitsAndTheBorderTakesNoClicks) {
    struct Case {
        int w, h;
        int scale, windowW, windowH;
    } cases[] = {
        {2000, 1500, 3, 2000, 1500},
        {1400, 2000, 2, 1400, 2000},
        {1279, 959, 1, 1279, 959},
        {300, 200, 1, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        pushResize(c.w, c.h);
        titleIteration(pass);
        EXPECT_EQ(screen().scale, c.scale);
        EXPECT_EQ(screen().windowedScale, c.scale);
        EXPECT_EQ(screen().window->w, c.windowW);
        EXPECT_EQ(screen().window->h, c.windowH);
        EXPECT_EQ(screen().shown.x, (c.windowW - 640 * c.scale) / 2);
        EXPECT_TRUE(screen().playerChanged);
    }
    pushResize(2000, 1500);
    titleIteration(pass);
    ASSERT_EQ(screen().shown.x, 40);
    // START's hot spot reaches from x 130; the border left of the picture is no part of it.
    const Point start = inWindow({startItem.x, startItem.y + 5});
    pushRelease(screen().shown.x - 1, start.y);
    pushRelease(start.x, screen().shown.y - 1);
    titleIteration(pass);
    EXPECT_TRUE(pass.titleActive) << "a release on the border";
    EXPECT_EQ(shownPixel(5, 5), 0x000000u) << "a skin without BorderColour has black";
    pushRelease(start.x, start.y);
    titleIteration(pass);
    EXPECT_FALSE(pass.titleActive);
}

TEST_F(ScaledWindowTest, CtrlPlusAndMinusStepTheScaleAndF11GoesFullscreenAndBack) {
    // The dummy display tells no desktop: this one is 3840 x 2160, which takes at most 4x.
    screen().desktopWidth = 3840;
    screen().desktopHeight = 2160;
    const struct {
        SDLKey key;
        SDLMod mod;
        int scale;
        bool fullscreen;
    } steps[] = {
        {SDLK_EQUALS, KMOD_LCTRL, 4, false}, {SDLK_KP_PLUS, KMOD_RCTRL, 4, false},
        {SDLK_MINUS, KMOD_LCTRL, 3, false},  {SDLK_KP_MINUS, KMOD_LCTRL, 2, false},
        {SDLK_F11, KMOD_NONE, 2, true},      {SDLK_F11, KMOD_NONE, 2, false},
        {SDLK_RETURN, KMOD_LALT, 2, true},   {SDLK_KP_ENTER, KMOD_RALT, 2, false},
        {SDLK_MINUS, KMOD_LCTRL, 1, false},  {SDLK_MINUS, KMOD_LCTRL, 1, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        pushKey(step.key, step.mod);
        titleIteration(pass);
        EXPECT_EQ(screen().windowedScale, step.scale);
        EXPECT_EQ(screen().fullscreen, step.fullscreen);
        EXPECT_EQ(bool(screen().window->flags & SDL_FULLSCREEN), step.fullscreen);
        // Fullscreen takes the desktop at the largest scale that fits, letterboxed.
        EXPECT_EQ(screen().window->w, step.fullscreen ? 3840 : 640 * step.scale);
        EXPECT_EQ(screen().scale, step.fullscreen ? 4 : step.scale);
        if (step.fullscreen) {
            EXPECT_EQ(screen().shown.x, 640);
        }
    }
    EXPECT_EQ(queuedEvents(), 0);
}

// The window's keys are the window's: none of them reaches the name box.
TEST_F(ScaledWindowTest, TheWindowsKeysNeverTypeIntoTheNameBox) {
    startInWindow();
    ui.nameEntryActive = true;
    ui.nameLength = 0;
    pushKey(SDLK_EQUALS, KMOD_LCTRL);
    pushKey(SDLK_MINUS, KMOD_LCTRL);
    pushKey(SDLK_RETURN, KMOD_LALT);
    pushKey(SDLK_RETURN, KMOD_LALT);
    gameFrame(pass);
    EXPECT_EQ(ui.nameLength, 0);
    EXPECT_TRUE(ui.nameEntryActive) << "Alt+Return stored nothing";
    pushKey(SDLK_EQUALS, KMOD_NONE);
    gameFrame(pass);
    EXPECT_EQ(ui.nameLength, 1) << "without Ctrl the key types as before";
}

// A frame in which only the turn indicator moves magnifies the indicator's
// rectangle and nothing else of the window.
TEST_F(ScaledWindowTest, ASteadyFrameMagnifiesOnlyWhatChanged) {
    startInWindow();
    gameFrame(pass);
    SDL_Surface* window = screen().window;
    const Point far = inWindow({rollButton.x + 2, rollButton.y + 2});
    SDL_Rect mark{Sint16(far.x), Sint16(far.y), 3, 3};
    SDL_FillRect(window, &mark, SDL_MapRGB(window->format, 1, 2, 3));
    const Uint32 before = pixel(indicator.x + 1, indicator.y + 1);
    gameFrame(pass);
    ASSERT_NE(pixel(indicator.x + 1, indicator.y + 1), before) << "the indicator moved on";
    const Point moved = inWindow({indicator.x + 1, indicator.y + 1});
    EXPECT_EQ(shownPixel(moved.x + 2, moved.y + 2), pixel(indicator.x + 1, indicator.y + 1));
    EXPECT_EQ(shownPixel(far.x, far.y), 0x010203u) << "the rest of the window was left alone";
}

// SDL tells the window's size where it told the desktop's once a window is
// open: a display opened later in the same run (the tests open one a game)
// must still take every scale the first could.
TEST_F(ScaledWindowTest, ALaterDisplayOfTheSameRunTakesEveryScaleTheFirstCould) {
    ASSERT_EQ(screen().window->w, 1920);
    windowRequest = {4, false};
    Pass later;
    ASSERT_TRUE(openGameScreen(later));
    EXPECT_EQ(later.screen->scale, 4);
    EXPECT_EQ(later.screen->window->w, 2560);
}

class BorderedWindowTest : public ScaledWindowTest {
  protected:
    void addToSkin() override {
        ScaledWindowTest::addToSkin();
        writeExtras("BorderColour: 10 20 30\n");
    }
};

TEST_F(BorderedWindowTest, TheBorderTakesTheSkinsColour) {
    pushResize(2000, 1500);
    titleIteration(pass);
    EXPECT_EQ(shownPixel(5, 5), 0x0A141Eu);
    EXPECT_EQ(shownPixel(1999, 1499), 0x0A141Eu);
    EXPECT_EQ(shownPixel(screen().shown.x, screen().shown.y), pixel(0, 0));
}

}  // namespace
