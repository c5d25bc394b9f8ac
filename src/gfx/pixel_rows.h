// Rows of pixels found, copied and compared in place: the short ones a frame draws by the
// thousand cost less without a call.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Row y of a surface's pixels, whatever their depth, from its left edge.
inline Uint8* rowBytesOf(SDL_Surface& surface, int y) {
    return static_cast<Uint8*>(surface.pixels) + size_t(y) * surface.pitch;
}

inline const Uint8* rowBytesOf(const SDL_Surface& surface, int y) {
    return static_cast<const Uint8*>(surface.pixels) + size_t(y) * surface.pitch;
}

// Row y of a 32-bit surface's pixels.
inline Uint32* rowOf(SDL_Surface& surface, int y) {
    return reinterpret_cast<Uint32*>(rowBytesOf(surface, y));
}

inline const Uint32* rowOf(const SDL_Surface& surface, int y) {
    return reinterpret_cast<const Uint32*>(rowBytesOf(surface, y));
}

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

// Whether the processor runs AVX2, asked once: the game is built for any x86-64.
inline bool runsAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels of from blended onto to's: the pixels copyShownPixels leaves there.
__attribute__((target("avx2"))) inline __m256i shownOverAvx2(Uint32* to, const Uint32* from,
                                                             __m256i hidden) {
    const __m256i shown = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to));
    return _mm256_blendv_epi8(shown, under, _mm256_cmpeq_epi32(shown, hidden));
}

// copyShownPixels eight pixels at a time, count at least 8. The last block overlaps the ones
// before it, and is blended first, from the pixels as they were: read back once the block
// before it was written, it would wait for that write to reach it.
__attribute__((target("avx2"))) inline void copyShownPixelsAvx2(Uint32* to, const Uint32* from,
                                                                int count, Uint32 key) {
    const __m256i hidden = _mm256_set1_epi32(int(key));
    const __m256i last = shownOverAvx2(to + count - 8, from + count - 8, hidden);
    for (int at = 0; at < count - 8; at += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + at),
                            shownOverAvx2(to + at, from + at, hidden));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + count - 8), last);
}
#endif

// copyShownPixels pixel by pixel: the rule the block forms below must keep.
inline void copyShownPixelsPlain(Uint32* to, const Uint32* from, int count, Uint32 key) {
    for (int pixel = 0; pixel < count; ++pixel)
        if (from[pixel] != key) to[pixel] = from[pixel];
}

#if defined(__SSE2__)
// Four pixels of from blended onto to's: the pixels copyShownPixels leaves there.
inline __m128i shownOverSse2(Uint32* to, const Uint32* from, __m128i hidden) {
    const __m128i shown = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
    const __m128i keyed = _mm_cmpeq_epi32(shown, hidden);
    return _mm_or_si128(_mm_and_si128(keyed, under), _mm_andnot_si128(keyed, shown));
}

// copyShownPixels four pixels at a time, count at least 4, for processors without AVX2; the last
// block blended first, as in the form above.
inline void copyShownPixelsSse2(Uint32* to, const Uint32* from, int count, Uint32 key) {
    const __m128i hidden = _mm_set1_epi32(int(key));
    const __m128i last = shownOverSse2(to + count - 4, from + count - 4, hidden);
    for (int at = 0; at < count - 4; at += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                         shownOverSse2(to + at, from + at, hidden));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 4), last);
}
#endif

// Copies the pixels of from that are not key; where from holds key, to keeps its own.
inline void copyShownPixels(Uint32* to, const Uint32* from, int count, Uint32 key) {
#if defined(__x86_64__) || defined(__i386__)
    if (count >= 8 && runsAvx2()) {
        copyShownPixelsAvx2(to, from, count, key);
        return;
    }
#endif
#if defined(__SSE2__)
    if (count >= 4) {
        copyShownPixelsSse2(to, from, count, key);
        return;
    }
#endif
    copyShownPixelsPlain(to, from, count, key);
}
