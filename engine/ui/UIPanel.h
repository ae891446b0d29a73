#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

// Groups the widgets below it: their draw order (`depth` among panels), a shared alpha and, with clipping,
// a view rectangle (`baseClipRegion`: centre x, centre y, width, height in the panel's local space, moved by
// `clipOffset`) outside which they are cut off and cannot be clicked.
class UIPanel : public Component {
    ENGINE_COMPONENT(UIPanel)
  public:
    static constexpr int kDefaultQueue = 3000;
    enum class Clipping { None, Clip };

    int depth = 0;
    float alpha = 1;
    int renderQueue = kDefaultQueue;
    Clipping clipping = Clipping::None;
    Vec4 baseClipRegion{0, 0, 1280, 720};
    Vec2 clipOffset{};

    // The size of the panel's view: its clip size when it clips, else the screen's.
    Vec2 GetViewSize() const;
    // The frame rectangle (origin top-left) that this panel and the panels above it leave visible; nullopt
    // when nothing clips.
    std::optional<Rect> FrameClipRect(int frameWidth, int frameHeight) const;
    // Whether a world point is inside every clip above it.
    bool IsVisible(Vec3 world) const;

    static UIPanel* Find(const GameObject* object);
};

}  // namespace engine
