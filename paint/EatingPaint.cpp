/*
 * Keeps a canvas picture as RGBA bytes in memory, changes it where the pointer or a finger hits
 * the canvas mesh, and shows it through a texture on the object's material. Setup runs once, from
 * Awake or, for a component disabled at that moment, from Start; it settles the canvas size,
 * allocates the buffers and fills them with the starting picture. In each frame the mouse and
 * touch paths cast a ray through the paint camera, turn the hit into a canvas position and let
 * Stamp choose the drawing routine by drawMode. They change the bytes and raise
 * textureNeedsUpdate; the upload comes last in Update. Clearing and undo replace the whole buffer
 * and upload at once.
 */
#include "paint/EatingPaint.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "core/SoundManager.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIEventSystem.h"

namespace paint {

using engine::Log;
using engine::Vec2;
using engine::Vec3;

namespace {

// The bytes of `image` for a w x h canvas, row by row from row 0 (or column by column). Coordinates past the
// image repeat its edge, so a picture of another size is never read outside. 8-bit channels turned into
// floats and back (x 255, truncated) give the same bytes, so they are copied as they are.
std::vector<std::uint8_t> ReadImageBytes(const engine::Texture2D& image, int w, int h, bool columnByColumn) {
    std::vector<std::uint8_t> bytes;
    // Four bytes per pixel, reserved up front so that the appends need not grow the buffer: 1920 x
    // 1080 takes 8,294,400 bytes.
    bytes.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const auto append = [&](int x, int y) {
        const engine::Color32 c = image.GetPixel32(x, y);
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    };
    // By rows, pixel (x, y) starts at byte (y * w + x) * 4; by columns, at (x * h + y) * 4. In a 3
    // x 2 image, pixel (1, 0) starts at byte 4 by rows and at byte 8 by columns, so a reader of
    // the result must know which order was asked for.
    if (columnByColumn) {
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                append(x, y);
            }
        }
    } else {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                append(x, y);
            }
        }
    }
    return bytes;
}

