/*
 * Builds small worlds of quads, panels, buttons and a mesh seen by a camera, steps them a frame
 * and checks single pixels, ray hits and clicks. Widgets are placed from the screen's centre,
 * while pixels are read from the bottom left of a 1280 x 720 frame, so widget position (0, 0) is
 * pixel (640, 360). A change to the world shows after the next Step, and a change to texels needs
 * an Apply before that Step. Two small components note what a coroutine and a button did, and the
 * last texture test checks version bookkeeping with no world at all.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "PlatformFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"

namespace platform_test {
namespace {

using namespace engine;

using RenderTest = PlatformTest;

struct Capturer : Component {
    ENGINE_COMPONENT(Capturer)
    Texture2D* into = nullptr;
    // Both pointers belong to the caller and must stay valid until the coroutine has run. This one
    // tells the test that it got to its end.
    bool* done = nullptr;
    Routine Capture() {
        // The frame must be drawn before it is read, so the copy waits here. Without the wait it
        // would see an earlier frame or none.
        co_await WaitForEndOfFrame{};
        into->ReadPixels({0, 0, 20, 20}, 0, 0);
        into->Apply();
        *done = true;
    }
};

struct Counter : Component {
    ENGINE_COMPONENT(Counter)
    int clicks = 0;
    GameObject* last = nullptr;
    void Clicked(GameObject* o) {
        ++clicks;
        last = o;
    }
};

TEST_F(RenderTest, WidgetLandsAtItsTransformRelativeToTheScreenCentre) {
    GameObject* group = world.CreateObject("group");
    group->transform.localPosition = {-200, 100, 0};
    Quad("q", {50, -20, 0}, 40, 20, kRed, group);  // centre at screen (640-150, 360+80)
    Step();
    // Origin bottom-left: the quad covers x 470..510, y 430..450.
    EXPECT_EQ(Pixel(471, 431), kRed);
    EXPECT_EQ(Pixel(508, 448), kRed);
    // The probes keep a pixel or two away from the edges, so the result does not hang on how an
    // edge is rounded.
    EXPECT_EQ(Pixel(468, 440), kBlack);
    EXPECT_EQ(Pixel(512, 440), kBlack);
    EXPECT_EQ(Pixel(490, 428), kBlack);
    EXPECT_EQ(Pixel(490, 452), kBlack);
}

TEST_F(RenderTest, DepthOrdersWidgetsAndPanelsOrderGroups) {
    GameObject* front = Quad("front", {0, 0, 0}, 100, 100, kRed);
    GameObject* back = Quad("back", {0, 0, 0}, 100, 100, kBlue);
    // The front quad is created first, so drawing in order of creation would leave the blue one on
    // top. Only depth can make the centre red.
    front->GetComponent<UITexture>()->depth = 5;
    back->GetComponent<UITexture>()->depth = 1;
    Step();
    EXPECT_EQ(Pixel(640, 360), kRed);

    // A panel of higher depth draws above every widget of a lower one, whatever their own depths.
    GameObject* overlay = world.CreateObject("overlay");
    overlay->AddComponent<UIPanel>()->depth = 2;
    Quad("green", {0, 0, 0}, 10, 10, kGreen, overlay);
    Step();
    EXPECT_EQ(Pixel(640, 360), kGreen);
    EXPECT_EQ(Pixel(640 + 30, 360), kRed);
}

TEST_F(RenderTest, AlphaAndColourMultiplyThroughTheHierarchy) {
    GameObject* root = world.CreateObject("root");
    auto* panel = root->AddComponent<UIPanel>();
    panel->alpha = 0.5f;
    GameObject* group = world.CreateObject("group", root);
    auto* tint = group->AddComponent<UIWidget>();
    tint->color = {1, 0.5f, 1, 1};
    GameObject* q = Quad("q", {0, 0, 0}, 20, 20, kWhite, group);
    Step();
    // The factors multiply down the tree: red is 255 * 1 * 0.5 = 127.5 and green 255 * 0.5 * 0.5 =
    // 63.75, with 2 allowed for rounding.
    Color32 p = Pixel(640, 360);
    // White * (1, 0.5, 1) at half alpha over black.
    EXPECT_NEAR(p.r, 128, 2);
    EXPECT_NEAR(p.g, 64, 2);
    EXPECT_NEAR(p.b, 128, 2);
    q->GetComponent<UITexture>()->SetAlpha(0);
    Step();
    EXPECT_EQ(Pixel(640, 360), kBlack);
}

TEST_F(RenderTest, ClippingPanelCutsWidgetsAndClicksOutsideItsView) {
    GameObject* view = world.CreateObject("view");
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = UIPanel::Clipping::Clip;
    // The region is centre and size, so the view covers frame x 590 to 690 and cuts a quad that
    // runs from 440 to 840. The second hit test below, at x 790, is on the quad but outside the
    // view.
    panel->baseClipRegion = {0, 0, 100, 100};
    GameObject* q = Quad("wide", {0, 0, 0}, 400, 40, kRed, view);
    q->AddComponent<BoxCollider>();
    Step();
    EXPECT_EQ(Pixel(640 + 45, 360), kRed);
    EXPECT_EQ(Pixel(640 + 55, 360), kBlack);
    EXPECT_EQ(UIEventSystem::HitTest(world, {640 + 45, 360}), q);
    EXPECT_EQ(UIEventSystem::HitTest(world, {640 + 150, 360}), nullptr);
    EXPECT_EQ(panel->GetViewSize(), (Vec2{100, 100}));

    // An unstretched picture is cut exactly at the view's edge: texel column 99 is the last one shown.
    q->SetActive(false);
    auto strip = Solid(200, 20, kRed);
    for (int y = 0; y < 20; ++y) {
        // The strip starts at frame x 590, so texel 99 falls on 689, the last pixel before the
        // view's edge at 690. A cut wrong by one pixel fails a check below.
        strip->SetPixel32(99, y, kBlue);
    }
    strip->Apply();
    GameObject* s = Quad("strip", {50, 0, 0}, 200, 20, kRed, view);  // frame x 590 .. 790
    s->GetComponent<UITexture>()->SetTexture(strip);
    Step();
    EXPECT_EQ(Pixel(590, 360), kRed);
    EXPECT_EQ(Pixel(688, 360), kRed);
    EXPECT_EQ(Pixel(689, 360), kBlue);
    EXPECT_EQ(Pixel(690, 360), kBlack);
}

TEST_F(RenderTest, ReadPixelsCopiesARectangleFromTheBottomLeft) {
    Quad("corner", {-640 + 5, -360 + 5, 0}, 10, 10, kRed);  // frame x 0..10, y 0..10
    Quad("top", {0, 360 - 5, 0}, 10, 10, kGreen);
    Texture2D shot(20, 20);
    bool captured = false;
    auto* c = world.CreateObject("capture")->AddComponent<Capturer>();
    c->into = &shot;
    c->done = &captured;
    c->StartCoroutine(c->Capture());
    Step();
    ASSERT_TRUE(captured);
    EXPECT_EQ(shot.GetPixel32(0, 0), kRed);
    EXPECT_EQ(shot.GetPixel32(9, 9), kRed);
    EXPECT_EQ(shot.GetPixel32(15, 15), kBlack);

    // A rectangle partly outside the frame copies only what exists.
    Texture2D top(10, 10);
    // Only rows 715 to 719 exist in the 720 high frame, and they fill rows 0 to 4 of the texture.
    // Row 9 would be frame row 724 and keeps its first value.
    top.ReadPixels({635, 715, 10, 10}, 0, 0);
    EXPECT_EQ(top.GetPixel32(5, 0), kGreen);
    EXPECT_EQ(top.GetPixel32(5, 9), (Color32{}));  // above the frame: untouched

    // Hostile rectangles copy what overlaps and nothing else.
    Texture2D small(4, 4);
    // NaN and 1e30 have no defined conversion to int in C++, so the rectangle has to be limited
    // while its numbers are still floats.
    const float nan = std::nanf("");
    for (Rect r :
         {Rect{nan, 0, 4, 4}, Rect{0, 0, 1e30f, 1e30f}, Rect{-1e30f, -5, 1e30f, 10}, Rect{0, 0, -4, 4}}) {
        // Of the four only the second reaches texel (3, 3): the first has no usable x, the third
        // ends at x = 0 and the fourth has a negative width.
        small.ReadPixels(r, 0, 0);
    }
    EXPECT_EQ(small.GetPixel32(3, 3), kRed);  // the huge one copied its overlap
    Texture2D shifted(4, 4);
    // Source columns 2 and 3 land on 0 and 1, and source row 0 lands on row 3. The rest falls
    // outside the 4 by 4 texture.
    shifted.ReadPixels({0, 0, 4, 4}, -2, 3);  // only two columns of one row land inside
    EXPECT_EQ(shifted.GetPixel32(0, 3), kRed);
    EXPECT_EQ(shifted.GetPixel32(1, 3), kRed);
    EXPECT_EQ(shifted.GetPixel32(2, 3), (Color32{}));
    EXPECT_EQ(shifted.GetPixel32(0, 2), (Color32{}));
    shifted.ReadPixels({0, 0, 4, 4}, 1 << 30, 1 << 30);
    EXPECT_EQ(shifted.GetPixel32(3, 0), (Color32{}));

    TexturePtr whole = display.CaptureFrame();
    EXPECT_EQ(whole->width(), 1280);
    EXPECT_EQ(whole->GetPixel32(640, 719), kGreen);
}

TEST_F(RenderTest, LetterboxingKeepsTheAspectRatio) {
    Quad("full", {0, 0, 0}, 1280, 720, kRed);
    Step();
    struct Case {
        int w, h;
    };
    // 1000 x 1000 gives a picture 1000 by 562.5 with bars above and below, 2000 x 600 one 1066.7
    // by 600 with bars at the sides, and 1280 x 720 fills the surface.
    for (Case c : {Case{1000, 1000}, Case{2000, 600}, Case{1280, 720}}) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(out, nullptr);
        display.PresentInto(out);
        // Measure the red picture along the middle row and column.
        auto at = [&](int x, int y) {
            const auto* p = static_cast<const std::uint8_t*>(out->pixels) + y * out->pitch + x * 4;
            return Color32{p[0], p[1], p[2], p[3]};
        };
        int redW = 0, redH = 0;
        for (int x = 0; x < c.w; ++x) {
            redW += at(x, c.h / 2) == kRed;
        }
        for (int y = 0; y < c.h; ++y) {
            redH += at(c.w / 2, y) == kRed;
        }
        // Whole pixels make the ratio inexact: 1000 / 562 is 1.7794 and 1000 / 563 is 1.7762,
        // against 1.7778.
        EXPECT_NEAR(static_cast<double>(redW) / redH, 1280.0 / 720.0, 0.01) << c.w << "x" << c.h;
        EXPECT_TRUE(redW == c.w || redH == c.h) << "fills one side";
        if (redH < c.h) {
            EXPECT_EQ(at(c.w / 2, 0), kBlack);
            EXPECT_EQ(at(c.w / 2, c.h - 1), kBlack);
        }
        if (redW < c.w) {
            EXPECT_EQ(at(0, c.h / 2), kBlack);
        }
        SDL_FreeSurface(out);
    }
    // A window point maps back into frame coordinates (origin bottom-left) through the same box.
    Vec2 centre = Display::OutputToFrame({500, 500}, 1000, 1000);
    EXPECT_NEAR(centre.x, 640, 1.0);
    EXPECT_NEAR(centre.y, 360, 1.0);
    // The top of the box is at (1000 - 562.5) / 2 = 218.75. Window y grows downwards, so it maps
    // to frame y 720. One window pixel is 1.28 frame pixels, hence the wider tolerance.
    Vec2 topLeft = Display::OutputToFrame({0, (1000 - 562.5f) / 2}, 1000, 1000);
    EXPECT_NEAR(topLeft.x, 0, 1.5);
    EXPECT_NEAR(topLeft.y, 720, 1.5);
}

// The eating canvas's quad: four screen corners at the camera's near plane.
struct CanvasQuad {
    GameObject* object;
    Camera* camera;
};

// Makes a camera and a quad that just fills its view, so screen (0, 0) is uv (0, 0) and the
// opposite corner uv (1, 1). The vertices are world points, so the match holds only while the
// canvas object keeps its default transform.
CanvasQuad MakeCanvas(World& world, int layer, TexturePtr picture) {
    GameObject* camObject = world.CreateObject("Camera");
    camObject->tag = "MainCamera";
    camObject->transform.localPosition = {0, 0, -10};
    auto* cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;  // not the UI's scale, so that the conversions matter

    GameObject* canvas = world.CreateObject("canvas");
    canvas->layer = layer;
    auto mesh = std::make_shared<Mesh>();
    // A little beyond the near plane, so that plane does not cut the quad. The 0.1 is also the hit
    // distance the ray test expects.
    float z = cam->nearClipPlane + 0.1f;
    float W = static_cast<float>(cam->pixelWidth()), H = static_cast<float>(cam->pixelHeight());
    mesh->vertices = {cam->ScreenToWorldPoint({0, 0, z}), cam->ScreenToWorldPoint({0, H, z}),
                      cam->ScreenToWorldPoint({W, H, z}), cam->ScreenToWorldPoint({W, 0, z})};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The corners go bottom-left, top-left, top-right, bottom-right, and both triangles share the
    // diagonal from 0 to 2. Vertices, uv and tangents must keep this order.
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateNormals();
    mesh->tangents.assign(4, Vec4{1, 0, 0, -1});
    canvas->AddComponent<MeshFilter>()->mesh = mesh;
    auto* renderer = canvas->AddComponent<MeshRenderer>();
    renderer->sharedMaterial =
        std::make_shared<Material>("Canvas", std::set<std::string>{"_MainTex", "_MaskTex"});
    renderer->sharedMaterial->SetMainTexture(std::move(picture));
    canvas->AddComponent<MeshCollider>()->sharedMesh = mesh;
    return {canvas, cam};
}

TEST_F(RenderTest, RayThroughTheQuadsCornersReturnsTheirTextureCoordinates) {
    CanvasQuad q = MakeCanvas(world, 8, Solid(4, 4, kWhite));
    struct Case {
        Vec2 screen;
        Vec2 uv;
    };
    // The corners lie on the mesh's very edges and the centre on the diagonal between its
    // triangles, where a hit is most easily lost.
    for (Case c :
         {Case{{0, 0}, {0, 0}}, Case{{0, 720}, {0, 1}}, Case{{1280, 720}, {1, 1}}, Case{{1280, 0}, {1, 0}},
          Case{{640, 360}, {0.5f, 0.5f}}, Case{{320, 540}, {0.25f, 0.75f}}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(q.camera->ScreenPointToRay({c.screen.x, c.screen.y, 0}), hit,
                                     Physics::kInfinity, 1u << 8))
            << c.screen.x << "," << c.screen.y;
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4);
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4);
        EXPECT_NEAR(hit.distance, 0.1f, 1e-4);
        EXPECT_EQ(hit.collider, q.object->GetComponent<MeshCollider>());
    }
    RaycastHit hit;
    // The canvas is on layer 8, so this mask leaves it out. The next ray misses because x 1400 is
    // beyond the 1280 wide frame.
    EXPECT_FALSE(
        Physics::Raycast(q.camera->ScreenPointToRay({640, 360, 0}), hit, Physics::kInfinity, 1u << 9));
    EXPECT_FALSE(Physics::Raycast(q.camera->ScreenPointToRay({1400, 360, 0}), hit));
    q.object->GetComponent<MeshCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(q.camera->ScreenPointToRay({640, 360, 0}), hit));
}

TEST_F(RenderTest, CameraRoundTripsAndTheMeshIsDrawnThroughIt) {
    auto picture = std::make_shared<Texture2D>(2, 2);
    picture->SetPixel32(0, 0, kRed);    // bottom-left
    picture->SetPixel32(1, 1, kGreen);  // top-right
    // Each texel covers a flat quarter of the frame, 640 by 360 pixels. The two texels not set
    // stay transparent.
    picture->filterMode = FilterMode::Point;
    picture->Apply();
    CanvasQuad q = MakeCanvas(world, 0, picture);
    Vec3 w = q.camera->ScreenToWorldPoint({100, 200, 3});
    Vec3 s = q.camera->WorldToScreenPoint(w);
    EXPECT_NEAR(s.x, 100, 1e-3);
    EXPECT_NEAR(s.y, 200, 1e-3);
    EXPECT_NEAR(s.z, 3, 1e-4);
    Step();
    EXPECT_EQ(Pixel(10, 10), kRed);
    EXPECT_EQ(Pixel(1270, 710), kGreen);
    EXPECT_EQ(Pixel(1270, 10).a, 0 + 255);  // transparent texel over the opaque clear colour
    EXPECT_EQ(Pixel(1270, 10).r, 0);
}

TEST_F(RenderTest, PixelChangesShowAfterApplyIncludingNewTransparency) {
    Quad("back", {}, 200, 200, kBlue);
    GameObject* front = Quad("front", {}, 100, 100, kRed);
    auto* widget = front->GetComponent<UITexture>();
    widget->depth = 1;
    auto picture = Solid(10, 10, kRed);
    picture->filterMode = FilterMode::Point;
    widget->SetTexture(picture);
    Step();
    EXPECT_EQ(Pixel(640, 360), kRed);

    // Bite a hole: unseen until Apply, then the widget behind shows through.
    for (int y = 4; y < 6; ++y) {
        // Ten texels span 100 pixels, so texels 4 and 5 cover frame x 630 to 650 and y 350 to 370,
        // with the probed centre inside. Pixel 610 is in texel 2 and stays red.
        for (int x = 4; x < 6; ++x) {
            picture->SetPixel32(x, y, Color32{});
        }
    }
    Step();
    EXPECT_EQ(Pixel(640, 360), kRed);
    picture->Apply();
    Step();
    EXPECT_EQ(Pixel(640, 360), kBlue);
    EXPECT_EQ(Pixel(640 - 30, 360), kRed);

    // Opaque again, and half faded: blended by the widget's alpha over the blue.
    picture->SetPixel32(4, 4, kRed);
    picture->SetPixel32(5, 4, kRed);
    picture->SetPixel32(4, 5, kRed);
    picture->SetPixel32(5, 5, kRed);
    picture->Apply();
    widget->SetAlpha(0.5f);
    Step();
    Color32 mix = Pixel(640, 360);
    EXPECT_NEAR(mix.r, 128, 2);
    EXPECT_NEAR(mix.b, 128, 2);
    EXPECT_EQ(mix.a, 255);

    picture->Destroy();
    Step();
    EXPECT_EQ(Pixel(640, 360), kBlue);
}

TEST_F(RenderTest, APartialApplyUploadsOnlyItsRectangle) {
    GameObject* o = Quad("picture", {}, 100, 100, kRed);
    auto* widget = o->GetComponent<UITexture>();
    auto picture = Solid(100, 100, kRed);
    widget->SetTexture(picture);
    Step();
    // Two holes; only the first is applied. The picture's texel (x, y) lands at frame pixel (590 + x, 310 +
    // y).
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            picture->SetPixel32(x, y, kBlue);
            picture->SetPixel32(x + 60, y + 50, kBlue);
        }
    }
    picture->Apply(PixelRect{10, 10, 10, 10});
    Step();
    EXPECT_EQ(Pixel(590 + 10, 310 + 10), kBlue);
    EXPECT_EQ(Pixel(590 + 19, 310 + 19), kBlue);
    EXPECT_EQ(Pixel(590 + 20, 310 + 19), kRed);
    EXPECT_EQ(Pixel(590 + 70, 310 + 60), kRed) << "outside the applied rectangle: not uploaded";
    // Transparency in a part makes the opaque copy a blended one.
    picture->SetPixel32(50, 50, Color32{});
    // The picture was opaque until now. Its first see-through texel has the copy made anew from
    // all the texels, so the second hole gets in without having been in an applied rectangle. It
    // stays unseen until the whole frame is drawn below.
    picture->Apply(PixelRect{50, 50, 1, 1});
    Step();
    EXPECT_EQ(Pixel(590 + 50, 310 + 50), Color32(0, 0, 0, 255)) << "the clear colour shows through";
    EXPECT_EQ(Pixel(590 + 70, 310 + 60), kRed) << "only the changed part of the frame is drawn again";
    // A frame drawn whole (a new clear colour) shows what the copy holds.
    display.clearColor = Color{0, 1, 0, 1};
    Step();
    EXPECT_EQ(Pixel(590 + 50, 310 + 50), kGreen);
    EXPECT_EQ(Pixel(590 + 70, 310 + 60), kBlue) << "re-created and uploaded whole";
}

// The version goes up by one with each Apply. ChangedSince gives the box around the parts applied
// after the version asked for, an empty box if there are none, and no value if it cannot tell.
TEST(TextureChanges, ChangedSinceUnitesThePartialAppliesOrAsksForTheWhole) {
    Texture2D t(64, 32);
    const std::uint64_t start = t.version();
    EXPECT_EQ(t.ChangedSince(start), PixelRect{});
    t.Apply(PixelRect{4, 4, 8, 8});
    t.Apply(PixelRect{20, 2, 4, 4});
    t.Apply(PixelRect{60, 30, 10, 10});  // clipped to the picture
    // The third part is cut to x 60 to 64 and y 30 to 32. With the other two the box runs from x 4
    // to 64 and y 2 to 32.
    EXPECT_EQ(t.ChangedSince(start), (PixelRect{4, 2, 60, 30}));
    EXPECT_EQ(t.ChangedSince(start + 2), (PixelRect{60, 30, 4, 2}));
    EXPECT_EQ(t.ChangedSince(start + 3), PixelRect{});
    EXPECT_EQ(t.ChangedSince(start - 1), std::nullopt) << "a whole Apply before the parts";
    EXPECT_EQ(t.ChangedSince(start + 4), std::nullopt) << "a version not reached yet";
    // These make versions start + 4 to start + 11. Eight changes are kept, so the one that led to
    // start + 3 is gone and a question from start + 2 has no answer.
    for (int i = 0; i < 8; ++i) {
        t.Apply(PixelRect{i, 0, 1, 1});
    }
    EXPECT_EQ(t.ChangedSince(start + 2), std::nullopt) << "older than the eight changes kept";
    EXPECT_EQ(t.ChangedSince(start + 3), (PixelRect{0, 0, 8, 1}));
    const std::uint64_t beforeWhole = t.version();
    t.Apply();
    EXPECT_EQ(t.ChangedSince(beforeWhole), std::nullopt);
}

TEST_F(RenderTest, MaterialsHaveNamedTexturesAndPrivateCopies) {
    auto shared = std::make_shared<Material>("CanvasDefault", std::set<std::string>{"_MainTex", "_MaskTex"});
    EXPECT_TRUE(shared->HasProperty("_MaskTex"));
    EXPECT_FALSE(shared->HasProperty("_BumpMap"));
    auto picture = Solid(2, 2, kRed);
    shared->SetTexture("_MaskTex", picture);
    shared->SetTexture("_BumpMap", picture);
    EXPECT_EQ(shared->GetTexture("_MaskTex"), picture);
    EXPECT_EQ(shared->GetTexture("_BumpMap"), nullptr);
    EXPECT_EQ(shared->mainTexture(), nullptr);
    EXPECT_TRUE(log.Contains("_BumpMap", LogLevel::Error));

    GameObject* o = world.CreateObject("effect");
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->sharedMaterial = shared;
    // The first call gives this renderer a copy of its own, and the next returns the same one.
    // From then on sharedMaterial points to that copy, which is why the clone below starts from
    // own and not from shared.
    Material* own = renderer->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(renderer->material(), own);
    own->renderQueue = 3100;
    EXPECT_EQ(shared->renderQueue, Material::kGeometryQueue);
    EXPECT_EQ(own->GetTexture("_MaskTex"), picture);

    // A clone starts from the same material and makes its own copy when it needs one.
    auto* cloned = world.Instantiate(o)->GetComponent<MeshRenderer>();
    EXPECT_EQ(cloned->sharedMaterial.get(), own);
    Material* cloneOwn = cloned->material();
    EXPECT_NE(cloneOwn, own);
    cloneOwn->renderQueue = 4000;
    EXPECT_EQ(own->renderQueue, 3100);
}

TEST_F(RenderTest, ButtonWithADisabledClickAreaIgnoresAClick) {
    auto* counter = world.CreateObject("counter")->AddComponent<Counter>();
    GameObject* b = Quad("button", {100, 0, 0}, 80, 40, kRed);
    b->AddComponent<BoxCollider>();
    auto* button = b->AddComponent<UIButton>();
    button->onClick.push_back(Action::Bind<&Counter::Clicked>(counter));

    Click({740, 360});
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(counter->last, b);
    ASSERT_EQ(UIEventSystem::ClickableObjects(world).size(), 1u);
    EXPECT_EQ(UIEventSystem::ClickableObjects(world)[0].screenPosition, (Vec2{740, 360}));

    button->SetIsEnabled(false);
    Click({740, 360});
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(button->state(), UIButton::State::Disabled);
    EXPECT_TRUE(UIEventSystem::ClickableObjects(world).empty());

    // A press that drags away from the button is not a click.
    button->SetIsEnabled(true);
    // The pointer goes 20 pixels aside, which is still within the button's x 700 to 780, and is
    // let go one pixel from the press. The move in between is what rules the click out, so it gets
    // a Step of its own.
    world.input().Queue({InputEvent::Type::PointerDown, {740, 360}});
    Step();
    world.input().Queue({InputEvent::Type::PointerMove, {760, 360}});
    Step();
    world.input().Queue({InputEvent::Type::PointerUp, {741, 360}});
    Step();
    EXPECT_EQ(counter->clicks, 1);
    Click({740, 360});
    EXPECT_EQ(counter->clicks, 2);
}

}  // namespace
}  // namespace platform_test
