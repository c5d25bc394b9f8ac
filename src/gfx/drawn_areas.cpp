// The record of where the screen's picture was drawn on since its background was drawn whole.
#include "gfx/drawn_areas.h"

#include <algorithm>

#include "gfx/display.h"

DrawnAreas& drawnAreas() {
    static DrawnAreas areas;
    return areas;
}

// Cut to the target's clipping rectangle, as every drawing onto it is.
void noteDrawn(const SDL_Surface* target, long long x, long long y, long long w, long long h) {
    DrawnAreas& drawn = drawnAreas();
    if (!target || target != drawn.surface) return;
    const SDL_Rect& clip = target->clip_rect;
    const long long left = std::max<long long>(x, clip.x);
    const long long top = std::max<long long>(y, clip.y);
    const long long right = std::min<long long>(x + w, clip.x + clip.w);
    const long long bottom = std::min<long long>(y + h, clip.y + clip.h);
    if (left >= right || top >= bottom) return;
    const Uint64 marks =
        markRange(int(left / drawnColumnsPerMark), int((right - 1) / drawnColumnsPerMark) + 1);
    for (long long row = top; row < bottom; ++row)
        drawn.rows[size_t(row)] |= marks;
}

void forgetDrawn() {
    drawnAreas() = {};
}

void fillArea(SDL_Surface* target, SDL_Rect* area, Uint32 colour) {
    if (!target) return;
    if (area)
        noteDrawn(target, area->x, area->y, area->w, area->h);
    else
        noteDrawn(target, 0, 0, target->w, target->h);
    SDL_FillRect(target, area, colour);
}
