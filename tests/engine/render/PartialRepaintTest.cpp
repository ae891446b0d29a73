// A frame renderer that draws again only what changed must give, every frame, the very bytes of one that
// draws every frame whole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "engine/render/FrameRenderer.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"

namespace platform_test {
namespace {

using namespace engine;

using PartialRepaintTest = PlatformTest;

// A picture whose every texel differs from its neighbours, so that a texel out of place shows; `seed`
// makes pictures differ from each other, and some texels are see-through.
TexturePtr Noise(int width, int height, int seed, FilterMode filter = FilterMode::Bilinear) {
    auto t = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One texel to the right adds 37 to the red byte and the next row adds 91, both modulo
            // 256, so texels side by side differ in red whatever the seed.
            const int v = x * 37 + y * 91 + seed * 53;
            const auto alpha = static_cast<std::uint8_t>((x + y + seed) % 5 == 0 ? 90 : 255);
            t->SetPixel32(x, y,
                          {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 2),
                           static_cast<std::uint8_t>(x * 7 + seed), alpha});
        }
    }
    t->filterMode = filter;
    t->Apply();
    return t;
}

UITexture* Picture(World& world, const std::string& name, TexturePtr texture, Vec3 at, int depth,
                   GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(name, parent);
    o->transform.localPosition = at;
    auto* w = o->AddComponent<UITexture>();
    // The size is read here because the texture is moved from two lines below.
    w->width = texture->width();
    w->height = texture->height();
    w->SetTexture(std::move(texture));
    w->depth = depth;
    return w;
}

// Copies pitch times height bytes, so two results are equal only if whole rows are, alpha and any
// row padding included.
std::vector<std::uint8_t> PixelsOf(const FrameRenderer& r) {
    return std::vector<std::uint8_t>(r.pixels(),
                                     r.pixels() + static_cast<std::size_t>(r.pitch()) * r.height());
}

