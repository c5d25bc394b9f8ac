// The skin's bitmap font: loading font.ini, font.raw and font.dat, and drawing text with it.
#include "gfx/font.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/files.h"
#include "gfx/display.h"
#include "gfx/font_ink.h"
#include "gfx/pixel_rows.h"
#include "i18n/i18n.h"

namespace {

// Far beyond any skin's font, and small enough that N * N * 4 bytes stay
// within reach of memory and of SDL's 16-bit pitch.
constexpr int maxTextureSize = 4096;
constexpr int textCapacity = 1024;
// A font texture up to this size keeps its glyphs' ink apart (at most 4 MB).
constexpr int maxInkTextureSize = 1024;

// The skin's font directory already ends in a slash.
std::string fontPath(const char* directory, const char* name) {
    std::string path = directory;
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

// failure: the message, marked N_, for the file and why it cannot be opened.
std::FILE* openFontFile(const std::string& path, FileKind kind, const char* failure) {
    GameFile opened = openGameFile(path, kind);
    if (!opened) std::fprintf(stderr, _(failure), printable(path).c_str(), opened.problem.c_str());
    return opened.file;
}

// Reads N from font.ini; 0 when the file gives no usable size.
int readTextureSize(const std::string& path) {
    std::FILE* file =
        openFontFile(path, FileKind::SkinText, N_("%s: cannot open the font size file: %s\n"));
    if (!file) return 0;
    int size = 0;
    const int read = std::fscanf(file, "%d", &size);
    std::fclose(file);
    if (read != 1) {
        std::fprintf(stderr, _("%s: holds no font size\n"), printable(path).c_str());
        return 0;
    }
    if (size <= 0 || size > maxTextureSize) {
        std::fprintf(stderr, _("%s: font size %d is not between 1 and %d\n"),
                     printable(path).c_str(), size, maxTextureSize);
        return 0;
    }
    return size;
}

// The value truncated toward zero, low 8 bits; a float too large for an int
// is a multiple of 256, so its low 8 bits are 0.
int lowByteOfTruncated(float value) {
    if (!(std::fabs(value) < 2147483648.0f)) return 0;
    return int(value) & 0xFF;
}

// Kept: Skins choose the numbers in FontColor.txt knowing that each is stored as
// (255 * c) mod 256, so 255 255 255 draws near black and 1 1 1 white.
Uint8 fontChannel(float component) {
    return Uint8((lowByteOfTruncated(component) * 255) & 0xFF);
}

// Kept: Each byte past the end of a short font.raw reads as 255, fully opaque.
bool fillPixels(const std::string& path, BitmapFont& font, float red, float green, float blue) {
    std::FILE* file =
        openFontFile(path, FileKind::FontImage, N_("%s: cannot open the font image: %s\n"));
    if (!file) return false;
    const Uint8 channels[3] = {fontChannel(red), fontChannel(green), fontChannel(blue)};
    std::copy(channels, channels + 3, font.colour);
    const size_t count = size_t(font.textureSize) * size_t(font.textureSize);
    // The coverage read in one piece, into the alpha bytes' places from the end, so that each
    // pixel is made from its own byte before a later pixel's write can reach it.
    const size_t read = std::fread(font.pixels + 3 * count, 1, count, file);
    std::fclose(file);
    colourPixels(font, channels, count, read);
    if (read < count) {
        std::fprintf(stderr, _("%s: holds %zu of %zu bytes; the rest draws as solid blocks\n"),
                     printable(path).c_str(), read, count);
    }
    return true;
}

SDL_Surface* makeTexture(const std::string& rawPath, BitmapFont& font) {
    const int size = font.textureSize;
    SDL_Surface* image = SDL_CreateRGBSurfaceFrom(font.pixels, size, size, 32, 4 * size, 0x000000FF,
                                                  0x0000FF00, 0x00FF0000, 0xFF000000);
    if (!image) {
        std::fprintf(stderr, _("%s: cannot make the font image: %s\n"), printable(rawPath).c_str(),
                     SDL_GetError());
        return nullptr;
    }
    SDL_Surface* texture = SDL_DisplayFormatAlpha(image);
    SDL_FreeSurface(image);
    if (!texture) {
        std::fprintf(stderr, _("%s: cannot convert the font image for the display: %s\n"),
                     printable(rawPath).c_str(), SDL_GetError());
    }
    return texture;
}

// Kept: Entries past the end of a short font.dat are 255.
void fillWidths(const std::string& path, BitmapFont& font) {
    GameFile opened = openGameFile(path, FileKind::FontWidths);
    std::FILE* file = opened.file;
    if (!file) {
        std::fprintf(stderr, _("%s: cannot open the glyph widths: %s; every glyph is %d wide\n"),
                     printable(path).c_str(), opened.problem.c_str(), font.cellSize);
        std::fill(font.widths, font.widths + glyphCount, font.cellSize);
        return;
    }
    int read = 0;
    for (int c = 0; c < glyphCount; ++c) {
        const int byte = std::fgetc(file);
        if (byte != EOF) ++read;
        font.widths[c] = byte == EOF ? 255 : byte;
    }
    std::fclose(file);
    if (read < glyphCount) {
        std::fprintf(stderr, _("%s: holds %d of %d widths; the rest are 255 pixels wide\n"),
                     printable(path).c_str(), read, glyphCount);
    }
}

// Longer texts are cut to the buffer: never more than 1023 characters.
void formatText(char (&text)[textCapacity], const char* format, va_list arguments) {
    if (std::vsnprintf(text, textCapacity, format, arguments) < 0) text[0] = '\0';
}

int glyphWidth(const BitmapFont& font, char character) {
    return font.widths[static_cast<unsigned char>(character)];
}

// A texture as loadFont makes it: 32 bits, its own alpha in the top byte, blended pixel by
// pixel, its pixels plain in memory.
bool blendedByPixel(const SDL_Surface* texture) {
    const Uint32 settings = SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCEL;
    return texture && texture->pixels && !SDL_MUSTLOCK(texture) &&
           texture->format->BytesPerPixel == 4 && texture->format->Amask == 0xFF000000 &&
           (texture->flags & settings) == SDL_SRCALPHA;
}

// What SDL's blit of a per-pixel alpha surface onto a 32-bit surface of the same
// colour layout writes, to the bit: the destination's own alpha byte is kept.
inline void blendPixel(Uint32& destination, Uint32 source) {
    const Uint32 alpha = source >> 24;
    const Uint32 destinationAlpha = destination & 0xFF000000;
    if (alpha == SDL_ALPHA_OPAQUE) {
        destination = (source & 0x00FFFFFF) | destinationAlpha;
        return;
    }
    const Uint32 sourceRedBlue = source & 0xFF00FF;
    Uint32 redBlue = destination & 0xFF00FF;
    redBlue = (redBlue + ((sourceRedBlue - redBlue) * alpha >> 8)) & 0xFF00FF;
    Uint32 green = destination & 0xFF00;
    green = (green + (((source & 0xFF00) - green) * alpha >> 8)) & 0xFF00;
    destination = redBlue | green | destinationAlpha;
}

#if defined(__SSE2__)
// x * alpha, lane by lane, to the low 32 bits as Uint32 arithmetic gives them,
// with alpha below 256 held in both 16-bit halves of its lane.
inline __m128i multiplyLow(__m128i x, __m128i alpha) {
    const __m128i low = _mm_mullo_epi16(x, alpha);
    const __m128i carried = _mm_mulhi_epu16(x, alpha);
    return _mm_add_epi32(low, _mm_slli_epi32(carried, 16));
}

// blendPixel on four pixels at once, to the bit.
inline void blendBlock(Uint32* destination, const Uint32* source) {
    const __m128i redBlueMask = _mm_set1_epi32(0x00FF00FF);
    const __m128i greenMask = _mm_set1_epi32(0x0000FF00);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
    const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i alpha = _mm_srli_epi32(from, 24);
    const __m128i alphaPair = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i keptAlpha = _mm_and_si128(to, alphaMask);
    const __m128i redBlue = _mm_and_si128(to, redBlueMask);
    const __m128i redBlueStep =
        multiplyLow(_mm_sub_epi32(_mm_and_si128(from, redBlueMask), redBlue), alphaPair);
    const __m128i green = _mm_and_si128(to, greenMask);
    const __m128i greenStep =
        multiplyLow(_mm_sub_epi32(_mm_and_si128(from, greenMask), green), alphaPair);
    const __m128i blended = _mm_or_si128(
        _mm_or_si128(
            _mm_and_si128(_mm_add_epi32(redBlue, _mm_srli_epi32(redBlueStep, 8)), redBlueMask),
            _mm_and_si128(_mm_add_epi32(green, _mm_srli_epi32(greenStep, 8)), greenMask)),
        keptAlpha);
    const __m128i copied = _mm_or_si128(_mm_andnot_si128(alphaMask, from), keptAlpha);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(SDL_ALPHA_OPAQUE));
    const __m128i result =
        _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, blended));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), result);
}
#else
inline void blendBlock(Uint32* destination, const Uint32* source) {
    for (int pixel = 0; pixel < inkBlock; ++pixel)
        blendPixel(destination[pixel], source[pixel]);
}
#endif

