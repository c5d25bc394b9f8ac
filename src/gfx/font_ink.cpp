// The font's work on every pixel of its texture: colouring the coverage, finding each glyph's
// rows of ink and whether it draws anything.
#include "gfx/font_ink.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void setPixel(unsigned char* pixel, const Uint8 (&channels)[3], Uint8 coverage) {
    pixel[0] = channels[0];
    pixel[1] = channels[1];
    pixel[2] = channels[2];
    pixel[3] = coverage;
}

// A glyph row's ink in the texture: from its first pixel that is not transparent to its last.
struct InkedRow {
    int from = 0;    // the texture's column of its first inked pixel
    int length = 0;  // 0: the row holds no ink, or lies outside the texture
};

// The texture's rows of pixels, read once for all the glyphs.
struct TextureRows {
    const Uint8* pixels;
    size_t pitch;
    int w, h;

    explicit TextureRows(const SDL_Surface* texture)
        : pixels(static_cast<const Uint8*>(texture->pixels)),
          pitch(texture->pitch),
          w(texture->w),
          h(texture->h) {}
    const Uint32* row(int y) const {
        return reinterpret_cast<const Uint32*>(pixels + size_t(y) * pitch);
    }
};

#if defined(__SSE2__)
// Which of the inkBlock pixels from pixels on are not transparent: bit i for pixel i.
inline unsigned inkedInBlock(const Uint32* pixels) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(block, 24), _mm_setzero_si128());
    return ~unsigned(_mm_movemask_ps(_mm_castsi128_ps(clear))) & 0xFu;
}
#else
inline unsigned inkedInBlock(const Uint32* pixels) {
    unsigned inked = 0;
    for (int pixel = 0; pixel < inkBlock; ++pixel)
        inked |= unsigned(pixels[pixel] >> 24 != 0) << pixel;
    return inked;
}
#endif

// The first column from left to right whose pixel is not transparent; right when there is none.
// A block of pixels is looked at in one step, a whole row's worth of transparency at little cost.
int firstInked(const Uint32* line, int left, int right) {
    int x = left;
    for (; x + inkBlock <= right; x += inkBlock)
        if (const unsigned inked = inkedInBlock(line + x)) return x + std::countr_zero(inked);
    for (; x < right; ++x)
        if (line[x] >> 24) return x;
    return right;
}

// One past the last column from left to right whose pixel is not transparent; left when none is.
int endOfInk(const Uint32* line, int left, int right) {
    int x = right;
    for (; x - inkBlock >= left; x -= inkBlock)
        if (const unsigned inked = inkedInBlock(line + x - inkBlock))
            return x - inkBlock + std::bit_width(inked);
    for (; x > left; --x)
        if (line[x - 1] >> 24) return x;
    return left;
}

int paddedLength(int length) {
    return (length + inkBlock - 1) / inkBlock * inkBlock;
}

// The ink of each of the glyph's rows, into rows (one a row of its cut); adds the rows that hold
// ink to runCount and their padded pixels to inkSize.
void findInkedRows(const TextureRows& texture, const GlyphCut& cut, InkedRow* rows,
                   size_t& runCount, size_t& inkSize) {
    // The cut's columns and rows that lie inside the texture; the others hold no ink.
    const int left = std::max(cut.x, 0);
    const int right = std::min(cut.x + cut.w, texture.w);
    if (left >= right) return;
    const int top = std::max(cut.y, 0);
    const int bottom = std::min(cut.y + cut.h, texture.h);
    for (int y = top; y < bottom; ++y) {
        const Uint32* line = texture.row(y);
        const int first = firstInked(line, left, right);
        if (first == right) continue;
        const int length = endOfInk(line, first, right) - first;
        rows[y - cut.y] = {first, length};
        ++runCount;
        inkSize += size_t(paddedLength(length));
    }
}

// A glyph with an advance and at least one pixel that is not transparent.
bool drawsInk(const BitmapFont& font, int character) {
    const int width = font.widths[character];
    const int cell = font.cellSize;
    if (width <= 0) return false;
    const int left = std::max((character % glyphsPerRow) * cell + cell / 2 - width / 2, 0);
    const int right = std::min(left + width + 2, font.textureSize);
    if (left >= right) return false;
    const int top = (character / glyphsPerRow) * cell;
    const int bottom = std::min(top + cell, font.textureSize);
    const size_t size = size_t(font.textureSize);
    for (int y = top; y < bottom; ++y) {
        const unsigned char* alpha = font.pixels + 4 * (size_t(y) * size + size_t(left)) + 3;
        for (int x = left; x < right; ++x, alpha += 4)
            if (*alpha != 0) return true;
    }
    return false;
}

}  // namespace

void colourPixels(BitmapFont& font, const Uint8 (&channels)[3], size_t count, size_t read) {
    unsigned char* const pixels = font.pixels;
    const unsigned char* const coverage = pixels + 3 * count;
    for (size_t i = 0; i < read; ++i)
        setPixel(pixels + 4 * i, channels, coverage[i]);
    for (size_t i = read; i < count; ++i)
        setPixel(pixels + 4 * i, channels, 255);
}

// Every glyph's rows of ink inside the texture, each from its first pixel that
// is not transparent to its last, padded to whole blocks of inkBlock pixels.
// The rows are found first, so that the runs and the ink are each sized once,
// and every row's pixels are copied in one piece.
void collectInk(BitmapFont& font) {
    const TextureRows texture(font.texture);
    const size_t cell = size_t(font.cellSize);
    std::vector<InkedRow> rows(size_t(glyphCount) * cell);
    GlyphCut cuts[glyphCount];
    size_t inkSize = 0, runCount = 0;
    for (int code = 0; code < glyphCount; ++code) {
        cuts[code] = glyphCut(font, code);
        findInkedRows(texture, cuts[code], rows.data() + size_t(code) * cell, runCount, inkSize);
    }
    // Each pixel of the ink is written once: a row's own, then its padding.
    font.ink = std::make_shared_for_overwrite<Uint32[]>(inkSize);
    Uint32* ink = font.ink.get();
    font.inkRuns.assign(runCount, {});
    font.glyphRuns.assign(glyphCount + 1, runCount);
    InkRun* run = font.inkRuns.data();
    for (int code = 0; code < glyphCount; ++code) {
        font.glyphRuns[size_t(code)] = size_t(run - font.inkRuns.data());
        const GlyphCut& cut = cuts[code];
        const InkedRow* glyphRows = rows.data() + size_t(code) * cell;
        for (int row = 0; row < cut.h; ++row) {
            const InkedRow inked = glyphRows[row];
            if (inked.length == 0) continue;
            const int padded = paddedLength(inked.length);
            *run++ = {inked.from - cut.x, row, padded, size_t(ink - font.ink.get())};
            std::memcpy(ink, texture.row(cut.y + row) + inked.from,
                        size_t(inked.length) * sizeof(Uint32));
            std::memset(ink + inked.length, 0, size_t(padded - inked.length) * sizeof(Uint32));
            ink += padded;
        }
    }
    font.inkOf = font.texture;
}

void findDrawnGlyphs(BitmapFont& font) {
    for (int character = 0; character < glyphCount; ++character)
        font.glyphDrawn[size_t(character)] = drawsInk(font, character);
}
