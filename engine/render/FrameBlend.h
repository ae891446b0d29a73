#pragma once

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

// Fills `dst` with `color` as SDL blends a stretched, colour- and alpha-modulated white texel.
void Solid(SDL_Surface* frame, PixelRect clip, PixelRect dst, Color32 color);

// Draws the texels `src` (origin top-left, as SDL sees the texture) of `picture` at their own size with
// their top-left at (dstX, dstY), each modulated by `mod` and blended over the frame.
void Picture(SDL_Surface* frame, PixelRect clip, const Texture2D& picture, PixelRect src, int dstX, int dstY,
             Color32 mod);

}  // namespace FrameBlend
}  // namespace engine
