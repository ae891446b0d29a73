#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/Texture2D.h"

struct SDL_Surface;

namespace engine {

// Blends into an RGBA32 frame the draws that SDL's software renderer can serve only with its generic
// per-pixel blit (a picture with a colour or alpha modulation, a solid colour over the frame), with that
// blit's own arithmetic, so that the frame is byte for byte what SDL would have drawn, in a fraction of the
// time. Rectangles have their origin top-left; everything is clipped to `clip`
// and to the frame.
namespace FrameBlend {

// Texels as SDL sees a texture: `width` x `height`, the top row at `top`, the next row `rowStep` bytes on.
struct TexelView {
    const std::uint8_t* top = nullptr;
    std::ptrdiff_t rowStep = 0;
    int width = 0, height = 0;

    // A texture's CPU copy, which is kept bottom row first.
    static TexelView Of(const Texture2D& texture);
};

// Fills `dst` with `color` as SDL blends a stretched, colour- and alpha-modulated white texel.
void Solid(SDL_Surface* frame, PixelRect clip, PixelRect dst, Color32 color);

// Draws the texels `src` (origin top-left) of `picture` at their own size with
// their top-left at (dstX, dstY), each modulated by `mod` and blended over the frame.
void Picture(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY,
             Color32 mod);

// Whether PixelAlpha is what SDL draws here: its arithmetic is that of the MMX blit SDL picks on x86-64.
#if defined(__x86_64__)
inline constexpr bool kPixelAlphaIsSdls = true;
#else
inline constexpr bool kPixelAlphaIsSdls = false;
#endif

// Like Picture unmodulated, with the arithmetic of SDL's fast blit by per-pixel alpha (opaque texels are
// copied, clear ones leave the frame as it is), several texels at a time.
void PixelAlpha(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY);

// Like Picture unmodulated for a picture kept without alpha: SDL copies its texels with the alpha byte set.
void Opaque(SDL_Surface* frame, PixelRect clip, TexelView picture, PixelRect src, int dstX, int dstY);

}  // namespace FrameBlend
}  // namespace engine
