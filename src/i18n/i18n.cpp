// The gettext catalogue: chosen at start-up, asked for each message.
#include "i18n/i18n.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* textDomain = "quintroll";

// UTF-8 into Latin-1; false when a character lies beyond it.
bool toLatin1(const char* utf8, std::string& latin1) {
    latin1.clear();
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(utf8); *at; ++at) {
        if (*at < 0x80) {
            latin1 += char(*at);
        } else if ((*at == 0xC2 || *at == 0xC3) && (at[1] & 0xC0) == 0x80) {
            latin1 += char(((*at & 0x03) << 6) | (at[1] & 0x3F));
            ++at;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* translate(const char* text) {
    return dgettext(textDomain, text);
}

const char* translatePlural(const char* singular, const char* plural, unsigned long count) {
    return dngettext(textDomain, singular, plural, count);
}

void setUpTranslations(const std::string& localeDirectory) {
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    if (!localeDirectory.empty()) bindtextdomain(textDomain, localeDirectory.c_str());
    // The catalogue in UTF-8 whatever the terminal's character set, as the
    // messages are written for a UTF-8 terminal and converted for the font.
    bind_textdomain_codeset(textDomain, "UTF-8");
}

std::string translateForFont(const char* text, const int* glyphWidths) {
    const char* translated = translate(text);
    if (translated == text) return text;
    std::string latin1;
    if (!toLatin1(translated, latin1)) return text;
    for (unsigned char code : latin1)
        if (!glyphWidths || glyphWidths[code] <= 0) return text;
    return latin1;
}

std::string textForFont(const std::string& utf8, const int* glyphWidths) {
    std::string shown;
    for (size_t at = 0; at < utf8.size(); ++at) {
        const unsigned char lead = utf8[at];
        if (lead < 0x80) {
            shown += char(lead);
            continue;
        }
        // One character of UTF-8: its lead byte and the continuation bytes after it.
        size_t end = at + 1;
        while (end < utf8.size() && (utf8[end] & 0xC0) == 0x80)
            ++end;
        std::string latin1;
        const bool inLatin1 =
            toLatin1(utf8.substr(at, end - at).c_str(), latin1) && latin1.size() == 1;
        const unsigned char code = inLatin1 ? latin1[0] : 0;
        shown += inLatin1 && glyphWidths && glyphWidths[code] > 0 ? char(code) : '?';
        at = end - 1;
    }
    return shown;
}

std::string formatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    // Most messages are a line: written once into a buffer on the stack, and only a longer one
    // written again at its length.
    char line[256];
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::string text;
    if (length > 0 && size_t(length) < sizeof line) {
        text.assign(line, size_t(length));
    } else if (length > 0) {
        text.resize(size_t(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}
