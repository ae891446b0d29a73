/*
 * Gives a tap on a control that cannot act a wiggle and a sound. The component looks for a new
 * press each frame, drops it if another object takes it, and passes the first listed control under
 * it to the shared answer function, which other code can also call directly.
 */
#include "panels/NotYet.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/TapSettle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIWidget.h"
#include "panels/GameServices.h"
#include "panels/Shake.h"

namespace panels {
namespace {

// The corners are reduced to their smallest and largest x and y, so their order does not matter,
// and the edges count as inside.
bool Under(const engine::GameObject& control, engine::Vec2 screen) {
    const auto* widget = control.GetComponent<engine::UIWidget>();
    if (!widget) {
        return false;
    }
    const auto corners = widget->worldCorners();
    // Shifts the origin from the screen's corner to its centre to match the widget corners: on a
    // screen 800 wide, x = 500 becomes 100.
    const float x = screen.x - static_cast<float>(engine::Screen::width()) / 2;
    const float y = screen.y - static_cast<float>(engine::Screen::height()) / 2;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec3& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

}  // namespace

void AnswerNotYet(engine::GameObject* control) {
    if (!control) {
        return;
    }
    auto* wiggle = control->GetComponent<Shake>();
    if (!wiggle) {
        wiggle = control->AddComponent<Shake>();
        // Only a newly added Shake gets these values; one already on the control keeps its own
        // settings.
        wiggle->amplitude = 8;
        wiggle->duration = 0.3f;
    }
    wiggle->SetEnabled(false);
    wiggle->SetEnabled(true);
    panels::PlaySound(&core::SoundManager::PlayNotYetSound);
}

void NotYetTaps::Update() {
    engine::World& w = world();
    if (!w.input().GetMouseButtonDown(0) || !engine::TapSettle::Settled(gameObject())) {
        return;
    }
    const engine::Vec2 at = w.input().mousePosition();
    if (engine::UIEventSystem::HitTest(w, at)) {
        return;  // something there acts on the tap
    }
    // The first match in list order ends the search, so overlapping controls give one answer per
    // press.
    for (const auto& control : controls) {
        if (control && control->activeInHierarchy() && Under(*control, at)) {
            AnswerNotYet(control.get());
            return;
        }
    }
}

}  // namespace panels
