// Skin previews: the PNG files hold exactly what the game's frames draw for the same state.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/skin.h"
#include "screens/cycle.h"
#include "skintools/frames.h"
#include "state/state.h"
#include "support/support.h"
#include "support/test_skin.h"

namespace {

namespace fs = std::filesystem;

uint32_t bigEndian(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// Reads the PNG files the previews write: 8-bit RGB, every row unfiltered.
Picture readPng(const std::string& path) {
    const std::string file = readFile(path);
    Picture picture;
    std::string compressed;
    EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1A\n");
    for (size_t at = 8; at + 8 <= file.size();) {
        const uint32_t length = bigEndian(file, at);
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
        EXPECT_EQ(bigEndian(file, at + 8 + length), uint32_t(crc)) << type;
        if (type == "IHDR") {
            picture.width = int(bigEndian(data, 0));
            picture.height = int(bigEndian(data, 4));
            EXPECT_EQ(data.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
        } else if (type == "IDAT") {
            compressed += data;
        }
        at += 12 + length;
    }
    const size_t rowBytes = 1 + 3 * size_t(picture.width);
    std::vector<unsigned char> raw(rowBytes * size_t(picture.height));
    uLongf size = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                         uLong(compressed.size())),
              Z_OK);
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* row = raw.data() + size_t(y) * rowBytes;
        EXPECT_EQ(row[0], 0) << "row " << y;
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* p = row + 1 + 3 * size_t(x);
            picture.pixels.push_back(Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | p[2]);
        }
    }
    return picture;
}

TEST(SkinPreview, WritesWhatTheGamesFramesDrawForEachState) {
    ScratchDir out;
    const std::string command = std::string(QUINTROLL_GAME_BINARY) + " --preview-skin " +
                                sourceDir() + "/skins/classic " + out.path() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // The game itself, started as it starts from the repository root, where it reads
    // each sheet as a screen first draws it.
    fs::current_path(sourceDir());
    soundEnabled = 0;
    skin = Skin{};
    Pass pass;
    startUp(pass);
    for (const PreviewState& state : previewStates()) {
        SCOPED_TRACE(state.name);
        state.setUp(pass);
        pass.indicatorSheet->frame = 0;
        pass.fullRefresh = true;
        pass.drawn.valid = false;
        if (state.title)
            titleIteration(pass);
        else
            gameFrame(pass);
        const Picture game = pictureOf(pass.screen->getSurface());
        const Picture preview = readPng(out.path() + "/" + state.name + ".png");
        ASSERT_EQ(preview.width, game.width);
        ASSERT_EQ(preview.height, game.height);
        EXPECT_TRUE(preview.pixels == game.pixels);
    }
    shutDown(pass);
}

TEST(SkinPreview, OutlinesTheHotSpotsWhenAskedTo) {
    ScratchDir out;
    const std::string command = std::string(QUINTROLL_GAME_BINARY) + " --preview-skin " +
                                sourceDir() + "/skins/classic . --hot-spots >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Picture title = readPng("title-1-players.png");
    // The classic START hot spot is X:84 Y:184 W:199 H:45, edges included.
    for (const auto& [x, y] : {std::pair{84, 184}, {283, 184}, {84, 229}, {283, 229}})
        EXPECT_EQ(title.at(x, y), 0x00FFFFu) << x << "," << y;
}

// --hot-spots outlines every button that answers a click at that moment: the extension's as
// well as the layout files'.
class HotSpotOutlineTest : public GameTest {
  protected:
    void addToSkin() override {
        testskin::writeExtras(
            testskin::extrasText() + testskin::aidsText() + testskin::undoText() +
            "HelpPage: 10 20 30\nHelpButton: 560 300 20 10 0 540\n"
            "StatsPage: 250 244 230 200 40 20\nStatsButton: 500 400 20 10 0 540\n");
    }
    bool outlined(testskin::Point corner, bool title = false) const {
        Picture picture{pictureWidth, pictureHeight,
                        std::vector<Uint32>(size_t(pictureWidth) * pictureHeight, 0)};
        outlineHotSpots(picture, title);
        return picture.at(corner.x, corner.y) == 0x00FFFFu;
    }
};

TEST_F(HotSpotOutlineTest, EveryButtonThatAnswersIsOutlined) {
    enum Moment { InPlay, Over, OverUndoable };
    const struct {
        const char* button;
        testskin::Point corner;
        bool inPlay, over, overUndoable;
    } cases[] = {
        {"EffectsButton", testskin::effectsButton, true, true, true},
        {"HelpButton", {560, 300}, true, true, true},
        {"UndoButton", testskin::undoButton, true, false, true},
        {"HintButton", testskin::hintButton, true, false, false},
    };
    startGame();
    for (const auto& c : cases)
        for (Moment moment : {InPlay, Over, OverUndoable}) {
            SCOPED_TRACE(testing::Message() << c.button << ", moment " << moment);
            turn.gameOver = moment != InPlay;
            ui.undoable = moment == OverUndoable;
            const bool expected[] = {c.inPlay, c.over, c.overUndoable};
            EXPECT_EQ(outlined(c.corner), expected[moment]);
        }
    EXPECT_TRUE(outlined({500, 400}, true)) << "the title's StatsButton";
}

