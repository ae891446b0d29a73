#include "engine/render/FrameBlend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::FrameBlend {
namespace {

// SDL's generic blit divides by 255 with truncation at each step; so do these.
inline std::uint32_t Div255(std::uint32_t v) {
    return v / 255;
}

inline void BlendOver(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a < 255) {
        r = Div255(r * a);
        g = Div255(g * a);
        b = Div255(b * a);
    }
    const std::uint32_t keep = 255 - a;
    d[0] = static_cast<std::uint8_t>(r + Div255(keep * d[0]));
    d[1] = static_cast<std::uint8_t>(g + Div255(keep * d[1]));
    d[2] = static_cast<std::uint8_t>(b + Div255(keep * d[2]));
    d[3] = static_cast<std::uint8_t>(a + Div255(keep * d[3]));
}

// `dst` cut to the clip and the frame; false when nothing is left.
bool Clip(const SDL_Surface* frame, PixelRect clip, PixelRect& dst) {
    const int x0 = std::max({dst.x, clip.x, 0}), y0 = std::max({dst.y, clip.y, 0});
    const int x1 = std::min({dst.x + dst.w, clip.x + clip.w, frame->w});
    const int y1 = std::min({dst.y + dst.h, clip.y + clip.h, frame->h});
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    dst = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

std::uint8_t* Row(SDL_Surface* frame, int x, int y) {
    return static_cast<std::uint8_t*>(frame->pixels) + static_cast<std::size_t>(y) * frame->pitch +
           static_cast<std::size_t>(x) * 4;
}

// Where the texels `src` of a picture drawn with their top-left at (dstX, dstY) land: the frame rectangle
// left after clipping, and the texel drawn at its top-left.
struct Placement {
    PixelRect dst;
    int firstColumn = 0, firstRow = 0;

    const std::uint8_t* TexelRow(TexelView picture, int row) const {
        return picture.top + picture.rowStep * (firstRow + row) +
               static_cast<std::ptrdiff_t>(firstColumn) * 4;
    }
};

bool Place(const SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY,
           Placement& placed) {
    // Keep the source inside the picture, moving the destination with it.
    const int sx0 = std::max(src.x, 0), sy0 = std::max(src.y, 0);
    const int sx1 = std::min(src.x + src.w, picture.width), sy1 = std::min(src.y + src.h, picture.height);
    const int x = dstX + (sx0 - src.x), y = dstY + (sy0 - src.y);
    PixelRect dst{x, y, sx1 - sx0, sy1 - sy0};
    if (!frame || !picture.top || dst.w <= 0 || dst.h <= 0 || !Clip(frame, clip, dst)) {
        return false;
    }
    placed = {dst, sx0 + (dst.x - x), sy0 + (dst.y - y)};
    return true;
}

// Hands each row of `picture`'s `src`, placed at (dstX, dstY) in `frame` and clipped, to
// rowFn(texels, frame pixels, width).
template <class RowFn>
void EachPlacedRow(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY,
                   RowFn rowFn) {
    Placement placed;
    if (!Place(frame, clip, picture, src, dstX, dstY, placed)) {
        return;
    }
    for (int row = 0; row < placed.dst.h; ++row) {
        rowFn(placed.TexelRow(picture, row), Row(frame, placed.dst.x, placed.dst.y + row), placed.dst.w);
    }
}

// SDL's MMX blit by per-pixel alpha: each channel (s * a >> 8) + (d * (255 - a) >> 8), the alpha channel's
// source factor 255; an opaque texel is copied and a clear one skipped.
inline void PixelAlphaOver(const std::uint8_t* s, std::uint8_t* d) {
    const std::uint32_t a = s[3];
    if (a == 0) {
        return;
    }
    if (a == 255) {
        std::memcpy(d, s, 4);
        return;
    }
    const std::uint32_t keep = 255 - a;
    for (int c = 0; c < 3; ++c) {
        d[c] = static_cast<std::uint8_t>((s[c] * a >> 8) + (d[c] * keep >> 8));
    }
    d[3] = static_cast<std::uint8_t>((a * 255 >> 8) + (d[3] * keep >> 8));
}

#if defined(__SSE2__)
// PixelAlphaOver for the four texels from `s` over the four frame pixels from `d`.
inline void PixelAlphaOverFour(const std::uint8_t* s, std::uint8_t* d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i alpha = _mm_and_si128(texels, alphaBytes);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
    const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
    if (_mm_movemask_epi8(opaque) == 0xffff) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), texels);
        return;
    }
    if (_mm_movemask_epi8(clear) == 0xffff) {
        return;
    }
    const __m128i frame = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    // Each texel's alpha in the four 16-bit lanes of its channels.
    __m128i a = _mm_srli_epi32(texels, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i all255 = _mm_set1_epi16(255);
    const auto blend = [&](__m128i s16, __m128i d16, __m128i a16) {
        const __m128i from = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a16, alphaLane)), 8);
        const __m128i kept = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a16, all255)), 8);
        return _mm_add_epi16(from, kept);
    };
    const __m128i low =
        blend(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(frame, zero), _mm_unpacklo_epi32(a, a));
    const __m128i high =
        blend(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(frame, zero), _mm_unpackhi_epi32(a, a));
    __m128i out = _mm_packus_epi16(low, high);
    out = _mm_or_si128(_mm_and_si128(opaque, texels), _mm_andnot_si128(opaque, out));
    out = _mm_or_si128(_mm_and_si128(clear, frame), _mm_andnot_si128(clear, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
}

// x / 255 in each 16-bit lane, exact for the products of two bytes.
inline __m128i Div255Lanes(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Picture's arithmetic for the four texels from `s` over the four frame pixels from `d`, `mod` in the
// 16-bit lanes of one texel's channels, twice. Each step is taken for every texel: dividing by 255 a
// product with 255, which the one-texel code skips, changes nothing.
inline void ModulatedOverFour(const std::uint8_t* s, std::uint8_t* d, __m128i mod) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i all255 = _mm_set1_epi16(255);
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i frame = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const auto blend = [&](__m128i s16, __m128i d16, __m128i& clear) {
        const __m128i m = Div255Lanes(_mm_mullo_epi16(s16, mod));
        // The modulated alpha in all four lanes of its texel.
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        clear = _mm_cmpeq_epi16(a, zero);
        const __m128i from = Div255Lanes(_mm_mullo_epi16(m, _mm_or_si128(a, alphaLane)));
        return _mm_add_epi16(from, Div255Lanes(_mm_mullo_epi16(d16, _mm_xor_si128(a, all255))));
    };
    __m128i clearLow, clearHigh;
    const __m128i low = blend(_mm_unpacklo_epi8(texels, zero), _mm_unpacklo_epi8(frame, zero), clearLow);
    const __m128i high = blend(_mm_unpackhi_epi8(texels, zero), _mm_unpackhi_epi8(frame, zero), clearHigh);
    const __m128i clear = _mm_packs_epi16(clearLow, clearHigh);
    const __m128i out = _mm_packus_epi16(low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_or_si128(_mm_and_si128(clear, frame), _mm_andnot_si128(clear, out)));
}
#endif

}  // namespace