bool blendsInk(const SDL_Surface* destination, const BitmapFont& font) {
    if (!font.inkOf || font.inkOf != font.texture || !blendedByPixel(font.texture)) return false;
    const SDL_PixelFormat& to = *destination->format;
    const SDL_PixelFormat& from = *font.texture->format;
    return destination->pixels && !SDL_MUSTLOCK(destination) && to.BytesPerPixel == 4 &&
           to.Rmask == from.Rmask && to.Gmask == from.Gmask && to.Bmask == from.Bmask;
}

// The glyph's ink blended at (x, y), inside the destination's clipping rectangle:
// the pixels SDL's blit of the glyph cut writes. A row wholly inside goes in
// blocks; a row the rectangle cuts, pixel by pixel.
void blendGlyph(SDL_Surface* destination, const BitmapFont& font, long long x, long long y,
                int code) {
    const SDL_Rect& clip = destination->clip_rect;
    const long long clipRight = clip.x + clip.w;
    // Every row of the cut is inside when its first and last are.
    const bool rowsInside = y >= clip.y && y + font.cellSize <= clip.y + clip.h;
    const InkRun* runs = font.inkRuns.data();
    for (size_t i = font.glyphRuns[size_t(code)]; i < font.glyphRuns[size_t(code) + 1]; ++i) {
        const InkRun& run = runs[i];
        const long long row = y + run.y;
        if (!rowsInside && (row < clip.y || row >= clip.y + clip.h)) continue;
        Uint32* line = rowOf(*destination, int(row));
        const Uint32* ink = font.ink.get() + run.first;
        const long long start = x + run.x;
        if (start >= clip.x && start + run.length <= clipRight) {
            for (int column = 0; column < run.length; column += inkBlock)
                blendBlock(line + start + column, ink + column);
            continue;
        }
        const long long left = std::max<long long>(start, clip.x);
        const long long right = std::min<long long>(start + run.length, clipRight);
        for (long long column = left; column < right; ++column)
            blendPixel(line[column], ink[column - start]);
    }
}

