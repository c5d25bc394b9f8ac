// The skin loader's bookkeeping for the skin checker (places, keys, stops, the values' index) and
// its reading of its own patterns, kept apart from the scan of the files' text so that the fuzz
// build need not trace their comparisons.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "gfx/skin.h"

// Kept: One formatted scan of a layout file, filling up to two numbers. Numbers are
// scanned as long long so that no written number is too big for the scan, and
// then wrapped to 32 bits: skins write negative positions to draw a picture
// partly off screen, and those must land as 2^32 minus their magnitude.
struct SkinPattern {
    const char* text;
    uint32_t* first = nullptr;
    uint32_t* second = nullptr;
};

// Where the scan of one pattern got to, for the load record.
struct SkinPatternOutcome {
    bool matched = true;
    long stopOffset = 0;    // the character that did not match
    long startOffset = 0;   // where the pattern began
    long tokenOffset = 0;   // where the key or header holding it begins
    size_t tokenIndex = 0;  // which blank-separated token of the pattern that is
    bool atEnd = false;
    long valueOffsets[2] = {-1, -1};  // where the key of each stored number begins
};

// One piece of a pattern as the scan takes it: a run of whitespace, one literal character, or
// a number.
enum class SkinPieceKind { Blank, Literal, Number };

struct SkinPatternPiece {
    SkinPieceKind kind;
    char literal = 0;
};

// The piece of a pattern at text, which is moved past it; a run of white space is one blank.
// It reads the pattern only, never the file the pattern is matched against.
SkinPatternPiece nextSkinPatternPiece(const char*& text);
// Whether a pattern's text goes on with a number, "%lld". The patterns are the game's own
// text, so this is no strncmp, whose every call the fuzzer would record as if it read the file.
bool startsWithSkinNumber(const char* patternText);
// The pattern as a skin author writes it: "X:<number> Y:<number>".
std::string readableSkinPattern(const char* patternText);
// The line and column of offset in text, which was read from path.
SkinPlace skinPlaceAt(const std::string& path, const std::string& text, long offset);
// The rest of the line from offset, without its line end, as the file has it.
std::string skinLineFrom(const std::string& text, long offset);
// What the scan of the layout file path, whose text is text, read and where it stopped; end is
// where its last pattern left the scan.
void recordLayoutFile(const std::string& path, const std::string& text,
                      std::span<const SkinPattern> patterns,
                      std::span<const SkinPatternOutcome> outcomes, long end,
                      SkinLoadRecord& record);
// The record's values by field, once a load is done.
void indexSkinRecord(SkinLoadRecord& record);