void Solid(SDL_Surface* frame, PixelRect clip, PixelRect dst, Color32 color) {
    if (!frame || color.a == 0 || !Clip(frame, clip, dst)) {
        return;
    }
    if (color.a == 255) {
        std::uint32_t value = 0;
        std::memcpy(&value, &color, 4);
        for (int y = dst.y; y < dst.y + dst.h; ++y) {
            auto* d = reinterpret_cast<std::uint32_t*>(Row(frame, dst.x, y));
            std::fill_n(d, dst.w, value);
        }
        return;
    }
    // BlendOver with a constant source: the premultiplied colour once, then for each pixel the kept share of
    // its four bytes, two at a time in 16-bit lanes of one 32-bit word. x / 255 is (x + 1 + (x >> 8)) >> 8
    // exactly for every product here, and no lane or byte sum can carry into the next.
    const std::uint32_t keep = 255u - color.a;
    const std::uint8_t add[4] = {static_cast<std::uint8_t>(Div255(color.r * std::uint32_t{color.a})),
                                 static_cast<std::uint8_t>(Div255(color.g * std::uint32_t{color.a})),
                                 static_cast<std::uint8_t>(Div255(color.b * std::uint32_t{color.a})),
                                 color.a};
    std::uint32_t addWord = 0;
    std::memcpy(&addWord, add, 4);
    const auto keptLanes = [keep](std::uint32_t lanes) {
        const std::uint32_t x = lanes * keep;
        return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    };
    for (int y = dst.y; y < dst.y + dst.h; ++y) {
        std::uint8_t* d = Row(frame, dst.x, y);
        int x = 0;
#if defined(__SSE2__)
        // The same in eight 16-bit lanes, four pixels at a time.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
        const __m128i add8 = _mm_set1_epi32(static_cast<int>(addWord));
        const auto kept16 = [&](__m128i lanes) {
            const __m128i product = _mm_mullo_epi16(lanes, keep16);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, one), _mm_srli_epi16(product, 8)), 8);
        };
        for (; x + 4 <= dst.w; x += 4, d += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            const __m128i kept =
                _mm_packus_epi16(kept16(_mm_unpacklo_epi8(p, zero)), kept16(_mm_unpackhi_epi8(p, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_add_epi8(kept, add8));
        }
#endif
        for (; x < dst.w; ++x, d += 4) {
            std::uint32_t p = 0;
            std::memcpy(&p, d, 4);
            p = addWord + (keptLanes(p & 0x00ff00ffu) | (keptLanes((p >> 8) & 0x00ff00ffu) << 8));
            std::memcpy(d, &p, 4);
        }
    }
}