// compare cuts the count down to the length of s, so a name shorter than the prefix is simply
// unequal. Text after the prefix is accepted, as in "CanvasDefault 2".
bool StartsWith(const std::string& s, std::string_view prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void EatingPaint::Awake() {
    useNewUI = false;
    // Needed before the setup: CreateFullScreenQuad places the canvas by this camera, and CastRay
    // reports a miss without it.
    paintCamera = world().FindObjectOfType<engine::Camera>();
    // Megabytes of buffers: not for a canvas that may never be shown.
    if (enabled()) {
        InitializeEverything();
    } else {
        // Start reads this flag and does the setup; InitializeEverything lowers it, so the setup
        // is not repeated there.
        buildOnStart_ = true;
    }
}

// Does the setup that Awake put off, then replaces any brush size set before. The stroke code
// compares brushSize with the distance between two canvas positions; a screen 1080 pixels high
// gives 2160.
void EatingPaint::Start() {
    if (buildOnStart_) {
        InitializeEverything();
    }
    // Twice the screen height: strokes practically never join, so a press is one stamp.
    brushSize = static_cast<int>(2.0f * static_cast<float>(engine::Screen::height()));
}

// Null when there is no Renderer or it has no material; InitializeEverything and ReadClearingImage
// both test for it.
engine::Material* EatingPaint::CanvasMaterial() const {
    auto* renderer = GetComponent<engine::Renderer>();
    return renderer ? renderer->material() : nullptr;
}

// The order matters: the size comes from the screen, the mask or the picture, the buffers are
// allocated from that size, ClearImage fills them, and the undo copy is taken last from the filled
// canvas. Without a material it stops before any canvas texture or pixel buffer is made.
void EatingPaint::InitializeEverything() {
    buildOnStart_ = false;
    // Bites per finger leave the finger-made pointer presses to the touches, so the two paths agree.
    if (enableMouse && enableTouch && !biteEachFinger) {
        Log::Warning(
            "You have enabled both Mouse & Touch, that can cause problems. Also UI hiding won't work..");
    }
    const float screenHeight = static_cast<float>(engine::Screen::height());
    // The result overwrites canvasSizeAdjust, so a second run would scale it again. With
    // scaleAdjust 1 and a screen exactly BASE_HEIGHT high the value stays as it was.
    canvasSizeAdjust = canvasSizeAdjust * (scaleAdjust * screenHeight / BASE_HEIGHT);
    // One current and one previous position per finger slot. TouchPaint skips its fingers while
    // these are too short, as they are before the setup.
    pixelUVs.assign(kFingerSlots, Vec2{});
    pixelUVOlds.assign(kFingerSlots, Vec2{});

    if (createCanvasMesh) {
        CreateFullScreenQuad();
    } else {
        if (connectBrushStokes) {
            Log::Warning(
                "Custom mesh used, but connectBrushStokes is enabled, it can cause problems on the mesh "
                "borders "
                "wrapping");
        }
        // A missing collider or mesh is only logged; the texture and the buffers are still built.
        if (!GetComponent<engine::MeshCollider>()) {
            Log::Error("MeshCollider is missing on '" + gameObject()->name +
                       "': the canvas cannot be ray-cast");
        }
        const auto* filter = GetComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh) {
            Log::Warning("Mesh is missing on '" + gameObject()->name + "': the canvas cannot be seen");
        }
    }

    engine::Material* material = CanvasMaterial();
    if (!material) {
        Log::Error("Renderer with a material is missing on '" + gameObject()->name + "': no canvas");
        return;
    }

    bool sized = false;
    // The adjustment is added after the scaling, in canvas pixels, and the sum is truncated:
    // resolutionScaler 0.5, a screen 1920 wide and an adjustment of 10 give a texWidth of 970.
    const auto sizeFromScreen = [&] {
        texWidth = static_cast<int>(resolutionScaler * static_cast<float>(engine::Screen::width()) +
                                    canvasSizeAdjust.x);
        texHeight = static_cast<int>(resolutionScaler * screenHeight + canvasSizeAdjust.y);
        sized = true;
    };
    // The mask sets the size only if it stays in use. The two branches that switch it off leave
    // sized false, and the size is then settled below, by the picture or else by the screen.
    if (!useMaskImage) {
        sizeFromScreen();
    } else if (!maskTex) {
        Log::Warning("maskImage is not assigned. Setting 'useMaskImage' to false");
        useMaskImage = false;
    } else if (StartsWith(material->name, "CanvasWithAlpha") || StartsWith(material->name, "CanvasDefault")) {
        Log::Warning(
            "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
            "'useMaskImage'");
        Log::Warning(
            "CanvasWithAlpha and CanvasDefault materials do not support using MaskImage (layer). Disabling "
            "'useMaskLayerOnly'");
        useMaskImage = false;
        useMaskLayerOnly = false;
        maskTex.reset();
    } else {
        texWidth = maskTex->width();
        texHeight = maskTex->height();
        material->SetTexture("_MaskTex", maskTex);
        sized = true;
    }

    if (!material->HasProperty(targetTexture)) {
        Log::Error("Fatal error: Current shader doesn't have a property: '" + targetTexture + "'");
    }

    const engine::TexturePtr picture = material->GetTexture(targetTexture);
    if (!picture) {
        if (!sized) {
            sizeFromScreen();  // the mask was dropped and there is no picture either
        }
        // A negative adjustment larger than the scaled screen would give a negative size, such as
        // 100 - 150 = -50; at 0 the canvas is empty instead.
        texWidth = std::max(texWidth, 0);
        texHeight = std::max(texHeight, 0);
        tex = std::make_shared<engine::Texture2D>(texWidth, texHeight);
        material->SetTexture(targetTexture, tex);
        pixels.assign(canvasByteCount(), 0);
    } else {
        usingClearingImage = true;
        // The picture's size wins over a size already taken from the mask or the screen.
        // ReadMaskImage later reads the mask at this size, cutting it off or repeating its edge.
        texWidth = picture->width();
        texHeight = picture->height();
        pixels.assign(canvasByteCount(), 0);
        tex = std::make_shared<engine::Texture2D>(texWidth, texHeight);
        // Has to run between the creation of tex and SetTexture: it returns early without a tex,
        // and it fetches the picture from the material again, where it would find the new canvas
        // texture once that is set.
        ReadClearingImage();
        material->SetTexture(targetTexture, tex);
    }

    ClearImage();
    tex->filterMode = filterMode;
    tex->wrapMode = engine::TextureWrapMode::Clamp;
    if (useMaskImage) {
        ReadMaskImage();
    }
    if (undoEnabled) {
        // Copied after ClearImage, so an undo before the first stroke shows the starting picture
        // and not zeroed bytes.
        undoPixels = pixels;
    }
    if (useLockArea) {
        lockMaskPixels.assign(canvasByteCount(), 0);
    }
    if (!customPatterns.empty()) {
        ReadCurrentCustomPattern();
    }
}

