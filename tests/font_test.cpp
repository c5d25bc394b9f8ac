// The bitmap font: its three files, the glyph cuts and advances, and the safety of bad fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/font.h"
#include "support/support.h"

namespace {

using Coverage = std::function<unsigned char(int x, int y)>;

void writeFontFiles(const std::string& ini, const std::string& raw, const std::string& dat) {
    writeFile("font/font.ini", ini);
    writeFile("font/font.raw", raw);
    writeFile("font/font.dat", dat);
}

std::string coverageImage(int size, const Coverage& coverage) {
    std::string raw;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            raw.push_back(char(coverage(x, y)));
    }
    return raw;
}

// Column k of every cell is opaque in row k only, so the row lit in a drawn
// column tells which column of the cell it was cut from. The pixels outside
// the 16 by 16 grid are opaque: they must never show.
Coverage diagonalCells(int size) {
    const int cell = size / 16;
    return [cell](int x, int y) -> unsigned char {
        if (x >= 16 * cell || y >= 16 * cell) return 255;
        return x % cell == y % cell ? 255 : 0;
    };
}

std::string widthTable(std::vector<std::pair<unsigned char, int>> widths, int others = 4) {
    std::string dat(256, char(others));
    for (auto [code, width] : widths)
        dat[code] = char(width);
    return dat;
}

// White text: the colour 1 1 1 is stored as 255 255 255.
BitmapFont* loadWhite() {
    return loadFont("font/", 1, 1, 1);
}

struct Canvas {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 120, 40, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    Canvas() { fillSurface(surface, 0, 0, 0); }
    ~Canvas() { SDL_FreeSurface(surface); }
    bool lit(int x, int y) const { return pixelAt(surface, x, y) != 0; }
    // The rows lit in column x within [top, top + height).
    std::vector<int> litRows(int x, int top, int height) const {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y) {
            if (lit(x, top + y)) rows.push_back(y);
        }
        return rows;
    }
    bool blank() const {
        for (int y = 0; y < surface->h; ++y) {
            for (int x = 0; x < surface->w; ++x) {
                if (lit(x, y)) return false;
            }
        }
        return true;
    }
};

class FontTest : public testing::Test {
  protected:
    ScratchDir dir;
    void SetUp() override { ASSERT_NE(testScreen().surface, nullptr); }
};

TEST_F(FontTest, GlyphIsCutAroundTheCellMiddleTwoPixelsWiderThanItsAdvance) {
    struct Case {
        int size;
        unsigned char code;
        int width;
        int firstColumnInCell;
    };
    const Case cases[] = {
        {256, 'a', 10, 3},  // 16-pixel cells
        {256, 'b', 7, 5},  {256, 'c', 0, 8}, {256, 'A', 14, 1},
        {200, 'd', 8, 2},  // 12-pixel cells, 8 pixels of the image belong to no cell
        {200, 'e', 3, 5},
    };
    constexpr unsigned char bar = '|';
    for (const Case& c : cases) {
        SCOPED_TRACE("N " + std::to_string(c.size) + ", code " + std::to_string(c.code) +
                     ", width " + std::to_string(c.width));
        const int cell = c.size / 16;
        // The bar glyph is two opaque columns in the middle of its cell: with
        // width 0 it marks where the pen stands.
        const Coverage diagonal = diagonalCells(c.size);
        const Coverage coverage = [&](int x, int y) -> unsigned char {
            const bool inBarCell = x / cell == bar % 16 && y / cell == bar / 16;
            if (inBarCell) return x % cell == cell / 2 || x % cell == cell / 2 + 1 ? 255 : 0;
            return diagonal(x, y);
        };
        writeFontFiles(std::to_string(c.size), coverageImage(c.size, coverage),
                       widthTable({{c.code, c.width}, {bar, 0}}));
        BitmapFont* font = loadWhite();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->cellSize, cell);

        Canvas alone;
        const char text[] = {char(c.code), '\0'};
        drawText(alone.surface, font, 20, 10, "%s", text);
        for (int k = 0; k < c.width + 2; ++k) {
            EXPECT_EQ(alone.litRows(20 + k, 10, cell),
                      std::vector<int>{(c.firstColumnInCell + k) % cell})
                << "drawn column " << k;
        }
        EXPECT_TRUE(alone.litRows(19, 0, 40).empty());
        EXPECT_TRUE(alone.litRows(20 + c.width + 2, 0, 40).empty());
        EXPECT_TRUE(alone.litRows(20, 10 + cell, 40 - 10 - cell).empty()) << "one cell high";

        Canvas followed;
        drawText(followed.surface, font, 20, 10, "%s|", text);
        EXPECT_EQ(followed.litRows(20 + c.width, 10, cell).size(), size_t(cell));
        EXPECT_EQ(followed.litRows(20 + c.width + 1, 10, cell).size(), size_t(cell));
        EXPECT_EQ(measureText(font, "%s|", text), c.width);
        freeFont(font);
    }
}