TexelView TexelView::Of(const Texture2D& texture) {
    const auto row = static_cast<std::ptrdiff_t>(texture.width()) * 4;
    if (texture.width() <= 0 || texture.height() <= 0) {
        return {};
    }
    return {texture.pixels().data() + row * (texture.height() - 1), -row, texture.width(), texture.height()};
}

void Picture(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY,
             Color32 mod) {
    Placement placed;
    if (mod.a == 0 || !Place(frame, clip, picture, src, dstX, dstY, placed)) {
        return;
    }
    const PixelRect& dst = placed.dst;
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
#if defined(__SSE2__)
    const __m128i mod16 = _mm_set_epi16(mod.a, mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r);
#endif
    for (int row = 0; row < dst.h; ++row) {
        const std::uint8_t* s = placed.TexelRow(picture, row);
        std::uint8_t* d = Row(frame, dst.x, dst.y + row);
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= dst.w; x += 4, s += 16, d += 16) {
            ModulatedOverFour(s, d, mod16);
        }
#endif
        for (; x < dst.w; ++x, s += 4, d += 4) {
            std::uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
            if (tinted) {
                r = Div255(r * mod.r);
                g = Div255(g * mod.g);
                b = Div255(b * mod.b);
            }
            if (mod.a != 255) {
                a = Div255(a * mod.a);
            }
            if (a == 0) {
                continue;  // leaves the frame as it is
            }
            BlendOver(d, r, g, b, a);
        }
    }
}

void PixelAlpha(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY) {
    EachPlacedRow(frame, clip, picture, src, dstX, dstY,
                  [](const std::uint8_t* s, std::uint8_t* d, int width) {
                      int x = 0;
#if defined(__SSE2__)
                      for (; x + 4 <= width; x += 4, s += 16, d += 16) {
                          PixelAlphaOverFour(s, d);
                      }
#endif
                      for (; x < width; ++x, s += 4, d += 4) {
                          PixelAlphaOver(s, d);
                      }
                  });
}

void Opaque(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY) {
    EachPlacedRow(frame, clip, picture, src, dstX, dstY,
                  [](const std::uint8_t* s, std::uint8_t* d, int width) {
                      int x = 0;
#if defined(__SSE2__)
                      const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
                      for (; x + 4 <= width; x += 4, s += 16, d += 16) {
                          const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
                          _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(texels, alphaBytes));
                      }
#endif
                      for (; x < width; ++x, s += 4, d += 4) {
                          std::memcpy(d, s, 3);
                          d[3] = 255;
                      }
                  });
}

}  // namespace engine::FrameBlend