// Turns four screen corners into world points just in front of the camera, so the quad matches the
// view as the camera stands at this moment; it is not rebuilt when the camera moves. The points go
// into the mesh as they are, without conversion to the object's own space.
void EatingPaint::CreateFullScreenQuad() {
    cam = paintCamera;
    if (!cam) {
        Log::Error("paintCamera is missing: the canvas quad cannot be built");
        return;
    }
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) {
        filter = gameObject()->AddComponent<engine::MeshFilter>();
    }
    if (!filter->mesh) {
        filter->mesh = std::make_shared<engine::Mesh>();
    }
    engine::Mesh& mesh = *filter->mesh;
    mesh.Clear();
    const float w = static_cast<float>(cam->pixelWidth()), h = static_cast<float>(cam->pixelHeight());
    const float ax = canvasSizeAdjust.x, ay = canvasSizeAdjust.y;
    // A little beyond the near plane, since a quad lying exactly on it could be clipped: a plane
    // at 0.3 puts the canvas at 0.4.
    const float depth = cam->nearClipPlane + 0.1f;
    // Bottom left, top left, top right, bottom right. The y adjustment moves the whole quad, the x
    // adjustment only its right edge: with ay 20 and h 1080 it spans y 20 to 1100.
    const Vec2 corners[4] = {{0, ay}, {0, ay + h}, {ax + w, ay + h}, {ax + w, ay}};
    for (const Vec2 corner : corners) {
        mesh.vertices.push_back(cam->ScreenToWorldPoint(Vec3{corner.x, corner.y, depth}));
    }
    // In the same order as the corners, so (0, 0) is the bottom left and (1, 1) the top right.
    // HitCanvasPosition scales these coordinates into pixels; if the two orders differed, strokes
    // would land away from the pointer.
    mesh.uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    mesh.RecalculateNormals();
    mesh.tangents.assign(4, engine::Vec4{1, 0, 0, -1});
    auto* collider = GetComponent<engine::MeshCollider>();
    if (!collider) {
        collider = gameObject()->AddComponent<engine::MeshCollider>();
    }
    // The drawn mesh and the ray-cast mesh are one object, so a hit's texture coordinate belongs
    // to the spot seen on screen.
    collider->sharedMesh = filter->mesh;
}

// Takes whatever texture the material holds under targetTexture as the picture to clear to, and
// shows it. After the setup that is the canvas texture itself, so a later call copies the painting
// as last uploaded and makes it the new clearing picture.
void EatingPaint::ReadClearingImage() {
    engine::Material* material = CanvasMaterial();
    const engine::TexturePtr picture = material ? material->GetTexture(targetTexture) : nullptr;
    if (!picture || !tex) {
        return;
    }
    // The picture itself when it is of canvas size and nobody paints it (it is not the canvas texture);
    // otherwise its pixels read one by one, edge repeated.
    if (picture != tex && picture->width() == texWidth && picture->height() == texHeight) {
        clearPixels = picture;
    } else {
        clearPixels = std::make_shared<engine::Texture2D>(texWidth, texHeight);
        if (!clearPixels->LoadRawTextureData(ReadImageBytes(*picture, texWidth, texHeight, false))) {
            return;
        }
    }
    UploadTexture(std::as_const(*clearPixels).pixels());
}

