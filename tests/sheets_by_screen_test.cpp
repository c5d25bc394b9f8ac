// The game holds each screen's sheets only while that screen shows: what comes back draws the
// same, and a sheet that will not come back is told once and draws nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_skin.h"

namespace {

class SheetsByScreenTest : public GameTest {
  protected:
    std::vector<Uint8> shown() const {
        SDL_Surface* s = surface();
        SDL_LockSurface(s);
        const auto* pixels = static_cast<const Uint8*>(s->pixels);
        std::vector<Uint8> copy(pixels, pixels + size_t(s->pitch) * size_t(s->h));
        SDL_UnlockSurface(s);
        return copy;
    }
    void drawTitle() {
        pass.fullRefresh = true;
        titleIteration(pass);
    }
    void drawGame() {
        pass.indicatorSheet->frame = 0;
        pass.drawn.valid = false;
        pass.fullRefresh = true;
        gameFrame(pass);
    }
    static void fillCards() {
        for (int player = 0; player < turn.playerCount; ++player) {
            for (int row = 0; row < scoreRowCount; ++row) {
                if (row == UpperSpacer || row == LowerSpacer) continue;
                cards[player].rowFilled[row] = 1;
                cards[player].rowValue[row] = 3;
            }
            cards[player].turnsTaken = turnsPerGame;
        }
    }
    void backToTitle() {
        pushRelease(testskin::quitButton.x + 5, testskin::quitButton.y + 5);
        ASSERT_EQ(gameFrame(pass), FrameOutcome::BackToTitle);
        startUp(pass);
    }
};

TEST_F(SheetsByScreenTest, EachScreenDrawsTheSameWhenItsSheetsComeBack) {
    drawTitle();
    const std::vector<Uint8> title = shown();
    EXPECT_EQ(pass.guiSheet->getSurface(), nullptr) << "the title holds the game's sheet";
    startGame();
    drawGame();
    const std::vector<Uint8> game = shown();
    EXPECT_EQ(pass.startUpSheet->getSurface(), nullptr) << "the game holds the title's sheet";
    EXPECT_EQ(pass.dialogsSheet->getSurface(), nullptr) << "the dialogs before the end";
    // Drawn only in pictures, the game's sheets keep their shown pixels as runs alone, and
    // the frames pinned by their checksums are drawn from those. The tests' GUI.bmp is
    // mostly its background, which SDL draws from the sheet itself: it has its pixels back.
    EXPECT_EQ(pass.indicatorSheet->getSurface()->pixels, nullptr);
    EXPECT_NE(pass.guiSheet->getSurface()->pixels, nullptr);
    fillCards();
    drawGame();
    ASSERT_TRUE(turn.gameOver);
    EXPECT_EQ(pass.dialogsSheet->getSurface()->pixels, nullptr);
    const std::vector<Uint8> end = shown();

    for (int again = 1; again <= 2; ++again) {
        SCOPED_TRACE(again);
        backToTitle();
        drawTitle();
        EXPECT_EQ(shown(), title);
        EXPECT_EQ(pass.dialogsSheet->getSurface(), nullptr);
        startGame();
        drawGame();
        EXPECT_EQ(shown(), game);
        fillCards();
        drawGame();
        EXPECT_EQ(shown(), end);
    }
}

TEST_F(SheetsByScreenTest, ASheetGoneBeforeItIsDrawnIsToldOnceAndDrawsNothing) {
    drawTitle();
    std::filesystem::remove("skin/GUI.bmp");
    testing::internal::CaptureStderr();
    startGame();
    drawGame();
    backToTitle();
    drawTitle();
    startGame();
    drawGame();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "skin/GUI.bmp: cannot open the sprite sheet: No such file or directory\n");
    EXPECT_EQ(pass.guiSheet->getSurface(), nullptr);
}

}  // namespace
