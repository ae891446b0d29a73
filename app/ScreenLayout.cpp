/*
 * Measures clickables and ads as upright rectangles in frame pixels, and formats or compares the
 * results. ScreenLayout lists the clickables first, sized by their box colliders, then the tagged
 * ads, sized by the widgets found in their whole subtree. Both paths feed corner points into
 * Bounds, which moves them from centre-based UI units to the frame's corner.
 */
#include "app/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Collider.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIWidget.h"
#include "sdk/AdLayout.h"

namespace {

// Starts inside out (min at the largest float, max at the lowest), so the first point added sets
// all four sides. Until then empty() holds and rect() means nothing.
struct Bounds {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    void Add(engine::Vec3 ui) {
        // UI points have their origin at the frame's centre.
        float x = ui.x + static_cast<float>(engine::Screen::width()) * 0.5f;
        // On a 720-high frame, y = -360 becomes 0 and y = 0 becomes 360.
        float y = ui.y + static_cast<float>(engine::Screen::height()) * 0.5f;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    bool empty() const { return minX > maxX; }
    engine::Rect rect() const { return {minX, minY, maxX - minX, maxY - minY}; }
};

// Transforms all four corners, not just two opposite ones, so that a rotated box still gets an
// upright rectangle enclosing it.
engine::Rect ClickArea(const engine::BoxCollider& box) {
    engine::Rect r = box.LocalRect();
    Bounds b;
    for (engine::Vec3 corner :
         {engine::Vec3{r.x, r.y, 0}, engine::Vec3{r.x + r.width, r.y, 0},
          engine::Vec3{r.x, r.y + r.height, 0}, engine::Vec3{r.x + r.width, r.y + r.height, 0}}) {
        b.Add(box.transform().TransformPoint(corner));
    }
    return b.rect();
}

// An inactive object ends the walk for its whole subtree, while a disabled widget loses only its
// own corners and the children are still visited.
void AddWidgets(const engine::GameObject& o, Bounds& b) {
    if (!o.activeInHierarchy()) {
        return;
    }
    for (const auto& c : o.components()) {
        if (auto* w = dynamic_cast<const engine::UIWidget*>(c.get()); w && w->isActiveAndEnabled()) {
            for (engine::Vec3 corner : w->worldCorners()) {
                b.Add(corner);
            }
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        AddWidgets(*o.GetChild(i), b);
    }
}

const engine::GameObject* AdOf(const engine::GameObject* o) {
    for (; o; o = o->parent()) {
        if (o->tag == sdk::AdLayout::kAdTag) {
            return o;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<LaidOut> ScreenLayout(engine::World& world) {
    std::vector<LaidOut> out;
    for (const auto& c : engine::UIEventSystem::ClickableObjects(world)) {
        // The tap areas inside an ad are covered by the ad's single entry below.
        if (AdOf(c.object)) {
            continue;
        }
        if (auto* box = c.object->GetComponent<engine::BoxCollider>()) {
            out.push_back({c.object->name, ClickArea(*box), false});
        }
    }
    for (engine::GameObject* ad : world.FindGameObjectsWithTag(sdk::AdLayout::kAdTag)) {
        Bounds b;
        AddWidgets(*ad, b);
        // A tagged ad with no visible widget gets no entry.
        if (!b.empty()) {
            out.push_back({ad->name, b.rect(), true});
        }
    }
    return out;
}

std::string FormatLayout(const std::vector<LaidOut>& layout) {
    std::string text;
    for (const LaidOut& e : layout) {
        // Each number is rounded by itself, so x + w can miss the rounded right edge by one: 10.4
        // and 20.4 print as 10 and 20, though the edge at 30.8 rounds to 31.
        auto n = [](float v) { return std::to_string(static_cast<long>(std::lround(v))); };
        text += e.name + " " + n(e.rect.x) + " " + n(e.rect.y) + " " + n(e.rect.width) + " " +
                n(e.rect.height) + (e.ad ? " ad" : "") + "\n";
    }
    return text;
}

// Strict comparisons leave touching edges out: with a spanning 0 to 100 and b starting at 100, 100
// < 100 fails.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
