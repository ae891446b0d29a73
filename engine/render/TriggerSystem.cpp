/*
 * Reports when two box colliders on different objects begin to overlap, at least one of them being
 * a trigger. Each Step rebuilds the set of overlapping pairs and compares it with the previous one
 * in touching_, so a lasting contact is told once and a parted pair that meets again is told
 * again. Handlers on both objects are called, after the scan has finished.
 */
#include "engine/render/TriggerSystem.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Collider.h"

namespace engine {
namespace {

// Takes the bounds of all four transformed corners, so a turned box counts as larger than it is: a
// 2 x 2 box at 45 degrees gives about 2.83 x 2.83.
Rect WorldRect(const BoxCollider& box) {
    Rect r = box.LocalRect();
    const Transform& t = box.transform();
    Vec3 corners[4] = {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
                       t.TransformPoint({r.x, r.y + r.height, 0}),
                       t.TransformPoint({r.x + r.width, r.y + r.height, 0})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
    // Strict comparisons: boxes spanning 0 to 1 and 1 to 2 share an edge but do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Notify(Collider* self, Collider* other) {
    GameObject* o = self->gameObject();
    // Indexed, with the size read each time, because a handler may add components and invalidate
    // iterators.
    for (std::size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (auto* h = dynamic_cast<TriggerHandler*>(c); h && c->isActiveAndEnabled()) {
            h->OnTriggerEnter(other);
        }
    }
}

}  // namespace

void TriggerSystem::Step(World& world) {
    std::vector<BoxCollider*> boxes;
    for (BoxCollider* b : world.FindObjectsOfType<BoxCollider>()) {
        if (b->isActiveAndEnabled()) {
            boxes.push_back(b);
        }
    }
    // Only pairs with a trigger count, so the work is triggers x boxes, not boxes squared.
    std::vector<std::size_t> triggers;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i]->isTrigger) {
            triggers.push_back(i);
        }
    }
    std::vector<Rect> rects;
    rects.reserve(boxes.size());
    // `rects` shares its indices with `boxes`; without triggers it stays empty and is never read.
    for (BoxCollider* b : triggers.empty() ? std::vector<BoxCollider*>{} : boxes) {
        rects.push_back(WorldRect(*b));
    }
    std::set<Pair> now;
    std::vector<std::pair<Ref<BoxCollider>, Ref<BoxCollider>>> entered;
    for (std::size_t i : triggers) {
        for (std::size_t j = 0; j < boxes.size(); ++j) {
            // Two triggers meet once: from the one that comes first.
            if (j == i || (boxes[j]->isTrigger && j < i) ||
                boxes[i]->gameObject() == boxes[j]->gameObject() || !Overlap(rects[i], rects[j])) {
                continue;
            }
            const LifeToken* a = boxes[i]->lifeToken().get();
            const LifeToken* b = boxes[j]->lifeToken().get();
            // Ordering the addresses gives a pair the same key whichever box is found first.
            Pair key = a < b ? Pair{a, b} : Pair{b, a};
            now.insert(key);
            if (!touching_.count(key)) {
                entered.emplace_back(boxes[i], boxes[j]);
            }
        }
    }
    touching_ = std::move(now);
    tokens_.clear();
    for (BoxCollider* b : boxes) {
        // Holding the tokens keeps their addresses from being reused, so a new collider cannot
        // match an old key in touching_.
        tokens_.insert(b->lifeToken());
    }
    // Handlers may move, disable or destroy things; deliver after the scan.
    for (auto& [a, b] : entered) {
        if (a && b) {
            Notify(a.get(), b.get());
        }
        // Checked again, as the first handlers may have destroyed either box.
        if (a && b) {
            Notify(b.get(), a.get());
        }
    }
}

}  // namespace engine
