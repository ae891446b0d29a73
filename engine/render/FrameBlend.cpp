#include "engine/render/FrameBlend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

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
        for (int x = 0; x < dst.w; ++x, d += 4) {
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
    // Keep the source inside the picture, moving the destination with it.
    const int sx0 = std::max(src.x, 0), sy0 = std::max(src.y, 0);
    const int sx1 = std::min(src.x + src.w, picture.width), sy1 = std::min(src.y + src.h, picture.height);
    PixelRect dst{dstX + (sx0 - src.x), dstY + (sy0 - src.y), sx1 - sx0, sy1 - sy0};
    if (!frame || mod.a == 0 || dst.w <= 0 || dst.h <= 0 || !Clip(frame, clip, dst)) {
        return;
    }
    const int firstColumn = sx0 + (dst.x - (dstX + (sx0 - src.x)));
    const int firstRow = sy0 + (dst.y - (dstY + (sy0 - src.y)));
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
    for (int row = 0; row < dst.h; ++row) {
        const std::uint8_t* s = picture.top + picture.rowStep * (firstRow + row) + firstColumn * 4;
        std::uint8_t* d = Row(frame, dst.x, dst.y + row);
        for (int x = 0; x < dst.w; ++x, s += 4, d += 4) {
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

}  // namespace engine::FrameBlend