TEST_F(FontTest, CodesAbove127ComeFromTheLowerHalfOfTheGrid) {
    struct Case {
        unsigned char code;
        int column, row;
    };
    const Case cases[] = {{128, 0, 8}, {200, 8, 12}, {255, 15, 15}, {72, 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // N = 64: 4-pixel cells; only the cell under test is opaque.
        writeFontFiles("64",
                       coverageImage(64,
                                     [&](int x, int y) -> unsigned char {
                                         return x / 4 == c.column && y / 4 == c.row ? 255 : 0;
                                     }),
                       widthTable({}, 4));
        BitmapFont* font = loadWhite();
        ASSERT_NE(font, nullptr);
        Canvas canvas;
        const char text[] = {char(c.code), '\0'};
        drawText(canvas.surface, font, 5, 6, "%s", text);
        for (int x = 5; x < 9; ++x) {
            EXPECT_EQ(canvas.litRows(x, 6, 4), (std::vector<int>{0, 1, 2, 3})) << "column " << x;
        }
        Canvas other;
        drawText(other.surface, font, 5, 6, "%s", c.code == 72 ? "\xC8" : "H");
        EXPECT_TRUE(other.blank());
        freeFont(font);
    }
}

TEST_F(FontTest, ColourIsStoredAs255TimesTheComponentModulo256) {
    struct Case {
        float component;
        int stored;
    };
    const Case cases[] = {{0, 0},   {1, 255},   {128, 128}, {255, 1},    {2, 254},
                          {256, 0}, {300, 212}, {-1, 1},    {1.9f, 255}, {1e20f, 0}};
    writeFontFiles("16", std::string(256, '\x7F'), widthTable({}));
    for (const Case& c : cases) {
        SCOPED_TRACE("component " + std::to_string(c.component));
        BitmapFont* font = loadFont("font/", c.component, 0, 255);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->pixels[0], c.stored);
        EXPECT_EQ(font->pixels[1], 0);
        EXPECT_EQ(font->pixels[2], 1);
        EXPECT_EQ(font->pixels[3], 0x7F);
        freeFont(font);
    }
}

TEST_F(FontTest, AlphaIsTheImagesCoverage) {
    writeFontFiles("16", std::string("\x00\x10\xFF\x80", 4), widthTable({}));
    BitmapFont* font = loadFont("font/", 0, 0, 0);
    ASSERT_NE(font, nullptr);
    const int alphas[] = {0, 16, 255, 128};
    for (size_t i = 0; i < std::size(alphas); ++i)
        EXPECT_EQ(font->pixels[4 * i + 3], alphas[i]) << "pixel " << i;
    freeFont(font);
}

TEST_F(FontTest, ShortFilesReadAs255PastTheirEnd) {
    writeFontFiles("32", std::string(10, '\0'), std::string("\x03\x00\x09", 3));
    BitmapFont* font = loadWhite();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixels[4 * 9 + 3], 0);
    EXPECT_EQ(font->pixels[4 * 10 + 3], 255);
    EXPECT_EQ(font->pixels[4 * (32 * 32 - 1) + 3], 255);
    EXPECT_EQ(font->widths[0], 3);
    EXPECT_EQ(font->widths[1], 0);
    EXPECT_EQ(font->widths[2], 9);
    EXPECT_EQ(font->widths[3], 255);
    EXPECT_EQ(font->widths[255], 255);
    freeFont(font);
}

TEST_F(FontTest, MissingWidthsDefaultToTheCellSizeWithOneLine) {
    writeFile("font/font.ini", "48");
    writeFile("font/font.raw", std::string(48 * 48, '\xFF'));
    testing::internal::CaptureStderr();
    BitmapFont* font = loadWhite();
    const std::string message = testing::internal::GetCapturedStderr();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::count(font->widths, font->widths + 256, 3), 256);
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(message.find("font.dat"), std::string::npos) << message;
    freeFont(font);
}

