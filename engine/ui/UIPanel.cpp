/*
 * Works out what a panel shows, from its own clip region and those of the panels above it.
 * ClipChain intersects these in UI world space, and both FrameClipRect and IsVisible build on it,
 * so drawing and hit tests can share the same area. Nothing is cached, so moved panels count at
 * once.
 */
#include "engine/ui/UIPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// The clip rectangle of one panel in UI world space (x, y = bottom-left).
Rect WorldClip(const UIPanel& p) {
    float cx = p.baseClipRegion.x + p.clipOffset.x, cy = p.baseClipRegion.y + p.clipOffset.y;
    float hw = p.baseClipRegion.z * 0.5f, hh = p.baseClipRegion.w * 0.5f;
    Vec3 a = p.transform().TransformPoint({cx - hw, cy - hh, 0});
    Vec3 b = p.transform().TransformPoint({cx + hw, cy + hh, 0});
    // A negative scale swaps the corners, hence the minimum and absolute values.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not overlap give size 0 rather than a negative one.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<Rect> ClipChain(const UIPanel& panel) {
    std::optional<Rect> clip;
    for (const GameObject* o = panel.gameObject(); o; o = o->parent()) {
        auto* p = o->GetComponent<UIPanel>();
        // Disabled panels and those without clipping do not narrow the result; if no panel clips,
        // it stays empty, meaning unlimited.
        if (p && p->enabled() && p->clipping == UIPanel::Clipping::Clip) {
            Rect r = WorldClip(*p);
            clip = clip ? Intersect(*clip, r) : r;
        }
    }
    return clip;
}

}  // namespace

Vec2 UIPanel::GetViewSize() const {
    if (clipping == Clipping::Clip) {
        return {baseClipRegion.z, baseClipRegion.w};
    }
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

std::optional<Rect> UIPanel::FrameClipRect(int frameWidth, int frameHeight) const {
    auto clip = ClipChain(*this);
    if (!clip) {
        return std::nullopt;
    }
    // Turns centre-origin, y-up into top-left, y-down: in an 800x600 frame, a clip at (-100, -50)
    // sized 200x100 lands at (300, 250).
    return Rect{frameWidth * 0.5f + clip->x, frameHeight * 0.5f - clip->y - clip->height, clip->width,
                clip->height};
}

bool UIPanel::IsVisible(Vec3 world) const {
    auto clip = ClipChain(*this);
    return !clip || (world.x >= clip->x && world.y >= clip->y && world.x <= clip->x + clip->width &&
                     world.y <= clip->y + clip->height);
}

// Starts at the object itself, so a panel finds itself while enabled.
UIPanel* UIPanel::Find(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        if (auto* p = o->GetComponent<UIPanel>(); p && p->enabled()) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace engine
