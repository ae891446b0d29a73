#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "paint/DrawMode1.h"
#include "paint/PaintCanvas.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace paint {

// The eating canvas: a texture kept as CPU bytes (PaintCanvas) that pointer and touch strokes change, shown
// by the canvas object's material and uploaded at most once per frame. In the eating screen every press takes
// one bite: the image brush, set to erase, clears the snapshot under it, and the eating sound plays. With
// biteEachFinger every finger that lands bites so too, and a press the platform makes from a finger is left
// to the touches.
//
// Hand it a picture: enable the component, put the texture on the material's "_MainTex" (through the
// object's Renderer::material()), then call InitializeEverything() and ReadCurrentCustomBrush().
class EatingPaint : public engine::Component, public PaintCanvas {
    ENGINE_COMPONENT(EatingPaint)
  public:
    static constexpr float BASE_WIDTH = 1024.0f;
    static constexpr float BASE_HEIGHT = 1024.0f;
    static constexpr int kFingerSlots = 20;

    bool isPaintEnable = true;  // cleared by a bite, set again on release
    engine::Ref<engine::GameObject> spectula;
    engine::Vec3 paintErazerOffset{};  // screen pixels added to the pointer before the stroke ray
    engine::Ref<engine::Camera> paintCamera;
    bool enableMouse = true;
    bool enableTouch = false;
    bool biteEachFinger = false;  // the touch path bites once per finger instead of painting strokes
    std::uint32_t paintLayerMask = 0;
    bool createCanvasMesh = true;
    bool connectBrushStokes = true;
    float resolutionScaler = 1.0f;
    DrawMode1 drawMode = DrawMode1::Default;
    engine::Vec2 canvasSizeAdjust{-32, 0};
    std::string targetTexture = "_MainTex";
    engine::FilterMode filterMode = engine::FilterMode::Point;
    Rgba32 clearColor{255, 255, 255, 255};
    bool useMaskImage = false;
    engine::TexturePtr maskTex;
    bool useCustomBrushes = true;
    std::vector<engine::TexturePtr> customBrushes;
    int selectedBrush = 0;
    std::vector<engine::TexturePtr> customPatterns;
    int selectedPattern = 0;
    std::vector<std::uint8_t> undoPixels;
    bool undoEnabled = false;
    float scaleAdjust = 1.0f;
    // The clearing image's pixels at canvas size: the material's picture itself when it has that size (it
    // is not copied), else a resampled copy.
    engine::TexturePtr clearPixels;
    engine::TexturePtr tex;  // the canvas texture, owned here
    engine::Touch touch;
    engine::Ref<engine::Camera> cam;
    engine::RaycastHit hit;
    bool wentOutside = false;
    bool usingClearingImage = false;
    engine::Vec2 pixelUV{}, pixelUVOld{};
    std::vector<engine::Vec2> pixelUVs, pixelUVOlds;  // one slot per finger id
    bool textureNeedsUpdate = false;
    bool useNewUI = false;

    // (Re)builds the canvas: size, quad, texture, clearing and mask images, undo and lock buffers. A canvas
    // that is disabled when it wakes (a panel template, a canvas waiting for its picture) is built by the
    // first call, or when it is first enabled.
    void InitializeEverything();
    void ReassignFogImage();
    void ClearImage();
    void ClearImageWithImage();
    void ReadMaskImage();
    void ReadClearingImage();
    void DoUndo();
    void SetBrushSize(int newSize);
    void SetDrawModeBrush() { drawMode = DrawMode1::Default; }
    void SetDrawModeFill() { drawMode = DrawMode1::FloodFill; }
    void SetDrawModeShapes() { drawMode = DrawMode1::CustomBrush; }
    void SetDrawModePattern() { drawMode = DrawMode1::Pattern; }
    // New textures of the canvas size: a copy of the canvas, and the camera's picture read back from the
    // frame.
    engine::TexturePtr GetCanvasAsTexture() const;
    engine::TexturePtr GetScreenshot() const;
    void HideUI() {}
    void ShowUI() {}
    void ReadCurrentCustomBrush();
    void ReadCurrentCustomPattern();

    void VisitRefs(engine::RefVisitor& v) override {
        v(spectula);
        v(paintCamera);
        v(cam);
    }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    engine::Material* CanvasMaterial() const;
    void CreateFullScreenQuad();
    void UploadTexture(const std::vector<std::uint8_t>& bytes);
    void UpdateTexture();
    bool CastRay(engine::Vec2 screenPosition);
    // Whether a press at this screen point lands on one of the screen's buttons: the press is the button's
    // and takes no bite.
    bool OnAControl(engine::Vec2 screenPosition) const;
    engine::Vec2 HitCanvasPosition() const;
    void Stamp(engine::Vec2 at, bool pointerFill);
    void DrawLineByMode(engine::Vec2 from, engine::Vec2 to);
    void MousePaint();
    void TouchPaint();
    // One bite for each finger that lands on the canvas, with the eating sound; nothing more until it lifts.
    void TouchBites();
    // The pointer path up to the release: the undo copy, the stroke and the press's one bite. It may end
    // early when a ray misses the canvas.
    void MouseStroke();

    std::array<bool, kFingerSlots> fingerOnAControl_{};  // per finger, from its touch on a button to its lift
    bool buildOnStart_ = false;
};

}  // namespace paint