TEST_F(FontTest, UnusableFontIsRefusedWithOneLineNamingTheFile) {
    struct Case {
        const char* name;
        const char* ini;  // null: no font.ini
        bool raw;
        const char* blamed;
    };
    const Case cases[] = {
        {"no font.ini", nullptr, true, "font.ini"},
        {"empty font.ini", "", true, "font.ini"},
        {"size 0", "0", true, "font.ini"},
        {"negative size", "-5", true, "font.ini"},
        {"text", "sixteen", true, "font.ini"},
        {"size that would exhaust memory", "5000", true, "font.ini"},
        {"size that would overflow", "2147483647", true, "font.ini"},
        {"no font.raw", "16", false, "font.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir fresh;
        if (c.ini) writeFile("font/font.ini", c.ini);
        if (c.raw) writeFile("font/font.raw", std::string(256, '\xFF'));
        writeFile("font/font.dat", widthTable({}));
        testing::internal::CaptureStderr();
        BitmapFont* font = loadWhite();
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(c.blamed), std::string::npos) << message;
        freeFont(font);
    }
}

TEST_F(FontTest, NoFontDrawsAndMeasuresNothing) {
    Canvas canvas;
    drawText(canvas.surface, nullptr, 0, 0, "%s: %d", "ANNA", 120);
    EXPECT_TRUE(canvas.blank());
    EXPECT_EQ(measureText(nullptr, "%d", 120), 0);
    freeFont(nullptr);
}

TEST_F(FontTest, TextIsMeasuredByItsFormattedCharactersAndCutAt1023) {
    writeFontFiles("16", std::string(256, '\xFF'), widthTable({{'1', 3}, {'A', 5}, {':', 2}}, 1));
    BitmapFont* font = loadWhite();
    ASSERT_NE(font, nullptr);
    const std::string longText(1500, 'A');
    EXPECT_EQ(measureText(font, "%s", ""), 0);
    EXPECT_EQ(measureText(font, "%d", 111), 9);
    EXPECT_EQ(measureText(font, "%s: %d", "AA", 1), 5 + 5 + 2 + 1 + 3);
    EXPECT_EQ(measureText(font, "%s", longText.c_str()), 1023 * 5);
    EXPECT_EQ(measureText(font, "1%s", longText.c_str()), 3 + 1022 * 5);
    Canvas canvas;
    drawText(canvas.surface, font, -10, 0, "%s", longText.c_str());
    drawText(canvas.surface, font, 2147483000, 2147483000, "%s", longText.c_str());
    drawText(nullptr, font, 0, 0, "%s", "A");
    EXPECT_TRUE(canvas.lit(0, 0));
    freeFont(font);
}

// Text is blended from the glyphs' rows of ink in blocks where a row lies wholly
// inside the clipping rectangle, and pixel by pixel where it is cut: either way it
// must write what SDL's blit of each glyph cut writes, over any background, in and
// around every edge. The coverage mixes transparent, opaque and partial pixels,
// rows without ink and widths from none to wider than the cell.
// A font of every kind of ink: transparent rows, opaque, partly covered and
// empty pixels, glyphs of no advance and wide ones.
BitmapFont* loadNoisyFont() {
    unsigned state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    const Coverage coverage = [&](int, int y) -> unsigned char {
        const unsigned roll = next() % 10;
        if (y % 16 == 5 || roll < 3) return 0;
        return roll < 5 ? 255 : (unsigned char)(next() % 256);
    };
    std::string widths;
    for (int code = 0; code < 256; ++code)
        widths.push_back(char(code % 23 == 0 ? 0 : code % 29 == 0 ? 40 : 1 + code % 13));
    writeFontFiles("256", coverageImage(256, coverage), widths);
    return loadFont("font/", 0.3f, 0.7f, 0.9f);
}

void fillWithNoise(SDL_Surface* surface, unsigned seed) {
    auto* pixels = static_cast<Uint32*>(surface->pixels);
    for (int i = 0; i < surface->w * surface->h; ++i)
        pixels[i] = seed = seed * 69069u + 1u;
}

// The noisy font twice: as loaded, blending its ink, and drawn by SDL's blits of its texture.
struct InkAndSdl {
    BitmapFont* blended = loadNoisyFont();
    BitmapFont bySdl = blended ? *blended : BitmapFont{};
    InkAndSdl() { bySdl.inkOf = nullptr; }
    ~InkAndSdl() { freeFont(blended); }
    InkAndSdl(const InkAndSdl&) = delete;
    InkAndSdl& operator=(const InkAndSdl&) = delete;
};

