// A part of the frame written straight into the window surface must be byte for byte what SDL's software
// renderer leaves there when it uploads that part into the frame texture, fills its place black and copies
// it over: every alpha value, channel values at the edges, a part away from the corner.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/WindowCopy.h"

namespace {

using namespace engine;

constexpr int kW = 256, kH = 10;  // a column for every alpha value
constexpr std::uint8_t kChannel[kH] = {0, 1, 2, 127, 128, 129, 200, 253, 254, 255};

// Each column has its alpha; each row a channel value and its neighbours.
SDL_Surface* Frame() {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < kH; ++y) {
        auto* row = static_cast<std::uint8_t*>(frame->pixels) + y * frame->pitch;
        for (int x = 0; x < kW; ++x) {
            row[x * 4 + 0] = kChannel[y];
            row[x * 4 + 1] = kChannel[(y + 3) % kH];
            row[x * 4 + 2] = kChannel[(y + 7) % kH];
            row[x * 4 + 3] = static_cast<std::uint8_t>(x);
        }
    }
    return frame;
}

// A window-like surface holding a pattern that neither path writes, so untouched pixels tell.
SDL_Surface* Window(std::uint32_t format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW + 20, kH + 8, 32, format);
    std::memset(s->pixels, 0x5a, static_cast<std::size_t>(s->h) * s->pitch);
    return s;
}

// What the window shows through SDL: the part uploaded, its place filled black and the part copied over.
void BySdl(SDL_Surface* frame, SDL_Rect part, SDL_Surface* window, int dstX, int dstY) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(window);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    const auto* pixels = static_cast<const std::uint8_t*>(frame->pixels) + part.y * frame->pitch + part.x * 4;
    SDL_UpdateTexture(t, &part, pixels, frame->pitch);
    const SDL_Rect dst{dstX, dstY, part.w, part.h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRect(r, &dst);
    SDL_RenderCopy(r, t, &part, &dst);
    SDL_RenderFlush(r);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
}

TEST(WindowCopyTest, APartWrittenStraightIsWhatSdlShows) {
    struct Case {
        const char* what;
        std::uint32_t format;
        SDL_Rect part;
        int dstX, dstY;
    };
    const Case cases[] = {
        {"X11's 24-bit layout, the whole frame", SDL_PIXELFORMAT_RGB888, {0, 0, kW, kH}, 0, 0},
        {"X11's 24-bit layout, a part placed apart", SDL_PIXELFORMAT_RGB888, {37, 2, 150, 7}, 11, 5},
        {"with alpha, the whole frame", SDL_PIXELFORMAT_ARGB8888, {0, 0, kW, kH}, 0, 0},
        {"with alpha, one column of one row", SDL_PIXELFORMAT_ARGB8888, {200, 9, 1, 1}, 19, 0},
    };
    SDL_Surface* frame = Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WindowCopy::Handles(c.format));
        SDL_Surface* expected = Window(c.format);
        SDL_Surface* written = Window(c.format);
        BySdl(frame, c.part, expected, c.dstX, c.dstY);
        ASSERT_TRUE(
            WindowCopy::Part(frame, {c.part.x, c.part.y, c.part.w, c.part.h}, written, c.dstX, c.dstY));
        for (int y = 0; y < expected->h; ++y) {
            for (int x = 0; x < expected->w; ++x) {
                std::uint32_t want = 0, got = 0;
                std::memcpy(&want, static_cast<std::uint8_t*>(expected->pixels) + y * expected->pitch + x * 4,
                            4);
                std::memcpy(&got, static_cast<std::uint8_t*>(written->pixels) + y * written->pitch + x * 4,
                            4);
                ASSERT_EQ(got, want) << "at " << x << "," << y;
            }
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(written);
    }
    SDL_FreeSurface(frame);
}

TEST(WindowCopyTest, OtherLayoutsAreLeftToSdl) {
    SDL_Surface* frame = Frame();
    for (const std::uint32_t format :
         {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_BGR888, SDL_PIXELFORMAT_RGB565}) {
        SCOPED_TRACE(SDL_GetPixelFormatName(format));
        EXPECT_FALSE(WindowCopy::Handles(format));
        SDL_Surface* window = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
        std::memset(window->pixels, 0x5a, static_cast<std::size_t>(window->h) * window->pitch);
        EXPECT_FALSE(WindowCopy::Part(frame, {0, 0, kW, kH}, window, 0, 0));
        const auto* bytes = static_cast<const std::uint8_t*>(window->pixels);
        bool untouched = true;
        for (int i = 0; i < window->h * window->pitch; ++i) {
            untouched = untouched && bytes[i] == 0x5a;
        }
        EXPECT_TRUE(untouched) << "nothing is written";
        SDL_FreeSurface(window);
    }
    SDL_FreeSurface(frame);
}

}  // namespace
