// While only the turn indicator moves, a game frame puts back the scene it kept from
// under the indicator and draws the next frame over it, or nothing when that frame
// looks like the last; after a change, it puts the background back only where the
// frames before drew over it: every such frame shows what a whole drawing shows.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "screens/replay_run.h"
#include "skintools/frames.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

std::vector<Uint8> rawPixels(SDL_Surface* surface) {
    SDL_LockSurface(surface);
    const auto* start = static_cast<const Uint8*>(surface->pixels);
    std::vector<Uint8> pixels(start, start + size_t(surface->pitch) * size_t(surface->h));
    SDL_UnlockSurface(surface);
    return pixels;
}

void putRawPixels(SDL_Surface* surface, const std::vector<Uint8>& pixels) {
    SDL_LockSurface(surface);
    std::memcpy(surface->pixels, pixels.data(), pixels.size());
    SDL_UnlockSurface(surface);
}

Uint32* screenWord(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + x;
}

// A corner of the screen that the indicator does not cover.
SDL_Rect farCorner(const Pass& pass) {
    const SpriteSheet& indicator = *pass.indicatorSheet;
    const bool nearOrigin =
        indicator.x + turn.currentPlayer * int(layout.indicator.I) < 8 && indicator.y < 8;
    SDL_Surface* screen = pass.screen->getSurface();
    return nearOrigin ? SDL_Rect{Sint16(screen->w - 1), Sint16(screen->h - 1), 1, 1}
                      : SDL_Rect{0, 0, 1, 1};
}

// Over the state drawn last, the indicator goes round all its frames and once
// more; after each frame the screen is compared with the same moment drawn
// whole, and then given back, so that each frame builds on the one before.
void expectSteadyFramesDrawWhole(Pass& pass) {
    SDL_Surface* screen = pass.screen->getSurface();
    ASSERT_EQ(screen->format->BytesPerPixel, 4);
    SpriteSheet& indicator = *pass.indicatorSheet;
    const SDL_Rect corner = farCorner(pass);
    for (int step = 1; step <= indicator.lastFrame + 2; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // A mark far from the indicator shows whether the frame drew the whole screen.
        const Uint32 cornerPixel = *screenWord(screen, corner.x, corner.y);
        const Uint32 mark = cornerPixel ^ 0x00FFFFFF;
        *screenWord(screen, corner.x, corner.y) = mark;
        gameFrame(pass);
        ASSERT_EQ(*screenWord(screen, corner.x, corner.y), mark)
            << "the scene did not stay as drawn";
        *screenWord(screen, corner.x, corner.y) = cornerPixel;
        const std::vector<Uint8> steady = rawPixels(screen);

        // The high-score dialog hides the indicator, which then stands still.
        const int frame = indicator.frame;
        if (ui.highScoreQualified == 0)
            indicator.frame = frame == 0 ? indicator.lastFrame : frame - 1;
        forgetDrawn();
        pass.drawn.valid = false;
        gameFrame(pass);
        ASSERT_EQ(indicator.frame, frame);
        EXPECT_TRUE(rawPixels(screen) == steady) << "indicator frame " << frame;
        putRawPixels(screen, steady);
    }
}

// Each state drawn as a frame after a change draws it, over the one drawn before it,
// shows what it shows drawn over a picture the game knows nothing of; the states are
// first all drawn that way, then all one after another.
std::vector<std::vector<Uint8>> wholeDrawings;
size_t nextState = 0;

std::vector<Uint8> drawnAtFirstIndicatorFrame(Pass& pass) {
    pass.indicatorSheet->frame = 0;
    pass.drawn.valid = false;
    gameFrame(pass);
    return rawPixels(pass.screen->getSurface());
}

void drawWholeState(Pass& pass) {
    fillSurface(pass.screen->getSurface(), 1, 2, 3);
    forgetDrawn();
    wholeDrawings.push_back(drawnAtFirstIndicatorFrame(pass));
}

void expectChangedFrameDrawsWhole(Pass& pass) {
    ASSERT_LT(nextState, wholeDrawings.size());
    EXPECT_TRUE(drawnAtFirstIndicatorFrame(pass) == wholeDrawings[nextState++]);
}

// While the game rests, the window may show the turn indicator's next frames by itself
// and the loop sleeps through them: the frames passed that way must leave the game where
// running each of them would have, so that the frame it wakes at draws what it would have.

// What the screen, the indicator and the frame count are after frames.
struct AfterFrames {
    std::vector<Uint8> pixels;
    int indicatorFrame;
    long frameCount;
};

AfterFrames stepped(Pass& pass, int frames) {
    for (int frame = 0; frame < frames; ++frame)
        gameFrame(pass);
    return {rawPixels(pass.screen->getSurface()), pass.indicatorSheet->frame, moveLog.frame};
}

