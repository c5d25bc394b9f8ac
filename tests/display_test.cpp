// Sprite sheets, blits and colour keys, probed pixel by pixel on the dummy display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/pixel_rows.h"
#include "gfx/skin.h"
#include "support/support.h"

namespace {

// Chosen to differ from every colour the test pictures use: strip frames have no blue,
// positionColour has blue 0x55 and the keyed sheets 0x33 or more. A pixel that still reads
// 0x102030 was therefore not drawn on.
constexpr Uint32 background = 0x102030;

using Painter = std::function<Uint32(int x, int y)>;  // 0xRRGGBB at (x, y)

// The masks lay pixels out as 0xRRGGBB at either depth, and the zero alpha mask makes them opaque.
// The caller owns the surface and frees it.
SDL_Surface* makeSurface(int w, int h, int depth = 24) {
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

void paint(SDL_Surface* surface, const Painter& colourAt) {
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 c = colourAt(x, y);
            // SDL_FillRect may write the clipped rectangle back into its argument, so each pixel
            // gets a rectangle of its own.
            SDL_Rect pixel{Sint16(x), Sint16(y), 1, 1};
            // SDL_MapRGB takes 8-bit channels, which drops the higher bits of each shift: 0x102030
            // >> 8 is 0x1020 and arrives as green 0x20.
            SDL_FillRect(surface, &pixel, SDL_MapRGB(surface->format, c >> 16, c >> 8, c));
        }
    }
}

void writeBmp(const std::string& path, int w, int h, const Painter& colourAt) {
    SDL_Surface* picture = makeSurface(w, h);
    paint(picture, colourAt);
    // A fatal assertion leaves only this helper, and may be used here only because the helper
    // returns void. The calling test goes on after a failed save.
    ASSERT_EQ(SDL_SaveBMP(picture, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(picture);
}

// A picture in which every pixel tells where it came from.
Uint32 positionColour(int x, int y) {
    // Holds for coordinates up to 31, where 31 * 8 = 248 still fits a channel; 32 would carry into
    // the next one. Pixel (2, 0) becomes 0x100055.
    return Uint32(x * 8) << 16 | Uint32(y * 8) << 8 | 0x55;
}

// Frame k of an animation strip is filled with red 40 * (k + 1).
Uint32 frameColour(int frame) {
    return Uint32(40 * (frame + 1)) << 16;
}

// Turns a colour back into a frame number. Frames 0 to 5 give reds 40 to 240; a seventh would need
// 280, more than a channel holds. Anything else, background included, gives -1, which matches no
// expected frame.
int frameShownAt(SDL_Surface* surface, int x, int y) {
    for (int frame = 0; frame < 6; ++frame) {
        if (pixelAt(surface, x, y) == frameColour(frame)) return frame;
    }
    return -1;
}

// Hands out the surface that testScreen() itself draws on, so a test can draw through the screen
// and probe the result here. It stays the screen's own and must not be freed by the test.
SDL_Surface* clearedScreen() {
    SDL_Surface* surface = testScreen().surface;
    fillSurface(surface, background >> 16, background >> 8 & 0xFF, background & 0xFF);
    return surface;
}

// Copies the global layout when constructed and puts it back when destroyed, even if a failed
// assertion ends the test early. Tests can then change layout.indicator without affecting those
// that run later.
struct LayoutRestorer {
    SkinLayout saved = layout;
    ~LayoutRestorer() { layout = saved; }
};

class SheetTest : public testing::Test {
  protected:
    // Members are constructed before SetUp runs, so the scratch directory is there before the
    // pictures are written.
    ScratchDir dir;
    LayoutRestorer restorer;

    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so the tests below can use
        // the screen without checking it again.
        ASSERT_NE(testScreen().surface, nullptr);
        // Four 4 by 2 frames side by side.
        writeBmp("strip.bmp", 16, 2, [](int x, int) { return frameColour(x / 4); });
        // At 8 by 8 the largest coordinate is 7, well within what positionColour can tell apart.
        writeBmp("picture.bmp", 8, 8, positionColour);
    }
};

// The frame number steps first and is drawn second, so a fresh sheet shows frame 1 on its first
// call. After lastFrame it returns to 0: with lastFrame 3 the calls show 1, 2, 3, 0, 1. A
// lastFrame of zero or less keeps the sheet on frame 0.
TEST_F(SheetTest, AnimateAdvancesBeforeDrawingAndWraps) {
    struct Case {
        int lastFrame;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {3, {1, 2, 3, 0, 1}},
        {1, {1, 0, 1, 0, 1}},
        {0, {0, 0, 0, 0, 0}},
        {-2, {0, 0, 0, 0, 0}},
    };
    // With no step between columns, the sheet stays at its own x of 30 whichever player is passed.
    layout.indicator.I = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("lastFrame " + std::to_string(c.lastFrame));
        // A new sheet for each case starts again from frame 0; the expected sequences depend on
        // that.
        SpriteSheet sheet("strip.bmp", c.lastFrame, 4, 2, 30, 40);
        for (int expected : c.shown) {
            // Clearing before each call ensures that the probed pixels come from this call and not
            // from the frame drawn before.
            SDL_Surface* surface = clearedScreen();
            sheet.animate(testScreen(), 0);
            EXPECT_EQ(sheet.frame, expected);
            EXPECT_EQ(frameShownAt(surface, 30, 40), expected);
            // The last pixel of a 4 by 2 frame placed at (30, 40): 30 + 4 - 1 = 33 and 40 + 2 - 1
            // = 41.
            EXPECT_EQ(frameShownAt(surface, 33, 41), expected);
            EXPECT_EQ(pixelAt(surface, 34, 40), background) << "one frame wide";
        }
    }
}