void EatingPaint::ReadMaskImage() {
    if (!maskTex) {
        return;
    }
    // Read at the canvas size, not the mask's own, so one byte index fits both maskPixels and
    // pixels. A mask 100 wide on a canvas 200 wide repeats its column 99 in columns 100 to 199.
    maskPixels = ReadImageBytes(*maskTex, texWidth, texHeight, false);
}

void EatingPaint::ClearImage() {
    // Makes the clearing itself undoable. During the first setup undoPixels is still empty, so the
    // zeroed buffer is not saved.
    if (undoEnabled && !undoPixels.empty()) {
        undoPixels = pixels;
    }
    if (usingClearingImage) {
        ClearImageWithImage();
        return;
    }
    // Writes the four bytes of clearColor into each pixel; an empty buffer skips the loop.
    for (std::size_t k = 0; k + 4 <= pixels.size(); k += 4) {
        std::memcpy(pixels.data() + k, &clearColor, 4);
    }
    UploadTexture(pixels);
}

// Requires a clearing picture with exactly as many bytes as the canvas; otherwise it logs and
// leaves the canvas as it is. It takes no undo copy, which ClearImage does before calling it.
void EatingPaint::ClearImageWithImage() {
    const std::vector<std::uint8_t>* clearing = clearPixels ? &std::as_const(*clearPixels).pixels() : nullptr;
    if (!clearing || clearing->size() != pixels.size()) {
        Log::Warning("ClearImageWithImage: there is no clearing image of the canvas size on '" +
                     gameObject()->name + "'");
        return;
    }
    pixels = *clearing;
    UploadTexture(pixels);
}

// When there is a clearing picture, the first call has already put it into pixels by the time
// ClearImage saves its undo copy, so an undo afterwards returns to that picture and not to the
// strokes.
void EatingPaint::ReassignFogImage() {
    ClearImageWithImage();
    ClearImage();
}

// There is one level of undo. The copy is kept, so a second call gives the same picture again; the
// size test also turns away a copy that was never taken.
void EatingPaint::DoUndo() {
    if (!undoEnabled || undoPixels.size() != pixels.size()) {
        return;
    }
    pixels = undoPixels;
    UploadTexture(undoPixels);
}

void EatingPaint::SetBrushSize(int newSize) {
    Log::Info(std::to_string(newSize));
    brushSize = newSize;
}

// Sends a whole buffer to the texture and does not touch pixels. Callers that show other bytes,
// such as DoUndo, must update pixels themselves, or the next stroke would build on the old
// picture.
void EatingPaint::UploadTexture(const std::vector<std::uint8_t>& bytes) {
    if (tex && tex->LoadRawTextureData(bytes)) {
        tex->Apply();
    }
}

void EatingPaint::UpdateTexture() {
    if (!textureNeedsUpdate) {
        return;
    }
    // Lowered before either upload, so bytes the texture refuses are tried once per change and not
    // again in every frame.
    textureNeedsUpdate = false;
    if (!tex || tex->pixels().size() != pixels.size()) {
        UploadTexture(pixels);  // refused and logged there
        return;
    }
    // Only the stroke's box is copied and uploaded: a bite touches a few thousand of the canvas' pixels.
    CopyChangesTo(*tex);
}

engine::TexturePtr EatingPaint::GetCanvasAsTexture() const {
    // Sized to the canvas whatever resolutionScaler says, so the bytes always fit.
    auto copy = std::make_shared<engine::Texture2D>(texWidth, texHeight);
    if (copy->LoadRawTextureData(pixels)) {
        copy->Apply();
    }
    return copy;
}

// Reads what was rendered, not the canvas bytes that GetCanvasAsTexture returns. The camera
// renders first so that the shot is current, and the shot covers texWidth x texHeight pixels from
// (0, 0), whatever the screen size.
engine::TexturePtr EatingPaint::GetScreenshot() const {
    if (paintCamera) {
        paintCamera->Render();
    }
    auto shot = std::make_shared<engine::Texture2D>(texWidth, texHeight);
    shot->ReadPixels(engine::Rect{0, 0, static_cast<float>(texWidth), static_cast<float>(texHeight)}, 0, 0);
    shot->Apply();
    return shot;
}