// Two renderers draw the same world for 90 frames and their bytes are compared after each. A
// missed repaint leaves old pixels in the partial frame, which a whole redraw cannot have. The
// objects overlap, so a repainted box can need several layers composed again in depth order.
TEST_F(PartialRepaintTest, EveryFrameEqualsAWholeRedrawWhileThingsMoveFadeAppearAndChange) {
    UITexture* background = Picture(world, "background", Noise(1280, 720, 1), {}, 0);
    // It moves by 3.37 a frame, so its edges fall at changing fractions of a pixel. At frame 36
    // its right edge reaches -300 + 121.3 + 30 = -148.7 and it starts to slide under the shade,
    // whose left edge is at -150.
    UITexture* mover = Picture(world, "mover", Noise(60, 40, 2), {-300, 100, 0}, 2);
    UITexture* pulse = Picture(world, "pulse", Noise(90, 70, 3), {200, -80, 0}, 3);
    UITexture* blocky = Picture(world, "blocky", Noise(16, 12, 4, FilterMode::Point), {-400, -200, 0}, 3);
    // 16 texels over 83 pixels is 5.19 pixels a texel, so point filtering gives columns of uneven
    // width, and a part drawn from a wrong starting offset would show.
    blocky->width = 83;
    blocky->height = 61;
    UITexture* spinner = Picture(world, "spinner", Noise(50, 50, 5), {400, 150, 0}, 4);
    UITexture* tinted = Picture(world, "tinted", Noise(70, 50, 6), {0, 250, 0}, 4);
    UITexture* edited = Picture(world, "edited", Noise(64, 64, 7), {-100, -250, 0}, 2);
    UITexture* swapped = Picture(world, "swapped", Noise(40, 40, 8), {500, -250, 0}, 2);
    GameObject* shade = Quad("shade", {100, 0, 0}, 500, 300, {20, 10, 5, 255});
    UITexture* shadeWidget = shade->GetComponent<UITexture>();
    shadeWidget->depth = 5;
    // A clipping view with a picture scrolling through it and a stretched one inside.
    GameObject* view = world.CreateObject("view");
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::Clip;
    // The region is centre and size: x -325 to -175 and y -60 to 60. The scrolled picture reaches
    // 100 either side of its own centre, so once it is more than 25 to the right, a strip at the
    // left of the view lies bare.
    panel->baseClipRegion = {-250, 0, 150, 120};
    panel->depth = 1;
    UITexture* scrolled = Picture(world, "scrolled", Noise(200, 60, 9), {-250, 0, 0}, 0, view);
    UITexture* squeezed = Picture(world, "squeezed", Noise(30, 30, 10), {-250, 30, 0}, 1, view);
    squeezed->width = 47;
    // Pictures drawn a little off their own size and bitten in part, one point-filtered like the eating
    // canvas, one smoothed.
    UITexture* canvas = Picture(world, "canvas", Noise(300, 170, 13, FilterMode::Point), {150, 170, 0}, 1);
    canvas->transform().localScale = {0.9987f, 1.013f, 1};
    UITexture* smoothBitten = Picture(world, "smooth bitten", Noise(64, 64, 14), {350, -150, 0}, 1);
    smoothBitten->transform().localScale = {1.37f, 1.21f, 1};
    // Both sweepers start centred on a side edge of the frame, half outside it, so cutting at the
    // frame is tried too. By frame 89 this one is at -640 + 1272.7 = 632.7.
    UITexture* lowSweeper = Picture(world, "low sweeper", Noise(30, 160, 11), {-640, -200, 0}, 7);
    UITexture* highSweeper = Picture(world, "high sweeper", Noise(25, 300, 12), {640, 100, 0}, 7);

    const std::vector<std::function<void(int)>> changes{
        [&](int f) { mover->transform().localPosition.x = -300 + f * 3.37f; },
        [&](int f) {
            pulse->transform().localScale = {1 + 0.25f * std::sin(f * 0.3f), 1 + 0.2f * std::sin(f * 0.3f),
                                             1};
        },
        // These three change now and then; the two sweepers cut through them while they stand still.
        [&](int f) { blocky->width = 83 + (f % 30 < 10 ? f % 7 : 0); },
        [&](int f) { spinner->transform().localRotationZ = 20 + (f % 30 < 10 ? f * 7.5f : 0); },
        [&](int f) { squeezed->transform().localPosition.y = 30 - (f % 30 < 10 ? f % 40 : 0); },
        [&](int f) { lowSweeper->transform().localPosition.x = -640 + f * 14.3f; },
        [&](int f) { highSweeper->transform().localPosition.x = 640 - f * 13.1f; },
        [&](int f) {
            // This writes an alpha of 1 along with the colour. The entry after it then sets the
            // alpha for the frame, so the two must keep their order.
            tinted->color = {1, 0.5f + 0.5f * std::cos(f * 0.2f), 0.3f, 1};
        },
        [&](int f) { tinted->SetAlpha(f % 11 < 4 ? 0.4f : 1.0f); },
        [&](int f) {  // a solid colour, by turns tinted
            shadeWidget->color = {1, f % 20 < 10 ? 1 : 0.7f, 1, 0.1f + 0.02f * static_cast<float>(f % 30)};
        },
        [&](int f) { shade->SetActive(f % 23 < 15); },
        [&](int f) { mover->gameObject()->SetActive(f % 17 != 5); },
        [&](int f) {
            if (f % 4 == 1) {  // a part applied, and now and then the whole picture
                Texture2D& t = *edited->mainTexture;
                for (int y = 10; y < 20; ++y) {
                    t.SetPixel32((f * 3) % 60, y, {static_cast<std::uint8_t>(f * 9), 255, 0, 255});
                }
                // Frames 1, 13, 25 and so on apply the whole picture, frames 5 and 9 only the
                // column just written. The rectangle must cover all that the loop wrote: one
                // column, rows 10 to 19.
                f % 12 == 1 ? t.Apply() : t.Apply(PixelRect{(f * 3) % 60, 10, 1, 10});
            }
        },
        [&](int f) {
            if (f % 3 == 2) {  // a bite: a small square made see-through, only it applied
                for (Texture2D* t : {canvas->mainTexture.get(), smoothBitten->mainTexture.get()}) {
                    // The remainder by the size less 6 keeps the square inside the picture. At
                    // frame 5 the canvas is bitten at x 65 and y 35, the 64 texel picture at x 65
                    // % 58 = 7 and y 35.
                    const PixelRect bite{(f * 13) % (t->width() - 6), (f * 7) % (t->height() - 6), 6, 6};
                    for (int y = bite.y; y < bite.y + bite.h; ++y) {
                        for (int x = bite.x; x < bite.x + bite.w; ++x) {
                            t->SetPixel32(x, y, Color32{});
                        }
                    }
                    t->Apply(bite);
                }
            }
        },
        [&](int f) {
            if (f % 9 == 0) {  // another picture of the same size in its place
                swapped->SetTexture(Noise(40, 40, 20 + f));
            }
        },
        [&](int f) { scrolled->transform().localPosition.x = -250 + 40 * std::sin(f * 0.15f); },
        [&](int f) { background->depth = f == 50 ? 6 : 0; },  // once over everything
    };

    FrameRenderer partial, whole(FrameRenderer::Repaint::Whole);
    ASSERT_TRUE(partial.ready() && whole.ready());
    std::uint64_t framesInPart = 0;
    for (int f = 0; f < 90; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (const auto& change : changes) {
            change(f);
        }
        Step();
        partial.Draw(world, display.clearColor);
        whole.Draw(world, display.clearColor);
        // Stops at the first frame that differs, since wrong pixels can stay in the partial frame
        // and fail later frames for the same cause.
        ASSERT_TRUE(PixelsOf(partial) == PixelsOf(whole));
        const std::optional<PixelRect> changed = partial.ChangedSince(partial.framesDrawn() - 1);
        ASSERT_TRUE(changed.has_value());
        if (changed->w * changed->h < partial.width() * partial.height()) {
            ++framesInPart;
        }
    }
    // At least 61 of the 90 boxes must be smaller than the frame. The rest is room for frames such
    // as the first, which is drawn whole. Without this check a renderer that fell back to whole
    // redraws would pass.
    EXPECT_GT(framesInPart, 60u) << "the frames must mostly be drawn in part for this to tell anything";
}