// --- Text kept as blended ----------------------------------------------------
//
// A text's pixels depend only on its ink and on the pixels under it: drawn at
// the same place over the same pixels, it writes what it wrote before. So each
// text blended wholly inside the clipping rectangle is kept as its rectangle
// before and after, and drawn again by comparing the rectangle with the one
// before and copying the one after.

// Texts larger than this (a help page's lines) are blended each time, and the
// font keeps no more than this many of its texts' pixels.
constexpr long long maxBlendedTextArea = 2048;
constexpr size_t maxBlendedPixels = 48 * 1024;

struct TextArea {
    long long left = LLONG_MAX, top = LLONG_MAX, right = LLONG_MIN, bottom = LLONG_MIN;
    bool empty() const { return left >= right || top >= bottom; }
};

// The rectangle the text's ink reaches with the pen starting at (x, y).
TextArea inkedArea(const BitmapFont& font, long long x, long long y, const char* text) {
    TextArea area;
    long long pen = x;
    for (const char* character = text; *character; ++character) {
        const size_t code = static_cast<unsigned char>(*character);
        const size_t first = font.glyphRuns[code], end = font.glyphRuns[code + 1];
        if (first < end) {
            area.top = std::min(area.top, y + font.inkRuns[first].y);
            area.bottom = std::max(area.bottom, y + font.inkRuns[end - 1].y + 1);
            for (size_t i = first; i < end; ++i) {
                area.left = std::min(area.left, pen + font.inkRuns[i].x);
                area.right = std::max(area.right, pen + font.inkRuns[i].x + font.inkRuns[i].length);
            }
        }
        pen += glyphWidth(font, *character);
    }
    return area;
}

Uint64 penKey(int x, int y) {
    return Uint64(Uint32(x)) << 32 | Uint32(y);
}

Uint32* areaRow(SDL_Surface* destination, const BlendedText& kept, int row) {
    return rowOf(*destination, kept.top + row) + kept.left;
}