void EatingPaint::ReadCurrentCustomBrush() {
    // An index out of range or an empty slot keeps the brush that was read last; with three
    // brushes, 0 to 2 are valid.
    if (selectedBrush < 0 || static_cast<std::size_t>(selectedBrush) >= customBrushes.size() ||
        !customBrushes[static_cast<std::size_t>(selectedBrush)]) {
        Log::Error("Problem: No custom brush assigned on " + gameObject()->name);
        return;
    }
    const engine::Texture2D& brush = *customBrushes[static_cast<std::size_t>(selectedBrush)];
    customBrushWidth = brush.width();
    customBrushHeight = brush.height();
    customBrushBytes = ReadImageBytes(brush, customBrushWidth, customBrushHeight, false);
    UpdateCustomBrushLimits();
}

void EatingPaint::ReadCurrentCustomPattern() {
    if (selectedPattern < 0 || static_cast<std::size_t>(selectedPattern) >= customPatterns.size() ||
        !customPatterns[static_cast<std::size_t>(selectedPattern)]) {
        Log::Error("Problem: No custom patterns assigned on " + gameObject()->name);
        return;
    }
    const engine::Texture2D& pattern = *customPatterns[static_cast<std::size_t>(selectedPattern)];
    customPatternWidth = pattern.width();
    customPatternHeight = pattern.height();
    // Stored by columns, unlike the brush: pixel (x, y) starts at byte (x * customPatternHeight +
    // y) * 4. In a pattern 8 pixels high, pixel (2, 3) starts at byte 76.
    patternBrushBytes = ReadImageBytes(pattern, customPatternWidth, customPatternHeight, true);
}

// ---------------------------------------------------------------------------------------------------------
// Strokes

void EatingPaint::Update() {
    // Both input paths run before the upload, so the strokes of a frame share one upload and show
    // in that same frame.
    if (enableMouse) {
        MousePaint();
    }
    if (enableTouch) {
        TouchPaint();
    }
    UpdateTexture();
}

// Leaves its result in the shared member hit, which is reset first so that a miss keeps nothing of
// an earlier hit. Call HitCanvasPosition only after a true result and before the next cast.
bool EatingPaint::CastRay(Vec2 screenPosition) {
    hit = engine::RaycastHit{};
    if (!paintCamera) {
        return false;
    }
    const engine::Ray ray = paintCamera->ScreenPointToRay(Vec3{screenPosition.x, screenPosition.y, 0});
    return engine::Physics::Raycast(ray, hit, engine::Physics::kInfinity, paintLayerMask);
}

// On a 1024 x 512 canvas, coordinate (0.5, 0.25) gives (512, 128). A coordinate of exactly 1 gives
// the full width or height, one past the last pixel, so the result is not always a valid pixel
// index.
Vec2 EatingPaint::HitCanvasPosition() const {
    return {hit.textureCoord.x * static_cast<float>(texWidth),
            hit.textureCoord.y * static_cast<float>(texHeight)};
}

// Truncates the position to whole pixels and draws once. fillAllowed matters for flood fill alone:
// MouseStroke passes false while the position has not changed, so the same spot is not filled over
// and over.
void EatingPaint::Stamp(Vec2 at, bool fillAllowed) {
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    switch (drawMode) {
        case DrawMode1::Default:
            DrawCircle(x, y);
            break;
        case DrawMode1::CustomBrush:
            DrawCustomBrush(x, y);
            break;
        case DrawMode1::Pattern:
            DrawPatternCircle(x, y);
            break;
        case DrawMode1::FloodFill:
            if (!fillAllowed) {
                break;
            }
            if (useThreshold && useMaskLayerOnly) {
                FloodFillMaskOnlyWithThreshold(x, y);
            } else if (useThreshold) {
                FloodFillWithTreshold(x, y);
            } else if (useMaskLayerOnly) {
                FloodFillMaskOnly(x, y);
            } else {
                FloodFill(x, y);
            }
            break;
    }
}

