// A picture from a file has one copy of its pixels: the renderer's own copy, a stretched copy, or texels
// decoded for drawing them by hand while a draw reads them; the copies go once the picture is left undrawn
// and come back, drawn the same, when it is drawn again. Copies are counted by the cache's own census.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "PlatformFixture.h"
#include "engine/render/DrawContext.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace engine;

constexpr int kW = 120, kH = 80;

// A frame of its own with a software renderer and a cache, drawn as the display draws.
struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    TextureCache cache{renderer};
    Frame() { SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND); }
    ~Frame() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // Draws `picture` into `dst` (origin top-left) over a grey frame, without ending the frame.
    void Draw(const Texture2D& picture, SDL_FRect dst, Color tint) {
        SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
        SDL_RenderClear(renderer);
        DrawContext context(renderer, surface, cache, {});
        const float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
        context.DrawQuad(&picture, {Vec2{x0, y1}, Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}}, {0, 0, 1, 1},
                         tint);
        SDL_RenderFlush(renderer);
    }
    std::vector<std::uint8_t> Bytes() const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        return {p, p + static_cast<std::size_t>(surface->pitch) * kH};
    }
};

struct Copies {
    std::size_t ownSize, decoded, stretched;
};

void ExpectCopies(const TextureCache& cache, Copies want) {
    const TextureCache::Census c = cache.census();
    EXPECT_EQ(c.ownSize, want.ownSize) << "renderer copies at the picture's own size";
    EXPECT_EQ(c.decoded, want.decoded) << "texels decoded by the cache";
    EXPECT_EQ(c.stretched, want.stretched) << "parts of stretched copies";
}

class TextureCacheTest : public platform_test::PlatformTest {};

TEST_F(TextureCacheTest, APictureFromAFileHasOneCopyWhicheverWayItIsDrawnAndGoesWhenLeftUndrawn) {
    struct Case {
        const char* name;
        SDL_FRect dst;
        Color tint;
        std::size_t decodedInFrame;  // before the frame that drew it has ended
        Copies whileDrawn;           // after it has
    };
    // A stretched copy is uploaded after the decoded picture has been let go.
    const Case cases[] = {
        {"at its own size", {10, 10, 40, 30}, {1, 1, 1, 1}, 1, {1, 0, 0}},
        {"stretched", {10, 10, 70, 45}, {1, 1, 1, 1}, 0, {0, 0, 1}},
        // Drawn by hand from texels the cache decoded; they stay while draws read them.
        {"faded at its own size", {10, 10, 40, 30}, {1, 1, 1, 0.5f}, 1, {0, 1, 0}},
        {"tinted and stretched", {5, 5, 61, 47}, {0.5f, 0.8f, 0.3f, 1}, 0, {0, 0, 1}},
    };
    WritePng("pictures/card.png", 40, 30, Color32{200, 40, 40, 255}, Color32{30, 90, 200, 128});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TexturePtr picture = Texture2D::Load("pictures/card");
        ASSERT_NE(picture, nullptr);
        // The same picture holding its pixels, drawn by a cache of its own: what the frame must show.
        const TexturePtr held = Texture2D::Load("pictures/card");
        ASSERT_FALSE(held->pixels().empty());
        ASSERT_TRUE(held->holdsPixels());
        Frame expected;
        expected.Draw(*held, c.dst, c.tint);

        Frame frame;
        frame.Draw(*picture, c.dst, c.tint);
        EXPECT_TRUE(frame.Bytes() == expected.Bytes());
        EXPECT_EQ(frame.cache.census().decoded, c.decodedInFrame);
        frame.cache.Prune();
        ExpectCopies(frame.cache, c.whileDrawn);
        EXPECT_FALSE(picture->holdsPixels()) << "the picture itself keeps only the file's bytes";

        // Drawn on: still one copy, and nothing decoded again.
        frame.Draw(*picture, c.dst, c.tint);
        frame.cache.Prune();
        ExpectCopies(frame.cache, c.whileDrawn);

        // Left undrawn, as the pictures of a screen that was left.
        frame.cache.Prune();
        EXPECT_EQ(frame.cache.census().decoded, 0u) << "texels no draw read are dropped at the frame's end";
        for (std::uint64_t i = 0; i < ScaledCopies::kKeptUnusedFrames; ++i) {
            frame.cache.Prune();
        }
        ExpectCopies(frame.cache, {0, 0, 0});
        EXPECT_EQ(frame.cache.census().bytes, 0u);
        EXPECT_EQ(frame.cache.size(), 0u);

        // Drawn again: decoded again, the same frame.
        frame.Draw(*picture, c.dst, c.tint);
        EXPECT_TRUE(frame.Bytes() == expected.Bytes());
        EXPECT_FALSE(picture->holdsPixels());
    }
}

// Textures that hold their pixels (made in code, or read by somebody) keep their renderer copy while they
// live, whatever is drawn: their pixels may hold changes not applied yet, which must not show.
TEST_F(TextureCacheTest, ATextureHoldingItsPixelsKeepsItsRendererCopyUntilItIsGone) {
    WritePng("pictures/card.png", 40, 30, Color32{200, 40, 40, 255}, Color32{30, 90, 200, 128});
    const TexturePtr read = Texture2D::Load("pictures/card");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPixel32(0, 29), (Color32{200, 40, 40, 255}));
    EXPECT_TRUE(read->holdsPixels()) << "read, so decoded and held";
    TexturePtr made = std::make_shared<Texture2D>(20, 20);
    made->Apply();
    Frame frame;
    for (const TexturePtr& t : {read, made}) {
        frame.Draw(*t, {0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())}, {1, 1, 1, 1});
    }
    ExpectCopies(frame.cache, {2, 0, 0});
    const std::vector<std::uint8_t> shown = frame.Bytes();
    made->SetPixel32(0, 19, Color32{255, 255, 255, 255});  // not applied
    for (std::uint64_t i = 0; i <= ScaledCopies::kKeptUnusedFrames; ++i) {
        frame.cache.Prune();
    }
    ExpectCopies(frame.cache, {2, 0, 0});
    frame.Draw(*made, {0, 0, 20, 20}, {1, 1, 1, 1});
    EXPECT_EQ(frame.Bytes()[0], shown[0]) << "the change was never applied";
    made->Apply();
    frame.Draw(*made, {0, 0, 20, 20}, {1, 1, 1, 1});
    EXPECT_EQ(frame.Bytes()[0], 255) << "and shows once it is";

    made.reset();
    frame.cache.Prune();
    ExpectCopies(frame.cache, {1, 0, 0});
}

}  // namespace