// ChangedSince takes a number of draws, and a Draw that paints nothing counts as one too, while
// framesRepainted counts only those that paint.
TEST_F(PartialRepaintTest, AFrameWithTheSameDrawsIsLeftAsItIs) {
    Picture(world, "still", Noise(100, 100, 1), {}, 0);
    UITexture* moving = Picture(world, "moving", Noise(20, 20, 2), {200, 0, 0}, 1);
    FrameRenderer r;
    r.Draw(world, display.clearColor);
    EXPECT_EQ(r.ChangedSince(0), (PixelRect{0, 0, 1280, 720})) << "the first frame is drawn whole";
    r.Draw(world, display.clearColor);
    EXPECT_EQ(r.framesRepainted(), 1u);
    EXPECT_EQ(r.ChangedSince(1), PixelRect{});
    // Within the pixel it is blitted at: the same pixels, nothing to draw.
    moving->transform().localPosition.x = 200.3f;
    // The left edge is now at 640 + 200.3 - 10 = 830.3, which still lands on pixel 830.
    r.Draw(world, display.clearColor);
    EXPECT_EQ(r.framesRepainted(), 1u);
    moving->transform().localPosition.x = 230;
    r.Draw(world, display.clearColor);
    EXPECT_EQ(r.framesRepainted(), 2u);
    const std::optional<PixelRect> moved = r.ChangedSince(3);
    ASSERT_TRUE(moved.has_value());
    // Frame x 830 .. 850 then 860 .. 880, both with a little margin; y 350 .. 370.
    EXPECT_LE(moved->x, 830);
    EXPECT_GE(moved->x + moved->w, 880);
    // The old and new places together are 50 wide and 20 high, so these bounds allow 29 and 19
    // pixels of margin in all.
    EXPECT_LT(moved->w, 80);
    EXPECT_LT(moved->h, 40);
    EXPECT_EQ(r.ChangedSince(0), (PixelRect{0, 0, 1280, 720})) << "the first frame was whole";
    Color other{0.2f, 0, 0, 1};
    r.Draw(world, other);
    EXPECT_EQ(r.ChangedSince(4), (PixelRect{0, 0, 1280, 720})) << "a new clear colour is a new frame";
    // These are draws 6 to 25, and none of them paints. If they took up places in the history, the
    // whole redraw of draw 5 would be gone before the check below.
    for (int i = 0; i < 20; ++i) {
        r.Draw(world, other);
    }
    EXPECT_EQ(r.ChangedSince(4), (PixelRect{0, 0, 1280, 720})) << "frames that drew nothing push out nothing";
    EXPECT_EQ(r.ChangedSince(5), PixelRect{});
    // Draws 26 to 41 move the picture from 230 on to 390 and fill all sixteen places of the
    // history, so draw 5 drops out of it.
    for (int i = 0; i < 16; ++i) {
        moving->transform().localPosition.x = 240.0f + 10.0f * static_cast<float>(i);
        r.Draw(world, other);
    }
    EXPECT_EQ(r.ChangedSince(4), std::nullopt) << "too far back to tell";
    const std::optional<PixelRect> lastMoves = r.ChangedSince(5);
    ASSERT_TRUE(lastMoves.has_value()) << "sixteen frames that drew are told";
    EXPECT_LT(lastMoves->w, 300);
}