// The drawn x is the sheet's x plus step times player: 100 + 50 * 2 = 200. The step is unsigned,
// so -20 is held as 4294967276, and the sum comes out right only modulo 2^32: 100 - 20 * 3 = 40.
TEST_F(SheetTest, IndicatorStandsOverTheCurrentPlayersColumn) {
    struct Case {
        Uint32 step;
        int player;
        int expectedX;
    };
    const Case cases[] = {
        {50, 0, 100}, {50, 2, 200}, {Uint32(-20), 3, 40},  // a negative step, stored wrapped
    };
    for (const Case& c : cases) {
        // The cast back to int makes the trace read -20 instead of the wrapped value.
        SCOPED_TRACE("step " + std::to_string(int(c.step)) + ", player " +
                     std::to_string(c.player));
        layout.indicator.I = c.step;
        SpriteSheet sheet("strip.bmp", 3, 4, 2, 100, 40);
        SDL_Surface* surface = clearedScreen();
        sheet.animate(testScreen(), c.player);
        // Frame 1, because animate steps on from frame 0 before it draws.
        EXPECT_EQ(frameShownAt(surface, c.expectedX, 40), 1);
        // The columns just left and right of the 4-pixel frame must be untouched, which pins the
        // position exactly and rules out a neighbouring frame showing.
        EXPECT_EQ(pixelAt(surface, c.expectedX - 1, 40), background);
        EXPECT_EQ(pixelAt(surface, c.expectedX + 4, 40), background);
    }
}

// Unlike animate, draw leaves the frame number alone, so a new sheet shows frame 0. The probes at
// x 14 and y 22 are the first column and row past the frame, at 10 + 4 and 20 + 2.
TEST_F(SheetTest, DrawCopiesTheCurrentFrameOnly) {
    SpriteSheet sheet("strip.bmp", 3, 4, 2, 10, 20);
    SDL_Surface* surface = clearedScreen();
    sheet.draw(testScreen());
    EXPECT_EQ(frameShownAt(surface, 10, 20), 0);
    EXPECT_EQ(frameShownAt(surface, 13, 21), 0);
    EXPECT_EQ(pixelAt(surface, 14, 20), background);
    EXPECT_EQ(pixelAt(surface, 10, 22), background);
}

TEST_F(SheetTest, BackgroundLargerThanPictureAndWindowShowsWhatLiesInBoth) {
    // The frame asks for 640 by 580 pixels of an 8 by 8 picture, so the blit has to be cut to the
    // picture as well as to the window. At (639, 479) the picture pixel is (639 - 636, 479 - 476)
    // = (3, 3).
    SpriteSheet sheet("picture.bmp", 0, 640, 580, 636, 476);
    SDL_Surface* surface = clearedScreen();
    sheet.draw(testScreen());
    EXPECT_EQ(pixelAt(surface, 636, 476), positionColour(0, 0));
    EXPECT_EQ(pixelAt(surface, 639, 479), positionColour(3, 3));
}

// What blitPart must leave on a destination: every pixel of the requested
// rectangle that lies inside the source picture lands at its place, the rest
// of the destination keeps its colour.
Uint32 expectedAfterBlit(int X, int Y, int dx, int dy, int sx, int sy, int w, int h, int sourceW,
                         int sourceH) {
    // Maps a destination pixel back to the source pixel that would land on it. With dx 4 and sx
    // -2, X 4 maps to u -2, outside the picture, while X 6 maps to u 0, its first column. The sums
    // are done in long long, so no offset can wrap.
    const long long u = sx + (long long)X - dx;
    const long long v = sy + (long long)Y - dy;
    // A zero or negative width or height leaves no u or v that satisfies both bounds, so such a
    // request expects a destination of pure background.
    const bool inRequest = u >= sx && u < (long long)sx + w && v >= sy && v < (long long)sy + h;
    const bool inPicture = u >= 0 && u < sourceW && v >= 0 && v < sourceH;
    return inRequest && inPicture ? positionColour(int(u), int(v)) : background;
}

