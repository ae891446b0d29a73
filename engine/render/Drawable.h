#pragma once

#include <tuple>

namespace engine {

class DrawContext;
class Texture2D;

// Order in the frame: lower render queue first, then layer (panel depth or sorting order), then depth; equal
// keys keep scene order.
struct DrawKey {
    int queue = 0;
    int layer = 0;
    int depth = 0;
    friend bool operator<(DrawKey a, DrawKey b) {
        return std::tie(a.queue, a.layer, a.depth) < std::tie(b.queue, b.layer, b.depth);
    }
};

// A component that draws into the frame; the frame renderer collects every active, enabled one each frame.
class Drawable {
  public:
    virtual ~Drawable() = default;
    // Called on every collected drawable before the frame is sorted and drawn (labels rasterise here).
    virtual void PrepareDraw() {}
    virtual DrawKey drawKey() const = 0;
    // The picture the next Draw will draw, if any: asked before the frame is drawn, so that the pictures
    // not decoded yet can be decoded side by side.
    virtual const Texture2D* pictureToDraw() const { return nullptr; }
    virtual void Draw(DrawContext& context) const = 0;
};

}  // namespace engine