void EatingPaint::DrawLineByMode(Vec2 from, Vec2 to) {
    switch (drawMode) {
        case DrawMode1::Default:
            DrawLine(from, to);
            break;
        case DrawMode1::CustomBrush:
            DrawLineWithBrush(from, to);
            break;
        case DrawMode1::Pattern:
            DrawLineWithPattern(from, to);
            break;
        case DrawMode1::FloodFill:
            // Two fills have no line between them to draw.
            break;
    }
}

void EatingPaint::MousePaint() {
    MouseStroke();
    // A release always readies the next press, also in a frame whose stroke ended early: a press and its
    // release within one frame (a quick tap) must not swallow the next press.
    if (world().input().GetMouseButtonUp(0)) {
        isPaintEnable = true;
    }
}

// Handles one frame of the pointer. isPaintEnable is the gate: the bite, or a press on a control,
// closes it, and MousePaint opens it on release. The early returns are harmless to the gate
// because the release is checked there and not here.
void EatingPaint::MouseStroke() {
    const engine::InputState& input = world().input();
    const Vec2 pointer = input.mousePosition();
    const Vec2 offset = paintErazerOffset.xy();

    if (input.GetKeyDown(engine::Key::U)) {
        DoUndo();
    }
    // Without this return, a tap that also arrives as a mouse press would bite twice, here and in
    // TouchBites.
    if (enableTouch && biteEachFinger && input.pointerFromTouch()) {
        return;  // the finger bites in the touch path
    }
    if (input.GetMouseButtonDown(0) && isPaintEnable && OnAControl(pointer)) {
        isPaintEnable = false;  // until the release, as after a bite
        return;
    }
    if (input.GetMouseButtonDown(0) && isPaintEnable) {
        if (undoEnabled) {
            // Copied before anything is drawn, so the undo key brings back the picture from before
            // this press.
            undoPixels = pixels;
        }
        if (useLockArea) {
            if (!CastRay(pointer)) {
                return;
            }
            const Vec2 at = HitCanvasPosition();
            CreateAreaLockMask(static_cast<int>(at.x), static_cast<int>(at.y));
        }
    }
    if (input.GetMouseButton(0) && isPaintEnable) {
        if (!CastRay(pointer + offset)) {
            wentOutside = true;
            return;
        }
        pixelUVOld = pixelUV;
        pixelUV = HitCanvasPosition();
        // On the first hit after a miss both positions are made equal, so the joining step below
        // sees distance 0 and draws no line from where the pointer left the canvas.
        if (wentOutside) {
            pixelUVOld = pixelUV;
            wentOutside = false;
        }
        Stamp(pixelUV, !(pixelUV == pixelUVOld));
        textureNeedsUpdate = true;
    }
    // The bite: one stamp per press, then nothing until the pointer is released.
    if (input.GetMouseButtonDown(0) && isPaintEnable) {
        // Without a SoundManager the bite is silent, but it still counts.
        if (core::SoundManager* sound = core::SoundManager::Instance()) {
            sound->PlayEatingSound();
        }
        isPaintEnable = false;
        const Vec3 onScreen =
            paintCamera ? paintCamera->WorldToScreenPoint(Vec3{pointer.x, pointer.y, 0}) : Vec3{};
        if (!CastRay(onScreen.xy() + offset)) {
            return;
        }
        pixelUVOld = pixelUV;
    }
    // With brushSize 2160, positions 300 pixels apart stay separate stamps. After a line is drawn
    // the old position moves up to the new one, so the same line is not drawn again in the next
    // frame.
    if (connectBrushStokes && Distance(pixelUV, pixelUVOld) > static_cast<float>(brushSize)) {
        DrawLineByMode(pixelUVOld, pixelUV);
        pixelUVOld = pixelUV;
        textureNeedsUpdate = true;
    }
}

