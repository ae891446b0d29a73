/*
 * Passes a component's requests on to the World of its owning GameObject. GameObject::Attach sets
 * the owner, and transform() and world() must not be called before that.
 */
#include "engine/Component.h"

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform;
}

World& Component::world() const {
    return owner_->world();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Before Attach only the flag is stored; Attach refreshes the component itself.
    if (owner_) {
        owner_->world().RefreshComponent(this);
    }
}

RoutineId Component::StartCoroutine(Routine routine) {
    // A component awaiting destruction is refused too, and the caller gets a default RoutineId.
    if (!SC_CHECK_LINE(owner_ && owner_->activeInHierarchy() && !destroyPending_, LogLevel::Error,
                       "Coroutine couldn't be started because the game object '" +
                           (owner_ ? owner_->name : "") + "' is inactive!")) {
        return {};
    }
    return owner_->world().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    if (owner_) {
        owner_->world().StopRoutine(id);
    }
}

}  // namespace engine
