#pragma once

#include <cstdint>

#include "engine/render/Texture2D.h"

struct SDL_Surface;

namespace engine {

// Shows part of the RGBA32 frame in a window surface of 32-bit pixels in one pass, with the bytes SDL's
// software renderer leaves there when it uploads that part into the frame texture and copies it over
// (SDL's per-pixel format conversion, after an upload and a fill: three passes), for the pixel layouts of
// X11 and most desktop windows.
namespace WindowCopy {

// Whether Part can write into surfaces of this SDL pixel format.
bool Handles(std::uint32_t pixelFormat);

// Copies `part` (origin top-left, inside `frame`) of `frame` (RGBA32) to the same size at (dstX, dstY) of
// `window`, which must hold it; false, writing nothing, where the format is not handled.
bool Part(const SDL_Surface* frame, PixelRect part, SDL_Surface* window, int dstX, int dstY);

}  // namespace WindowCopy
}  // namespace engine
