#include "engine/ui/TapSettle.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {

// Calls `f` with each active, enabled settle on `o` and its parents until `f` returns false.
template <class F>
bool AllSettles(const GameObject* o, F&& f) {
    for (; o; o = o->parent()) {
        auto* s = o->GetComponent<TapSettle>();
        if (s && s->isActiveAndEnabled() && !f(*s)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TapSettle::Restart() {
    appearedAt_ = world().time().unscaledTime;
}

bool TapSettle::settled() const {
    return world().time().unscaledTime - appearedAt_ >= seconds - 1e-9;
}

bool TapSettle::Settled(const GameObject* o) {
    return AllSettles(o, [](const TapSettle& s) { return s.settled(); });
}

bool TapSettle::Accepts(const GameObject* o, double pressedAt) {
    return AllSettles(o, [&](const TapSettle& s) { return s.settled() && pressedAt > s.appearedAt(); });
}

}  // namespace engine