// Both shipped skins offer the help and the statistics: each page covers the window in its
// colour and holds text in the skin's font colour, the statistics' cost line in its own, as
// the game draws them.
TEST(SkinPreview, BothShippedSkinsShowTheirPagesInTheirOwnColours) {
    const struct {
        const char* skin;
        const char* picture;
        Uint32 page, ink, second;
        int inked, seconded;  // at least this many pixels of each
    } cases[] = {
        {"classic", "help.png", 0xFBF6E6, 0x1A2450, 0, 2000, 0},
        {"contrast", "help.png", 0x000000, 0xFFFFFF, 0, 2000, 0},
        {"classic", "stats.png", 0xFBF6E6, 0x1A2450, 0xB42410, 4000, 200},
        {"contrast", "stats.png", 0x000000, 0xFFFFFF, 0xFFDD00, 4000, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skin) + " " + c.picture);
        ScratchDir out;
        const std::string command = std::string(QUINTROLL_GAME_BINARY) + " --preview-skin " +
                                    sourceDir() + "/skins/" + c.skin + " . >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const Picture page = readPng(c.picture);
        for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
            EXPECT_EQ(page.at(x, y), c.page) << x << "," << y;
        int inked = 0, seconded = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                inked += page.at(x, y) == c.ink;
                seconded += c.seconded && page.at(x, y) == c.second;
            }
        EXPECT_GT(inked, c.inked) << "text in the font's colour";
        EXPECT_GE(seconded, c.seconded) << "the cost line and its scale";
    }
}

// A skin offers the hint only with a hint button: without one the preview
// of the hint is left out, as clicking its place would press whatever lies
// there. A state whose click leaves the game screen is named, not drawn.
TEST(SkinPreview, DrivesOnlyTheStatesTheSkinOffers) {
    const struct {
        const char* skin;
        std::function<void()> edit;
        int status;
    } cases[] = {
        {"no Extras.txt, the quit button at 0, 0",
         [] {
             fs::remove("skin/Extras.txt");
             std::string gui = readFile("skin/GUI.txt");
             gui.replace(gui.find("[QUIT BUTTON]\nX:562\nY:414"), 25, "[QUIT BUTTON]\nX:0\nY:0");
             writeFile("skin/GUI.txt", gui);
         },
         0},
        {"the quit button under the hint button",
         [] {
             std::string gui = readFile("skin/GUI.txt");
             gui.replace(gui.find("[QUIT BUTTON]\nX:562"), 19, "[QUIT BUTTON]\nX:496");
             writeFile("skin/GUI.txt", gui);
             // Without a message line QUIT cannot ask first: the click leaves.
             std::string extras = readFile("skin/Extras.txt");
             extras.erase(
                 extras.find("MessageLine:"),
                 extras.find('\n', extras.find("MessageLine:")) - extras.find("MessageLine:") + 1);
             writeFile("skin/Extras.txt", extras);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        ScratchDir dir;
        fs::copy(sourceDir() + "/skins/classic", "skin", fs::copy_options::recursive);
        c.edit();
        const std::string command =
            std::string(QUINTROLL_GAME_BINARY) + " --preview-skin skin out >/dev/null 2>said.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << readFile("said.txt");
        EXPECT_EQ(WEXITSTATUS(status), c.status) << readFile("said.txt");
        EXPECT_FALSE(fs::exists("out/hint.png"));
        EXPECT_TRUE(fs::exists("out/game.png"));
        EXPECT_TRUE(fs::exists("out/solo.png"));
        if (c.status != 0) {
            EXPECT_EQ(readFile("said.txt"),
                      "out/hint.png: not written: the game screen was left while it was drawn\n");
        }
    }
}

// A tool run writes into its output directory and nowhere else: the computer's table that the
// hint picture needs is kept in the game's cache directory ($XDG_CACHE_HOME, the build
// directory's for the tests), not where the tool was run.
TEST(SkinPreview, WritesOnlyIntoItsOutputDirectory) {
    ScratchDir scratch;
    const std::string command = std::string(QUINTROLL_GAME_BINARY) + " --preview-skin " +
                                sourceDir() + "/skins/classic out >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const fs::path& path = entry.path();
        EXPECT_TRUE(path == "./out" ||
                    (path.parent_path() == "./out" && path.extension() == ".png"))
            << path;
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(fs::is_regular_file(std::string(cache) + "/quintroll/strategy.cache"));
}

}  // namespace