// The kept text drawn again in one pass over its rectangle: row by row, where the destination
// holds what it held before the text, the pixels after it. False, with the destination as it
// was, at the first row that holds anything else.
bool putAgain(SDL_Surface* destination, const BlendedText& kept) {
    const size_t width = size_t(kept.width);
    const Uint32* before = kept.pixels.data();
    const Uint32* after = before + width * size_t(kept.height);
    for (int row = 0; row < kept.height; ++row) {
        Uint32* shown = areaRow(destination, kept, row);
        if (!samePixelRow(shown, before + row * width, kept.width)) {
            // The rows above held the pixels before: they get them back.
            for (int above = 0; above < row; ++above)
                copyPixelRow(areaRow(destination, kept, above), before + above * width, kept.width);
            return false;
        }
        copyPixelRow(shown, after + row * width, kept.width);
    }
    return true;
}

// Copies the destination's rectangle into part (0: before, 1: after) of the kept pixels.
void keepPart(SDL_Surface* destination, BlendedText& kept, int part) {
    const size_t area = size_t(kept.width) * size_t(kept.height);
    for (int row = 0; row < kept.height; ++row)
        copyPixelRow(kept.pixels.data() + part * area + size_t(row) * size_t(kept.width),
                     areaRow(destination, kept, row), kept.width);
}

void drawGlyph(SDL_Surface* destination, const BitmapFont& font, bool blends, int x, int y,
               char character) {
    const int code = static_cast<unsigned char>(character);
    if (blends) {
        blendGlyph(destination, font, x, y, code);
        return;
    }
    const GlyphCut cut = glyphCut(font, code);
    blitPart(destination, x, y, font.texture, cut.x, cut.y, cut.w, cut.h);
}

long long advanceOf(const BitmapFont& font, const char* text) {
    long long pen = 0;
    for (; *text; ++text)
        pen += glyphWidth(font, *text);
    return pen;
}

// Blended glyphs are noted as drawn, from the first cut's left edge to the last's right one;
// the others are blits, noted as such.
void drawGlyphs(SDL_Surface* destination, const BitmapFont& font, bool blends, int x, int y,
                const char* text) {
    long long pen = 0, left = LLONG_MAX, right = LLONG_MIN;
    for (const char* character = text; *character; ++character) {
        drawGlyph(destination, font, blends, clampToInt(x + pen), y, *character);
        const long long start = clampToInt(x + pen);
        left = std::min(left, start);
        right = std::max(right, start + glyphCut(font, static_cast<unsigned char>(*character)).w);
        pen += glyphWidth(font, *character);
    }
    if (blends && left < right) noteDrawn(destination, left, y, right - left, font.cellSize);
}

// The place's kept text, made ready to keep this text when it holds another; null when
// this text is not to be kept (cut by the clipping rectangle, too large, no room left).
BlendedText* keptText(SDL_Surface* destination, const BitmapFont& font, int x, int y,
                      const char* text) {
    const SDL_Rect& clip = destination->clip_rect;
    const auto inside = [&clip](const TextArea& area) {
        return !area.empty() && area.left >= clip.x && area.top >= clip.y &&
               area.right <= clip.x + clip.w && area.bottom <= clip.y + clip.h;
    };
    auto& texts = font.blendedTexts;
    const auto found = texts.find(penKey(x, y));
    if (found != texts.end() && found->second.text == text) {
        const BlendedText& known = found->second;
        const TextArea area{known.left, known.top, 1LL * known.left + known.width,
                            1LL * known.top + known.height};
        return inside(area) ? &found->second : nullptr;
    }
    const TextArea area = inkedArea(font, x, y, text);
    if (found != texts.end()) {
        font.blendedPixels -= found->second.pixels.size() / 2;
        texts.erase(found);
    }
    // A text with no ink has no area to keep (its edges are still the empty area's).
    if (!inside(area)) return nullptr;
    const long long size = (area.right - area.left) * (area.bottom - area.top);
    if (size > maxBlendedTextArea) return nullptr;
    // Full of texts no longer drawn, most likely: they are let go all at once.
    if (font.blendedPixels + size_t(size) > maxBlendedPixels) {
        texts.clear();
        font.blendedPixels = 0;
    }
    BlendedText& kept = texts[penKey(x, y)];
    kept.left = int(area.left);
    kept.top = int(area.top);
    kept.width = int(area.right - area.left);
    kept.height = int(area.bottom - area.top);
    kept.pixels.resize(2 * size_t(size));
    font.blendedPixels += size_t(size);
    return &kept;
}

}  // namespace