TEST(BlitPart, CopiesOnlyWhatLiesInsideTheSheetAndTheDestination) {
    struct Case {
        const char* name;
        int dx, dy, sx, sy, w, h;
    };
    // The cases past 16 bits are picked so that a value cut to 16 bits would give a visibly
    // different result. A width of 65539 would become 3 and copy too little, and a source x of
    // 65537 would become 1 and draw where nothing belongs.
    const Case cases[] = {
        {"inside", 2, 3, 1, 2, 4, 3},
        {"past the right and bottom edges", 10, 10, 5, 6, 8, 8},
        {"negative destination", -3, -2, 0, 0, 6, 6},
        {"negative source", 4, 4, -2, -1, 5, 5},
        {"past the destination's right edge", 14, 0, 0, 0, 8, 8},
        {"zero width", 2, 2, 0, 0, 0, 4},
        {"negative width", 2, 2, 0, 0, -1, 4},
        {"position that would wrap to 5", 65536 + 5, 2, 0, 0, 4, 4},
        {"far left", -65536 + 2, 2, 0, 0, 70000, 4},
        {"size beyond 16 bits", 1, 1, 0, 0, 65536 + 3, 65536 + 3},
        {"source beyond 16 bits", 1, 1, 65536 + 1, 0, 4, 4},
    };
    SDL_Surface* source = makeSurface(8, 8);
    paint(source, positionColour);
    // The source has 24 bits a pixel and the destination 32, so every copy also converts between
    // pixel sizes.
    SDL_Surface* destination = makeSurface(16, 12, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSurface(destination, background >> 16, background >> 8 & 0xFF, background & 0xFF);
        blitPart(destination, c.dx, c.dy, source, c.sx, c.sy, c.w, c.h);
        int wrong = 0;
        for (int Y = 0; Y < destination->h; ++Y) {
            for (int X = 0; X < destination->w; ++X) {
                const Uint32 expected =
                    expectedAfterBlit(X, Y, c.dx, c.dy, c.sx, c.sy, c.w, c.h, 8, 8);
                // The count rises only on a mismatch, because the comparison comes first. At most
                // three pixels are reported per case, which keeps a wholly wrong blit readable.
                if (pixelAt(destination, X, Y) != expected && wrong++ < 3) {
                    ADD_FAILURE() << "pixel " << X << "," << Y;
                }
            }
        }
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}

TEST(BlitWhole, PlacesTheWholePictureAndIgnoresNullSurfaces) {
    SDL_Surface* source = makeSurface(8, 8);
    paint(source, positionColour);
    SDL_Surface* destination = makeSurface(16, 12, 32);
    fillSurface(destination, background >> 16, background >> 8 & 0xFF, background & 0xFF);
    // With the picture at (-2, 5), its first two columns fall off the left. Destination (0, 5)
    // shows source (2, 0), and (5, 11), on the last row, shows (7, 6). Column 6 would need source
    // column 8, which does not exist.
    blitWhole(destination, -2, 5, source);
    EXPECT_EQ(pixelAt(destination, 0, 5), positionColour(2, 0));
    EXPECT_EQ(pixelAt(destination, 5, 11), positionColour(7, 6));
    EXPECT_EQ(pixelAt(destination, 6, 5), background);
    // A null on either side must be a no-op. Pixel (0, 0) lies above the picture drawn earlier, so
    // it would show anything drawn by these calls.
    blitWhole(destination, 0, 0, nullptr);
    blitWhole(nullptr, 0, 0, source);
    blitPart(nullptr, 0, 0, source, 0, 0, 4, 4);
    EXPECT_EQ(pixelAt(destination, 0, 0), background);
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}

TEST(ColorKey, ExactMagentaIsNeverDrawnNearMagentaIs) {
    ScratchDir dir;
    ASSERT_NE(testScreen().surface, nullptr);
    // The two pixels differ only in the lowest bit of red, so a key compared with fewer than 8
    // bits a channel would hide both.
    writeBmp("keyed.bmp", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FFu : 0xFE00FFu; });
    SpriteSheet sheet("keyed.bmp");
    ASSERT_NE(sheet.surface, nullptr);
    ASSERT_EQ(sheet.surface->format->BitsPerPixel, 24);
    applyColorKey(sheet.surface, 255, 0, 255);
    // Both passes use one sheet, in this order: first as loaded, then converted. The key is not
    // set again after the conversion, so the second pass shows that prepareForDisplay carries it
    // over.
    for (bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "converted for the display" : "as loaded");
        if (prepared) {
            sheet.prepareForDisplay();
            ASSERT_NE(sheet.surface, nullptr);
            EXPECT_EQ(sheet.surface->format->BitsPerPixel,
                      testScreen().surface->format->BitsPerPixel);
        }
        SDL_Surface* surface = clearedScreen();
        blitWhole(surface, 50, 60, sheet.surface);
        EXPECT_EQ(pixelAt(surface, 50, 60), background);
        EXPECT_EQ(pixelAt(surface, 51, 60), 0xFE00FFu);
    }
}

TEST(ColorKey, PrepareWithoutKeyStillDrawsEveryPixel) {
    ScratchDir dir;
    ASSERT_NE(testScreen().surface, nullptr);
    writeBmp("plain.bmp", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FFu : 0x123456u; });
    SpriteSheet sheet("plain.bmp");
    // No key was set beforehand, so preparing must not add one of its own: magenta is an ordinary
    // colour here and has to appear.
    sheet.prepareForDisplay();
    SDL_Surface* surface = clearedScreen();
    blitWhole(surface, 50, 60, sheet.surface);
    EXPECT_EQ(pixelAt(surface, 50, 60), 0xFF00FFu);
    EXPECT_EQ(pixelAt(surface, 51, 60), 0x123456u);
}

TEST(BadSheet, IsReportedOnceAndDrawsNothing) {
    struct Case {
        const char* name;
        const char* path;
        // Creates the bad file just before its case runs. It is called only once the scratch
        // directory exists, although the table is built earlier; the missing file's maker does
        // nothing.
        std::function<void()> make;
    };
    const Case cases[] = {
        {"missing", "absent.bmp", [] {}},
        {"not a BMP", "text.bmp", [] { writeFile("text.bmp", "skin picture, honest\n"); }},
        {"empty", "empty.bmp", [] { writeFile("empty.bmp", ""); }},
        {"truncated", "cut.bmp",
         [] {
             // Half of a valid file keeps the header, which still promises 32 rows, but holds only
             // about half of their pixels. Loading therefore has to fail while reading pixels, not
             // on the header.
             writeBmp("whole.bmp", 32, 32, positionColour);
             const std::string whole = readFile("whole.bmp");
             writeFile("cut.bmp", whole.substr(0, whole.size() / 2));
         }},
        {"a directory", "folder.bmp", [] { writeFile("folder.bmp/inside", "x"); }},
    };
    ScratchDir dir;
    ASSERT_NE(testScreen().surface, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The capture spans only the constructor, so the single line counted below is what loading
        // printed.
        testing::internal::CaptureStderr();
        SpriteSheet sheet(c.path, 3, 4, 2, 0, 0);
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sheet.surface, nullptr);
        // One newline means one message line, and the path in it tells which picture failed.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(c.path), std::string::npos) << message;

        SDL_Surface* surface = clearedScreen();
        // Every operation on a sheet is run with its surface null; none may crash, draw at the
        // origin or bring a surface into being.
        applyColorKey(sheet.surface, 255, 0, 255);
        sheet.prepareForDisplay();
        sheet.draw(testScreen());
        sheet.animate(testScreen(), 1);
        blitWhole(surface, 0, 0, sheet.surface);
        blitPart(surface, 0, 0, sheet.surface, 0, 0, 4, 4);
        EXPECT_EQ(pixelAt(surface, 0, 0), background);
        EXPECT_EQ(sheet.surface, nullptr);
    }
}