TEST_F(PartialRepaintTest, ABiteOrAHandOverAStretchedPointFilteredCanvasIsDrawnAgainOnlyInItsBox) {
    Picture(world, "background", Noise(1280, 720, 1), {}, 0);
    // As the eating canvas above an ad strip: a snapshot of 1138 x 640 texels drawn 1137.78 pixels wide.
    UITexture* canvas = Picture(world, "canvas", Noise(1138, 640, 2, FilterMode::Point), {0, 40, 0}, 1);
    canvas->transform().localScale = {1137.78f / 1138, 1, 1};
    UITexture* hand = Picture(world, "hand", Noise(60, 80, 3), {0, 0, 0}, 2);
    FrameRenderer partial, whole(FrameRenderer::Repaint::Whole);
    ASSERT_TRUE(partial.ready() && whole.ready());
    Step();
    partial.Draw(world, display.clearColor);
    whole.Draw(world, display.clearColor);
    // The first draw fills the stretched copy. The count is kept so that the last check can tell
    // whether a later change stretched the whole canvas again.
    const std::uint64_t stretched = partial.wholeStretches();
    EXPECT_GE(stretched, 1u) << "the canvas is drawn from a stretched copy";
    Texture2D& texels = *canvas->mainTexture;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"the hand moves", [&] { hand->transform().localPosition.x += 3; }},
        {"a bite",
         [&] {
             const PixelRect bite{500, 300, 24, 24};
             for (int y = bite.y; y < bite.y + bite.h; ++y) {
                 for (int x = bite.x; x < bite.x + bite.w; ++x) {
                     texels.SetPixel32(x, y, Color32{});
                 }
             }
             texels.Apply(bite);
         }},
        {"a bite on the canvas edge",
         [&] {
             texels.SetPixel32(1137, 0, Color32{});
             texels.Apply(PixelRect{1137, 0, 1, 1});
         }},
        {"the hand moves down", [&] { hand->transform().localPosition.y -= 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        partial.Draw(world, display.clearColor);
        whole.Draw(world, display.clearColor);
        ASSERT_TRUE(PixelsOf(partial) == PixelsOf(whole));
        const std::optional<PixelRect> changed = partial.ChangedSince(partial.framesDrawn() - 1);
        ASSERT_TRUE(changed.has_value());
        EXPECT_GT(changed->w * changed->h, 0);
        // The hand is 60 by 80, so its old and new places together are 63 by 80 when it moves 3
        // across and 60 by 82 when it moves 2 down. The bites are smaller still.
        EXPECT_LE(changed->w, 80);
        EXPECT_LE(changed->h, 100);
    }
    EXPECT_EQ(partial.wholeStretches(), stretched) << "bites stretch only the part they changed";
}

}  // namespace
}  // namespace platform_test