// Kept: The cut is two pixels wider than the advance, so neighbouring glyphs overlap
// by two pixels; skins draw their glyphs with that overlap in mind.
GlyphCut glyphCut(const BitmapFont& font, int code) {
    const int width = font.widths[code];
    const int cell = font.cellSize;
    return {(code % glyphsPerRow) * cell + cell / 2 - width / 2, (code / glyphsPerRow) * cell,
            width + 2, cell};
}

BitmapFont* loadFont(const char* directory, float red, float green, float blue) {
    const int size = readTextureSize(fontPath(directory, "font.ini"));
    if (size == 0) return nullptr;

    auto* font = new BitmapFont;
    font->textureSize = size;
    font->cellSize = size / glyphsPerRow;
    font->pixels = new (std::nothrow) unsigned char[size_t(size) * size_t(size) * 4];
    const std::string rawPath = fontPath(directory, "font.raw");
    if (!font->pixels) {
        std::fprintf(stderr, _("%s: no memory for a font of %d pixels square\n"),
                     printable(rawPath).c_str(), size);
        freeFont(font);
        return nullptr;
    }
    if (!fillPixels(rawPath, *font, red, green, blue) ||
        !(font->texture = makeTexture(rawPath, *font))) {
        freeFont(font);
        return nullptr;
    }
    font->widths = new int[glyphCount];
    fillWidths(fontPath(directory, "font.dat"), *font);
    if (blendedByPixel(font->texture) && size <= maxInkTextureSize) collectInk(*font);
    findDrawnGlyphs(*font);
    return font;
}

void drawString(SDL_Surface* destination, const BitmapFont* font, int x, int y, const char* text) {
    if (!destination || !font) return;
    // Every glyph's cut is one cell high: a line wholly above or below the
    // clipping rectangle draws nothing.
    const SDL_Rect& clip = destination->clip_rect;
    if (1LL * y + font->cellSize <= clip.y || 1LL * y >= 1LL * clip.y + clip.h) return;
    const bool blends = blendsInk(destination, *font);
    BlendedText* kept = blends ? keptText(destination, *font, x, y, text) : nullptr;
    if (kept && kept->text == text && putAgain(destination, *kept)) {
        noteDrawn(destination, kept->left, kept->top, kept->width, kept->height);
        return;
    }
    if (kept) {
        kept->text = text;
        keepPart(destination, *kept, 0);
    }
    drawGlyphs(destination, *font, blends, x, y, text);
    if (kept) keepPart(destination, *kept, 1);
}

int measureString(const BitmapFont* font, const char* text) {
    if (!font) return 0;
    return clampToInt(advanceOf(*font, text));
}

std::string fitText(const BitmapFont* font, const char* text, int width) {
    std::string shown = text;
    if (measureString(font, text) <= width) return shown;
    while (!shown.empty() && measureText(font, "%s...", shown.c_str()) > width)
        shown.pop_back();
    return shown + "...";
}

NumberText::NumberText(int value) {
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
}

void drawText(SDL_Surface* destination, const BitmapFont* font, int x, int y, const char* format,
              ...) {
    if (!destination || !font) return;
    char text[textCapacity];
    va_list arguments;
    va_start(arguments, format);
    formatText(text, format, arguments);
    va_end(arguments);
    drawString(destination, font, x, y, text);
}

int measureText(const BitmapFont* font, const char* format, ...) {
    if (!font) return 0;
    char text[textCapacity];
    va_list arguments;
    va_start(arguments, format);
    formatText(text, format, arguments);
    va_end(arguments);
    return measureString(font, text);
}

bool fontGlyphDrawn(const BitmapFont* font, int character) {
    if (!font || character < 0 || character >= glyphCount) return false;
    return font->glyphDrawn[size_t(character)];
}

void releaseLoadedPixels(BitmapFont* font) {
    if (!font) return;
    delete[] font->pixels;
    font->pixels = nullptr;
}

void freeFont(BitmapFont* font) {
    if (!font) return;
    delete[] font->widths;
    delete[] font->pixels;
    SDL_FreeSurface(font->texture);
    delete font;
}

std::string inFont(const BitmapFont* font, const char* text) {
    return translateForFont(text, font ? font->widths : nullptr);
}