// --- Pictures cut out of a prepared sheet --------------------------------------

constexpr int keyedW = 40;
// A 40 by 30 sheet fits within the 64 by 48 destinations, leaving room to place it at an offset.
constexpr int keyedH = 30;

// Transparent blocks, a transparent top row and right column, and pixels of
// red 254 beside them that must stay visible. Below them a row of one long run
// and runs of one pixel beside it, and rows dithered as a dialog's shadow is.
bool keyedSheetHides(int x, int y) {
    // The edges are decided before the patterns, so row 0 and column 39 are hidden whatever the
    // later rules say.
    if (y == 0 || x == keyedW - 1) return true;
    // Columns 0 to 33 form one visible run of 34 pixels; after it only 35 and 37 show, each a run
    // of one.
    if (y == 22) return x >= 34 && x % 2 == 0;
    if (y >= 24) return (x + y) % 2 == 0;
    // Blocks are 3 wide and 2 high, one in four hidden along a row. Pixel (6, 4) gives 2 + 2 = 4
    // and is hidden; (3, 4) gives 1 + 2 = 3 and shows.
    return (x / 3 + y / 2) % 4 == 0;
}

Uint32 keyedSheetColour(int x, int y) {
    if (keyedSheetHides(x, y)) return 0xFF00FFu;
    // Scatters near-magenta over the visible pixels: (3, 4) gives 21 + 12 = 33, a multiple of 11.
    // Later tests rely on that pixel.
    if ((x * 7 + y * 3) % 11 == 0) return 0xFE00FFu;
    // The largest values are 39 * 6 = 234 and 29 * 8 = 232, so no channel carries into the next.
    return Uint32(x * 6) << 16 | Uint32(y * 8) << 8 | 0x33;
}

// The sheet as preparing it made it before any picture was cut out: the
// display's format, a run-length key, every blit from the sheet itself.
SDL_Surface* uncutSheet(const char* path) {
    // Serves as the reference for the cut-out tests. It returns null if loading or converting
    // fails; otherwise the caller owns the surface.
    SDL_Surface* loaded = SDL_LoadBMP(path);
    if (!loaded) return nullptr;
    applyColorKey(loaded, 255, 0, 255);
    SDL_Surface* display = SDL_DisplayFormat(loaded);
    // The loaded surface is released whether or not the conversion worked. The key is then set
    // afresh on the result, since its pixel value has to be mapped for the new format.
    SDL_FreeSurface(loaded);
    if (display)
        SDL_SetColorKey(display, SDL_SRCCOLORKEY | SDL_RLEACCEL,
                        SDL_MapRGB(display->format, 255, 0, 255));
    return display;
}

