#include "engine/render/WindowCopy.h"

#include <SDL.h>

namespace engine::WindowCopy {

namespace {

// RGBA32 texels as little-endian words, 0xAABBGGRR, to 0xAARRGGBB; the alpha byte kept where `alphaMask`
// has it (SDL writes none into a format without alpha).
void Row(const std::uint32_t* s, std::uint32_t* d, int width, std::uint32_t alphaMask) {
    for (int x = 0; x < width; ++x) {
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
