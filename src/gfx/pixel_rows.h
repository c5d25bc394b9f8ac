// Rows of 32-bit pixels copied and compared in place: the short ones a frame draws by the
// thousand cost less without a call.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A long row goes to memcpy; for the short ones a call costs more than the copy.
inline constexpr int shortPixelRow = 32;

inline void copyPixelRow(Uint32* to, const Uint32* from, int count) {
    if (count > shortPixelRow) {
        std::memcpy(to, from, size_t(count) * sizeof *to);
        return;
    }
#if defined(__SSE2__)
    if (count >= 4) {
        // The last four pixels overlap the ones before them: the same pixels written twice.
        for (int pixel = 0; pixel < count - 4; pixel += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + pixel),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + pixel)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 4),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 4)));
        return;
    }
#endif
    // The dithered edges of a picture are runs of one pixel: no call for them either.
    switch (count) {
        case 3:
            to[2] = from[2];
            [[fallthrough]];
        case 2:
            to[1] = from[1];
            [[fallthrough]];
        case 1:
            to[0] = from[0];
            break;
        default:
            std::copy(from, from + count, to);
    }
}

inline bool samePixelRow(const Uint32* a, const Uint32* b, int count) {
#if defined(__SSE2__)
    if (count >= 4) {
        __m128i differ = _mm_setzero_si128();
        const auto block = [&](int at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
            differ = _mm_or_si128(differ, _mm_xor_si128(x, y));
        };
        // The last block overlaps the ones before it.
        for (int at = 0; at < count - 4; at += 4)
            block(at);
        block(count - 4);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return std::equal(a, a + count, b);
}
