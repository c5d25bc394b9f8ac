// Translations: the catalogue built into the build tree answers, and text for
// the bitmap font is translated only when the font can draw it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "i18n/i18n.h"

namespace {

// Puts an environment variable back as it was.
struct SavedVariable {
    const char* name;
    bool set;
    std::string value;
    explicit SavedVariable(const char* variable)
        : name(variable), set(std::getenv(variable)), value(set ? std::getenv(variable) : "") {}
    ~SavedVariable() {
        if (set)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
};

struct Catalogue : testing::Test {
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("LANGUAGE", "es", 1);
        setUpTranslations(QUINTROLL_BUILD_DIR "/locale");
        for (int& width : widths)
            width = 8;
    }
    // The tests after these in the same process speak as the process began: in the C locale,
    // which a program has until it chooses one.
    void TearDown() override {
        std::setlocale(LC_MESSAGES, "C");
        std::setlocale(LC_CTYPE, "C");
    }
    SavedVariable language{"LANGUAGE"}, all{"LC_ALL"};
    int widths[256];
};

TEST_F(Catalogue, GivesTheMessagesInTheLanguageAsked) {
    EXPECT_STREQ(_("unknown option %s"), "opción desconocida %s");
    EXPECT_EQ(formatText(_("option %s needs %s"), "'--skin'", "NAME"),
              "la opción '--skin' necesita NAME");
    const char* unknown = "a message no catalogue holds";
    EXPECT_EQ(_(unknown), unknown);
}

TEST_F(Catalogue, TextForTheFontIsLatin1WhenEveryGlyphIsThere) {
    EXPECT_EQ(translateForFont("Expected final score: %.1f", widths),
              "Puntuaci\xF3n final esperada: %.1f");
    // A font without the accented letter keeps the English line whole.
    widths[0xF3] = 0;
    EXPECT_EQ(translateForFont("Expected final score: %.1f", widths), "Expected final score: %.1f");
    EXPECT_EQ(translateForFont("Player %d", widths), "Jugador %d");
    EXPECT_EQ(translateForFont("Player %d", nullptr), "Player %d");
}

}  // namespace
