// Choosing a skin by name: which directory and music it takes, and when skin.txt remembers it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/userdata.h"
#include "gfx/skin.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// Runs chooseSkin against skins built in a scratch directory and checks its result through the
// global skin, skin.txt and stderr. A name is looked up as a directory under skins/, and the
// second argument decides whether skin.txt is rewritten. Refused names return false and say why on
// stderr.
TEST(ChooseSkin, TakesTheWorkingDirectorysSkinOfThatName) {
    ScratchDir dir;
    fs::create_directories("skins");
    fs::copy(sourceDir() + "/skins/classic", "skins/other", fs::copy_options::recursive);
    writeFile("skins/other/FontColor.txt", "1 2 3\n");
    writeFile("skin.txt", "skins/classic\nskins/classic/music.ogg\n");
    skin = Skin{};
    ASSERT_TRUE(chooseSkin("other", false));
    EXPECT_STREQ(skin.directory, "skins/other");
    EXPECT_STREQ(skin.musicFile, "skins/other/music.ogg");
    EXPECT_EQ(skin.fontBlue, 3);
    EXPECT_TRUE(skin.loaded);
    // Unchanged, although the loaded skin is now another one: false applies the choice to this run
    // only.
    EXPECT_EQ(readFile("skin.txt"), "skins/classic\nskins/classic/music.ogg\n");

    ASSERT_TRUE(chooseSkin("other", true));
    EXPECT_EQ(readFile("skin.txt"), "skins/other\nskins/other/music.ogg\n");
}

TEST(ChooseSkin, RefusesPathsAndUnknownNames) {
    ScratchDir dir;
    fs::create_directories("skins/real");
    for (const char* name : {"", "..", ".", "../skins/real", "real/..", "missing"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(chooseSkin(name, true));
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    }
    // Every call above passed true, so a refusal must come before anything is written.
    EXPECT_FALSE(fs::exists("skin.txt"));
}

TEST(ChooseSkin, AnUnknownNameListsTheSkinsThatExist) {
    ScratchDir dir;
    fs::create_directories("skins/real");
    fs::create_directories("skins/other");
    // A plain file is not a skin, so the list below leaves it out.
    writeFile("skins/not-a-skin.txt", "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(chooseSkin("reall", false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "--skin reall: there is no skin of that name in skins/; the skins are: other, real\n");
}

}  // namespace
