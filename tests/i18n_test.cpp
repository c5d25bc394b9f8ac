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

// A problem filled in for the terminal, shown on a screen: Latin-1 where the
// font draws it, a question mark where it cannot.
TEST_F(Catalogue, AFilledInMessageIsShownInLatin1WithMarksForWhatTheFontLacks) {
    widths[0xE9] = 0;
    const struct {
        const char* utf8;
        const char* shown;
    } cases[] = {
        {"history.sqlite: cannot be read", "history.sqlite: cannot be read"},
        {"l'historique ne peut pas \xC3\xAAtre lu", "l'historique ne peut pas \xEAtre lu"},
        {"d\xC3\xA9j\xC3\xA0", "d?j\xE0"},
        {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "?quoted?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textForFont(c.utf8, widths), c.shown) << c.utf8;
    EXPECT_EQ(textForFont("d\xC3\xA0 ok", nullptr), "d? ok");
}

}  // namespace
