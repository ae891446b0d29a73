// DrawContext blends modulated pictures and solid colours itself, draws plain copies at a picture's own
// size itself, and stretches pictures once; the frame must be byte for byte what SDL's software
// renderer draws for the same copy, and no such draw may reach SDL's generic blit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/TextureCache.h"

namespace {

using namespace engine;

// Frame size in pixels. The Frame constructor copies kW * 4 = 384 bytes per row, so a background
// must have exactly this size.
constexpr int kW = 96, kH = 64;

// RGBA noise, with some fully opaque and fully clear texels; or opaque everywhere.
TexturePtr Noise(int w, int h, bool opaque, unsigned seed) {
    // The seed fixes the pixels: the same size, flag and seed give the same picture on each call,
    // which lets two frames start from equal backgrounds.
    auto t = std::make_shared<Texture2D>(w, h);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < t->pixels().size(); ++i) {
        t->pixels()[i] = static_cast<std::uint8_t>(random());
    }
    for (std::size_t p = 0; p < t->pixels().size() / 4; ++p) {
        std::uint8_t& a = t->pixels()[p * 4 + 3];
        // The tests run in order: texel 0 and every fifth are opaque, then every seventh is clear,
        // so texel 35 is opaque and texel 7 clear. A picture of 1 by 1 has only texel 0 and is
        // opaque with either flag; a translucent solid gets its translucency from the tint.
        a = opaque || p % 5 == 0 ? 255 : p % 7 == 0 ? 0 : a;
    }
    t->Apply();
    return t;
}

// A surface with a software renderer drawing into it, both owned by this object. The surface must
// stay declared before the renderer, because members are initialised in that order and the
// renderer is created from the surface.
struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    explicit Frame(const Texture2D& background) {
        // The background's rows top-down, as any frame.
        for (int y = 0; y < kH; ++y) {
            // Texture rows are stored bottom first and surface rows top first, so surface row 0
            // takes background row 63. The target steps by pitch, which SDL may make larger than
            // the row's own bytes.
            std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                        background.pixels().data() + static_cast<std::size_t>(kH - 1 - y) * kW * 4, kW * 4);
        }
        // This mode governs fills and lines; a texture copy uses the blend mode of its texture.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    ~Frame() {
        // The renderer goes first, as it still refers to the surface.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    std::vector<std::uint8_t> Bytes() const {
        const auto* p = static_cast<const std::uint8_t*>(surface->pixels);
        // Takes whole rows by pitch, so two results can be compared only if their surfaces have
        // the same layout, as all frames here do.
        return {p, p + static_cast<std::size_t>(surface->pitch) * kH};
    }
};