// One frame run, the frames between passed as shown by the window, and the one woken at run.
AfterFrames passedThrough(Pass& pass, int frames) {
    gameFrame(pass);
    passShownFrames(pass, frames - 2);
    return stepped(pass, 1);
}

// From the same start, a frame count within the indicator's cycle and one past its end.
void expectPassedFramesLikeRunOnes(Pass& pass) {
    SDL_Surface* screen = pass.screen->getSurface();
    SpriteSheet& indicator = *pass.indicatorSheet;
    const std::vector<Uint8> start = rawPixels(screen);
    const int startFrame = indicator.frame;
    const long startCount = moveLog.frame;
    for (const int frames : {2, 7, indicator.lastFrame + 4}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        const AfterFrames run = stepped(pass, frames);
        putRawPixels(screen, start);
        indicator.frame = startFrame;
        moveLog.frame = startCount;
        const AfterFrames passed = passedThrough(pass, frames);
        EXPECT_EQ(passed.indicatorFrame, run.indicatorFrame);
        EXPECT_EQ(passed.frameCount, run.frameCount);
        EXPECT_TRUE(passed.pixels == run.pixels);
        putRawPixels(screen, start);
        indicator.frame = startFrame;
        moveLog.frame = startCount;
    }
}

// Each shipped skin, with its extension, in each game state its previews show.
class SteadyShippedFramesTest : public testing::TestWithParam<const char*> {
  protected:
    // The computer's turn is shown as it stands: the computer waits an hour for its next
    // step, so a slow build's frames never reach it and change the scene under the test.
    void SetUp() override {
        testskin::resetGlobals();
        computerStepMilliseconds = 3600 * 1000;
    }
    void TearDown() override {
        testskin::resetGlobals();
        computerStepMilliseconds = 500;
    }
    // The game of the skin in each state its previews show, one after another, drawn
    // whole unless the check draws it, then checked.
    void inEachPreviewedGameState(void (*check)(Pass&), bool drawnWhole = true) {
        useDummyDrivers();
        const std::string directory = sourceDir() + "/skins/" + GetParam();
        loadSkinFiles({directory, musicOfSkin(directory)}, nullptr);
        Pass pass;
        ASSERT_TRUE(openToolPass(pass));
        for (const PreviewState& state : previewStates()) {
            if (state.title) continue;
            SCOPED_TRACE(state.name);
            soundEnabled = 0;
            state.setUp(pass);
            if (drawnWhole) drawGame(pass);
            check(pass);
        }
        shutDown(pass);
    }
    ScratchDir scratch;
};

TEST_P(SteadyShippedFramesTest, EqualWholeDrawingsInEveryPreviewedState) {
    inEachPreviewedGameState(expectSteadyFramesDrawWhole);
}

TEST_P(SteadyShippedFramesTest, PassedFramesLeaveTheGameAsRunOnesInEveryPreviewedState) {
    inEachPreviewedGameState([](Pass& pass) {
        // Without an X11 window nothing is shown ahead: the loop runs every frame.
        EXPECT_EQ(showFramesAhead(pass, SDL_GetTicks(), 1000.0 / 60, 60), 0);
        expectPassedFramesLikeRunOnes(pass);
    });
}

TEST_P(SteadyShippedFramesTest, FramesAfterAChangeEqualWholeDrawingsFromStateToState) {
    wholeDrawings.clear();
    nextState = 0;
    inEachPreviewedGameState(drawWholeState, false);
    inEachPreviewedGameState(expectChangedFrameDrawsWhole, false);
    EXPECT_EQ(nextState, wholeDrawings.size());
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, SteadyShippedFramesTest,
                         testing::Values("classic", "contrast"));

// The tests' skin, whose indicator frames all differ, with the hold hint and the
// message line of its extension moved over the indicator's rectangle: what is
// drawn over the indicator must come back over each new frame.
class SteadyFramesOverTheIndicatorTest : public GameTest {
  protected:
    void addToSkin() override {
        using namespace testskin;
        std::string text = extrasText();
        const std::string over =
            std::to_string(indicator.x - 2) + " " + std::to_string(indicator.y + 4);
        text = std::regex_replace(text, std::regex("MessageLine: [0-9 ]+"), "MessageLine: " + over);
        text = std::regex_replace(text, std::regex("HoldHint: [0-9]+ [0-9]+"), "HoldHint: " + over);
        writeExtras(text);
    }
};

TEST_F(SteadyFramesOverTheIndicatorTest, EqualWholeDrawings) {
    startGame();
    roll();
    pass.message = "Hi";
    gameFrame(pass);
    expectSteadyFramesDrawWhole(pass);
}

}  // namespace
