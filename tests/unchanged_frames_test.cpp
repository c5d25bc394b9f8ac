// A skin without Extras.txt draws exactly as the game always has: whole frames of
// the tests' skin, pinned by checksums taken before the extension existed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "scores/highscores.h"
#include "support/test_skin.h"

namespace {

using namespace testskin;

// FNV-1a over every pixel as 0xRRGGBB, row by row.
uint64_t frameChecksum(SDL_Surface* surface) {
    // The checksums in the tests below depend on this start value, on the multiplier and on the
    // order red, green, blue; changing one of them makes all the pinned numbers useless.
    uint64_t hash = 1469598103934665603ull;
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart, which can be more than the pixels need, so the step is made
        // in bytes before the cast. Reading Uint32 requires a surface with 32 bits per pixel.
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint8 r, g, b;
            // Going through the surface's format keeps the checksum independent of how the
            // channels lie in memory.
            SDL_GetRGB(row[x], surface->format, &r, &g, &b);
            for (Uint8 channel : {r, g, b}) {
                hash ^= channel;
                // The product wraps at 64 bits, which is well defined for an unsigned type.
                hash *= 1099511628211ull;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return hash;
}

class UnchangedFramesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        std::strcpy(highScores.places[0].name, "ADA");
        highScores.places[0].score = 321;
        // With its 31 characters and the closing zero, this name needs room for 32.
        std::strcpy(highScores.places[1].name, "A-rather-long-name-for-the-list");
        highScores.places[1].score = 7;
    }
    // Sets the row directly, without a claim: the turn does not pass and turnsTaken stays as it
    // was.
    void write(int player, int row, int value) {
        cards[player].rowValue[row] = value;
        cards[player].rowFilled[row] = 1;
    }
    void finish(int player, int chance) {
        for (int row : {Ones, Twos, Threes, Fours, Fives, Sixes, ThreeOfAKind, FourOfAKind,
                        SmallStraight, LargeStraight, FullHouse, FiveOfAKind})
            write(player, row, row + 1);
        // The other twelve rows get the same values on each finished card, so only Chance decides
        // between players.
        write(player, Chance, chance);
        cards[player].turnsTaken = turnsPerGame;
    }
    void fillTable(int score) {
        for (HighScoreEntry& entry : highScores.places) {
            std::strcpy(entry.name, "OLD");
            entry.score = score;
        }
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            gameFrame(pass);
    }
    uint64_t checksum() const { return frameChecksum(surface()); }
};

TEST_F(UnchangedFramesTest, TitleScreen) {
    turn.playerCount = 3;
    pushMotion(startItem.x + 5, playersItem.y + 5);
    titleIteration(pass);
    // Shows the cursor where the motion handled in the first iteration put it.
    titleIteration(pass);
    EXPECT_EQ(checksum(), 2828043436219785811ull);
}

TEST_F(UnchangedFramesTest, GameFramesWithHoldsAndWrittenRows) {
    startGame();
    turn.playerCount = 3;
    write(0, Ones, 3);
    write(0, FullHouse, 25);
    write(1, Chance, 22);
    write(1, FiveOfAKind, 100);
    write(2, Sixes, 18);
    turn.currentPlayer = 1;
    setFaces(2, 2, 5, 2, 6);
    turn.held[0] = turn.held[3] = true;
    cards[1].rollsLeft = 1;
    frames(3);
    EXPECT_EQ(checksum(), 10513347317076616999ull) << "one roll left, two dice held";

    cards[1].rollsLeft = 0;
    frames(1);
    EXPECT_EQ(checksum(), 13788908547501748775ull) << "no roll left";

    // The checksum is taken with no further frame, as claim leaves the new state on the screen.
    // The turn goes from seat 1 to seat 2.
    claim(Fives);
    EXPECT_EQ(checksum(), 17173801676722246247ull) << "the next player, to roll";
}

TEST_F(UnchangedFramesTest, WonDialogWithADraw) {
    // Scores of 1000 are out of reach for the cards below, so the game ends without a name entry.
    fillTable(1000);
    startGame();
    turn.playerCount = 3;
    finish(0, 50);
    finish(1, 80);
    // The same Chance as player 1 makes the two cards equal, hence the draw.
    finish(2, 80);
    frames(2);
    // Makes sure the right dialog is up, since a checksum of another screen would only fail
    // without saying why.
    ASSERT_TRUE(turn.gameOver);
    ASSERT_EQ(ui.highScoreQualified, 0);
    EXPECT_EQ(checksum(), 996225382928845727ull);
}

TEST_F(UnchangedFramesTest, HighScoreDialogWithAName) {
    startGame();
    // The table is not filled here, so this card qualifies and the name entry opens.
    finish(0, 60);
    frames(1);
    ASSERT_EQ(ui.highScoreQualified, 1);
    for (SDLKey key : {SDLK_b, SDLK_o, SDLK_b})
        pushKey(key);
    frames(2);
    EXPECT_EQ(checksum(), 12365911016661262163ull);
}

}  // namespace