// Where two destinations first differ, or "" when every pixel is the same.
std::string firstDifference(SDL_Surface* a, SDL_Surface* b) {
    // Goes over the size of the first surface, so the second must be at least as large. Rows are
    // searched from the top, so the result names the topmost difference.
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x)
            if (pixelAt(a, x, y) != pixelAt(b, x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
}

void clear(SDL_Surface* surface) {
    fillSurface(surface, background >> 16, background >> 8 & 0xFF, background & 0xFF);
}

// Each test repeats the same blits on two equal destinations, one from the sheet under test and
// one from a plain reference sheet, and then requires the two to match pixel for pixel.
class CutOutTest : public testing::Test {
  protected:
    ScratchDir dir;
    // The pointers start as null because TearDown runs even when SetUp stops at a failed
    // assertion, and SDL_FreeSurface accepts null.
    SDL_Surface* drawn = nullptr;
    SDL_Surface* expected = nullptr;
    SDL_Surface* uncut = nullptr;

    void SetUp() override {
        ASSERT_NE(testScreen().surface, nullptr);
        writeBmp("keyed.bmp", keyedW, keyedH, keyedSheetColour);
        drawn = makeSurface(64, 48, 32);
        expected = makeSurface(64, 48, 32);
        uncut = uncutSheet("keyed.bmp");
        ASSERT_NE(uncut, nullptr);
        clear(drawn);
        clear(expected);
    }
    void TearDown() override {
        SDL_FreeSurface(uncut);
        SDL_FreeSurface(expected);
        SDL_FreeSurface(drawn);
    }

    // How a sheet is prepared: as the game prepares its four, and as it holds the three
    // it draws only in pictures, converted straight into runs or held as runs once converted.
    enum class Form { OwnPixels, ConvertedIntoRuns, RunsOnceConverted };
    static constexpr Form forms[] = {Form::OwnPixels, Form::ConvertedIntoRuns,
                                     Form::RunsOnceConverted};
    static const char* nameOf(Form form) {
        return form == Form::OwnPixels           ? "its own pixels"
               : form == Form::ConvertedIntoRuns ? "converted into runs"
                                                 : "held as runs once converted";
    }
    static void prepare(SpriteSheet& sheet, Form form = Form::OwnPixels) {
        // The key goes in first because preparing works from it. Setting it later is a separate
        // case with a test of its own.
        applyColorKey(sheet.surface, 255, 0, 255);
        if (form == Form::ConvertedIntoRuns) {
            sheet.prepareAsRuns();
            return;
        }
        sheet.prepareForDisplay();
        if (form == Form::RunsOnceConverted) sheet.holdAsRuns();
    }
    // Both destinations receive every blit in the same order, so what shows through transparent
    // pixels from earlier blits is the same in both as well.
    void blitBoth(SpriteSheet& sheet, int dx, int dy, int sx, int sy, int w, int h) {
        blitPart(drawn, dx, dy, sheet.surface, sx, sy, w, h);
        blitPart(expected, dx, dy, uncut, sx, sy, w, h);
    }
};

TEST_F(CutOutTest, DrawExactlyWhatTheSheetItselfDraws) {
    struct Case {
        const char* name;
        int dx, dy, sx, sy, w, h;
        bool throughClip = false;
    };
    // The cases cover rectangles that hang over the sheet, the destination or both. In "larger
    // than the sheet" the source starts at -10 and lands at -2, so the sheet's own corner belongs
    // at -2 + 10 = 8.
    const Case cases[] = {
        {"inside", 5, 4, 3, 2, 10, 8},
        {"the transparent top row", 0, 0, 0, 0, 12, 5},
        {"the transparent right column", 20, 10, 36, 3, 4, 20},
        {"past the right edge", 30, 5, 30, 5, 20, 6},
        {"past the bottom edge", 2, 30, 4, 22, 8, 20},
        {"past both edges", 50, 40, 35, 25, 10, 10},
        {"negative source x", 10, 10, -4, 3, 9, 7},
        {"negative source y", 10, 10, 6, -3, 9, 7},
        {"negative source x and y", 0, 0, -5, -6, 12, 12},
        {"left of the sheet", 10, 10, -20, 0, 10, 10},
        {"below the sheet", 10, 10, 0, keyedH, 10, 10},
        {"one near-magenta pixel", 7, 7, 3, 4, 1, 1},
        {"one magenta pixel", 7, 7, 0, 0, 1, 1},
        {"zero width", 3, 3, 2, 2, 0, 5},
        {"zero height", 3, 3, 2, 2, 5, 0},
        {"negative size", 3, 3, 10, 10, -4, -4},
        {"destination past the left and top", -6, -5, 8, 6, 14, 12},
        {"destination past the right and bottom", 58, 43, 8, 6, 14, 12},
        {"the same picture elsewhere", 40, 20, 3, 2, 10, 8},
        {"through a clip rectangle", 5, 4, 3, 2, 10, 8, true},
        {"the whole sheet", 4, 4, 0, 0, keyedW, keyedH},
        {"larger than the sheet", -2, -2, -10, -10, 100, 100},
        {"a position that would wrap", 65536 + 5, 2, 3, 2, 10, 8},
        {"a source beyond 16 bits", 1, 1, 65536 + 3, 2, 10, 8},
        {"a size beyond 16 bits", 1, 1, 3, 2, 65536 + 4, 65536 + 4},
    };
    const auto drawEachCase = [&](SpriteSheet& sheet) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The picture drawn through this clip covers x 5 to 14 and y 4 to 11; the clip keeps x
            // 8 to 12 and y 6 to 9, so it cuts all four sides.
            SDL_Rect clip{8, 6, 5, 4};
            for (SDL_Surface* destination : {drawn, expected}) {
                clear(destination);
                // Passing null resets the clip to the whole surface, which keeps one case's clip
                // out of the next.
                SDL_SetClipRect(destination, c.throughClip ? &clip : nullptr);
            }
            // The first blit cuts the picture out, the second draws the cut picture.
            for (const char* blit : {"first", "second"}) {
                blitBoth(sheet, c.dx, c.dy, c.sx, c.sy, c.w, c.h);
                EXPECT_EQ(firstDifference(drawn, expected), "") << blit << " blit";
            }
        }
    };
    // Onto the display's layout the cut pictures are drawn from their runs; onto
    // another, by SDL from a surface made from them. Held as runs, the sheet gets its
    // pixels back for the pictures too large to cut out, which SDL draws from it.
    for (const Form form : forms) {
        SCOPED_TRACE(nameOf(form));
        SpriteSheet sheet("keyed.bmp");
        prepare(sheet, form);
        ASSERT_TRUE(sheet.surface->flags & SDL_RLEACCELOK);
        // Has to be checked before anything is drawn, because the larger pictures below can bring
        // the pixels back.
        EXPECT_EQ(sheet.surface->pixels == nullptr, form != Form::OwnPixels);
        for (const int depth : {32, 24}) {
            SCOPED_TRACE(std::to_string(depth) + " bits");
            // Goes through the addresses of the fixture's members, so that the lambda, blitBoth
            // and TearDown all see the new surfaces and the old ones are not leaked.
            for (SDL_Surface** destination : {&drawn, &expected}) {
                SDL_FreeSurface(*destination);
                *destination = makeSurface(64, 48, depth);
            }
            drawEachCase(sheet);
        }
        // Without this the comparison would also pass if no picture had ever been cut out, and
        // would prove nothing about them.
        EXPECT_GT(sheet.cutOutCount(), 0) << "every blit went to the sheet itself";
    }
}

