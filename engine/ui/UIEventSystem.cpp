/*
 * Each frame Process finds the top-most click area under the pointer and turns changes of that
 * object and of button 0 into handler calls: hover first, then press, release and click. HitTest
 * ranks areas by draw key, and ClickableObjects puts the same question to it for the centre of
 * each area. The hovered, pressed and last clicked objects carry over between frames, and
 * TapSettle and the last click decide which presses count.
 */
#include "engine/ui/UIEventSystem.h"

#include <cmath>

#include "engine/World.h"
#include "engine/render/Collider.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/TapSettle.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

// The UI's origin is the middle of the screen: at 800 x 600, screen point (0, 0) becomes (-400,
// -300).
Vec3 ScreenToUi(Vec2 screen) {
    return {screen.x - Screen::width() * 0.5f, screen.y - Screen::height() * 0.5f, 0};
}

DrawKey KeyOf(const GameObject* o) {
    if (auto* w = o->GetComponent<UIWidget>()) {
        return w->drawKey();
    }
    UIPanel* p = UIPanel::Find(o);
    return {p ? p->renderQueue : UIPanel::kDefaultQueue, p ? p->depth : 0, 0};
}

template <class F>
void ForEachHandler(GameObject* o, F&& f) {
    if (!o || !o->activeInHierarchy()) {
        return;
    }
    // Indexes and reads the size again each round, so a handler may add components during the
    // walk; one disabled by an earlier handler is skipped.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled()) {
            f(*h);
        }
    }
}

}  // namespace

GameObject* UIEventSystem::HitTest(World& world, Vec2 screen) {
    Vec3 point = ScreenToUi(screen);
    GameObject* best = nullptr;
    DrawKey bestKey;
    for (BoxCollider* box : world.FindObjectsOfType<BoxCollider>()) {
        if (!box->isActiveAndEnabled() || !box->ContainsWorldPoint(point)) {
            continue;
        }
        GameObject* o = box->gameObject();
        // An area its panel does not show at this point is passed over, so one behind it can be
        // hit.
        if (UIPanel* p = UIPanel::Find(o); p && !p->IsVisible(point)) {
            continue;
        }
        DrawKey key = KeyOf(o);
        // Later in scene order draws later, so it wins a tie.
        if (!best || !(key < bestKey)) {
            best = o;
            bestKey = key;
        }
    }
    return best;
}

std::vector<UIEventSystem::Clickable> UIEventSystem::ClickableObjects(World& world) {
    std::vector<Clickable> out;
    for (BoxCollider* box : world.FindObjectsOfType<BoxCollider>()) {
        if (!box->isActiveAndEnabled()) {
            continue;
        }
        Rect r = box->LocalRect();
        Vec3 centre = box->transform().TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
        Vec2 screen{centre.x + Screen::width() * 0.5f, centre.y + Screen::height() * 0.5f};
        // An area covered at its centre is left out, even if its edges could still be hit.
        if (HitTest(world, screen) == box->gameObject()) {
            out.push_back({box->gameObject(), screen});
        }
    }
    return out;
}

bool UIEventSystem::Hears(const World& world, const GameObject* object, Vec2 screen) const {
    if (!TapSettle::Settled(object)) {
        return false;
    }
    const Vec2 fromClick = screen - lastClickPosition_;
    // The -1 start value means no click yet. After a click at 2.0 s, a press at 2.2 s and 50
    // pixels away counts as near it; one 70 pixels away or at 2.4 s does not.
    const bool afterClickThere =
        lastClickAt_ >= 0 && world.time().unscaledTime - lastClickAt_ < TapSettle::kDefaultSeconds &&
        std::sqrt(fromClick.x * fromClick.x + fromClick.y * fromClick.y) <= kSameSpot;
    return !afterClickThere || object == lastClicked_.get();
}

void UIEventSystem::Process(World& world) {
    InputState& in = world.input();
    Vec2 pos = in.mousePosition();
    GameObject* hit = HitTest(world, pos);
    if (hit != hovered_.get()) {
        ForEachHandler(hovered_.get(), [](PointerHandler& h) { h.OnPointerHover(false); });
        hovered_ = hit;
        ForEachHandler(hit, [](PointerHandler& h) { h.OnPointerHover(true); });
    }
    const double now = world.time().unscaledTime;
    if (in.GetMouseButtonDown(0)) {
        // A refused press leaves this empty, so its release clicks nothing.
        pressed_ = hit && Hears(world, hit, pos) ? hit : nullptr;
        pressedAt_ = now;
        pressPosition_ = pos;
        dragged_ = false;
        ForEachHandler(pressed_.get(), [](PointerHandler& h) { h.OnPointerPress(true); });
    }
    // Stays set until the next press: moving back to the start does not turn a drag into a click.
    if (pressed_ && !dragged_) {
        Vec2 d = pos - pressPosition_;
        dragged_ = std::sqrt(d.x * d.x + d.y * d.y) > dragThreshold;
    }
    if (in.GetMouseButtonUp(0)) {
        GameObject* was = pressed_.get();
        pressed_.Reset();
        ForEachHandler(was, [](PointerHandler& h) { h.OnPointerPress(false); });
        if (was && was == hit && !dragged_ && TapSettle::Accepts(was, pressedAt_)) {
            // Recorded before the handlers run, so a call to Hears from one of them already takes
            // this click into account.
            lastClicked_ = was;
            lastClickAt_ = now;
            lastClickPosition_ = pos;
            ForEachHandler(was, [](PointerHandler& h) { h.OnPointerClick(); });
        }
    }
}

}  // namespace engine
