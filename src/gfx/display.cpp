// The window and audio device, the sprite sheets cut into pictures, and the blits.
#include "gfx/display.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "gfx/drawn_areas.h"
#include "gfx/pixel_rows.h"
#include "gfx/skin.h"
#include "gfx/stream.h"
#include "gfx/window_icon.h"
#include "gfx/window_system.h"
#include "i18n/i18n.h"

namespace {

void registerQuitAtExitOnce() {
    static const bool registered = std::atexit(SDL_Quit) == 0;
    (void)registered;
}

struct DesktopSize {
    int width = 0, height = 0;
};

// SDL tells the desktop's size only before the first video mode is set; once
// a window is open it tells the window's. A later display of the same process
// (the tests open one for each game) takes the size the first one learnt, so
// what an earlier window left behind never shrinks the scales a window may take.
DesktopSize desktopSize() {
    static bool learnt = false;
    static DesktopSize desktop;
    if (learnt) return desktop;
    learnt = true;
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo())
        desktop = {info->current_w, info->current_h};
    return desktop;
}

void sayNoDisplay() {
    std::fputs(_("quintroll: needs a graphical display and found none (is DISPLAY "
                 "set to a running X server?)\n"),
               stderr);
}

// One axis of a copy, cut to the part that lies inside both the source picture
// and the destination surface, so that every value fits SDL's 16-bit rectangle.
struct Span {
    long long source;
    long long destination;
    long long length;
};

Span clipSpan(long long source, long long destination, long long length, int sourceSize,
              int destinationSize) {
    const long long skipped = std::max({0LL, -source, -destination});
    source += skipped;
    destination += skipped;
    length = std::min({length - skipped, sourceSize - source, destinationSize - destination});
    return {source, destination, length};
}

bool fitsRectangle(const Span& span) {
    return span.length > 0 && span.source <= INT16_MAX && span.destination <= INT16_MAX &&
           span.length <= UINT16_MAX;
}

// Converting to a display with fewer than 8 bits a channel would merge colours
// next to magenta into the key; such a sheet stays as loaded.
bool displayKeepsEveryColour(const SDL_PixelFormat& display) {
    return display.BitsPerPixel > 8 && display.Rloss == 0 && display.Gloss == 0 &&
           display.Bloss == 0;
}

Uint32 rawPixel(const void* pixels, int bytes) {
    Uint32 value = 0;
    std::memcpy(&value, pixels, size_t(bytes));
    return value;
}

// The key as the converted sheet holds it. A 16-bit sheet's magenta becomes
// 248, 0, 248 on the way to 32 bits while SDL_GetRGB calls it 255, 0, 255,
// so a key mapped from its colour would miss every magenta pixel. Converting
// the key pixel itself, the same way as the sheet, gives the value that the
// sheet's magenta pixels now hold.
bool convertedKey(SDL_Surface* sheet, Uint32& key) {
    const SDL_PixelFormat& format = *sheet->format;
    SDL_Surface* probe =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, format.BitsPerPixel, format.Rmask, format.Gmask,
                             format.Bmask, format.Amask);
    if (!probe) return false;
    if (format.palette) SDL_SetColors(probe, format.palette->colors, 0, format.palette->ncolors);
    if (!(sheet->flags & SDL_SRCALPHA)) SDL_SetAlpha(probe, 0, SDL_ALPHA_OPAQUE);
    std::memcpy(probe->pixels, &format.colorkey, format.BytesPerPixel);
    SDL_Surface* shown = SDL_DisplayFormat(probe);
    SDL_FreeSurface(probe);
    if (!shown) return false;
    SDL_LockSurface(shown);
    key = rawPixel(shown->pixels, shown->format->BytesPerPixel);
    SDL_UnlockSurface(shown);
    SDL_FreeSurface(shown);
    return true;
}

// An editor saving a picture with transparency writes a 32-bit BMP with an
// alpha channel; SDL 1.2 reads no alpha from a BMP, so to it the alpha byte
// is an unused byte full of 1s (as the top bit of a 16-bit 555 pixel may
// be). A key compares whole pixels, so every magenta pixel missed it. Those
// bits are cleared once, at load: magenta alone is transparent, whatever the
// alpha channel said.
void clearUnusedBits(SDL_Surface* surface) {
    const SDL_PixelFormat& format = *surface->format;
    const int bytes = format.BytesPerPixel;
    if (bytes != 2 && bytes != 4) return;
    const Uint32 used = format.Rmask | format.Gmask | format.Bmask | format.Amask;
    const Uint32 all = bytes == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    if ((used & all) == all || SDL_LockSurface(surface) != 0) return;
    for (int y = 0; y < surface->h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface->pixels) + size_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint8* pixel = row + size_t(x) * size_t(bytes);
            const Uint32 value = rawPixel(pixel, bytes) & used;
            std::memcpy(pixel, &value, size_t(bytes));
        }
    }
    SDL_UnlockSurface(surface);
}

// --- Pictures cut out of a keyed sheet ---------------------------------------
//
// SDL's run-length blit of a rectangle inside a sheet walks every run of every
// row above it and every run left of it in its rows, so the buttons and dice
// right of the GUI background cost more than the background. Each rectangle
// drawn from a prepared sheet is therefore copied, at its first blit, into a
// picture of its own with the same key, and drawn from there.

struct Area {
    int x, y, w, h;
    auto operator<=>(const Area&) const = default;
};

// The screens draw a fixed set of pictures from each sheet, the indicator's
// frames being the most; the bounds only keep ever new rectangles from filling
// the memory. Past them, blits go to the sheet itself.
constexpr size_t maxCutOutsPerSheet = 256;
constexpr long long cutOutAreaPerSheetArea = 2;

SDL_Surface* plainCopy(SDL_Surface* surface, int x, int y, int w, int h);

// A sheet's pixels unencoded, in two parts side by side: the columns as wide
// as the picture the game draws on, and those right of them. A background in
// the first part then lies row after row as the picture's own rows do, and is
// copied onto it in one piece. Or, for a sheet that SDL has not encoded yet,
// the sheet's own pixels where they lie (a view), which cost no memory.
struct PlainSheet {
    SDL_Surface* parts[2] = {nullptr, nullptr};
    int split = 0;  // the first column of the second part
    bool view = false;

    PlainSheet(SDL_Surface* sheet, int pictureWidth) {
        split = std::clamp(pictureWidth, 1, sheet->w);
        parts[0] = plainCopy(sheet, 0, 0, split, sheet->h);
        if (split < sheet->w) parts[1] = plainCopy(sheet, split, 0, sheet->w - split, sheet->h);
    }
    explicit PlainSheet(SDL_Surface* sheet) : split(sheet->w), view(true) { parts[0] = sheet; }
    ~PlainSheet() {
        if (view) return;
        SDL_FreeSurface(parts[0]);
        SDL_FreeSurface(parts[1]);
    }
    PlainSheet(const PlainSheet&) = delete;
    PlainSheet& operator=(const PlainSheet&) = delete;