Uint8 Byte(float v) {
    // Rounds to the nearest step and clamps first: 0.45 gives 114.75 + 0.5, cut to 115, and values
    // above 1 give 255.
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

// The copy as SDL draws it: the picture uploaded as the cache keeps it, modulated, blended unless opaque.
void SdlCopy(Frame& f, const Texture2D& picture, SDL_FRect dst, Color tint, std::optional<SDL_Rect> clip) {
    // One texel with alpha below 255 is enough to make the whole picture count as translucent,
    // which decides both the format and the blend mode below.
    bool opaque = true;
    for (std::size_t i = 3; i < picture.pixels().size(); i += 4) {
        opaque = opaque && picture.pixels()[i] == 255;
    }
    const int w = picture.width(), h = picture.height();
    // On a little-endian machine both formats hold red, green and blue in the same byte order; the
    // first ignores the fourth byte, so the same upload serves either.
    SDL_Texture* t = SDL_CreateTexture(f.renderer, opaque ? SDL_PIXELFORMAT_XBGR8888 : SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, w, h);
    // SDL expects the top row first, so the rows are turned over before the upload.
    std::vector<std::uint8_t> topDown(picture.pixels().size());
    for (int y = 0; y < h; ++y) {
        std::memcpy(topDown.data() + static_cast<std::size_t>(y) * w * 4,
                    picture.pixels().data() + static_cast<std::size_t>(h - 1 - y) * w * 4,
                    static_cast<std::size_t>(w) * 4);
    }
    SDL_UpdateTexture(t, nullptr, topDown.data(), w * 4);
    SDL_SetTextureScaleMode(
        t, picture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(t, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(t, Byte(tint.a));
    // Only alpha matters here: an opaque picture with a colour tint is still copied without
    // blending, while a tint alpha of 0.5 makes it blend.
    SDL_SetTextureBlendMode(t, opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A null rectangle switches clipping off.
    SDL_RenderSetClipRect(f.renderer, clip ? &*clip : nullptr);
    SDL_RenderCopyF(f.renderer, t, nullptr, &dst);
    // SDL may hold draws back in a batch, and the tests read the surface's memory directly, so the
    // copy has to be carried out first.
    SDL_RenderFlush(f.renderer);
    SDL_DestroyTexture(t);
}

// One draw to compare. dst is in frame pixels from the top left; where its size equals the
// picture's the draw is a plain copy, otherwise a stretch, and a picture of 1 by 1 acts as a solid
// colour.
struct Case {
    const char* name;
    int width, height;  // the picture
    bool opaque;
    SDL_FRect dst;
    Color tint;
    bool clipped;
};

TEST(FrameBlend, CopiesAndSolidsMatchSdlByteForByteWithoutItsGenericBlit) {
    const Case cases[] = {
        {"tinted label", 40, 20, false, {10, 8, 40, 20}, {0.3f, 0.6f, 0.9f, 1}, false},
        {"faded picture", 40, 20, false, {50, 30, 40, 20}, {1, 1, 1, 0.45f}, false},
        {"tinted and faded", 40, 20, false, {3, 3, 40, 20}, {0.8f, 0.2f, 0.5f, 0.7f}, false},
        {"tinted and faded, odd width", 37, 20, false, {10, 30, 37, 20}, {0.6f, 0.9f, 0.3f, 0.8f}, false},
        {"tinted opaque picture", 30, 30, true, {20, 10, 30, 30}, {0.5f, 0.9f, 0.1f, 1}, false},
        {"fractional position", 40, 20, false, {10.6f, 8.4f, 40, 20}, {0.3f, 0.6f, 0.9f, 0.8f}, false},
        {"partly off the frame", 40, 20, false, {-12.5f, 50, 40, 20}, {0.9f, 0.9f, 0.2f, 0.6f}, false},
        {"under a clip", 40, 20, false, {20, 20, 40, 20}, {0.4f, 0.4f, 1, 0.9f}, true},
        {"opaque solid, stretched", 1, 1, true, {0, 44, 96, 16}, {0.12f, 0.38f, 0.78f, 1}, false},
        {"translucent solid, stretched", 1, 1, false, {5, 0, 80, 64}, {0.1f, 0.06f, 0.04f, 0.55f}, false},
        {"solid over the frame's edge", 1, 1, true, {-10, -10, 50, 30}, {0.9f, 0.5f, 0.1f, 0.3f}, false},
        {"stretched picture", 40, 20, false, {10, 10, 70, 33}, {1, 1, 1, 1}, false},
        {"stretched, tinted and faded", 40, 20, false, {5, 20, 50, 30.7f}, {0.7f, 0.8f, 0.3f, 0.6f}, false},
        {"stretched opaque picture, faded", 30, 30, true, {0, 0, 61, 45}, {1, 1, 1, 0.5f}, false},
        {"stretched opaque picture", 30, 30, true, {7, 3, 20, 50}, {1, 1, 1, 1}, false},
        {"stretched over the frame's edge", 40, 20, false, {-20, 30, 90, 50}, {0.5f, 0.5f, 1, 1}, false},
        {"translucent solid, odd width", 1, 1, false, {3, 5, 37, 9}, {0.2f, 0.7f, 0.4f, 0.35f}, false},
        {"picture by its own alpha", 37, 20, false, {10, 8, 37, 20}, {1, 1, 1, 1}, false},
        {"own alpha, fractional, off the frame", 37, 20, false, {-7.5f, 50.25f, 37, 20}, {1, 1, 1, 1}, false},
        {"own alpha under a clip", 37, 20, false, {20, 20, 37, 20}, {1, 1, 1, 1}, true},
        {"opaque picture", 30, 30, true, {20.7f, 10, 30, 30}, {1, 1, 1, 1}, false},
        {"opaque picture under a clip", 30, 30, true, {20, 10, 30, 30}, {1, 1, 1, 1}, true},
    };
    const TexturePtr background = Noise(kW, kH, false, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TexturePtr picture = Noise(c.width, c.height, c.opaque, 2);
        // Covers x 25 to 55 and y 22 to 32, so the tinted case at x 20 to 60 and y 20 to 40 is cut
        // on all four sides.
        const SDL_Rect clip{25, 22, 30, 10};
        // Both frames start from the same background and are new for each case, so neither clip
        // nor pixels carry over.
        Frame expected(*background), drawn(*background);
        SdlCopy(expected, *picture, c.dst, c.tint, c.clipped ? std::optional(clip) : std::nullopt);

        TextureCache cache(drawn.renderer);
        DrawContext context(drawn.renderer, drawn.surface, cache, {});
        if (c.clipped) {
            context.SetClip(Rect{25, 22, 30, 10});
        }
        const float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
        // Corners run bottom left, top left, top right, bottom right, with y growing downwards:
        // the first case gives (10, 28), (10, 8), (50, 8), (50, 28).
        context.DrawQuad(picture.get(), {Vec2{x0, y1}, Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}},
                         {0, 0, 1, 1}, c.tint);
        SDL_RenderFlush(drawn.renderer);
        EXPECT_EQ(context.genericBlits(), 0u);
        EXPECT_TRUE(drawn.Bytes() == expected.Bytes());
        // Two untouched frames would also be equal, so the result must differ from the bare
        // background too.
        EXPECT_FALSE(drawn.Bytes() == Frame(*background).Bytes()) << "the case draws nothing";
    }
}

TEST(FrameBlend, AModulatedStretchWithoutFilteringIsCountedAsAGenericBlit) {
    const TexturePtr background = Noise(kW, kH, false, 1);
    TexturePtr picture = Noise(20, 10, false, 2);
    picture->filterMode = FilterMode::Point;
    Frame drawn(*background);
    TextureCache cache(drawn.renderer);
    DrawContext context(drawn.renderer, drawn.surface, cache, {});
    // Point filtering, a stretch from 20 by 10 to 60 by 30 and a halved red come together here;
    // this combination is left to SDL's generic blit.
    context.DrawQuad(picture.get(), {Vec2{0, 30}, Vec2{0, 0}, Vec2{60, 0}, Vec2{60, 30}}, {0, 0, 1, 1},
                     {0.5f, 1, 1, 1});
    EXPECT_EQ(context.genericBlits(), 1u);
    context.DrawQuad(picture.get(), {Vec2{0, 30}, Vec2{0, 0}, Vec2{60, 0}, Vec2{60, 30}}, {0, 0, 1, 1},
                     {1, 1, 1, 1});
    // The counter adds up over the context's draws, so an unchanged 1 means that the second draw
    // added nothing.
    EXPECT_EQ(context.genericBlits(), 1u) << "an unmodulated stretch has a fast blit";
}

}  // namespace

TEST(FrameBlend, AStretchedCopyFollowsItsPictureAndIsFreedOnceUnused) {
    const TexturePtr background = Noise(kW, kH, false, 1);
    TexturePtr picture = Noise(20, 10, false, 2);
    const SDL_FRect dst{4, 4, 50, 30};
    const std::array<Vec2, 4> corners{Vec2{4, 34}, Vec2{4, 4}, Vec2{54, 4}, Vec2{54, 34}};
    Frame drawn(*background);
    TextureCache cache(drawn.renderer);
    // The cache outlives the rounds while each round has its own context, so round 1 meets the
    // stretched copy that round 0 left behind and must not show its old pixels.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Frame expected(*background);
        SdlCopy(expected, *picture, dst, {1, 1, 1, 1}, std::nullopt);
        DrawContext context(drawn.renderer, drawn.surface, cache, {});
        context.DrawQuad(picture.get(), corners, {0, 0, 1, 1}, {1, 1, 1, 1});
        SDL_RenderFlush(drawn.renderer);
        EXPECT_TRUE(drawn.Bytes() == expected.Bytes());
        // Still one in round 1: the changed picture's copy takes the place of the old one instead
        // of being added to it.
        EXPECT_EQ(cache.census().stretched, 1u);
        picture->pixels() = Noise(20, 10, false, 3)->pixels();  // the same picture, new pixels
        picture->Apply();
        // Puts the background back so that the next round blends over the same pixels as its
        // expected frame. The temporary frame and its bytes live until the end of this statement,
        // long enough for the copy.
        std::memcpy(drawn.surface->pixels, Frame(*background).Bytes().data(), drawn.Bytes().size());
    }
    // Nothing draws the picture during these calls, so its copy has to be dropped at some point
    // within 200 of them.
    for (int frame = 0; frame < 200; ++frame) {
        cache.Prune();
    }
    EXPECT_EQ(cache.census().stretched, 0u);
}
