#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paint {

// Whole-pixel operations on runs of 4-byte RGBA pixels, four pixels at a time where SSE2 is available. They
// are byte-for-byte the same as the plain loops they replace.

// Writes `value` (4 bytes as they lie in memory) into `count` pixels from `dst`.
inline void FillPixels(std::uint8_t* dst, int count, std::uint32_t value) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 16 <= count; i += 16) {
        auto* d = reinterpret_cast<__m128i*>(dst + i * 4);
        _mm_storeu_si128(d, v);
        _mm_storeu_si128(d + 1, v);
        _mm_storeu_si128(d + 2, v);
        _mm_storeu_si128(d + 3, v);
    }
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), v);
    }
#endif
    for (; i < count; ++i) {
        std::memcpy(dst + i * 4, &value, 4);
    }
}

// Every pixel under a brush pixel whose alpha byte is not 0 becomes (0, 0, 0, 0).
inline void EraseUnderBrush(std::uint8_t* dst, const std::uint8_t* brush, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(brush + i * 4));
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(b, alpha), zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_and_si128(d, keep));
    }
#endif
    for (; i < count; ++i) {
        if (brush[i * 4 + 3] != 0) {
            std::memset(dst + i * 4, 0, 4);
        }
    }
}

// Every pixel under a brush pixel whose alpha byte is not 0 becomes that brush pixel.
inline void CopyUnderBrush(std::uint8_t* dst, const std::uint8_t* brush, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(brush + i * 4));
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(b, alpha), zero);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4),
                         _mm_or_si128(_mm_and_si128(d, keep), _mm_andnot_si128(keep, b)));
    }
#endif
    for (; i < count; ++i) {
        if (brush[i * 4 + 3] != 0) {
            std::memcpy(dst + i * 4, brush + i * 4, 4);
        }
    }
}

// Scans pixels from index `first` while `accepts` holds, testing four at a time with `acceptsFour` (a mask of
// 0xFFFFFFFF lanes for the pixels that pass) once the run has proved longer than a few pixels. Pixel i
// starts at byte i * 4. Returns the first index in [first, end) that fails, or end.
template <class One, class Four>
[[gnu::always_inline]] inline int ScanRun(int first, int end, One accepts,
                                          [[maybe_unused]] Four acceptsFour) {
    int i = first;
    // Most runs in narrow corridors are a pixel or two long: try those one by one first.
    for (const int stop = first + 4 < end ? first + 4 : end; i < stop; ++i) {
        if (!accepts(i)) {
            return i;
        }
    }
#if defined(__SSE2__)
    // Long runs: sixteen pixels per test, then the four-pixel group where the run ends.
    for (; i + 16 <= end; i += 16) {
        const __m128i all = _mm_and_si128(_mm_and_si128(acceptsFour(i), acceptsFour(i + 4)),
                                          _mm_and_si128(acceptsFour(i + 8), acceptsFour(i + 12)));
        if (_mm_movemask_ps(_mm_castsi128_ps(all)) != 0xF) {
            break;
        }
    }
    for (; i + 4 <= end; i += 4) {
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(acceptsFour(i)));
        if (bits != 0xF) {
            return i + __builtin_ctz(static_cast<unsigned>(~bits));
        }
    }
#endif
    while (i < end && accepts(i)) {
        ++i;
    }
    return i;
}

#if defined(__SSE2__)
inline __m128i LoadFour(const std::uint8_t* pixels, int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + static_cast<std::size_t>(i) * 4));
}
#endif

// A pixel matches when its four bytes equal the seed's.
class SameColor {
  public:
    explicit SameColor(std::uint32_t seed) : seed_(seed) {}

    bool Accepts(const std::uint8_t* p) const {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v == seed_;
    }
    // Bit k set when pixel i + k matches, for k = 0..3.
    int AcceptsFour(const std::uint8_t* pixels, int i) const {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_castsi128_ps(Four(pixels, i)));
#else
        int bits = 0;
        for (int k = 0; k < 4; ++k) {
            bits |= Accepts(pixels + static_cast<std::size_t>(i + k) * 4) ? 1 << k : 0;
        }
        return bits;
#endif
    }
    [[gnu::always_inline]] int RunEnd(const std::uint8_t* pixels, int first, int end) const {
        const auto one = [&](int i) { return Accepts(pixels + static_cast<std::size_t>(i) * 4); };
#if defined(__SSE2__)
        return ScanRun(first, end, one, [&](int i) { return Four(pixels, i); });
#else
        return ScanRun(first, end, one, nullptr);
#endif
    }

  private:
#if defined(__SSE2__)
    __m128i Four(const std::uint8_t* pixels, int i) const {
        return _mm_cmpeq_epi32(LoadFour(pixels, i), _mm_set1_epi32(static_cast<int>(seed_)));
    }
#endif
    std::uint32_t seed_;
};

// A pixel matches when each of its four bytes lies within `tolerance` of the seed's byte of that channel or,
// with kTwoColors, of the other colour's.
template <bool kTwoColors>
class NearColor {
  public:
    NearColor(std::uint32_t seed, std::uint32_t other, std::uint8_t tolerance) {
        std::uint8_t s[4], o[4];
        std::memcpy(s, &seed, 4);
        std::memcpy(o, &other, 4);
        std::uint8_t seedLow[4], seedHigh[4], otherLow[4], otherHigh[4];
        for (int c = 0; c < 4; ++c) {
            seedLow[c] = static_cast<std::uint8_t>(s[c] > tolerance ? s[c] - tolerance : 0);
            seedHigh[c] = static_cast<std::uint8_t>(255 - s[c] > tolerance ? s[c] + tolerance : 255);
            otherLow[c] = static_cast<std::uint8_t>(o[c] > tolerance ? o[c] - tolerance : 0);
            otherHigh[c] = static_cast<std::uint8_t>(255 - o[c] > tolerance ? o[c] + tolerance : 255);
            for (int v = 0; v < 256; ++v) {
                const bool nearSeed = v >= seedLow[c] && v <= seedHigh[c];
                const bool nearOther = kTwoColors && v >= otherLow[c] && v <= otherHigh[c];
                accepts_[c][v] = nearSeed || nearOther ? 1 : 0;
            }
        }
        std::memcpy(&seedLow_, seedLow, 4);
        std::memcpy(&seedHigh_, seedHigh, 4);
        std::memcpy(&otherLow_, otherLow, 4);
        std::memcpy(&otherHigh_, otherHigh, 4);
    }

    bool Accepts(const std::uint8_t* p) const {
        return (accepts_[0][p[0]] & accepts_[1][p[1]] & accepts_[2][p[2]] & accepts_[3][p[3]]) != 0;
    }
    // Bit k set when pixel i + k matches, for k = 0..3.
    int AcceptsFour(const std::uint8_t* pixels, int i) const {
#if defined(__SSE2__)
        return _mm_movemask_ps(_mm_castsi128_ps(Four(pixels, i)));
#else
        int bits = 0;
        for (int k = 0; k < 4; ++k) {
            bits |= Accepts(pixels + static_cast<std::size_t>(i + k) * 4) ? 1 << k : 0;
        }
        return bits;
#endif
    }
    [[gnu::always_inline]] int RunEnd(const std::uint8_t* pixels, int first, int end) const {
        const auto one = [&](int i) { return Accepts(pixels + static_cast<std::size_t>(i) * 4); };
#if defined(__SSE2__)
        return ScanRun(first, end, one, [&](int i) { return Four(pixels, i); });
#else
        return ScanRun(first, end, one, nullptr);
#endif
    }

  private:
#if defined(__SSE2__)
    // A byte lies in [low, high] exactly when max(v, low) == min(v, high).
    static __m128i InRange(__m128i v, std::uint32_t low, std::uint32_t high) {
        return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi32(static_cast<int>(low))),
                              _mm_min_epu8(v, _mm_set1_epi32(static_cast<int>(high))));
    }
    __m128i Four(const std::uint8_t* pixels, int i) const {
        const __m128i v = LoadFour(pixels, i);
        __m128i bytesOk = InRange(v, seedLow_, seedHigh_);
        if constexpr (kTwoColors) {
            bytesOk = _mm_or_si128(bytesOk, InRange(v, otherLow_, otherHigh_));
        }
        return _mm_cmpeq_epi32(bytesOk, _mm_cmpeq_epi32(v, v));
    }
#endif
    std::uint32_t seedLow_, seedHigh_, otherLow_, otherHigh_;
    std::uint8_t accepts_[4][256];
};

}  // namespace paint