// Around covered rectangles a picture draws every pixel blitPart draws but those inside them,
// which keep what lay there: holes at its corners, its edges, past it, crossing one another,
// and through a clipping rectangle that cuts them.
TEST_F(CutOutTest, AroundCoveredRectanglesDrawsAllButThem) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> covered;
        bool throughClip = false;
    };
    const Case cases[] = {
        {"nothing covered", {}},
        {"inside", {{9, 8, 6, 5}}},
        {"the top-left corner", {{0, 0, 10, 9}}},
        {"the right edge and past it", {{30, 4, 30, 6}}},
        {"two apart", {{6, 6, 4, 4}, {20, 14, 5, 8}}},
        {"two crossing", {{8, 8, 12, 6}, {14, 4, 4, 20}}},
        {"the whole picture", {{0, 0, 64, 48}}},
        {"an empty one", {{10, 10, 0, 0}}},
        {"cut by the clip", {{9, 8, 6, 5}}, true},
    };
    SpriteSheet sheet("keyed.bmp");
    prepare(sheet);
    // The picture covers x 4 to 39 and y 3 to 30 of the destination. The hole from x 30 to 59
    // therefore runs over its right edge.
    constexpr int dx = 4, dy = 3, sx = 1, sy = 0, w = 36, h = 28;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDL_Rect clip{7, 5, 20, 15};
        for (SDL_Surface* destination : {drawn, expected}) {
            clear(destination);
            SDL_SetClipRect(destination, c.throughClip ? &clip : nullptr);
        }
        blitPartAround(drawn, dx, dy, sheet.surface, sx, sy, w, h, c.covered);
        blitPart(expected, dx, dy, uncut, sx, sy, w, h);
        // The expected picture is built by blitting everything and painting the holes over with
        // background, which is all that lay there before. The clip is lifted first; each hole is
        // cut to it by hand instead.
        SDL_SetClipRect(expected, nullptr);
        // Taken by value, since the hole is narrowed here while the case's own list must stay as
        // it was passed.
        for (SDL_Rect hole : c.covered) {
            const SDL_Rect* within = c.throughClip ? &clip : &expected->clip_rect;
            hole = intersection(hole, *within);
            const Uint32 under = SDL_MapRGB(expected->format, background >> 16,
                                            background >> 8 & 0xFF, background & 0xFF);
            if (hole.w > 0 && hole.h > 0) SDL_FillRect(expected, &hole, under);
        }
        EXPECT_EQ(firstDifference(drawn, expected), "");
        SDL_Rect kept;
        SDL_GetClipRect(drawn, &kept);
        EXPECT_EQ(kept.w, c.throughClip ? clip.w : drawn->w) << "the clip is put back";
    }
}

// A sheet as large as the game's own has its pictures cut out as a small one
// does (drawing them from its runs made every frame three times as slow), and
// they draw what the sheet draws.
TEST_F(CutOutTest, ASheetAsLargeAsTheGamesHasItsPicturesCutOut) {
    // The left half is one flat colour and the right half repeats the keyed pattern, so a column
    // taken from the wrong side of the seam shows at once.
    writeBmp("large.bmp", 2 * pictureWidth, pictureHeight + 8, [](int x, int y) {
        return x < pictureWidth ? 0x203040u : keyedSheetColour(x % keyedW, y % keyedH);
    });
    SDL_Surface* large = uncutSheet("large.bmp");
    ASSERT_NE(large, nullptr);
    // Held as runs, the columns right of its background (as GUI.bmp's, the sheet's one
    // frame) lie apart from the others: a picture across that seam is made of both.
    for (const Form form : forms) {
        SCOPED_TRACE(nameOf(form));
        // The frame size equals the left half, which makes every column from pictureWidth on lie
        // outside the sheet's one frame.
        SpriteSheet sheet("large.bmp", 0, pictureWidth, pictureHeight, 0, 0);
        prepare(sheet, form);
        // The first frame cuts the pictures out and the second draws those already cut; both must
        // match the reference.
        for (int frame = 0; frame < 2; ++frame) {
            clear(drawn);
            clear(expected);
            for (const SDL_Rect& from :
                 {SDL_Rect{0, 0, 64, 48}, SDL_Rect{pictureWidth + 3, 2, 10, 8},
                  SDL_Rect{pictureWidth - 30, 3, 60, 40}}) {
                blitPart(drawn, 2, 4, sheet.surface, from.x, from.y, from.w, from.h);
                blitPart(expected, 2, 4, large, from.x, from.y, from.w, from.h);
            }
            EXPECT_EQ(firstDifference(drawn, expected), "") << "frame " << frame;
        }
        EXPECT_GT(sheet.cutOutCount(), 0) << "every blit went to the sheet itself";
    }
    SDL_FreeSurface(large);
}

TEST_F(CutOutTest, EachPictureIsCutOnceHoweverOftenItIsDrawn) {
    SpriteSheet sheet("keyed.bmp");
    prepare(sheet);
    auto drawFrame = [&] {
        blitBoth(sheet, 5, 4, 3, 2, 10, 8);
        blitBoth(sheet, 40, 20, 3, 2, 10, 8);  // the same picture elsewhere
        // Columns -4 to -1 do not exist, so this leaves columns 0 to 4 drawn from x 4. That is
        // exactly the 5 by 7 picture the next line asks for, and the two should share one cut.
        blitBoth(sheet, 0, 0, -4, 3, 9, 7);    // these two cut the same part of the sheet
        blitBoth(sheet, 4, 0, 0, 3, 5, 7);
        blitBoth(sheet, 20, 30, 30, 20, 20, 20);
        blitBoth(sheet, 0, 0, 0, 0, keyedW, keyedH);
    };
    drawFrame();
    // Everything a frame needs has been cut by now. Fifty more frames must leave the count
    // unchanged, or the kept pictures would grow with playing time.
    const int afterFirstFrame = sheet.cutOutCount();
    EXPECT_GT(afterFirstFrame, 0);
    for (int frame = 0; frame < 50; ++frame)
        drawFrame();
    EXPECT_EQ(sheet.cutOutCount(), afterFirstFrame);
    EXPECT_EQ(firstDifference(drawn, expected), "");
}