    bool whole() const { return parts[0] && (parts[1] || split == parts[0]->w); }
    const SDL_PixelFormat& format() const { return *parts[0]->format; }
    // The pixels of row y from column x on, and how many of them lie in that part.
    const Uint8* at(int x, int y, int& columns) const {
        const SDL_Surface& part = *parts[x < split ? 0 : 1];
        const int first = x < split ? x : x - split;
        columns = part.w - first;
        return static_cast<const Uint8*>(part.pixels) + size_t(y) * part.pitch +
               size_t(first) * part.format->BytesPerPixel;
    }
    // Calls each(row, column, pixels, count) for every stretch of area as the parts hold it.
    template <class Each>
    void forEachStretch(int x, int y, int w, int h, const Each& each) const {
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w;) {
                int columns = 0;
                const Uint8* pixels = at(x + column, y + row, columns);
                columns = std::min(columns, w - column);
                each(row, column, pixels, columns);
                column += columns;
            }
    }
    // A surface of its own holding area.
    SDL_Surface* copy(int x, int y, int w, int h) const {
        const SDL_PixelFormat& f = format();
        SDL_Surface* copied = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.BitsPerPixel, f.Rmask,
                                                   f.Gmask, f.Bmask, f.Amask);
        if (!copied) return nullptr;
        const size_t bytes = f.BytesPerPixel;
        forEachStretch(x, y, w, h, [&](int row, int column, const Uint8* pixels, int count) {
            std::memcpy(static_cast<Uint8*>(copied->pixels) + size_t(row) * copied->pitch +
                            size_t(column) * bytes,
                        pixels, size_t(count) * bytes);
        });
        return copied;
    }
};

bool sameLayout(const SDL_PixelFormat& a, const SDL_PixelFormat& b) {
    return a.BitsPerPixel == b.BitsPerPixel && a.Rmask == b.Rmask && a.Gmask == b.Gmask &&
           a.Bmask == b.Bmask && a.Amask == b.Amask;
}

// Whether pixels of this layout go onto destination unchanged, as SDL copies
// them between surfaces of one layout: 32 bits, no alpha channel, the same colours.
bool copiesRaw(const SDL_PixelFormat& source, const SDL_Surface* destination) {
    return destination->pixels && !SDL_MUSTLOCK(destination) && source.BytesPerPixel == 4 &&
           source.Amask == 0 && sameLayout(source, *destination->format);
}

// A row's stretch of a picture's pixels that the key does not hide, counted
// from the picture's corner; its pixels lie in CutPicture::pixels from first
// on (a sheet's file is at most 64 MiB: its pictures' pixels are counted in 32 bits).
struct PictureRun {
    int x, y, length;
    Uint32 first;
};

// Short runs of a row no further apart than this are drawn as one span, the pixels between
// them kept as the key that hides them: a dialog's dithered shadow is runs of one pixel apart.
// A long run is copied whole, in a span of its own.
constexpr int maxSpanGap = 16;

// A stretch of a row as the picture is drawn: its runs and the hidden pixels between them.
// Its pixels lie in CutPicture::pixels from first on, the runs' among them.
struct PictureSpan {
    int x, y, length;
    Uint32 first;
    bool keyed;  // whether it holds hidden pixels, which leave the destination's as they are
};

// A picture cut out of a sheet. A 32-bit one keeps the pixels its key does not
// hide as runs, row by row, as SDL's run-length blit would, and is drawn from
// them, span by span, onto a surface of its layout; a keyed surface of its own
// serves SDL's blits, made from the runs only when a blit needs one.
struct CutPicture {
    int w = 0, h = 0;
    Uint32 key = 0;
    std::vector<PictureRun> runs;
    std::vector<PictureSpan> spans;
    std::vector<Uint32> pixels;
    SDL_Surface* surface = nullptr;
    SDL_Rect core{};  // see opaqueCore: worked out at its first use
    bool coreKnown = false;
    // How many rows from the top are each one span without hidden pixels, as wide as the
    // picture: a background's. Worked out at its first use; -1 until then.
    int wholeRows = -1;
    // Cut from a sheet held as runs (SheetRuns), the runs and spans point into the sheet's
    // pixels, and the picture keeps no copy of them.
    const Uint32* sheetPixels = nullptr;

    const Uint32* pixelData() const { return sheetPixels ? sheetPixels : pixels.data(); }
};

// The last of a row's runs (each from its first column to past its last) from first on that
// one span takes in: short runs no further apart than maxSpanGap, while joins(run) allows
// the run after run to join it.
template <class Joins>
size_t lastOfSpan(const std::vector<std::pair<int, int>>& rowRuns, size_t first,
                  const Joins& joins) {
    const auto isShort = [&](size_t run) {
        return rowRuns[run].second - rowRuns[run].first <= shortPixelRow;
    };
    size_t last = first;
    while (isShort(last) && last + 1 < rowRuns.size() && isShort(last + 1) &&
           rowRuns[last + 1].first - rowRuns[last].second <= maxSpanGap && joins(last))
        ++last;
    return last;
}

// What collectRowRuns adds to: the runs and spans of rows, and the spans' pixels.
struct RunsAndSpans {
    std::vector<PictureRun>& runs;
    std::vector<PictureSpan>& spans;
    std::vector<Uint32>& pixels;
};

// Every pixel of a 32-bit surface the key but those of runs, copied from pixels: a picture
// or a sheet made again from the runs that hold it.
void putRuns(SDL_Surface& surface, const std::vector<PictureRun>& runs, const Uint32* pixels,
             Uint32 key) {
    for (int y = 0; y < surface.h; ++y)
        std::fill_n(rowOf(surface, y), surface.w, key);
    for (const PictureRun& run : runs)
        std::copy_n(pixels + run.first, run.length, rowOf(surface, run.y) + run.x);
}

// The runs and spans of row y, the pixels of a 32-bit surface without an alpha channel,
// whose hidden pixels are key, from column left to right; rowRuns is room to work in.
void collectRowRuns(const Uint32* row, int y, int left, int right, Uint32 key,
                    std::vector<std::pair<int, int>>& rowRuns, const RunsAndSpans& into) {
    rowRuns.clear();
    for (int x = left; x < right;) {
        const Uint32* start =
            std::find_if(row + x, row + right, [key](Uint32 pixel) { return pixel != key; });
        const Uint32* end = std::find(start, row + right, key);
        if (start < end) rowRuns.emplace_back(int(start - row), int(end - row));
        x = int(end - row);
    }
    for (size_t first = 0, last = 0; first < rowRuns.size(); first = ++last) {
        last = lastOfSpan(rowRuns, first, [](size_t) { return true; });
        const int x = rowRuns[first].first, end = rowRuns[last].second;
        const auto at = Uint32(into.pixels.size());
        into.spans.push_back({x, y, end - x, at, last > first});
        for (size_t run = first; run <= last; ++run)
            into.runs.push_back({rowRuns[run].first, y, rowRuns[run].second - rowRuns[run].first,
                                 at + Uint32(rowRuns[run].first - x)});
        into.pixels.insert(into.pixels.end(), row + x, row + end);
    }
}

// The runs and spans of a 32-bit picture without an alpha channel, whose hidden pixels are key.
void collectRuns(const SDL_Surface& picture, Uint32 key, CutPicture& cut) {
    cut.key = key;
    std::vector<std::pair<int, int>> rowRuns;
    for (int y = 0; y < picture.h; ++y)
        collectRowRuns(rowOf(picture, y), y, 0, picture.w, key, rowRuns,
                       {cut.runs, cut.spans, cut.pixels});
}

