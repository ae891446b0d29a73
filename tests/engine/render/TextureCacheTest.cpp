// A picture from a file has one copy of its pixels: the renderer's own copy, a stretched copy, or texels
// decoded for drawing them by hand while a draw reads them; the copies go once the picture is left undrawn
// and come back, drawn the same, when it is drawn again. Copies are counted by the cache's own census.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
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
    // Draws `picture` into `dst` (origin top-left) over a grey frame, without ending the frame; decoded
    // ahead first, as the frame renderer does, when `ahead`.
    void Draw(const Texture2D& picture, SDL_FRect dst, Color tint, bool ahead = false) {
        if (ahead) {
            const Texture2D* pictures[] = {&picture};
            cache.DecodeAhead(pictures);
        }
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

// Decoded ahead on the decoder's threads, a picture draws the same frame and leaves the same copies; one
// decoded ahead but not drawn leaves nothing decoded at the end of the frame.
TEST_F(TextureCacheTest, APictureDecodedAheadDrawsTheSameFrameAndLeavesTheSameCopies) {
    struct Case {
        const char* name;
        SDL_FRect dst;
        Color tint;
        Copies whileDrawn;
    };
    const Case cases[] = {
        {"at its own size", {10, 10, 40, 30}, {1, 1, 1, 1}, {1, 0, 0}},
        {"stretched", {10, 10, 70, 45}, {1, 1, 1, 1}, {0, 0, 1}},
        {"faded at its own size", {10, 10, 40, 30}, {1, 1, 1, 0.5f}, {0, 1, 0}},
    };
    WritePng("pictures/card.png", 40, 30, Color32{200, 40, 40, 255}, Color32{30, 90, 200, 128});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TexturePtr here = Texture2D::Load("pictures/card");
        Frame expected;
        expected.Draw(*here, c.dst, c.tint);

        const TexturePtr picture = Texture2D::Load("pictures/card");
        Frame frame;
        frame.Draw(*picture, c.dst, c.tint, true);
        EXPECT_TRUE(frame.Bytes() == expected.Bytes());
        frame.cache.Prune();
        ExpectCopies(frame.cache, c.whileDrawn);
        EXPECT_FALSE(picture->holdsPixels());
    }

    const TexturePtr picture = Texture2D::Load("pictures/card");
    Frame frame;
    const Texture2D* pictures[] = {picture.get(), picture.get()};
    frame.cache.DecodeAhead(pictures);
    frame.cache.Prune();
    ExpectCopies(frame.cache, {0, 0, 0});
    const TexturePtr here = Texture2D::Load("pictures/card");
    Frame expected;
    expected.Draw(*here, {5, 5, 40, 30}, {1, 1, 1, 1});
    frame.Draw(*picture, {5, 5, 40, 30}, {1, 1, 1, 1}, true);
    EXPECT_TRUE(frame.Bytes() == expected.Bytes()) << "decoded when drawn after all";
}

// A file picture whose bytes do not decode shows nothing and is logged once, decoded ahead or not.
TEST_F(TextureCacheTest, APictureThatDoesNotDecodeShowsNothingDecodedAheadOrNot) {
    WritePng("pictures/card.png", 40, 30, Color32{200, 40, 40, 255}, Color32{30, 90, 200, 128});
    const std::filesystem::path file = assets / "pictures/card.png";
    std::vector<char> bytes(std::filesystem::file_size(file));
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto idat = std::search(bytes.begin(), bytes.end(), "IDAT", "IDAT" + 4);
    ASSERT_NE(idat, bytes.end());
    std::fill(idat + 6, std::min(idat + 30, bytes.end() - 12), char{0x5a});
    WriteFile("pictures/spoilt.png", std::string(bytes.begin(), bytes.end()));
    std::vector<std::uint8_t> shown[2];
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when drawn");
        log.Clear();
        const TexturePtr picture = Texture2D::Load("pictures/spoilt");
        ASSERT_NE(picture, nullptr);
        Frame frame;
        frame.Draw(*picture, {10, 10, 40, 30}, {1, 1, 1, 1}, ahead);
        frame.Draw(*picture, {10, 10, 40, 30}, {1, 1, 1, 1}, ahead);
        shown[ahead] = frame.Bytes();
        EXPECT_EQ(log.Count("Texture could not be decoded: \"pictures/spoilt\"; it shows nothing"), 1);
        EXPECT_TRUE(picture->holdsPixels()) << "transparent pixels from then on";
    }
    EXPECT_TRUE(shown[0] == shown[1]);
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