TEST_F(CutOutTest, EverNewRectanglesStopBeingCutAndStillDrawRight) {
    SpriteSheet sheet("keyed.bmp");
    prepare(sheet);
    // Every pixel, then every pair of pixels, of the sheet as a picture of its own.
    for (int y = 0; y < keyedH; ++y)
        for (int x = 0; x < keyedW; ++x)
            blitBoth(sheet, x, y, x, y, 1, 1);
    const int afterSingles = sheet.cutOutCount();
    // There are 40 * 30 = 1200 different one-pixel pictures; a count below that shows that cutting
    // stopped at some limit.
    EXPECT_LT(afterSingles, keyedW * keyedH);
    EXPECT_EQ(firstDifference(drawn, expected), "");
    // Cleared so that the second pass has to draw the sheet by itself and cannot pass on pixels
    // left by the first.
    clear(drawn);
    clear(expected);
    for (int y = 0; y < keyedH; ++y)
        for (int x = 0; x + 1 < keyedW; x += 2)
            blitBoth(sheet, x, y, x, y, 2, 1);
    // The 600 pairs are all new rectangles, yet none is cut once the limit is reached; they are
    // drawn all the same.
    EXPECT_EQ(sheet.cutOutCount(), afterSingles);
    EXPECT_EQ(firstDifference(drawn, expected), "");
}

// Sheets made one after another in the same way tend to get the same memory;
// each must draw its own pixels, never pictures cut from the one before.
TEST_F(CutOutTest, ASheetMadeAgainDrawsItsOwnPictures) {
    struct Case {
        const char* name;
        Uint32 shift;  // added to every visible colour of the picture
        bool preparedTwice;
    };
    const Case cases[] = {
        {"first sheet", 0, false},    {"a second", 0x020000, false},
        {"a third", 0x000400, false}, {"a fourth, prepared twice", 0x000002, true},
        {"a fifth", 0x040404, false},
    };
    std::vector<SDL_Surface*> uncutSheets;
    for (const Case& c : cases) {
        const std::string path = std::string(c.name) + ".bmp";
        // Magenta stays as it is, so every sheet has the same holes and only the visible colours
        // shift. A picture left over from the sheet before would have the right shape but the
        // wrong colours.
        writeBmp(path, keyedW, keyedH, [&c](int x, int y) {
            const Uint32 colour = keyedSheetColour(x, y);
            return colour == 0xFF00FFu ? colour : colour + c.shift;
        });
        // The references are all made before the first sheet under test, so none is allocated
        // between one sheet's release and the next one's creation.
        uncutSheets.push_back(uncutSheet(path.c_str()));
        ASSERT_NE(uncutSheets.back(), nullptr);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        SpriteSheet sheet((std::string(cases[i].name) + ".bmp").c_str());
        prepare(sheet);
        // Preparing again replaces what the sheet was prepared as, and pictures cut afterwards
        // must still be its own.
        if (cases[i].preparedTwice) sheet.prepareForDisplay();
        clear(drawn);
        clear(expected);
        // One blit to cut the picture and one to draw it from what was kept.
        for (int blit = 0; blit < 2; ++blit) {
            blitPart(drawn, 5, 4, sheet.surface, 3, 2, 10, 8);
            blitPart(expected, 5, 4, uncutSheets[i], 3, 2, 10, 8);
        }
        EXPECT_EQ(firstDifference(drawn, expected), "");
    }
    for (SDL_Surface* surface : uncutSheets)
        SDL_FreeSurface(surface);
}

TEST_F(CutOutTest, AKeySetAfterPreparingAppliesToEveryPicture) {
    for (const Form form : forms) {
        SCOPED_TRACE(nameOf(form));
        SpriteSheet sheet("keyed.bmp");
        prepare(sheet, form);
        // The previous form left the reference keyed on red 254, so it is put back to magenta to
        // match the fresh sheet.
        applyColorKey(uncut, 255, 0, 255);
        clear(drawn);
        clear(expected);
        blitBoth(sheet, 5, 4, 3, 2, 10, 8);
        // Pictures must already be cut under the old key; otherwise the change below would not
        // show whether they are dropped.
        ASSERT_GT(sheet.cutOutCount(), 0);
        // Red 254 transparent, magenta drawn.
        applyColorKey(sheet.surface, 254, 0, 255);
        applyColorKey(uncut, 254, 0, 255);
        clear(drawn);
        clear(expected);
        blitBoth(sheet, 5, 4, 3, 2, 10, 8);
        // The picture starts at sheet (3, 2) and lands at (5, 4), so destination (8, 6) shows
        // sheet (6, 4), and (5, 6) shows (3, 4).
        EXPECT_EQ(pixelAt(drawn, 8, 6), 0xFF00FFu) << "magenta at (6, 4) of the sheet";
        EXPECT_EQ(pixelAt(drawn, 5, 6), background) << "red 254 at (3, 4) of the sheet";
        EXPECT_EQ(firstDifference(drawn, expected), "");
    }
}