// The picture's surface for SDL's blits: hidden pixels exactly the key, as cut.
SDL_Surface* pictureSurface(CutPicture& cut, const SDL_PixelFormat& format, Uint32 key) {
    if (cut.surface) return cut.surface;
    SDL_Surface* made =
        SDL_CreateRGBSurface(SDL_SWSURFACE, cut.w, cut.h, format.BitsPerPixel, format.Rmask,
                             format.Gmask, format.Bmask, format.Amask);
    if (!made) return nullptr;
    putRuns(*made, cut.runs, cut.pixelData(), key);
    SDL_SetColorKey(made, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    cut.surface = made;
    return made;
}

// Draws from (inside the picture) with its corner at to, cut to the destination's
// clipping rectangle as SDL cuts a blit: the pixels SDL's blit of the keyed
// picture writes. False, and nothing drawn, when the destination is not of the
// sheet's layout.
// A picture drawn whole at (x, y), as most are: each span as it is, none of them cut.
void drawWholeSpans(const CutPicture& cut, SDL_Surface* destination, int x, int y) {
    const Uint32* shownPixels = cut.pixelData();
    for (const PictureSpan& span : cut.spans) {
        Uint32* line = rowOf(*destination, y + span.y) + x + span.x;
        if (span.keyed)
            copyShownPixels(line, shownPixels + span.first, span.length, cut.key);
        else
            copyPixelRow(line, shownPixels + span.first, span.length);
    }
}

bool drawRuns(const CutPicture& cut, const SDL_PixelFormat& format, const SDL_Rect& from,
              SDL_Surface* destination, const SDL_Rect& to) {
    // Only a picture of such a layout was cut into runs.
    if (!copiesRaw(format, destination)) return false;
    const SDL_Rect& clip = destination->clip_rect;
    const int left = std::max<int>(to.x, clip.x);
    const int top = std::max<int>(to.y, clip.y);
    const int right = std::min<int>(to.x + from.w, clip.x + clip.w);
    const int bottom = std::min<int>(to.y + from.h, clip.y + clip.h);
    const bool whole = from.x == 0 && from.y == 0 && from.w == cut.w && from.h == cut.h;
    if (whole && left == to.x && top == to.y && right == to.x + from.w && bottom == to.y + from.h) {
        drawWholeSpans(cut, destination, to.x, to.y);
        return true;
    }
    const int shiftX = to.x - from.x;
    const int shiftY = to.y - from.y;
    auto* pixels = static_cast<Uint8*>(destination->pixels);
    // The background is drawn band by band: the spans above the band are passed over at once.
    const auto firstShown =
        std::partition_point(cut.spans.begin(), cut.spans.end(),
                             [&](const PictureSpan& span) { return span.y + shiftY < top; });
    const Uint32* shownPixels = cut.pixelData();
    for (auto each = firstShown; each != cut.spans.end(); ++each) {
        const PictureSpan& span = *each;
        const int row = span.y + shiftY;
        if (row >= bottom) break;
        const int start = span.x + shiftX;
        const int first = std::max(start, left);
        const int last = std::min(start + span.length, right);
        if (first >= last) continue;
        auto* line = reinterpret_cast<Uint32*>(pixels + size_t(row) * destination->pitch);
        const Uint32* spanPixels = shownPixels + span.first + (first - start);
        if (span.keyed)
            copyShownPixels(line + first, spanPixels, last - first, cut.key);
        else
            copyPixelRow(line + first, spanPixels, last - first);
    }
    return true;
}

// A 32-bit sheet's pixels that its key does not hide, held as runs and spans instead of
// the sheet's own pixels, which are let go: a third of the game's sheets is key. Its
// pictures are cut as runs and spans pointing into these pixels. The columns of a sheet
// whose top-left corner is a background lie in two parts, as PlainSheet's do: those as
// wide as the background, row after row, then those right of them, so that the
// background's rows follow one another in memory as in a picture of its own.
struct SheetRuns {
    int split = 0;  // the first column of the second part
    std::vector<PictureRun> runs;
    std::vector<Uint32> pixels;        // span by span: the hidden pixels between short runs too
    std::vector<size_t> runStarts[2];  // each part's first run of every row, and the end

    // The sheet of w x h pixels whose row y rowAt gives, asked for row after row, twice.
    template <class RowAt>
    SheetRuns(int w, int h, Uint32 key, int seam, RowAt&& rowAt) : split(std::clamp(seam, 0, w)) {
        std::vector<std::pair<int, int>> rowRuns;
        std::vector<PictureSpan> spans;
        for (int part = 0; part < 2; ++part) {
            const int left = part == 0 ? 0 : split, right = part == 0 ? split : w;
            for (int y = 0; y < h; ++y) {
                runStarts[part].push_back(runs.size());
                spans.clear();
                collectRowRuns(rowAt(y), y, left, right, key, rowRuns, {runs, spans, pixels});
            }
            runStarts[part].push_back(runs.size());
        }
    }

    // The picture at area, its runs cut where the area's edges and the parts' seam cut them,
    // and its spans made of them as a picture of its own makes them, where the pixels
    // between two runs lie here too.
    CutPicture cut(int x, int y, int w, int h, Uint32 key) const {
        CutPicture picture;
        picture.w = w;
        picture.h = h;
        picture.key = key;
        picture.sheetPixels = pixels.data();
        std::vector<std::pair<int, int>> rowRuns;
        std::vector<Uint32> at;
        for (int row = y; row < y + h; ++row) {
            rowRuns.clear();
            at.clear();
            for (int part = 0; part < 2; ++part)
                for (size_t index = runStarts[part][size_t(row)];
                     index < runStarts[part][size_t(row) + 1]; ++index) {
                    const PictureRun& run = runs[index];
                    const int first = std::max(run.x, x);
                    const int last = std::min(run.x + run.length, x + w);
                    if (first >= last) continue;
                    rowRuns.emplace_back(first - x, last - x);
                    at.push_back(run.first + Uint32(first - run.x));
                    picture.runs.push_back({first - x, row - y, last - first, at.back()});
                }
            const auto together = [&](size_t run) {
                return at[run + 1] == at[run] + Uint32(rowRuns[run + 1].first - rowRuns[run].first);
            };
            for (size_t first = 0, last = 0; first < rowRuns.size(); first = ++last) {
                last = lastOfSpan(rowRuns, first, together);
                picture.spans.push_back({rowRuns[first].first, row - y,
                                         rowRuns[last].second - rowRuns[first].first, at[first],
                                         last > first});
            }
        }
        return picture;
    }

    // Every pixel of the sheet back where it lay, the hidden ones the key.
    void restore(SDL_Surface& sheet, Uint32 key) const { putRuns(sheet, runs, pixels.data(), key); }
};

struct SheetCutOuts {
    const SpriteSheet* owner = nullptr;
    SDL_Surface* sheet = nullptr;  // the sheet's surface, keyed for run-length blits
    // The sheet's pixels unencoded, to cut from and to copy rows from: once the sheet is
    // drawn whole, a view of the sheet's own pixels, and a copy of them only when a blit
    // must go to the sheet itself through SDL, which encodes its runs and frees its pixels.
    // Until then pictures are cut from the sheet, and a sheet only ever drawn in pictures
    // keeps neither.
    std::unique_ptr<PlainSheet> pixels;
    Uint32 keyFlags = 0;
    Uint32 key = 0;
    std::map<Area, CutPicture> pictures;
    long long pictureArea = 0;
    std::map<Area, bool> keyFree;  // whether an area too large to cut out hides no pixel
    // Once the sheet is held as runs, its surface holds no pixels until a blit must go to
    // the sheet itself through SDL.
    std::unique_ptr<SheetRuns> runs;

    ~SheetCutOuts() {
        for (const auto& [area, picture] : pictures)
            SDL_FreeSurface(picture.surface);
    }
};

constexpr Uint32 keySettings = SDL_SRCCOLORKEY | SDL_RLEACCELOK | SDL_SRCALPHA;

// Never destroyed: a sheet that outlives the other statics must still find it.
std::vector<std::unique_ptr<SheetCutOuts>>& sheetsWithCutOuts() {
    static auto* sheets = new std::vector<std::unique_ptr<SheetCutOuts>>;
    return *sheets;
}

SheetCutOuts* cutOutsOf(const SDL_Surface* sheet) {
    // Glyphs, blitted a hundred times a frame, have no run-length key: no search.
    if (!(sheet->flags & SDL_RLEACCELOK)) return nullptr;
    for (const auto& entry : sheetsWithCutOuts())
        if (entry->sheet == sheet) return entry.get();
    return nullptr;
}

void forgetCutOuts(const SpriteSheet* owner) {
    auto& sheets = sheetsWithCutOuts();
    std::erase_if(sheets, [owner](const auto& entry) { return entry->owner == owner; });
}

// The area of surface at (x, y) as large as copy, into copy, a surface of the same layout.
bool copyAreaInto(SDL_Surface* surface, int x, int y, SDL_Surface* copy) {
    if (SDL_LockSurface(surface) != 0) return false;
    const size_t bytes = surface->format->BytesPerPixel;
    for (int row = 0; row < copy->h; ++row)
        std::memcpy(rowBytesOf(*copy, row), rowBytesOf(*surface, y + row) + size_t(x) * bytes,
                    size_t(copy->w) * bytes);
    SDL_UnlockSurface(surface);
    return true;
}

SDL_Surface* plainCopy(SDL_Surface* surface, int x, int y, int w, int h) {
    const SDL_PixelFormat& format = *surface->format;
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, format.BitsPerPixel, format.Rmask,
                                             format.Gmask, format.Bmask, format.Amask);
    if (copy && !copyAreaInto(surface, x, y, copy)) {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    return copy;
}

void keepCutOuts(const SpriteSheet* owner, SDL_Surface* sheet) {
    if ((sheet->flags & keySettings) != (SDL_SRCCOLORKEY | SDL_RLEACCELOK)) return;
    if (sheet->format->BitsPerPixel <= 8) return;
    auto entry = std::make_unique<SheetCutOuts>();
    entry->owner = owner;
    entry->sheet = sheet;
    entry->keyFlags = sheet->flags & keySettings;
    entry->key = sheet->format->colorkey;
    sheetsWithCutOuts().push_back(std::move(entry));
}

bool keyUnchanged(const SheetCutOuts& cutOuts) {
    const SDL_Surface& sheet = *cutOuts.sheet;
    return (sheet.flags & keySettings) == cutOuts.keyFlags && sheet.format->colorkey == cutOuts.key;
}

void forgetCutPictures(SheetCutOuts& cutOuts) {
    for (const auto& [area, picture] : cutOuts.pictures)
        SDL_FreeSurface(picture.surface);
    cutOuts.pictures.clear();
    cutOuts.pictureArea = 0;
}

// The sheet's own pixels again, for a blit that SDL makes from the sheet itself; its
// pictures, which pointed into the runs, are cut from those pixels again as they are drawn.
bool restoreSheetPixels(SheetCutOuts& cutOuts) {
    SDL_Surface& sheet = *cutOuts.sheet;
    if (!cutOuts.runs) return true;
    sheet.pixels = SDL_malloc(size_t(sheet.h) * size_t(sheet.pitch));
    if (!sheet.pixels) return false;
    // A sheet converted straight into runs was made without pixels of its own; these are.
    sheet.flags &= ~Uint32(SDL_PREALLOC);
    cutOuts.runs->restore(sheet, cutOuts.key);
    forgetCutPictures(cutOuts);
    cutOuts.runs.reset();
    return true;
}

// The picture holding area of the sheet, cut out now if it is new; null when
// the sheet itself is to be drawn from.
CutPicture* cutOut(SheetCutOuts& cutOuts, const Area& area) {
    const SDL_Surface& sheet = *cutOuts.sheet;
    // A key set anew since the pictures were cut would not apply to them.
    if (!keyUnchanged(cutOuts)) return nullptr;
    if (const auto found = cutOuts.pictures.find(area); found != cutOuts.pictures.end())
        return &found->second;
    // The background covers most of its sheet: a copy of it would double the
    // memory and spare few runs.
    const long long sheetArea = 1LL * sheet.w * sheet.h;
    const long long areaSize = 1LL * area.w * area.h;
    if (2 * areaSize >= sheetArea || cutOuts.pictures.size() >= maxCutOutsPerSheet ||
        cutOuts.pictureArea + areaSize > cutOutAreaPerSheetArea * sheetArea)
        return nullptr;
    if (cutOuts.runs) {
        cutOuts.pictureArea += areaSize;
        CutPicture cut = cutOuts.runs->cut(area.x, area.y, area.w, area.h, cutOuts.key);
        return &cutOuts.pictures.emplace(area, std::move(cut)).first->second;
    }
    // Copied from the unkeyed pixels, the pixels the key hides are exactly the
    // key colour in the picture too, so its own key hides the same ones.
    if (!cutOuts.pixels && (cutOuts.sheet->flags & SDL_RLEACCEL)) return nullptr;
    SDL_Surface* picture = cutOuts.pixels
                               ? cutOuts.pixels->copy(area.x, area.y, area.w, area.h)
                               : plainCopy(cutOuts.sheet, area.x, area.y, area.w, area.h);
    if (!picture) return nullptr;
    CutPicture cut;
    cut.w = area.w;
    cut.h = area.h;
    if (picture->format->BytesPerPixel == 4 && picture->format->Amask == 0) {
        collectRuns(*picture, cutOuts.key, cut);
        SDL_FreeSurface(picture);
    } else {
        SDL_SetColorKey(picture, SDL_SRCCOLORKEY | SDL_RLEACCEL, cutOuts.key);
        cut.surface = picture;
    }
    cutOuts.pictureArea += areaSize;
    return &cutOuts.pictures.emplace(area, std::move(cut)).first->second;
}

// Whether no pixel of area (inside the unencoded copy) is the key colour.
bool holdsNoKey(const PlainSheet& pixels, const Area& area, Uint32 key) {
    bool found = false;
    pixels.forEachStretch(
        area.x, area.y, area.w, area.h, [&](int, int, const Uint8* stretch, int count) {
            const auto* first = reinterpret_cast<const Uint32*>(stretch);
            found = found || std::find(first, first + count, key) != first + count;
        });
    return !found;
}

// A part of the sheet that hides nothing, as a background does, draws the
// same pixels whether its runs are walked or its rows copied; the copy is
// cheaper, and cheapest in one piece, where both the part and the screen's
// rows lie one after another. Such a part is drawn from the sheet's unencoded
// copy onto a destination of the same pixel layout. False when that does not apply.
bool copyOpaqueRows(SheetCutOuts& cutOuts, const SDL_Rect& from, SDL_Surface* destination,
                    const SDL_Rect& to) {
    const PlainSheet* pixels = cutOuts.pixels.get();
    if (!pixels || !copiesRaw(pixels->format(), destination)) return false;
    const Area area{from.x, from.y, from.w, from.h};
    auto known = cutOuts.keyFree.find(area);
    if (known == cutOuts.keyFree.end()) {
        if (cutOuts.keyFree.size() >= maxCutOutsPerSheet) return false;
        known = cutOuts.keyFree.emplace(area, holdsNoKey(*pixels, area, cutOuts.key)).first;
    }
    if (!known->second) return false;
    // Clipped as SDL clips a blit: to the destination's clipping rectangle.
    const SDL_Rect& clip = destination->clip_rect;
    const int left = std::max<int>(to.x, clip.x);
    const int top = std::max<int>(to.y, clip.y);
    const int right = std::min<int>(to.x + from.w, clip.x + clip.w);
    const int bottom = std::min<int>(to.y + from.h, clip.y + clip.h);
    if (right <= left || bottom <= top) return true;
    const int sourceX = from.x + left - to.x;
    const int sourceY = from.y + top - to.y;
    auto* target0 = static_cast<Uint8*>(destination->pixels) + size_t(top) * destination->pitch +
                    size_t(left) * 4;
    int columns = 0;
    const Uint8* source0 = pixels->at(sourceX, sourceY, columns);
    const size_t rowBytes = size_t(right - left) * 4;
    if (sourceX == 0 && columns == right - left && pixels->parts[0]->pitch == int(rowBytes) &&
        destination->pitch == int(rowBytes)) {
        std::memcpy(target0, source0, rowBytes * size_t(bottom - top));
        return true;
    }
    pixels->forEachStretch(sourceX, sourceY, right - left, bottom - top,
                           [&](int row, int column, const Uint8* stretch, int count) {
                               std::memcpy(
                                   target0 + size_t(row) * destination->pitch + size_t(column) * 4,
                                   stretch, size_t(count) * 4);
                           });
    return true;
}

// --- The background put back where something was drawn over it -------------

bool wholeClip(const SDL_Surface& target) {
    const SDL_Rect& clip = target.clip_rect;
    return clip.x == 0 && clip.y == 0 && clip.w == target.w && clip.h == target.h;
}

// The picture cut out of a sheet for its frame, drawn at its place, when it covers the
// whole target with pixels of its own in the target's layout, row after row: span y holds
// the whole of row y. Null when any of that does not hold.
const CutPicture* coveringBackground(const SpriteSheet& sheet, const SDL_Surface& target) {
    const SDL_Surface* picture = sheet.surface;
    if (!picture || sheet.x != 0 || sheet.y != 0 || sheet.frameWidth < target.w ||
        sheet.frameHeight < target.h || picture->w < target.w || picture->h < target.h ||
        target.w > maxMarkedWidth || !copiesRaw(*picture->format, &target))
        return nullptr;
    SheetCutOuts* cutOuts = cutOutsOf(picture);
    if (!cutOuts || !keyUnchanged(*cutOuts)) return nullptr;
    // As blitPart looks the frame's picture up: the frame, cut to the sheet.
    const Area area{0, 0, std::min(sheet.frameWidth, picture->w),
                    std::min(sheet.frameHeight, picture->h)};
    const auto found = cutOuts->pictures.find(area);
    if (found == cutOuts->pictures.end() || found->second.surface) return nullptr;
    CutPicture& cut = found->second;
    if (cut.wholeRows < 0) {
        cut.wholeRows = 0;
        for (const PictureSpan& span : cut.spans) {
            if (span.y != cut.wholeRows || span.x != 0 || span.length != cut.w || span.keyed) break;
            ++cut.wholeRows;
        }
    }
    return cut.wholeRows >= target.h ? &cut : nullptr;
}

// The columns of a row that this frame's covering pictures draw over again, left to right;
// past the first few, covered rectangles are put back under like any other.
struct CoveredColumns {
    static constexpr int most = 8;
    std::pair<int, int> spans[most];
    int count = 0;

    // Each put in its place as it comes: there are a few at most.
    CoveredColumns(const std::vector<SDL_Rect>& covered, int row) {
        for (const SDL_Rect& area : covered) {
            if (count == most || area.w == 0 || row < area.y || row >= area.y + area.h) continue;
            int at = count++;
            for (; at > 0 && spans[at - 1].first > area.x; --at)
                spans[at] = spans[at - 1];
            spans[at] = {area.x, area.x + area.w};
        }
    }
};

// Marks no further apart than this are copied as one stretch: a few columns copied
// again cost less than one more copy.
constexpr int maxCopiedGap = 2;

// The stretches of a row's columns to put back: its marks, joined across short gaps, but
// for the columns covered again. A covered span cuts one stretch in two at most.
struct PutBackColumns {
    std::pair<int, int> stretches[64 / 2 + CoveredColumns::most];
    int count = 0;

    PutBackColumns(Uint64 marks, int width, const CoveredColumns& covered) {
        while (marks) {
            const int first = std::countr_zero(marks);
            int end = first + std::countr_one(marks >> first);
            while (end < 64 && (marks >> end) && std::countr_zero(marks >> end) <= maxCopiedGap) {
                const Uint64 after = marks >> end;
                const int gap = std::countr_zero(after);
                end += gap + std::countr_one(after >> gap);
            }
            addBut(first * drawnColumnsPerMark, std::min(end * drawnColumnsPerMark, width),
                   covered);
            marks = end >= 64 ? 0 : marks & (~Uint64(0) << end);
        }
    }

    void addBut(int left, int right, const CoveredColumns& covered) {
        for (int span = 0; span < covered.count && left < right; ++span) {
            const auto [first, end] = covered.spans[span];
            if (end <= left || first >= right) continue;
            if (first > left) stretches[count++] = {left, first};
            left = std::max(left, end);
        }
        if (left < right) stretches[count++] = {left, right};
    }
};

// Whether the covered rectangles cover the same columns of both rows.
bool sameCoveredColumns(const std::vector<SDL_Rect>& covered, int row, int other) {
    return std::all_of(covered.begin(), covered.end(), [&](const SDL_Rect& area) {
        return (row >= area.y && row < area.y + area.h) ==
               (other >= area.y && other < area.y + area.h);
    });
}

// The sheet's background put back where the screen's picture was drawn over since it was
// drawn whole, but under the covered rectangles, which this frame covers again; false, with
// nothing drawn, when what the picture holds is not known for this background. Rows marked
// alike (a line of text's) are put back by the same stretches, worked out once.
bool putBackDrawn(const SpriteSheet& sheet, const Screen& screen,
                  const std::vector<SDL_Rect>& covered) {
    DrawnAreas& drawn = drawnAreas();
    SDL_Surface& target = *screen.surface;
    if (drawn.surface != &target || drawn.background != &sheet ||
        drawn.backgroundPicture != sheet.surface || screen.doubleBuffered || !wholeClip(target))
        return false;
    const CutPicture* background = coveringBackground(sheet, target);
    if (!background) return false;
    const Uint32* pixels = background->pixelData();
    for (int y = 0; y < target.h;) {
        const Uint64 marks = drawn.rows[size_t(y)];
        int below = y + 1;
        while (below < target.h && drawn.rows[size_t(below)] == marks &&
               sameCoveredColumns(covered, y, below))
            ++below;
        if (marks) {
            const PutBackColumns columns(marks, target.w, CoveredColumns(covered, y));
            for (int row = y; row < below; ++row) {
                Uint32* to = rowOf(target, row);
                const Uint32* from = pixels + background->spans[size_t(row)].first;
                for (int stretch = 0; stretch < columns.count; ++stretch) {
                    const auto [left, right] = columns.stretches[stretch];
                    copyPixelRow(to + left, from + left, right - left);
                }
                drawn.rows[size_t(row)] = 0;
            }
        }
        y = below;
    }
    return true;
}

// After the sheet's background was drawn onto the screen's whole picture: from now on
// what is drawn over it is noted, when the background can be put back from its marks.
void followDrawn(const SpriteSheet& sheet, const Screen& screen) {
    SDL_Surface& target = *screen.surface;
    if (!wholeClip(target)) return;
    if (screen.doubleBuffered || !coveringBackground(sheet, target)) {
        forgetDrawn();
        return;
    }
    DrawnAreas& drawn = drawnAreas();
    drawn.surface = &target;
    drawn.background = &sheet;
    drawn.backgroundPicture = sheet.surface;
    drawn.rows.assign(size_t(target.h), 0);
}

// The largest rectangle of the picture's runs that holds no hidden pixel: for
// each row, how many rows up to it each column has been shown without a break,
// and the widest rectangle those heights allow.
SDL_Rect largestShownRectangle(const CutPicture& cut) {
    std::vector<int> heights(size_t(cut.w) + 1, 0);
    std::vector<char> shown(size_t(cut.w));
    std::vector<int> rising;
    SDL_Rect best{};
    long long bestArea = 0;
    size_t next = 0;
    for (int y = 0; y < cut.h; ++y) {
        std::fill(shown.begin(), shown.end(), 0);
        for (; next < cut.runs.size() && cut.runs[next].y == y; ++next)
            std::fill_n(shown.begin() + cut.runs[next].x, cut.runs[next].length, 1);
        for (int x = 0; x < cut.w; ++x)
            heights[size_t(x)] = shown[size_t(x)] ? heights[size_t(x)] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= cut.w; ++x) {
            while (!rising.empty() && heights[size_t(rising.back())] >= heights[size_t(x)]) {
                const int height = heights[size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (1LL * height * (x - left) > bestArea) {
                    bestArea = 1LL * height * (x - left);
                    best = {Sint16(left), Sint16(y + 1 - height), Uint16(x - left), Uint16(height)};
                }
            }
            rising.push_back(x);
        }
    }
    return best;
}

// A turn indicator of more frames than this is never compared with itself.
constexpr int maxComparedFrames = 1024;

void appendPixels(SDL_Surface* surface, std::vector<Uint8>& pixels) {
    if (SDL_LockSurface(surface) != 0) return;
    const size_t rowBytes = size_t(surface->w) * surface->format->BytesPerPixel;
    for (int row = 0; row < surface->h; ++row) {
        const Uint8* start =
            static_cast<const Uint8*>(surface->pixels) + size_t(row) * surface->pitch;
        pixels.insert(pixels.end(), start, start + rowBytes);
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

int clampToInt(long long value) {
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

Screen::Screen(int w, int h, int depth, Uint32 flags, WindowChoice choice) {
    registerQuitAtExitOnce();
    width = w;
    height = h;
    depth_ = depth;
    flags_ = flags;
    if (noDisplayToUse()) {
        sayNoDisplay();
        return;
    }
    nameDriverForDisplay();
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO) < 0) {
        if (!driverNamedByUser() && !SDL_WasInit(SDL_INIT_VIDEO)) {
            sayNoDisplay();
            return;
        }
        std::fprintf(stderr, _("Unable to init SDL: %s\n"), SDL_GetError());
    } else if (tookNoWindowSystem()) {
        SDL_Quit();
        sayNoDisplay();
        return;
    }
    setWindowIcon();
    const DesktopSize desktop = desktopSize();
    desktopWidth = desktop.width;
    desktopHeight = desktop.height;
    openWindow(choice);
    Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 4096);
}

SpriteSheet::SpriteSheet(const char* path) : surface(path ? loadSheetPicture(path) : nullptr) {}

SpriteSheet::SpriteSheet(const char* path, int lastFrame, int frameWidth, int frameHeight, int x,
                         int y)
    : surface(path ? loadSheetPicture(path) : nullptr),
      lastFrame(lastFrame),
      frameWidth(frameWidth),
      frameHeight(frameHeight),
      x(x),
      y(y) {}

SpriteSheet::~SpriteSheet() {
    release();
}

void SpriteSheet::release() {
    if (drawnAreas().background == this) forgetDrawn();
    forgetCutOuts(this);
    SDL_FreeSurface(surface);
    surface = nullptr;
    repeats_.clear();
}

void SpriteSheet::forgetPictures() {
    // Once SDL has encoded the sheet's runs, its pictures could not be cut again.
    if (!surface || (surface->flags & SDL_RLEACCEL)) return;
    if (SheetCutOuts* cutOuts = cutOutsOf(surface); cutOuts && cutOuts->runs) {
        forgetCutPictures(*cutOuts);
        return;
    }
    forgetCutOuts(this);
    keepCutOuts(this, surface);
}

bool SpriteSheet::load(const char* path) {
    if (!surface) surface = loadSheetPicture(path);
    return surface != nullptr;
}

// A sheet's rows as read, converted to the display's format a band at a time as
// SDL_DisplayFormat converts them all: by SDL's blit, the key not applied.
class ConvertedRows {
  public:
    ConvertedRows(SDL_Surface* read, const SDL_PixelFormat& display) : read_(read) {
        band_ = SDL_CreateRGBSurface(SDL_SWSURFACE, read->w, bandRows, display.BitsPerPixel,
                                     display.Rmask, display.Gmask, display.Bmask, display.Amask);
    }
    ~ConvertedRows() { SDL_FreeSurface(band_); }
    ConvertedRows(const ConvertedRows&) = delete;
    ConvertedRows& operator=(const ConvertedRows&) = delete;

    bool usable() const { return band_ && !SDL_MUSTLOCK(band_) && !failed_; }
    const Uint32* row(int y) {
        if (y < top_ || y >= top_ + rows_) convert(y);
        return rowOf(*band_, y - top_);
    }

  private:
    static constexpr int bandRows = 32;
    SDL_Surface* read_;
    SDL_Surface* band_ = nullptr;
    int top_ = 0, rows_ = 0;
    bool failed_ = false;

    void convert(int y) {
        top_ = y;
        rows_ = std::min(bandRows, read_->h - y);
        SDL_Rect from{0, Sint16(y), Uint16(read_->w), Uint16(rows_)};
        SDL_Rect to = from;  // SDL's blitters go by the destination's size
        to.y = 0;
        failed_ = failed_ || SDL_LowerBlit(read_, &from, band_, &to) != 0;
    }
};

int SpriteSheet::seam() const {
    // Only a background, a sheet's one frame drawn whole, wants its rows one after another.
    return lastFrame == 0 && frameWidth > 0 ? frameWidth : surface->w;
}

void SpriteSheet::prepareAsRuns() {
    const SDL_Surface* display = SDL_GetVideoSurface();
    Uint32 key = 0;
    const bool convertible =
        surface && surface->pixels && display && displayKeepsEveryColour(*display->format) &&
        display->format->BytesPerPixel == 4 && display->format->Amask == 0 &&
        (surface->flags & SDL_SRCCOLORKEY) && !(surface->flags & SDL_SRCALPHA) &&
        surface->w <= SHRT_MAX && surface->h <= SHRT_MAX && convertedKey(surface, key);
    if (!convertible) {
        prepareForDisplay();
        holdAsRuns();
        return;
    }
    const SDL_PixelFormat& format = *display->format;
    SDL_Surface* held =
        SDL_CreateRGBSurfaceFrom(nullptr, surface->w, surface->h, format.BitsPerPixel,
                                 surface->w * 4, format.Rmask, format.Gmask, format.Bmask, 0);
    if (!held) return;
    const Uint32 readKey = surface->format->colorkey;
    SDL_SetColorKey(surface, 0, 0);
    auto runs = [&] {
        ConvertedRows rows(surface, format);
        if (!rows.usable()) return std::unique_ptr<SheetRuns>();
        auto made = std::make_unique<SheetRuns>(surface->w, surface->h, key, seam(),
                                                [&rows](int y) { return rows.row(y); });
        return rows.usable() ? std::move(made) : nullptr;
    }();
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, readKey);
    if (!runs) {
        SDL_FreeSurface(held);
        prepareForDisplay();
        holdAsRuns();
        return;
    }
    SDL_SetColorKey(held, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    forgetCutOuts(this);
    SDL_FreeSurface(surface);
    surface = held;
    repeats_.clear();
    keepCutOuts(this, surface);
    if (SheetCutOuts* cutOuts = cutOutsOf(surface)) cutOuts->runs = std::move(runs);
}

void SpriteSheet::holdAsRuns() {
    SheetCutOuts* cutOuts = surface ? cutOutsOf(surface) : nullptr;
    const SDL_PixelFormat* format = surface ? surface->format : nullptr;
    if (!cutOuts || cutOuts->runs || !surface->pixels || (surface->flags & SDL_RLEACCEL) ||
        SDL_MUSTLOCK(surface) || format->BytesPerPixel != 4 || format->Amask != 0 ||
        !keyUnchanged(*cutOuts) || (cutOuts->pixels && !cutOuts->pixels->view))
        return;
    cutOuts->runs = std::make_unique<SheetRuns>(surface->w, surface->h, cutOuts->key, seam(),
                                                [this](int y) { return rowOf(*surface, y); });
    cutOuts->pixels.reset();
    forgetCutPictures(*cutOuts);
    SDL_free(surface->pixels);
    surface->pixels = nullptr;
}

int SpriteSheet::cutOutCount() const {
    const SheetCutOuts* cutOuts = surface ? cutOutsOf(surface) : nullptr;
    return cutOuts ? int(cutOuts->pictures.size()) : 0;
}

void SpriteSheet::draw(Screen& screen) {
    drawAround(screen, {});
}

// Once drawn whole, the background is put back only where the screen's picture was drawn
// over since; otherwise it is drawn around the covered rectangles.
void SpriteSheet::drawAround(Screen& screen, const std::vector<SDL_Rect>& covered) {
    SDL_Surface* target = screen.surface;
    if (!target || putBackDrawn(*this, screen, covered)) return;
    blitPartAround(target, x, y, surface, 0, 0, frameWidth, frameHeight, covered);
    followDrawn(*this, screen);
}

void SpriteSheet::animate(Screen& screen, int player) {
    advance();
    drawFrame(screen, player);
}

void SpriteSheet::advance() {
    ++frame;
    if (frame > lastFrame) frame = 0;
}

void SpriteSheet::drawFrame(Screen& screen, int player) {
    // A negative step, stored wrapped in the layout, places the columns leftwards.
    const int step = int(layout.indicator.I);
    blitPart(screen.surface, clampToInt(x + 1LL * player * step), y, surface,
             clampToInt(1LL * frame * frameWidth), 0, frameWidth, frameHeight);
}

bool SpriteSheet::frameRepeats(const SDL_Surface* target) {
    return frameRepeatsAt(frame, target);
}

bool SpriteSheet::frameRepeatsAt(int index, const SDL_Surface* target) {
    if (!target || index < 0 || index > lastFrame) return false;
    if (repeats_.size() != size_t(lastFrame) + 1) findRepeats(target);
    return repeats_[size_t(index)];
}

// Each frame is drawn over two plain backgrounds: a hidden pixel shows the
// background, so two frames that come out the same over both draw the same
// pixels over anything. A sheet too large to compare cheaply never repeats.
void SpriteSheet::findRepeats(const SDL_Surface* target) {
    repeats_.assign(size_t(lastFrame) + 1, false);
    const SDL_PixelFormat& format = *target->format;
    const bool comparable = surface && format.BitsPerPixel > 8 && lastFrame < maxComparedFrames &&
                            frameWidth > 0 && frameHeight > 0 &&
                            1LL * frameWidth * frameHeight <= 1LL * target->w * target->h;
    if (!comparable) return;
    SDL_Surface* scratch =
        SDL_CreateRGBSurface(SDL_SWSURFACE, frameWidth, frameHeight, format.BitsPerPixel,
                             format.Rmask, format.Gmask, format.Bmask, format.Amask);
    if (!scratch) return;
    const auto drawnFrame = [&](int shown) {
        std::vector<Uint8> pixels;
        for (const Uint32 background : {0x00000000u, 0xFFFFFFFFu}) {
            SDL_FillRect(scratch, nullptr, background);
            blitPart(scratch, 0, 0, surface, clampToInt(1LL * shown * frameWidth), 0, frameWidth,
                     frameHeight);
            appendPixels(scratch, pixels);
        }
        return pixels;
    };
    const std::vector<Uint8> first = drawnFrame(0);
    std::vector<Uint8> previous = first;
    for (int shown = 1; shown <= lastFrame; ++shown) {
        std::vector<Uint8> current = drawnFrame(shown);
        repeats_[size_t(shown)] = current == previous;
        previous = std::move(current);
    }
    repeats_[0] = first == previous;
    SDL_FreeSurface(scratch);
}

SavedArea::~SavedArea() {
    SDL_FreeSurface(copy_);
}

// What lies under the indicator is saved at every whole frame: a copy of the same size
// and layout is kept and filled again.
void SavedArea::save(SDL_Surface* from, const SDL_Rect& rect) {
    saved = false;
    if (!from || rect.w == 0 || rect.h == 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.w > from->w || rect.y + rect.h > from->h) {
        SDL_FreeSurface(copy_);
        copy_ = nullptr;
        return;
    }
    area = rect;
    if (copy_ && copy_->w == rect.w && copy_->h == rect.h &&
        sameLayout(*copy_->format, *from->format)) {
        saved = copyAreaInto(from, rect.x, rect.y, copy_);
        return;
    }
    SDL_FreeSurface(copy_);
    copy_ = plainCopy(from, rect.x, rect.y, rect.w, rect.h);
    saved = copy_ != nullptr;
}

bool SavedArea::restore(SDL_Surface* to, const SDL_Rect& rect) const {
    const bool same = rect.x == area.x && rect.y == area.y && rect.w == area.w && rect.h == area.h;
    if (!saved || !same || !to || to->format->BytesPerPixel != copy_->format->BytesPerPixel ||
        area.x + area.w > to->w || area.y + area.h > to->h || SDL_LockSurface(to) != 0)
        return false;
    noteDrawn(to, area.x, area.y, area.w, area.h);
    const size_t bytes = to->format->BytesPerPixel;
    for (int row = 0; row < area.h; ++row)
        std::memcpy(static_cast<Uint8*>(to->pixels) + size_t(area.y + row) * to->pitch +
                        size_t(area.x) * bytes,
                    static_cast<const Uint8*>(copy_->pixels) + size_t(row) * copy_->pitch,
                    size_t(area.w) * bytes);
    SDL_UnlockSurface(to);
    return true;
}

void SpriteSheet::prepareForDisplay() {
    const SDL_Surface* display = SDL_GetVideoSurface();
    // A sheet held as runs is in the display's format already.
    if (!surface || !surface->pixels || !display || !displayKeepsEveryColour(*display->format))
        return;
    Uint32 key = 0;
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    if (keyed && !convertedKey(surface, key)) return;
    SDL_Surface* converted = SDL_DisplayFormat(surface);
    if (!converted) return;
    if (keyed) SDL_SetColorKey(converted, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    forgetCutOuts(this);
    SDL_FreeSurface(surface);
    surface = converted;
    repeats_.clear();
    keepCutOuts(this, surface);
}

void blitWhole(SDL_Surface* destination, int x, int y, SDL_Surface* source) {
    if (!source) return;
    blitPart(destination, x, y, source, 0, 0, source->w, source->h);
}

// Positions past SDL's 16-bit range would wrap back onto the screen; the copy
// is cut to what is visible first, so a far-off picture draws nothing instead.
void blitPart(SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx, int sy, int w,
              int h) {
    if (!destination || !source) return;
    const Span across = clipSpan(sx, dx, w, source->w, destination->w);
    const Span down = clipSpan(sy, dy, h, source->h, destination->h);
    if (!fitsRectangle(across) || !fitsRectangle(down)) return;
    SDL_Rect from{Sint16(across.source), Sint16(down.source), Uint16(across.length),
                  Uint16(down.length)};
    SDL_Rect to{Sint16(across.destination), Sint16(down.destination), 0, 0};
    noteDrawn(destination, to.x, to.y, from.w, from.h);
    SheetCutOuts* cutOuts = cutOutsOf(source);
    if (cutOuts) {
        // The whole requested rectangle inside the sheet, whatever part of it
        // the destination shows, so that a picture is cut once.
        const long long left = std::max(sx, 0);
        const long long top = std::max(sy, 0);
        const long long right = std::min<long long>(1LL * sx + w, source->w);
        const long long bottom = std::min<long long>(1LL * sy + h, source->h);
        const Area area{int(left), int(top), int(right - left), int(bottom - top)};
        if (CutPicture* picture = cutOut(*cutOuts, area)) {
            from.x = Sint16(from.x - area.x);
            from.y = Sint16(from.y - area.y);
            if (drawRuns(*picture, *source->format, from, destination, to)) return;
            source = pictureSurface(*picture, *source->format, cutOuts->key);
            if (!source) return;
        } else {
            if (!restoreSheetPixels(*cutOuts)) return;
            if (!cutOuts->pixels && !(source->flags & SDL_RLEACCEL))
                cutOuts->pixels = std::make_unique<PlainSheet>(source);
            if (keyUnchanged(*cutOuts) && copyOpaqueRows(*cutOuts, from, destination, to)) return;
            if (cutOuts->pixels && cutOuts->pixels->view) {
                // This blit encodes the sheet's runs and frees its pixels: the pictures still
                // to be cut need a copy of them.
                cutOuts->pixels = std::make_unique<PlainSheet>(source, destination->w);
                if (!cutOuts->pixels->whole()) cutOuts->pixels.reset();
            }
        }
    }
    SDL_UpperBlit(source, &from, destination, &to);
}

SDL_Rect opaqueCore(SDL_Surface* source, int sx, int sy, int w, int h) {
    SheetCutOuts* cutOuts = source ? cutOutsOf(source) : nullptr;
    if (!cutOuts || sx < 0 || sy < 0 || w <= 0 || h <= 0 || w > source->w - sx ||
        h > source->h - sy)
        return {};
    CutPicture* cut = cutOut(*cutOuts, Area{sx, sy, w, h});
    // Only a picture kept in runs knows its pixels without asking SDL.
    if (!cut || cut->surface) return {};
    if (!cut->coreKnown) {
        cut->core = largestShownRectangle(*cut);
        cut->coreKnown = true;
    }
    return cut->core;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int left = std::max<int>(a.x, b.x), top = std::max<int>(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {Sint16(left), Sint16(top), Uint16(std::max(right - left, 0)),
            Uint16(std::max(bottom - top, 0))};
}

namespace {

struct PartBlit {
    SDL_Surface* destination;
    int dx, dy;
    SDL_Surface* source;
    int sx, sy, w, h;
};

// The blit drawn inside area but for covered[first] on: around the first of them that crosses
// area, in the parts of area above, below, left and right of it.
void blitInsideAround(const PartBlit& blit, const SDL_Rect& area,
                      const std::vector<SDL_Rect>& covered, size_t first) {
    if (area.w == 0 || area.h == 0) return;
    for (; first < covered.size(); ++first) {
        const SDL_Rect hole = intersection(area, covered[first]);
        if (hole.w == 0 || hole.h == 0) continue;
        const int right = area.x + area.w, bottom = area.y + area.h;
        const int holeRight = hole.x + hole.w, holeBottom = hole.y + hole.h;
        const SDL_Rect parts[] = {{area.x, area.y, area.w, Uint16(hole.y - area.y)},
                                  {area.x, Sint16(holeBottom), area.w, Uint16(bottom - holeBottom)},
                                  {area.x, hole.y, Uint16(hole.x - area.x), hole.h},
                                  {Sint16(holeRight), hole.y, Uint16(right - holeRight), hole.h}};
        for (const SDL_Rect& part : parts)
            blitInsideAround(blit, part, covered, first + 1);
        return;
    }
    SDL_SetClipRect(blit.destination, &area);
    blitPart(blit.destination, blit.dx, blit.dy, blit.source, blit.sx, blit.sy, blit.w, blit.h);
}

}  // namespace

void blitPartAround(SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx, int sy,
                    int w, int h, const std::vector<SDL_Rect>& covered) {
    if (!destination) return;
    SDL_Rect before;
    SDL_GetClipRect(destination, &before);
    const long long left = std::max<long long>(dx, before.x);
    const long long top = std::max<long long>(dy, before.y);
    const long long right = std::min<long long>(1LL * dx + w, before.x + before.w);
    const long long bottom = std::min<long long>(1LL * dy + h, before.y + before.h);
    if (right <= left || bottom <= top) return;
    const SDL_Rect shown{Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
    blitInsideAround({destination, dx, dy, source, sx, sy, w, h}, shown, covered, 0);
    SDL_SetClipRect(destination, &before);
}

SDL_Rect coverOf(const SDL_Surface* destination, int dx, int dy, SDL_Surface* source, int sx,
                 int sy, int w, int h) {
    const SDL_Rect core = opaqueCore(source, sx, sy, w, h);
    const SDL_Rect& clip = destination->clip_rect;
    const long long left = std::max(1LL * dx + core.x, 1LL * clip.x);
    const long long top = std::max(1LL * dy + core.y, 1LL * clip.y);
    const long long right = std::min(1LL * dx + core.x + core.w, 1LL * clip.x + clip.w);
    const long long bottom = std::min(1LL * dy + core.y + core.h, 1LL * clip.y + clip.h);
    if (core.w == 0 || right <= left || bottom <= top) return {};
    return {Sint16(left), Sint16(top), Uint16(right - left), Uint16(bottom - top)};
}

// SDL maps a colour onto the nearest palette entry, so a paletted sheet
// without exact magenta would lose its whitest or pinkest colour to the key;
// such a sheet has no transparent pixel and gets no key.
void applyColorKey(SDL_Surface* surface, int red, int green, int blue) {
    if (!surface) return;
    const SDL_Palette* palette = surface->format->palette;
    if (palette) {
        for (int entry = 0; entry < palette->ncolors; ++entry) {
            const SDL_Color& colour = palette->colors[entry];
            if (colour.r == Uint8(red) && colour.g == Uint8(green) && colour.b == Uint8(blue)) {
                SDL_SetColorKey(surface, SDL_SRCCOLORKEY, Uint32(entry));
                return;
            }
        }
        return;
    }
    // A sheet held as runs gets its own pixels back, for the new key to test.
    if (SheetCutOuts* cutOuts = cutOutsOf(surface)) restoreSheetPixels(*cutOuts);
    clearUnusedBits(surface);
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY,
                    SDL_MapRGB(surface->format, Uint8(red), Uint8(green), Uint8(blue)));
}
