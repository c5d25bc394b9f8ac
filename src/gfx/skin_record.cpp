// The skin loader's record of a load for the skin checker: each value's place and key, the
// patterns' stops, and the values' index by field; and the pieces of the loader's own patterns.
#include "gfx/skin_record.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Pattern = SkinPattern;
using PatternOutcome = SkinPatternOutcome;

// The index-th blank-separated token of text, or none when text has fewer.
std::optional<std::string_view> tokenOf(std::string_view text, size_t index) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find(' ', start), text.size());
        if (end > start && index-- == 0) return text.substr(start, end - start);
        start = end + 1;
    }
    return std::nullopt;
}

// Where each line of text starts, to find a place without counting from the start each time.
std::vector<long> lineStartsOf(const std::string& text) {
    std::vector<long> starts;
    starts.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    starts.push_back(0);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        starts.push_back(long(at) + 1);
    return starts;
}

SkinPlace placeAt(const std::string& path, const std::vector<long>& lineStarts, long textSize,
                  long offset) {
    offset = std::clamp(offset, 0L, textSize);
    const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - 1;
    return {path, int(line - lineStarts.begin()) + 1, int(offset - *line) + 1};
}

struct LayoutScan {
    const std::string& path;
    SkinLoadRecord* record;
    const std::string& text;
    std::string_view section;  // the header above, in its pattern
    std::vector<long> lineStarts = lineStartsOf(text);

    SkinPlace placeOf(long offset) const {
        return placeAt(path, lineStarts, long(text.size()), offset);
    }
};

// The length of the pattern's token at text, up to the blank or line end after it. The
// patterns are the game's own text, so they are read a character at a time rather than through
// the string functions, whose every call the sanitizers and the fuzzer would check and record.
size_t tokenLength(const char* text) {
    size_t length = 0;
    while (text[length] && text[length] != ' ' && text[length] != '\n')
        ++length;
    return length;
}

// The keys of a pattern's two numbers, as the skin author reads them: "X" and "Y" of
// "X:%lld\nY:%lld\n". The keys are written plainly in the patterns, so each is its token's text
// up to the colon.
std::array<std::string_view, 2> numberKeys(const char* patternText) {
    std::array<std::string_view, 2> keys;
    size_t found = 0;
    for (const char* c = patternText; *c && found < keys.size();) {
        const size_t length = tokenLength(c);
        size_t at = 0, colon = 0;
        while (at < length && !startsWithSkinNumber(c + at))
            ++at;
        while (colon < length && c[colon] != ':')
            ++colon;
        if (at < length) keys[found++] = std::string_view(c, colon);
        c += c[length] ? length + 1 : length;
    }
    return keys;
}

void recordValues(LayoutScan& scan, const Pattern& pattern, const PatternOutcome& outcome) {
    if (!pattern.first) {
        // A header stands alone on its line, as the skin author writes it.
        if (pattern.text[0] == '[')
            scan.section = std::string_view(pattern.text, std::strcspn(pattern.text, "\n"));
        return;
    }
    uint32_t* const fields[2] = {pattern.first, pattern.second};
    const std::array<std::string_view, 2> keys = numberKeys(pattern.text);
    for (int k = 0; k < 2 && fields[k]; ++k) {
        const bool read = outcome.valueOffsets[k] >= 0;
        const std::vector<SkinPatternStop>& stops = scan.record->stops;
        // Made whole in its place rather than filled in field by field after.
        scan.record->values.push_back(
            {fields[k], scan.section, keys[k], read, read ? -1 : int(stops.size()) - 1,
             read ? scan.placeOf(outcome.valueOffsets[k]) : stops.back().place});
    }
}