// Back on the title the game's sheets let go of their pictures; held as runs, they keep
// the runs to cut them from again.
TEST_F(CutOutTest, PicturesForgottenAreCutAgainFromTheRuns) {
    SpriteSheet sheet("keyed.bmp");
    prepare(sheet, Form::ConvertedIntoRuns);
    blitBoth(sheet, 5, 4, 3, 2, 10, 8);
    ASSERT_GT(sheet.cutOutCount(), 0);
    sheet.forgetPictures();
    EXPECT_EQ(sheet.cutOutCount(), 0);
    // The first drawing is wiped, so a match can only come from pictures cut after forgetting.
    clear(drawn);
    clear(expected);
    blitBoth(sheet, 5, 4, 3, 2, 10, 8);
    blitBoth(sheet, 20, 30, 30, 20, 20, 20);
    EXPECT_GT(sheet.cutOutCount(), 0);
    // Still null after two new cuts: they were made from the runs without rebuilding the sheet's
    // pixels.
    EXPECT_EQ(sheet.surface->pixels, nullptr);
    EXPECT_EQ(firstDifference(drawn, expected), "");
}

// Every form of the row copies, whichever this processor takes, against the rule done pixel by
// pixel: the block forms overlap their last block, where an off-by-one would hide.
struct ShownPixelsForm {
    const char* name;
    void (*copy)(Uint32*, const Uint32*, int, Uint32);
    // The smallest count the form may be called with. A block form needs one full block, 4 pixels
    // for SSE2 and 8 for AVX2, since its last block reaches back over the one before.
    int fewest;
    // False if this processor lacks the instructions; calling the form then would crash the test.
    bool runs;
};

TEST(PixelRows, EveryFormCopiesComparesAndKeysAsPixelByPixel) {
    constexpr Uint32 key = 0xFF00FF;
    std::vector<ShownPixelsForm> forms = {{"plain", copyShownPixelsPlain, 0, true},
                                          {"chosen", copyShownPixels, 0, true}};
#if defined(__SSE2__)
    forms.push_back({"sse2", copyShownPixelsSse2, 4, true});
#endif
#if defined(__x86_64__) || defined(__i386__)
    forms.push_back({"avx2", copyShownPixelsAvx2, 8, runsAvx2()});
#endif
    // Nothing hidden, everything hidden, every even pixel, and a sparse pattern that hides 0, 3,
    // 10, 17 and so on, out of step with blocks of 4 or 8.
    const std::vector<std::function<bool(int)>> hiddenAt = {
        [](int) { return false; }, [](int) { return true; }, [](int at) { return at % 2 == 0; },
        [](int at) { return at % 7 == 3 || at == 0; }};
    // Starts at the empty row and takes every length in turn, so each possible remainder after
    // whole blocks occurs.
    for (int count = 0; count <= 3 * shortPixelRow; ++count) {
        for (size_t pattern = 0; pattern < hiddenAt.size(); ++pattern) {
            std::vector<Uint32> from(count), under(count);
            for (int at = 0; at < count; ++at) {
                // Each source pixel has its own colour ending in 07, and those beneath end in 03.
                // Neither can equal the key, and a pixel copied from the wrong place or left out
                // is seen.
                from[at] = hiddenAt[pattern](at) ? key : Uint32(0x010000 * at + 7);
                under[at] = Uint32(0x000100 * at + 3);
            }
            std::vector<Uint32> expected = under;
            copyShownPixelsPlain(expected.data(), from.data(), count, key);
            for (const ShownPixelsForm& form : forms) {
                if (!form.runs || count < form.fewest) continue;
                // The copy writes into its destination, so each form starts from a fresh one.
                std::vector<Uint32> to = under;
                form.copy(to.data(), from.data(), count, key);
                EXPECT_EQ(to, expected) << form.name << " of " << count << ", pattern " << pattern;
            }
            std::vector<Uint32> copied(count, 0);
            copyPixelRow(copied.data(), from.data(), count);
            EXPECT_EQ(copied, from) << "copyPixelRow of " << count;
        }
        std::vector<Uint32> row(count, 5);
        // Compares with a copy, so that the rows are equal in content but lie at different
        // addresses. At count 0 the two empty rows count as the same.
        EXPECT_TRUE(samePixelRow(row.data(), std::vector<Uint32>(row).data(), count));
        // A single changed pixel is moved through every position, so a comparison that skips the
        // first, the last or a pixel between blocks is caught.
        for (int differs = 0; differs < count; ++differs) {
            std::vector<Uint32> other = row;
            other[differs] = 6;
            EXPECT_FALSE(samePixelRow(row.data(), other.data(), count))
                << "a difference at " << differs << " of " << count;
        }
    }
}

// A fresh process, so that SDL is not yet running when the display is opened.
TEST(ScreenDeathTest, NamesTheRequestedModeWhenVideoCannotStart) {
    // This style starts the test program again for the child instead of only forking. Googletest
    // restores its flags after each test, so the setting does not spread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in the child, so the changed environment never reaches the other tests.
    // Exit code 0 means that the surface is null and that flip returned in spite of it. The
    // pattern wants both messages in order, with SDL's own error text left open.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            Screen screen(320, 200, 32, SDL_SWSURFACE);
            screen.flip();
            std::_Exit(screen.surface == nullptr ? 0 : 1);
        },
        testing::ExitedWithCode(0),
        "Unable to init SDL: [^\n]+\nUnable to set 320 x 200 video: [^\n]+\n");
}

}  // namespace