SDL_Surface* canvasLikeScreen(int width, int height) {
    const SDL_PixelFormat& format = *testScreen().surface->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, format.Rmask, format.Gmask,
                                format.Bmask, 0);
}

TEST_F(FontTest, TextBlendedFromInkDrawsWhatSdlsBlitDraws) {
    InkAndSdl fonts;
    ASSERT_TRUE(fonts.blended && fonts.blended->inkOf);
    const BitmapFont* blended = fonts.blended;
    const BitmapFont& bySdl = fonts.bySdl;
    std::string text;
    for (int code = 1; code < 256; ++code)
        text.push_back(char(code));
    SDL_Surface* canvas = canvasLikeScreen(200, 160);
    ASSERT_NE(canvas, nullptr);
    // Eleven lines of 24 characters, 14 pixels apart.
    const auto drawn = [&](const BitmapFont* font, int x, int y, const SDL_Rect& clip) {
        fillWithNoise(canvas, 99);
        auto* pixels = static_cast<Uint32*>(canvas->pixels);
        SDL_SetClipRect(canvas, &clip);
        for (size_t line = 0; line * 24 < text.size(); ++line)
            drawString(canvas, font, x, y + int(line) * 14, text.substr(line * 24, 24).c_str());
        SDL_SetClipRect(canvas, nullptr);
        return std::vector<Uint32>(pixels, pixels + canvas->w * canvas->h);
    };
    struct Case {
        int x, y;
        SDL_Rect clip;
    };
    const SDL_Rect whole{0, 0, 200, 160};
    const Case cases[] = {
        {0, 0, whole},           {-7, -5, whole},          {9, 8, whole},
        {1, 2, {21, 3, 97, 90}}, {2, 9, {22, 7, 98, 130}}, {5, 4, {23, 11, 101, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("text at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_TRUE(drawn(blended, c.x, c.y, c.clip) == drawn(&bySdl, c.x, c.y, c.clip));
    }
    SDL_FreeSurface(canvas);
}

// Text drawn again at a place is copied from the pixels its blend wrote there
// last time, but only over the very pixels it was blended over: each step
// draws the texts over noise, some over the same noise as the step before,
// some over other noise or with one pixel under them changed, cut by the
// clipping rectangle, or another text at the same place.
TEST_F(FontTest, TextDrawnAgainDrawsWhatItsBlendDraws) {
    InkAndSdl fonts;
    ASSERT_TRUE(fonts.blended && fonts.blended->inkOf);
    const BitmapFont* blended = fonts.blended;
    SDL_Surface* drawnByInk = canvasLikeScreen(160, 60);
    SDL_Surface* drawnBySdl = canvasLikeScreen(160, 60);
    ASSERT_NE(drawnByInk, nullptr);
    ASSERT_NE(drawnBySdl, nullptr);
    struct Step {
        const char* what;
        unsigned noise;
        SDL_Rect clip;
        const char* first;  // drawn at (3, 2); the second text at (40, 30)
        bool pokeUnderFirst = false;
    };
    const SDL_Rect whole{0, 0, 160, 60};
    const Step steps[] = {
        {"drawn first", 1, whole, "12 Ab"},
        {"the same pixels under", 1, whole, "12 Ab"},
        {"other pixels under", 2, whole, "12 Ab"},
        {"one pixel under changed", 2, whole, "12 Ab", true},
        {"cut by the clipping rectangle", 2, {10, 0, 150, 60}, "12 Ab"},
        {"whole again", 2, whole, "12 Ab"},
        {"another text at the place", 2, whole, "345"},
        {"that text again", 2, whole, "345"},
    };
    const auto draw = [&](SDL_Surface* target, const BitmapFont* font, const Step& step) {
        fillWithNoise(target, step.noise);
        if (step.pokeUnderFirst) static_cast<Uint32*>(target->pixels)[8 * target->w + 6] ^= 1;
        SDL_SetClipRect(target, &step.clip);
        drawString(target, font, 3, 2, step.first);
        drawString(target, font, 40, 30, "\x81\xfe wide");
        SDL_SetClipRect(target, nullptr);
        const auto* pixels = static_cast<const Uint32*>(target->pixels);
        return std::vector<Uint32>(pixels, pixels + target->w * target->h);
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(draw(drawnByInk, blended, step) == draw(drawnBySdl, &fonts.bySdl, step));
    }
    EXPECT_FALSE(blended->blendedTexts.empty());
    SDL_FreeSurface(drawnByInk);
    SDL_FreeSurface(drawnBySdl);
}

}  // namespace