// A stop at the same character as the one before is the same mistake: the
// patterns after a stop fail where it failed until one begins with it.
void recordStop(LayoutScan& scan, const Pattern& pattern, const PatternOutcome& outcome) {
    std::vector<SkinPatternStop>& stops = scan.record->stops;
    const bool header = !pattern.first;
    const long from = header ? outcome.startOffset : outcome.tokenOffset;
    if (!stops.empty() && stops.back().place.path == scan.path &&
        stops.back().offset == outcome.stopOffset)
        return;
    std::string expected = readableSkinPattern(pattern.text);
    if (!header) {
        if (const auto token = tokenOf(expected, outcome.tokenIndex)) expected = *token;
    }
    stops.push_back({scan.placeOf(from), outcome.stopOffset, std::move(expected),
                     skinLineFrom(scan.text, from), outcome.atEnd});
}

// By field, and a field's values in the order they were recorded.
struct FieldOrder {
    bool operator()(const SkinFieldIndex& a, const SkinFieldIndex& b) const {
        if (a.field != b.field) return std::less<const uint32_t*>()(a.field, b.field);
        return a.value < b.value;
    }
};

}  // namespace

void indexSkinRecord(SkinLoadRecord& record) {
    record.byField.clear();
    record.byField.reserve(record.values.size());
    for (size_t value = 0; value < record.values.size(); ++value)
        record.byField.push_back({record.values[value].field, value});
    // The patterns follow the layout's fields in order, so a single load's values come sorted.
    if (!std::is_sorted(record.byField.begin(), record.byField.end(), FieldOrder()))
        std::sort(record.byField.begin(), record.byField.end(), FieldOrder());
}

SkinPatternPiece nextSkinPatternPiece(const char*& text) {
    if (std::isspace(static_cast<unsigned char>(*text))) {
        while (std::isspace(static_cast<unsigned char>(*text)))
            ++text;
        return {SkinPieceKind::Blank};
    }
    if (startsWithSkinNumber(text)) {
        text += 4;
        return {SkinPieceKind::Number};
    }
    return {SkinPieceKind::Literal, *text++};
}

bool startsWithSkinNumber(const char* patternText) {
    for (const char piece : std::string_view("%lld"))
        if (*patternText++ != piece) return false;
    return true;
}

std::string readableSkinPattern(const char* patternText) {
    std::string out;
    for (const char* c = patternText; *c; ++c) {
        if (startsWithSkinNumber(c)) {
            out += "<number>";
            c += 3;
        } else {
            out += *c == '\n' ? ' ' : *c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

SkinPlace skinPlaceAt(const std::string& path, const std::string& text, long offset) {
    // One place: the line ends before it are counted, not every line start of the file found.
    offset = std::clamp(offset, 0L, long(text.size()));
    const std::string_view before(text.data(), size_t(offset));
    const size_t lineEnd = before.rfind('\n');
    const long lineStart = lineEnd == std::string_view::npos ? 0 : long(lineEnd) + 1;
    return {path, int(std::count(before.begin(), before.end(), '\n')) + 1,
            int(offset - lineStart) + 1};
}

std::string skinLineFrom(const std::string& text, long offset) {
    if (offset < 0 || offset >= long(text.size())) return "";
    const size_t end = std::min(text.find('\n', size_t(offset)), text.size());
    std::string line = text.substr(size_t(offset), end - size_t(offset));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void recordLayoutFile(const std::string& path, const std::string& text,
                      std::span<const SkinPattern> patterns,
                      std::span<const SkinPatternOutcome> outcomes, long end,
                      SkinLoadRecord& record) {
    LayoutScan scan{path, &record, text, ""};
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (!outcomes[i].matched) recordStop(scan, patterns[i], outcomes[i]);
        recordValues(scan, patterns[i], outcomes[i]);
    }
    const size_t rest = text.find_first_not_of(" \t\r\n", size_t(end));
    if (rest != std::string::npos) record.trailing.push_back(scan.placeOf(long(rest)));
}

const SkinValueRecord* SkinLoadRecord::find(const uint32_t& field) const {
    if (byField.size() != values.size()) {
        // Values added after the load: no index covers them.
        for (const SkinValueRecord& value : values)
            if (value.field == &field) return &value;
        return nullptr;
    }
    const auto found =
        std::lower_bound(byField.begin(), byField.end(), SkinFieldIndex{&field, 0}, FieldOrder());
    if (found == byField.end() || found->field != &field) return nullptr;
    return &values[found->value];
}
