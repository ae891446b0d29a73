/*
 * Runs EatingPaint in a small engine world and checks the canvas it builds, the strokes, fills and
 * bites it paints, its undo and its uploads. Build sets up a camera and an inactive canvas, lets
 * the test configure the component and then activates it; StartEating adds the snapshot, the
 * erasing brush and the bite sound. Input is queued in screen coordinates, a world step runs the
 * frame, and results are read from the pixel buffer, the texture, the log and the list of played
 * sounds. A picture put on the material after Build counts once InitializeEverything has run
 * again, and a test that needs its own brushSize sets it after the first frame, which overwrites
 * it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/SoundManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Display.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "paint/EatingPaint.h"
#include "tests/paint/CanvasFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTone.h"

using namespace core;
using namespace paint;

namespace {

using engine::InputEvent;
using engine::Vec2;

// The canvas object's layer and the component's paintLayerMask are both derived from this number
// and must agree: layer 8 gives the mask 1 << 8 = 256.
constexpr int kCanvasLayer = 8;

// A short mono WAV for the eating sound, in `folder`.
std::filesystem::path WriteBiteSound(const std::filesystem::path& folder) {
    const auto file = folder / "bite.wav";
    test_support::WriteTestTone(file, 2205, 2000, 0.1);
    return file;
}

// Size and bytes go in unchanged, so a test can compare the canvas directly with the picture's
// bytes.
engine::TexturePtr TextureOf(const Picture& picture) {
    auto texture = std::make_shared<engine::Texture2D>(picture.width, picture.height);
    texture->LoadRawTextureData(picture.bytes);
    return texture;
}

// Reads the CPU-side buffer, not the texture. Rows follow one another with four bytes per pixel:
// on a canvas 1280 wide, (400, 300) is pixel 300 * 1280 + 400 = 384400 and starts at byte 1537600.
// The coordinates must lie on the canvas.
Rgba32 CanvasPixel(const EatingPaint& paint, int x, int y) {
    const std::size_t k = static_cast<std::size_t>(x + y * paint.texWidth) * 4;
    return {paint.pixels[k], paint.pixels[k + 1], paint.pixels[k + 2], paint.pixels[k + 3]};
}

// A scene with a camera and a canvas object; the canvas wakes (and initialises) when `Build` activates it.
class EatingScene : public ::testing::Test {
  protected:
    // The body of the destructor runs before the members are destroyed, so the world quits while
    // the log and the sound folder still exist.
    ~EatingScene() override { world.Quit(); }

    template <class Configure>
    EatingPaint* Build(Configure configure, std::string materialName = "Canvas") {
        engine::GameObject* cameraObject = world.CreateObject("Camera");
        cameraObject->transform.SetPosition({0, 0, -10});
        cameraObject->AddComponent<engine::Camera>();
        canvas = world.CreateObject("Canvas");
        // The canvas stays inactive while it is put together, because the component initialises on
        // waking and must then find its layer, material and configured fields in place.
        canvas->SetActive(false);
        canvas->layer = kCanvasLayer;
        renderer = canvas->AddComponent<engine::MeshRenderer>();
        // The material offers just these two texture properties; the case that targets "_PaintTex"
        // depends on that one being absent.
        renderer->sharedMaterial = std::make_shared<engine::Material>(
            std::move(materialName), std::set<std::string>{"_MainTex", "_MaskTex"});
        paint = canvas->AddComponent<EatingPaint>();
        paint->paintLayerMask = 1u << kCanvasLayer;
        paint->canvasSizeAdjust = {0, 0};  // canvas pixels = screen pixels
        // The callback comes after the defaults, so a test can override them, and before the
        // activation, so that the first initialisation already uses its values.
        configure(*paint);
        canvas->SetActive(true);
        return paint;
    }
    EatingPaint* Build() {
        return Build([](EatingPaint&) {});
    }

    // The eating screen: a snapshot on the material, an erasing image brush, undo, the eating sound.
    void StartEating(const Picture& snapshot, int brushWidth = 32) {
        // Undo is switched on before the canvas wakes, so the buffers of the first initialisation
        // are already made with it on.
        Build([](EatingPaint& p) { p.undoEnabled = true; });
        auto* soundObject = world.CreateObject("SoundManager");
        soundObject->AddComponent<engine::AudioSource>();
        sound = soundObject->AddComponent<SoundManager>();
        biteFile = WriteBiteSound(sounds.path());
        sound->eatingSound = engine::AudioClip::LoadFile(biteFile);
        paint->drawMode = DrawMode1::CustomBrush;
        paint->useCustomBrushAlpha = false;
        paint->useAdditiveColors = false;
        paint->customBrushes = {TextureOf(DiscBrush(brushWidth, kBlack))};
        // The canvas has already been built without a picture at this point, so the snapshot takes
        // effect through the InitializeEverything call that follows.
        renderer->material()->SetMainTexture(TextureOf(snapshot));
        paint->InitializeEverything();
        // The brush is read after the initialisation because its placement limits come from the
        // canvas size: a 32-pixel brush on a 1280 x 720 canvas gives 1248 and 688.
        paint->ReadCurrentCustomBrush();
        world.Step();  // the first frame: brushSize is set for eating
        // The sound list is static and shared by all worlds, so it is emptied for the counts to
        // start at zero.
        engine::AudioDevice::ClearOneShotLog();
    }

    // The list holds clip names, so bites are recognised by the name of the loaded clip. Without a
    // sound manager or a clip the count is 0.
    int BiteSounds() const {
        int count = 0;
        for (const auto& name : engine::AudioDevice::OneShotLog()) {
            count += sound && sound->eatingSound && name == sound->eatingSound->name() ? 1 : 0;
        }
        return count;
    }

    // Queues a single pointer event and runs the frame that handles it.
    void Frame(InputEvent::Type type, Vec2 at) {
        world.input().Queue({type, at});
        world.Step();
    }
    // Queues without stepping, so that several fingers can act within one frame; the caller has to
    // run the step.
    void Touch(InputEvent::Type type, int finger, Vec2 at) {
        InputEvent e{type, at};
        e.fingerId = finger;
        world.input().Queue(e);
    }

    // Declared before the world and therefore destroyed after it, so messages logged while the
    // world shuts down still have a place to go.
    engine::LogCapture log;
    engine::World world;
    // These pointers refer to objects owned by the world. Build replaces them, so a test that
    // builds repeatedly destroys the old canvas first.
    engine::GameObject* canvas = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    EatingPaint* paint = nullptr;
    SoundManager* sound = nullptr;
    test_support::TempFolder sounds{"paint-bite"};
    std::filesystem::path biteFile;
};

}  // namespace

TEST_F(EatingScene, WithoutAPictureTheCanvasIsSizedFromTheScreenAndWhite) {
    // The width comes to 1257.5, and the half pixel is dropped.
    Build([](EatingPaint& p) { p.canvasSizeAdjust = {-32, 0}; });
    // The adjustment scales with the screen height (720 / 1024) before it is added: 1280 - 22.5.
    EXPECT_EQ(paint->texWidth, 1257);
    EXPECT_EQ(paint->texHeight, 720);
    EXPECT_FALSE(paint->usingClearingImage);
    EXPECT_EQ(paint->pixels, Picture(1257, 720, kWhite).bytes);
    ASSERT_TRUE(paint->tex);
    EXPECT_EQ(renderer->material()->GetTexture("_MainTex"), paint->tex);
    EXPECT_EQ(paint->tex->pixels(), paint->pixels);
    EXPECT_EQ(paint->tex->filterMode, engine::FilterMode::Point);
    // Every initialisation scales the adjustment again; the canvas texture now on the material becomes the
    // picture, so the size stays.
    paint->InitializeEverything();
    // The adjustment is now about -15.8. Sized from the screen again, the canvas would be 1264
    // wide, so the unchanged 1257 below shows that the texture decided the size.
    EXPECT_FLOAT_EQ(paint->canvasSizeAdjust.x, -32.0f * 0.703125f * 0.703125f);
    EXPECT_EQ(paint->texWidth, 1257);
    EXPECT_TRUE(paint->usingClearingImage);
}

// A canvas disabled when it wakes, as the eating screen's template is, holds no buffers until it is
// initialised or first enabled; then it is the canvas it would have been.
TEST_F(EatingScene, ACanvasDisabledWhenItWakesIsBuiltOnlyWhenInitialisedOrEnabled) {
    for (bool byCall : {true, false}) {
        SCOPED_TRACE(byCall ? "initialised" : "enabled");
        Build([](EatingPaint& p) { p.SetEnabled(false); });
        // A whole frame passes with the component disabled, to show that neither waking nor the
        // frame builds anything.
        world.Step();
        EXPECT_TRUE(paint->pixels.empty());
        EXPECT_EQ(paint->tex, nullptr);
        EXPECT_EQ(renderer->material()->mainTexture(), nullptr);
        if (byCall) {
            paint->InitializeEverything();
        } else {
            paint->SetEnabled(true);
            // Enabling is followed by a frame before the checks, whereas the direct call has to be
            // complete on return.
            world.Step();
        }
        EXPECT_EQ(paint->texWidth, 1280);
        EXPECT_EQ(paint->pixels, Picture(1280, 720, kWhite).bytes);
        ASSERT_TRUE(paint->tex);
        EXPECT_EQ(paint->tex->pixels(), paint->pixels);
        EXPECT_EQ(renderer->material()->mainTexture(), paint->tex);
        // Enabled after an initialisation, it is not built again.
        const engine::TexturePtr built = paint->tex;
        paint->SetEnabled(true);
        world.Step();
        // The same texture object proves that nothing was rebuilt; equal pixels alone would not.
        EXPECT_EQ(paint->tex, built);
        // The next pass builds another canvas in the same world, so this one has to be gone by
        // then.
        world.Destroy(canvas);
        world.Step();
    }
}

TEST_F(EatingScene, APictureOnTheMaterialBecomesTheCanvasAndClearingBringsItBack) {
    // The palette includes a nearly transparent colour, so a copy that lost the alpha or altered
    // the colours would be noticed.
    const Picture picture = Blobs(300, 200, {kRed, kWhite, {1, 2, 3, 4}}, 1);
    Build([](EatingPaint& p) { p.undoEnabled = true; });
    renderer->material()->SetMainTexture(TextureOf(picture));
    paint->InitializeEverything();
    EXPECT_TRUE(paint->usingClearingImage);
    EXPECT_EQ(paint->texWidth, 300);
    EXPECT_EQ(paint->texHeight, 200);
    EXPECT_EQ(paint->pixels, picture.bytes);
    EXPECT_EQ(paint->tex->pixels(), picture.bytes);
    EXPECT_EQ(renderer->material()->mainTexture(), paint->tex);

    paint->useAdditiveColors = false;
    paint->brushSize = 30;
    paint->DrawCircle(100, 100);
    const auto painted = paint->pixels;
    // Clearing goes back to the picture taken from the material, not to white, and first keeps the
    // painted state for undo.
    paint->ClearImage();
    EXPECT_EQ(paint->pixels, picture.bytes);
    EXPECT_EQ(paint->tex->pixels(), picture.bytes);
    paint->DoUndo();  // the clear kept the picture from before it
    EXPECT_EQ(paint->pixels, painted);
    // A second undo stays at the painted picture; it does not reach back to the time before the
    // circle.
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, painted);
    paint->ReassignFogImage();
    EXPECT_EQ(paint->pixels, picture.bytes);
}

TEST_F(EatingScene, SetUpProblemsAreLoggedAndInitialisationCarriesOn) {
    struct Case {
        const char* name;
        std::string material;
        std::function<void(EatingPaint&)> configure;
        std::vector<std::pair<std::string, engine::LogLevel>> expected;
    };
    // The mask is a valid texture, so in the case that uses it the material's name is the reason
    // left for refusing it.
    const auto mask = TextureOf(Picture(64, 32, kWhite));
    const Case cases[] = {
        {"mouse and touch",
         "Canvas",
         [](EatingPaint& p) { p.enableTouch = true; },
         {{"You have enabled both Mouse & Touch, that can cause problems. Also UI hiding won't work..",
           engine::LogLevel::Warning}}},
        {"mask without image",
         "Canvas",
         [](EatingPaint& p) { p.useMaskImage = true; },
         {{"maskImage is not assigned. Setting 'useMaskImage' to false", engine::LogLevel::Warning}}},
        {"mask on an alpha material",
         "CanvasWithAlpha-Soft",
         [&](EatingPaint& p) {
             p.useMaskImage = true;
             p.useMaskLayerOnly = true;
             p.maskTex = mask;
         },
         {{"CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
           "'useMaskImage'",
           engine::LogLevel::Warning},
          {"CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
           "'useMaskLayerOnly'",
           engine::LogLevel::Warning}}},
        {"shader without the property",
         "Canvas",
         [](EatingPaint& p) { p.targetTexture = "_PaintTex"; },
         {{"Fatal error: Current shader doesn't have a property: '_PaintTex'", engine::LogLevel::Error}}},
        {"own mesh without collider",
         "Canvas",
         [](EatingPaint& p) { p.createCanvasMesh = false; },
         {{"Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh borders "
           "wrapping",
           engine::LogLevel::Warning},
          {"MeshCollider is missing", engine::LogLevel::Error},
          {"Mesh is missing", engine::LogLevel::Warning}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is emptied for each case, so a message from an earlier set-up cannot satisfy a
        // later one.
        log.Clear();
        Build(c.configure, c.material);
        for (const auto& [text, level] : c.expected) {
            EXPECT_TRUE(log.Contains(text, level)) << text;
        }
        // The flags must be off in all cases, whether they were never set or had to be switched
        // off during initialisation.
        EXPECT_FALSE(paint->useMaskImage);
        EXPECT_FALSE(paint->useMaskLayerOnly);
        // Even after an error is logged the buffer matches the canvas size at four bytes per
        // pixel, so later drawing has something valid to work on.
        EXPECT_EQ(paint->pixels.size(), static_cast<std::size_t>(paint->texWidth) * paint->texHeight * 4);
        EXPECT_GT(paint->texWidth, 0);
        world.Destroy(canvas);
        world.Step();
    }
}

TEST_F(EatingScene, AMaskImageSizesTheCanvasAndIsReadAsTheMaskLayer) {
    const Picture mask = Blobs(64, 32, {kClear, kWhite, kBlack}, 3);
    const auto maskTexture = TextureOf(mask);
    // The mask's 64 x 32 pixels take the place of the screen's 1280 x 720 as the canvas size.
    Build([&](EatingPaint& p) {
        p.useMaskImage = true;
        p.maskTex = maskTexture;
    });
    EXPECT_EQ(paint->texWidth, 64);
    EXPECT_EQ(paint->texHeight, 32);
    EXPECT_EQ(paint->maskPixels, mask.bytes);
    EXPECT_EQ(renderer->material()->GetTexture("_MaskTex"), maskTexture);
}

TEST_F(EatingScene, BrushSizeIsSetBeforeTheFirstFrameAndSetBrushSizeStoresAnyValue) {
    Build();
    EXPECT_EQ(paint->brushSize, 24);
    world.Step();
    // The first frame sets the size to twice the screen height, 2 * 720 = 1440, whatever was there
    // before.
    EXPECT_EQ(paint->brushSize, 1440);
    paint->SetBrushSize(500);
    EXPECT_EQ(paint->brushSize, 500);
    EXPECT_TRUE(log.Contains("500", engine::LogLevel::Info));
    // The value is stored without a lower limit, so a negative size comes back as it was given.
    paint->SetBrushSize(-3);
    EXPECT_EQ(paint->brushSize, -3);
}

TEST_F(EatingScene, UndoWithoutUndoEnabledDoesNothing) {
    Build();
    paint->useAdditiveColors = false;
    paint->brushSize = 10;
    paint->DrawCircle(50, 50);
    const auto painted = paint->pixels;
    // With undo off no earlier state was kept, so the call must leave the buffer alone rather than
    // restore something empty.
    paint->DoUndo();
    EXPECT_EQ(paint->pixels, painted);
}

TEST_F(EatingScene, TheCanvasIsUploadedOncePerFrameAndOnlyWhenChanged) {
    Build([](EatingPaint& p) { p.useAdditiveColors = false; });
    world.Step();
    // The version goes up with each upload, so comparing two readings counts the uploads in
    // between.
    const std::uint64_t start = paint->tex->version();
    world.Step();
    EXPECT_EQ(paint->tex->version(), start);  // nothing changed
    paint->brushSize = 40;                    // stamps plus a joining line in one frame
    Frame(InputEvent::Type::PointerDown, {100, 100});
    // Several stamps in one frame still make a single upload.
    EXPECT_EQ(paint->tex->version(), start + 1);
    EXPECT_EQ(paint->tex->pixels(), paint->pixels);
    EXPECT_EQ(CanvasPixel(*paint, 100, 100), kRed);
    // Only the stroke's box is handed on for upload.
    EXPECT_EQ(paint->tex->ChangedSince(start), (engine::PixelRect{60, 60, 81, 81}));
    // The version is read after the release frame, so the test makes no claim about whether the
    // release itself uploads. The box checked above follows from the brush size acting as a
    // radius: 100 - 40 = 60 for the corner and 2 * 40 + 1 = 81 for the side.
    Frame(InputEvent::Type::PointerUp, {100, 100});
    const std::uint64_t afterRelease = paint->tex->version();
    world.Step();
    EXPECT_EQ(paint->tex->version(), afterRelease);
}

TEST_F(EatingScene, CanvasCopiesAreSizedToTheCanvasWhateverTheScaler) {
    // The scaler applies at initialisation: 1280 * 0.5 = 640.
    Build([](EatingPaint& p) { p.resolutionScaler = 0.5f; });
    EXPECT_EQ(paint->texWidth, 640);
    // Changed after the canvas was built, so a copy sized from screen and scaler would be 2560
    // wide instead of 640.
    paint->resolutionScaler = 2.0f;
    const engine::TexturePtr copy = paint->GetCanvasAsTexture();
    EXPECT_EQ(copy->width(), paint->texWidth);
    EXPECT_EQ(copy->height(), paint->texHeight);
    EXPECT_EQ(copy->pixels(), paint->pixels);
    const engine::TexturePtr shot = paint->GetScreenshot();  // no display here: an empty picture of that size
    EXPECT_EQ(shot->width(), paint->texWidth);
    EXPECT_EQ(shot->height(), paint->texHeight);
}

TEST_F(EatingScene, ReadingBrushesAndPatterns) {
    Build();
    // Without a brush the brush stays as it was.
    paint->customBrushBytes = {1, 2, 3, 4};
    paint->customBrushWidth = paint->customBrushHeight = 1;
    paint->ReadCurrentCustomBrush();
    EXPECT_TRUE(log.Contains("No custom brush", engine::LogLevel::Error));
    EXPECT_EQ(paint->customBrushBytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    // Odd sides make the rounding visible: half of 9 is 4. The limits become 1280 - 9 = 1271 and
    // 720 - 5 = 715.
    const Picture brush = Blobs(9, 5, {kRed, kClear, {9, 8, 7, 6}}, 2);
    paint->customBrushes = {TextureOf(brush)};
    paint->ReadCurrentCustomBrush();
    EXPECT_EQ(paint->customBrushBytes, brush.bytes);
    EXPECT_EQ(paint->customBrushWidthHalf, 4);
    EXPECT_EQ(paint->texWidthMinusCustomBrushWidth, paint->texWidth - 9);
    EXPECT_EQ(paint->texHeightMinusCustomBrushHeight, paint->texHeight - 5);

    paint->ReadCurrentCustomPattern();
    EXPECT_TRUE(log.Contains("Problem: No custom patterns assigned on Canvas", engine::LogLevel::Error));
    // Width and height differ, so mixing them up while reading would put pixels in the wrong
    // place.
    const Picture pattern = Blobs(3, 2, {kRed, kWhite, kBlack}, 4);
    paint->customPatterns = {TextureOf(pattern)};
    paint->ReadCurrentCustomPattern();
    // Stops the test on a wrong size, because the loop below indexes the buffer.
    ASSERT_EQ(paint->patternBrushBytes.size(), pattern.bytes.size());
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            // The factor 2 is the pattern's height. Pixel (1, 0) is therefore entry 2 and starts
            // at byte 8, where a row-by-row layout would put it at byte 4.
            const std::size_t k = static_cast<std::size_t>(x * 2 + y) * 4;  // column by column
            EXPECT_EQ((Rgba32{paint->patternBrushBytes[k], paint->patternBrushBytes[k + 1],
                              paint->patternBrushBytes[k + 2], paint->patternBrushBytes[k + 3]}),
                      pattern.At(x, y));
        }
    }
}

// A press takes its bite when it lands. Holding and dragging change neither the picture nor the
// sound count, and the next bite needs a release first.
TEST_F(EatingScene, EachPressTakesOneBiteWithOneSoundHoweverLongItIsHeld) {
    const Picture snapshot(1280, 720, {200, 150, 100, 255});
    StartEating(snapshot);
    EXPECT_EQ(paint->brushSize, 1440);
    const std::uint64_t beforeBite = paint->tex->version();
    Frame(InputEvent::Type::PointerDown, {400, 300});
    const auto afterBite = paint->pixels;
    EXPECT_NE(afterBite, snapshot.bytes);
    EXPECT_EQ(paint->tex->pixels(), afterBite);
    // The 32-pixel brush is centred on the press: 400 - 16 = 384 and 300 - 16 = 284. Just this box
    // is handed on, not the whole canvas.
    EXPECT_EQ(paint->tex->ChangedSince(beforeBite), (engine::PixelRect{384, 284, 32, 32}))
        << "the brush's box";
    EXPECT_EQ(CanvasPixel(*paint, 400, 300), kClear);
    EXPECT_EQ(BiteSounds(), 1);
    for (int i = 0; i < 5; ++i) {
        // The pointer is dragged from x 400 to x 640, far beyond the bite, so a further stamp
        // would change the picture.
        Frame(InputEvent::Type::PointerMove, {400.0f + 60.0f * static_cast<float>(i), 300});
    }
    EXPECT_EQ(paint->pixels, afterBite);
    EXPECT_EQ(BiteSounds(), 1);
    Frame(InputEvent::Type::PointerUp, {700, 300});
    Frame(InputEvent::Type::PointerDown, {900, 500});
    EXPECT_EQ(BiteSounds(), 2);
    EXPECT_EQ(CanvasPixel(*paint, 900, 500), kClear);
    EXPECT_EQ(CanvasPixel(*paint, 700, 300), snapshot.At(700, 300));  // the drag bit nothing

    // "u" takes back the last bite.
    world.input().Queue({InputEvent::Type::KeyDown, {}, 0, engine::Key::U});
    Frame(InputEvent::Type::PointerUp, {900, 500});
    // Equality with the picture after the first bite shows that one undo removes exactly one bite.
    EXPECT_EQ(paint->pixels, afterBite);
}

TEST_F(EatingScene, APressReleasedInTheSameFrameBitesAndSoDoesTheNext) {
    StartEating(Picture(1280, 720, {200, 150, 100, 255}));
    // Presses all over the canvas, near the middle and far from it, each released within its own frame.
    const Vec2 taps[] = {{900, 500}, {1000, 600}, {300, 200}, {1100, 150}, {700, 650}, {200, 600}};
    int tap = 0;
    for (Vec2 at : taps) {
        SCOPED_TRACE("tap " + std::to_string(++tap));
        const auto before = paint->pixels;
        // The count before the tap is kept, so that each tap is checked for exactly one sound of
        // its own.
        const int sounds = BiteSounds();
        world.input().Queue({InputEvent::Type::PointerDown, at});
        world.input().Queue({InputEvent::Type::PointerUp, at});
        // Press and release are both waiting when this frame runs, so the press has to be noticed
        // although the button is already up again.
        world.Step();
        EXPECT_NE(paint->pixels, before) << "the tap bit nothing";
        EXPECT_EQ(CanvasPixel(*paint, static_cast<int>(at.x), static_cast<int>(at.y)), kClear);
        EXPECT_EQ(BiteSounds(), sounds + 1);
        EXPECT_TRUE(paint->isPaintEnable) << "the released press still blocks the next one";
    }
}

// The eating screen's own buttons (home, rate) lie over the canvas: a press on one is the button's.
TEST_F(EatingScene, APressOnAButtonOverTheCanvasTakesNoBite) {
    const Picture snapshot(1280, 720, {200, 150, 100, 255});
    StartEating(snapshot);
    engine::GameObject* button = world.CreateObject("HomeBtn");
    // World position (0, 0) is the middle of the screen: 640 - 440 = 200 and 360 + 260 = 620.
    button->transform.SetPosition({-440, 260, 0});  // the screen's (200, 620)
    // The box covers x 150 to 250, so the later press at x 260 is just beside it.
    button->AddComponent<engine::BoxCollider>()->size = {100, 100, 0};
    const Vec2 onButton{200, 620};

    Frame(InputEvent::Type::PointerDown, onButton);
    // What counts is where the press began: dragged onto the canvas, it still belongs to the
    // button.
    Frame(InputEvent::Type::PointerMove, {400, 300});  // held and dragged off the button
    Frame(InputEvent::Type::PointerUp, {400, 300});
    EXPECT_EQ(paint->pixels, snapshot.bytes);
    EXPECT_EQ(BiteSounds(), 0);

    Frame(InputEvent::Type::PointerDown, {260, 620});  // beside the button
    Frame(InputEvent::Type::PointerUp, {260, 620});
    EXPECT_EQ(CanvasPixel(*paint, 260, 620), kClear);
    // The brush reaches 16 pixels to each side of x 260, so a bite there leaves x 200 untouched.
    EXPECT_EQ(CanvasPixel(*paint, 200, 620), snapshot.At(200, 620));
    EXPECT_EQ(BiteSounds(), 1);

    // So with fingers: one that lands on the button eats nothing until it is lifted; another one eats.
    paint->enableMouse = false;
    paint->enableTouch = true;
    const auto beforeFingers = paint->pixels;
    Touch(InputEvent::Type::TouchDown, 1, onButton);
    world.Step();
    Touch(InputEvent::Type::TouchMove, 1, {400, 300});
    world.Step();
    EXPECT_EQ(paint->pixels, beforeFingers) << "a finger that landed on the button ate";
    // Finger 1 lifts in the same frame in which finger 2 lands, so the block must belong to the
    // finger and not to touch input as a whole.
    Touch(InputEvent::Type::TouchUp, 1, {400, 300});
    Touch(InputEvent::Type::TouchDown, 2, {600, 300});
    world.Step();
    EXPECT_EQ(CanvasPixel(*paint, 600, 300), kClear);
    EXPECT_EQ(CanvasPixel(*paint, 400, 300), snapshot.At(400, 300));
}

TEST_F(EatingScene, APressOutsideTheCanvasMakesNoSoundAndDraggingInStampsEveryFrame) {
    StartEating(Picture(1280, 720, kWhite), 8);
    // Screen row 400 becomes canvas row 0, so the press at y 100 lies below the canvas and the
    // drag at y 500 runs along canvas row 100.
    canvas->transform.SetPosition({0, 400, 0});  // the canvas now starts 400 pixels up the screen
    Frame(InputEvent::Type::PointerDown, {100, 100});
    EXPECT_EQ(BiteSounds(), 0);
    EXPECT_TRUE(paint->wentOutside);
    // A press that misses leaves painting allowed, which is why dragging onto the canvas
    // afterwards stamps, in contrast to a press that has already taken its bite.
    EXPECT_TRUE(paint->isPaintEnable);
    int changes = 0;
    for (int i = 0; i < 4; ++i) {
        const auto before = paint->pixels;
        // Each move goes 50 pixels while the brush is 8 wide, so every frame reaches fresh white
        // pixels and has to change the picture.
        Frame(InputEvent::Type::PointerMove, {100.0f + 50.0f * static_cast<float>(i), 500});
        changes += paint->pixels != before ? 1 : 0;
    }
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(BiteSounds(), 0);
}

TEST_F(EatingScene, TheOffsetMovesTheBite) {
    StartEating(Picture(1280, 720, kWhite), 8);
    // The offset is added to the press position: 200 + 100 = 300. The 8-pixel brush is too small
    // to touch the pressed point as well.
    paint->paintErazerOffset = {0, 100, 0};
    Frame(InputEvent::Type::PointerDown, {500, 200});
    EXPECT_EQ(CanvasPixel(*paint, 500, 300), kClear);
    EXPECT_EQ(CanvasPixel(*paint, 500, 200), kWhite);
}

TEST_F(EatingScene, PointerFillsOncePerPressAndNotAgainAtTheSamePlace) {
    Build([](EatingPaint& p) { p.drawMode = DrawMode1::FloodFill; });
    world.Step();
    Frame(InputEvent::Type::PointerDown, {300, 300});
    // The canvas is one white area, so a fill started at (300, 300) reaches this distant pixel.
    EXPECT_EQ(CanvasPixel(*paint, 1000, 600), kRed);
    // A new colour makes an unwanted second fill visible; with red again it would go unnoticed.
    paint->paintColor = {0, 0, 255, 255};
    Frame(InputEvent::Type::PointerMove, {320, 300});  // held: nothing more
    EXPECT_EQ(CanvasPixel(*paint, 1000, 600), kRed);
    Frame(InputEvent::Type::PointerUp, {320, 300});
    // The position of the last fill is remembered across the release, so pressing there again is
    // ignored even with another colour. The press at x 600 below is a new place and fills.
    Frame(InputEvent::Type::PointerDown, {300, 300});  // the previous press position: no fill
    Frame(InputEvent::Type::PointerUp, {300, 300});
    EXPECT_EQ(CanvasPixel(*paint, 1000, 600), kRed);
    Frame(InputEvent::Type::PointerDown, {600, 300});
    EXPECT_EQ(CanvasPixel(*paint, 1000, 600), (Rgba32{0, 0, 255, 255}));
}

TEST_F(EatingScene, FingersPaintTheirOwnStrokesInTheirOwnSlots) {
    Build([](EatingPaint& p) {
        p.enableMouse = false;
        p.enableTouch = true;
        p.useAdditiveColors = false;
    });
    world.Step();
    // Set after the first frame, which would have replaced it with 1440.
    paint->brushSize = 3;
    // Two fingers start far apart in the same frame, so a position shared between them would draw
    // a line from one to the other.
    Touch(InputEvent::Type::TouchDown, 0, {100, 100});
    Touch(InputEvent::Type::TouchDown, 1, {600, 400});
    Touch(InputEvent::Type::TouchDown, 25, {900, 600});  // no slot: skipped
    world.Step();
    Touch(InputEvent::Type::TouchMove, 0, {120, 100});
    Touch(InputEvent::Type::TouchMove, 1, {600, 420});
    world.Step();
    // The points at (110, 100) and (600, 410) were passed between two frames, so red there shows
    // that each stroke is joined up.
    for (const Vec2 p :
         {Vec2{100, 100}, Vec2{110, 100}, Vec2{120, 100}, Vec2{600, 400}, Vec2{600, 410}, Vec2{600, 420}}) {
        EXPECT_EQ(CanvasPixel(*paint, static_cast<int>(p.x), static_cast<int>(p.y)), kRed)
            << p.x << "," << p.y;
    }
    EXPECT_EQ(CanvasPixel(*paint, 900, 600), kWhite);
    // This is the midpoint between the two landing places, where a joining line would pass.
    EXPECT_EQ(CanvasPixel(*paint, 350, 250), kWhite);  // no line between the two fingers
    // Finger 0 lifts and comes down far away: no line from where it lifted.
    Touch(InputEvent::Type::TouchUp, 0, {120, 100});
    world.Step();
    Touch(InputEvent::Type::TouchDown, 0, {300, 100});
    world.Step();
    EXPECT_EQ(CanvasPixel(*paint, 300, 100), kRed);
    // The point lies between the lift at x 120 and the new landing at x 300.
    EXPECT_EQ(CanvasPixel(*paint, 200, 100), kWhite);
}

TEST_F(EatingScene, LeavingTheCanvasStartsAFreshStrokeOnReturn) {
    Build([](EatingPaint& p) { p.useAdditiveColors = false; });
    world.Step();
    paint->brushSize = 3;
    // Screen row 500 is therefore canvas row 100, which the checks below look at.
    canvas->transform.SetPosition({0, 400, 0});        // screen y 400 is canvas row 0
    Frame(InputEvent::Type::PointerDown, {100, 100});  // outside: painting stays allowed
    Frame(InputEvent::Type::PointerMove, {200, 500});
    EXPECT_EQ(CanvasPixel(*paint, 200, 100), kRed);
    Frame(InputEvent::Type::PointerMove, {400, 100});  // out again
    // The flag set on leaving makes the next point inside start afresh instead of being joined to
    // the last one.
    EXPECT_TRUE(paint->wentOutside);
    Frame(InputEvent::Type::PointerMove, {600, 500});
    EXPECT_FALSE(paint->wentOutside);
    EXPECT_EQ(CanvasPixel(*paint, 600, 100), kRed);
    // x 400 is halfway between the two places inside, 200 and 600, so a line across the gap would
    // cover it.
    EXPECT_EQ(CanvasPixel(*paint, 400, 100), kWhite);   // no line across the gap
    Frame(InputEvent::Type::PointerMove, {1000, 500});  // a jump while inside is joined
    // x 800 lies halfway along the jump from 600 to 1000, made without leaving the canvas.
    EXPECT_EQ(CanvasPixel(*paint, 800, 100), kRed);
}

TEST_F(EatingScene, ALockAreaKeepsThePressInsideItsRoom) {
    Picture room(1280, 720, kWhite);
    // The walls run from x 300 to 700 and from y 200 to 500 and share their corner pixels, so the
    // room is closed and its white inside spans 301 to 699 by 201 to 499.
    for (int x = 300; x <= 700; ++x) {
        room.Set(x, 200, kBlack);
        room.Set(x, 500, kBlack);
    }
    for (int y = 200; y <= 500; ++y) {
        room.Set(300, y, kBlack);
        room.Set(700, y, kBlack);
    }
    Build([](EatingPaint& p) {
        p.useLockArea = true;
        p.useAdditiveColors = false;
    });
    renderer->material()->SetMainTexture(TextureOf(room));
    paint->InitializeEverything();
    world.Step();  // brushSize is now twice the screen height: the circle covers the whole canvas
    Frame(InputEvent::Type::PointerDown, {500, 350});
    // The first and last pixels inside the walls are painted, so the lock area reaches right into
    // the corners of the room.
    EXPECT_EQ(CanvasPixel(*paint, 301, 201), kRed);
    EXPECT_EQ(CanvasPixel(*paint, 699, 499), kRed);
    // The wall keeps its colour although the brush covers it, because it differs from the colour
    // that was pressed.
    EXPECT_EQ(CanvasPixel(*paint, 300, 350), kBlack);
    EXPECT_EQ(CanvasPixel(*paint, 100, 100), kWhite);
    EXPECT_EQ(CanvasPixel(*paint, 800, 350), kWhite);
}

TEST_F(EatingScene, AScreenshotReadsTheCanvasBackFromTheFrame) {
    // GetScreenshot reads from a display; without one, as in the test of canvas copies, it returns
    // an empty picture.
    engine::Display display(world);
    const Picture picture = Checkerboard(1280, 720, 40, kRed, {0, 0, 255, 255});
    Build();
    renderer->material()->SetMainTexture(TextureOf(picture));
    paint->InitializeEverything();
    world.Step();
    const engine::TexturePtr shot = paint->GetScreenshot();
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    int same = 0;
    // Samples are taken at the centres, 20 pixels in from each edge, where blending at the borders
    // of the squares cannot disturb them. 1280 / 40 and 720 / 40 give 32 by 18 squares.
    for (int y = 20; y < 720; y += 40) {
        for (int x = 20; x < 1280; x += 40) {
            const engine::Color32 c = shot->GetPixel32(x, y);
            same += Rgba32{c.r, c.g, c.b, c.a} == picture.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(same, 32 * 18);  // the centre of every square
}

// With a bite for each finger, a finger eats as a mouse press does; the pointer press a touch screen makes
// from its first finger is the same bite and must not be taken twice.
TEST_F(EatingScene, EachFingerThatLandsTakesOneBiteAndItsPointerPressNone) {
    using Type = InputEvent::Type;
    // fromTouch marks a pointer event that a touch screen derived from a finger. In this mode such
    // an event must take no bite, because the finger's own event takes it.
    const auto pointer = [](Type type, Vec2 at, bool fromTouch) {
        InputEvent e{type, at};
        e.fromTouch = fromTouch;
        return e;
    };
    const auto finger = [](Type type, int id, Vec2 at) { return InputEvent{type, at, id}; };
    struct Case {
        const char* name;
        // Each inner list is one frame: its events are queued together before a single step.
        std::vector<std::vector<InputEvent>> frames;
        // The number of bitten points is also the number of sounds expected.
        std::vector<Vec2> bitten, uneaten;
    };
    // The three points are hundreds of pixels apart, so a bite at one cannot reach another.
    const Vec2 a{300, 300}, b{700, 400}, c{1000, 200};
    const Case cases[] = {
        {"a mouse press, held and dragged",
         {{pointer(Type::PointerDown, a, false)},
          {pointer(Type::PointerMove, c, false)},
          {pointer(Type::PointerUp, c, false)}},
         {a},
         {c}},
        {"one finger with its pointer press, held and slid",
         {{finger(Type::TouchDown, 0, a), pointer(Type::PointerDown, a, true)},
          {finger(Type::TouchMove, 0, c), pointer(Type::PointerMove, c, true)},
          {finger(Type::TouchUp, 0, c), pointer(Type::PointerUp, c, true)}},
         {a},
         {c}},
        {"two fingers landing together",
         {{finger(Type::TouchDown, 0, a), pointer(Type::PointerDown, a, true), finger(Type::TouchDown, 1, b)},
          {finger(Type::TouchUp, 0, a), pointer(Type::PointerUp, a, true), finger(Type::TouchUp, 1, b)}},
         {a, b},
         {c}},
        {"a second finger landing while the first is held",
         {{finger(Type::TouchDown, 0, a), pointer(Type::PointerDown, a, true)},
          {finger(Type::TouchDown, 1, b)},
          {finger(Type::TouchMove, 1, c)},
          {finger(Type::TouchUp, 1, c), finger(Type::TouchUp, 0, a), pointer(Type::PointerUp, a, true)}},
         {a, b},
         {c}},
        {"a finger tapped within one frame",
         {{finger(Type::TouchDown, 3, b), pointer(Type::PointerDown, b, true), finger(Type::TouchUp, 3, b),
           pointer(Type::PointerUp, b, true)},
          {}},
         {b},
         {a}},
    };
    const Picture snapshot(1280, 720, {200, 150, 100, 255});
    StartEating(snapshot);
    paint->enableTouch = true;
    // The mouse is left enabled next to touch, so both kinds of event reach the canvas and a
    // doubled bite would show as a second sound.
    paint->biteEachFinger = true;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // All cases share one canvas, so the snapshot is restored and the sound list emptied
        // before each. The cases also end with everything lifted, so that no held press blocks the
        // next one.
        paint->ClearImage();
        engine::AudioDevice::ClearOneShotLog();
        for (const auto& frame : test.frames) {
            for (const InputEvent& e : frame) {
                world.input().Queue(e);
            }
            world.Step();
        }
        // The pixels cannot show a bite taken twice at the same place, but the number of sounds
        // can.
        EXPECT_EQ(BiteSounds(), static_cast<int>(test.bitten.size()));
        for (Vec2 p : test.bitten) {
            EXPECT_EQ(CanvasPixel(*paint, static_cast<int>(p.x), static_cast<int>(p.y)), kClear) << p.x;
        }
        for (Vec2 p : test.uneaten) {
            const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            EXPECT_EQ(CanvasPixel(*paint, x, y), snapshot.At(x, y)) << p.x;
        }
    }
}
