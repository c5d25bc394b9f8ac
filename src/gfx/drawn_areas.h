// Where the screen's picture has been drawn on since its background was last drawn whole.
#pragma once

#include <SDL.h>

#include <vector>

struct SpriteSheet;

// Each row of the picture keeps a bit for every stretch of this many columns drawn over.
inline constexpr int drawnColumnsPerMark = 16;
inline constexpr int maxMarkedWidth = 64 * drawnColumnsPerMark;

// The marks first to end - 1 of a row.
inline Uint64 markRange(int first, int end) {
    const Uint64 below = end >= 64 ? ~Uint64(0) : (Uint64(1) << end) - 1;
    return below & ~((Uint64(1) << first) - 1);
}

// The picture holds its background but where these marks say something was drawn
// over it since. Pixels drawn again to what they were are marked all the same; a
// pixel never marked is the background's.
struct DrawnAreas {
    const SDL_Surface* surface = nullptr;  // null: what any picture holds is not known
    const SpriteSheet* background = nullptr;
    const SDL_Surface* backgroundPicture = nullptr;  // the sheet's, to tell a reloaded one
    std::vector<Uint64> rows;                        // one a row of the picture
};

// The one record: only the screen's picture is ever followed.
DrawnAreas& drawnAreas();
