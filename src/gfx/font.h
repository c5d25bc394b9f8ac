// The skin's bitmap font: a 16 by 16 grid of glyphs in one colour, and text drawn with it.
#pragma once

#include <string>

#include <SDL.h>

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// A row of a glyph from its first pixel that is not transparent to its last,
// counted from the glyph cut's corner, padded with transparent pixels to a
// whole number of inkBlock (a transparent pixel blends to what lies under it);
// its pixels lie in BitmapFont::ink from first on.
inline constexpr int inkBlock = 4;
struct InkRun {
    int x, y, length;
    size_t first;
};

// A text as it was blended at a place: the rectangle its ink reaches, as it was before and
// after. Drawn again at that place over the same pixels, it writes the same pixels again.
struct BlendedText {
    std::string text;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<Uint32> pixels;  // width * height before, then as many after
};

struct BitmapFont {
    SDL_Surface* texture = nullptr;
    int textureSize = 0;
    int cellSize = 0;
    int* widths = nullptr;
    // The texture as loaded, RGBA: kept for the skin checker, which reads its coverage; the
    // game lets it go once the font is made (releaseLoadedPixels).
    unsigned char* pixels = nullptr;
    Uint8 colour[3] = {};  // the glyphs' red, green and blue, as the loader coloured them
    // fontGlyphDrawn for every character, worked out as the font is loaded.
    std::array<bool, 256> glyphDrawn{};
    // Each glyph's rows of ink in the texture's format, read from inkOf; text
    // is blended from them while texture is still that surface.
    const SDL_Surface* inkOf = nullptr;
    // Glyph code's rows are inkRuns[glyphRuns[code]] up to inkRuns[glyphRuns[code + 1]]: one
    // list for all, made in one piece.
    std::vector<InkRun> inkRuns;
    std::vector<size_t> glyphRuns;
    std::shared_ptr<Uint32[]> ink;  // shared by a copy of the font, which never changes it
    // The texts last blended at each place, by where their pen started (see BlendedText): the
    // score card draws the same numbers over the same cells frame after frame.
    mutable std::unordered_map<Uint64, BlendedText> blendedTexts;
    mutable size_t blendedPixels = 0;  // width * height over all of them
};

// Where the glyph of code (0 to 255) is cut from the font's texture: its left
// and top edges and its size, centred on the cell and two pixels wider than
// the advance.
struct GlyphCut {
    int x, y, w, h;
};
GlyphCut glyphCut(const BitmapFont& font, int code);

// Loads font.ini, font.raw and font.dat from directory; returns null (with one
// line on stderr naming the file) when there is no usable font. The display
// must be open.
BitmapFont* loadFont(const char* directory, float red, float green, float blue);
// Formats like printf and draws the text with its top-left corner at (x, y).
// With no font it draws nothing.
void drawText(SDL_Surface* destination, const BitmapFont* font, int x, int y, const char* format,
              ...) __attribute__((format(printf, 5, 6)));
// The distance the pen advances for the formatted text; 0 with no font.
int measureText(const BitmapFont* font, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// The same for text that is already formatted: a number shown at its width is formatted once.
void drawString(SDL_Surface* destination, const BitmapFont* font, int x, int y, const char* text);
int measureString(const BitmapFont* font, const char* text);
// The longest start of text that fits width with "..." after it, or the whole text when it
// fits as it is.
std::string fitText(const BitmapFont* font, const char* text, int width);
// A number as "%d" writes it; the buffer holds any int.
struct NumberText {
    char text[12];
    explicit NumberText(int value);
};
// Whether the font draws anything for character (0 to 255): a glyph with an advance and at
// least one pixel that is not transparent.
bool fontGlyphDrawn(const BitmapFont* font, int character);
// Frees the texture as loaded, which only the skin checker reads: the game
// draws from the texture made from it and from its ink.
void releaseLoadedPixels(BitmapFont* font);
void freeFont(BitmapFont* font);
#include "i18n/i18n.h"

// text in the player's language when the catalogue has it and the font has a
// picture for each of its characters (in Latin-1), else text as it stands.
std::string inFont(const BitmapFont* font, const char* text);
