#pragma once

#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Drawable.h"
#include "engine/render/Texture2D.h"

namespace engine {

class UIPanel;

// A rectangle of the UI: `width` x `height` UI pixels centred on its object's position, drawn by `depth`
// within its panel. Its colour (alpha included) multiplies with the colours of the widgets above it and the
// alpha of the panels above it. The base widget draws nothing; it groups and tints its children.
class UIWidget : public Component, public Drawable {
    ENGINE_COMPONENT(UIWidget)
  public:
    int width = 100;
    int height = 100;
    int depth = 0;
    Color color{1, 1, 1, 1};

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    // The colour it is drawn with: its own times every widget colour and panel alpha above it.
    Color finalColor() const;
    // The nearest panel on its object or above it; nullptr when there is none.
    UIPanel* panel() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> worldCorners() const;
    // Resizes to the picture's own pixel size (widgets with a picture).
    virtual void MakePixelPerfect() {}

    DrawKey drawKey() const override;
    void Draw(DrawContext&) const override {}
    // picture(), unless DrawPicture would draw nothing of it.
    const Texture2D* pictureToDraw() const override;

  protected:
    // The picture Draw hands to DrawPicture, if any.
    virtual const Texture2D* picture() const { return nullptr; }
    // Draws `texture` over the widget's rectangle, clipped to its panel.
    void DrawPicture(DrawContext& context, const Texture2D* texture, Rect uv = {0, 0, 1, 1}) const;
};

}  // namespace engine
