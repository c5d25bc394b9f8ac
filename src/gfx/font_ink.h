// The font's work on every pixel of its texture, kept apart from the rest of the font so that
// the fuzz build need not trace each pixel's comparisons.
#pragma once

#include <SDL.h>

#include <cstddef>

#include "gfx/font.h"

inline constexpr int glyphsPerRow = 16;
inline constexpr int glyphCount = 256;

// The font's pixels, RGBA, in the colour channels with the coverage bytes lying from
// font.pixels + 3 * count on, of which read were read; the others are 255, fully opaque.
void colourPixels(BitmapFont& font, const Uint8 (&channels)[3], size_t count, size_t read);
// Every glyph's rows of ink inside the texture, which is 32 bits and blended pixel by pixel.
void collectInk(BitmapFont& font);
// fontGlyphDrawn for every character, from the pixels as loaded.
void findDrawnGlyphs(BitmapFont& font);