bool EatingPaint::OnAControl(Vec2 screenPosition) const {
    return engine::UIEventSystem::HitTest(world(), screenPosition) != nullptr;
}

// Has two modes: single bites, handled by TouchBites, or continuous strokes in which each finger
// keeps its own positions between frames.
void EatingPaint::TouchPaint() {
    if (biteEachFinger) {
        TouchBites();
        return;
    }
    const engine::InputState& input = world().input();
    for (int i = 0; i < input.touchCount(); ++i) {
        touch = input.GetTouch(i);
        // Slots go by finger id and not by i, because a finger's place in the list can change when
        // another one lifts while its id stays.
        const int f = touch.fingerId;
        if (f < 0 || f >= kFingerSlots || pixelUVs.size() < kFingerSlots ||
            pixelUVOlds.size() < kFingerSlots) {
            continue;  // no slot for this finger
        }
        const auto slot = static_cast<std::size_t>(f);
        const bool began = touch.phase == engine::TouchPhase::Began;
        if (began) {
            fingerOnAControl_[slot] = OnAControl(touch.position);
        }
        // A finger that went down on a control draws nothing until it lifts, even if it slides
        // onto the canvas. Ended or Canceled lowers the flag, so the next finger with this id
        // starts afresh.
        if (fingerOnAControl_[slot]) {
            fingerOnAControl_[slot] =
                touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
            continue;
        }
        if (began) {
            if (undoEnabled) {
                undoPixels = pixels;
            }
            if (useLockArea) {
                if (!CastRay(touch.position)) {
                    wentOutside = true;
                    return;
                }
                pixelUVs[slot] = HitCanvasPosition();
                if (wentOutside) {
                    pixelUVOlds[slot] = pixelUVs[slot];
                    wentOutside = false;
                }
                CreateAreaLockMask(static_cast<int>(pixelUVs[slot].x), static_cast<int>(pixelUVs[slot].y));
            }
        }
        // A resting finger is in neither phase and adds no stamps.
        if (began || touch.phase == engine::TouchPhase::Moved) {
            if (CastRay(touch.position)) {
                pixelUVOlds[slot] = pixelUVs[slot];
                pixelUVs[slot] = HitCanvasPosition();
                Stamp(pixelUVs[slot], true);
                textureNeedsUpdate = true;
            }
        }
        // The slot may still hold the end of an earlier stroke by the same finger id. If that
        // ended at (900, 100) and this one starts at (100, 100), the distance of 800 would be
        // joined by a line whenever brushSize is below 800.
        if (began) {
            pixelUVOlds[slot] = pixelUVs[slot];
        }
        if (connectBrushStokes &&
            Distance(pixelUVs[slot], pixelUVOlds[slot]) > static_cast<float>(brushSize)) {
            DrawLineByMode(pixelUVOlds[slot], pixelUVs[slot]);
            textureNeedsUpdate = true;
            pixelUVOlds[slot] = pixelUVs[slot];
        }
    }
}

// Bites once for each finger that goes down in this frame and ignores its later movement. It needs
// no finger slots, so ids that TouchPaint's stroke mode skips can bite here too.
void EatingPaint::TouchBites() {
    for (const engine::Touch& finger : world().input().touches()) {
        if (finger.phase != engine::TouchPhase::Began || OnAControl(finger.position)) {
            continue;
        }
        touch = finger;
        if (undoEnabled) {
            // Taken again for each finger: when two land in one frame, the copy already contains
            // the first bite, and an undo takes back just the second.
            undoPixels = pixels;
        }
        if (!CastRay(finger.position + paintErazerOffset.xy())) {
            continue;  // landed beside the canvas
        }
        const Vec2 at = HitCanvasPosition();
        // Comes before Stamp, so the lock area is worked out before this bite changes the picture.
        if (useLockArea) {
            CreateAreaLockMask(static_cast<int>(at.x), static_cast<int>(at.y));
        }
        Stamp(at, true);
        textureNeedsUpdate = true;
        if (core::SoundManager* sound = core::SoundManager::Instance()) {
            sound->PlayEatingSound();
        }
    }
}

}  // namespace paint
