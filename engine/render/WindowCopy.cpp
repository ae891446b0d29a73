/*
 * Turns a rectangle of RGBA32 texels directly into the window's 32-bit layout by swapping red and
 * blue in each word. Part checks the surface before writing, picks the alpha mask from its format
 * and passes each row to Row, which converts four texels at a time where SSE2 exists and the rest
 * singly.
 */
#include "engine/render/WindowCopy.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::WindowCopy {

namespace {

// RGBA32 texels as little-endian words, 0xAABBGGRR, to 0xAARRGGBB; the alpha byte kept where `alphaMask`
// has it (SDL writes none into a format without alpha).
void Row(const std::uint32_t* s, std::uint32_t* d, int width, std::uint32_t alphaMask) {
    int x = 0;
#if defined(__SSE2__)
    // Green sits in the same byte in both layouts, so one mask keeps it together with any alpha.
    const __m128i kept = _mm_set1_epi32(static_cast<int>(0x0000ff00u | alphaMask));
    const __m128i low = _mm_set1_epi32(0xff);
    for (; x + 4 <= width; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i red = _mm_slli_epi32(_mm_and_si128(p, low), 16);
        const __m128i blue = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         _mm_or_si128(_mm_and_si128(p, kept), _mm_or_si128(red, blue)));
    }
#endif
    // Takes the texels left over from the blocks of four, or the whole row without SSE2. With
    // alpha kept, 0xff112233 becomes 0xff332211.
    for (; x < width; ++x) {
        const std::uint32_t p = s[x];
        d[x] = (p & (0x0000ff00u | alphaMask)) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
}

}  // namespace

bool Handles(std::uint32_t pixelFormat) {
    return pixelFormat == SDL_PIXELFORMAT_RGB888 || pixelFormat == SDL_PIXELFORMAT_ARGB8888;
}

bool Part(const SDL_Surface* frame, PixelRect part, SDL_Surface* window, int dstX, int dstY) {
    const std::uint32_t format = window->format->format;
    if (!Handles(format) || SDL_MUSTLOCK(window)) {
        return false;
    }
    const std::uint32_t alphaMask = format == SDL_PIXELFORMAT_ARGB8888 ? 0xff000000u : 0;
    for (int y = 0; y < part.h; ++y) {
        // The pitch counts bytes and may exceed width * 4, so rows are stepped on byte pointers
        // and the column is added after the cast.
        const auto* s = reinterpret_cast<const std::uint32_t*>(
                            static_cast<const std::uint8_t*>(frame->pixels) + (part.y + y) * frame->pitch) +
                        part.x;
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(window->pixels) +
                                                   (dstY + y) * window->pitch) +
                  dstX;
        Row(s, d, part.w, alphaMask);
    }
    return true;
}

}  // namespace engine::WindowCopy
