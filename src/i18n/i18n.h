// Translations: the game's messages in the player's language, from its gettext catalogue.
#pragma once

#include <string>

// Marks a message for the catalogue and gives it in the player's language:
//   std::fprintf(stderr, _("%s: cannot be read\n"), path);
// A message kept in a table or a constant is marked with N_() where it is
// written and translated with _() where it is shown. Messages are in English
// in the code; xgettext collects both marks into po/quintroll.pot.
#define _(text) translate(text)
#define N_(text) text
// A message that counts: the form the language takes for count,
//   formatText(P_("%d error", "%d errors", errors), errors)
#define P_(singular, plural, count) translatePlural(singular, plural, count)

// The catalogue's translation of text, or text itself.
// (format_arg: the compiler checks a printf format given through _() as it
// checks a literal one.)
const char* translate(const char* text) __attribute__((format_arg(1)));
// The catalogue's form of a counting message for count, or English's.
const char* translatePlural(const char* singular, const char* plural, unsigned long count)
    __attribute__((format_arg(1))) __attribute__((format_arg(2)));

// Start-up: the language from LANGUAGE, LC_ALL, LC_MESSAGES or LANG, and the
// catalogue from localeDirectory (the installed share/locale, or the build
// tree's locale/). Only the messages' category is taken from the
// environment (and the character set for them): numbers in the game's files
// stay written and read the same in every language.
void setUpTranslations(const std::string& localeDirectory);

// For text drawn with the skin's bitmap font: the translation in Latin-1
// when hasGlyph has a picture for each of its characters, else the English
// text, so that a font without accents never shows a gap.
// glyphWidths holds the font's 256 advances: a character of width 0 has no picture.
std::string translateForFont(const char* text, const int* glyphWidths);

// For a message already filled in (a file's problem) drawn with the skin's
// bitmap font: its Latin-1 bytes, with "?" for a character beyond Latin-1 or
// without a picture in the font. ASCII stays as it is.
std::string textForFont(const std::string& utf8, const int* glyphWidths);

// printf into a string, for a translated format whose pieces are filled in:
//   formatText(_("%s: cannot be read (%s)"), path.c_str(), reason)
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
