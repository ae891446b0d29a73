/*
 * Implements the scene tree: each parent owns its children, and the World owns the roots. An
 * object is active only when it and all its ancestors are, so SetActive and SetParent compare that
 * state and tell the World only when it changes for this object. Components are owned here as
 * well, but the World is asked to refresh them once attached.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <functional>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string objectName) : name(std::move(objectName)), world_(world) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (!o->active_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) {
        return;
    }
    // Under an inactive ancestor only the object's own flag changes, as nothing in its subtree
    // becomes active or stops being so.
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    active_ = active;
    if (!parentActive) {
        return;
    }
    if (active) {
        world_->OnHierarchyActivated(this);
    } else {
        world_->OnHierarchyDeactivated(this);
    }
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = parent_ ? parent_->children_ : world_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    if (it == siblings.end()) {
        return;
    }
    // Ownership is taken out first, since erasing the entry would otherwise destroy this object.
    auto owned = std::move(*it);
    siblings.erase(it);
    // Clamped after the erase: with three siblings, index 5 becomes 2, the last place.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    // A move under itself or a descendant would form a cycle and make the parent walks endless.
    if (!SC_CHECK_LINE(!newParent || !newParent->IsChildOf(this), LogLevel::Error,
                       "Cannot parent '" + name + "' under its own descendant '" + newParent->name + "'")) {
        return;
    }
    bool wasActive = activeInHierarchy();
    // World values are read before the move, while they still reflect the old parent.
    Vec3 worldPos = transform.position();
    Vec3 worldScale = transform.lossyScale();
    float worldRot = transform.rotationZ();
    world_->Adopt(world_->Detach(this), newParent);
    // Moved out from under a destroyed ancestor, it survives; moved under one, it goes with it.
    if (!destroyRequested_) {
        bool pending = newParent && newParent->destroyPending_;
        std::function<void(GameObject*)> mark = [&](GameObject* o) {
            // An object whose own destruction was requested keeps its mark, and so does everything
            // below it, wherever the subtree moves.
            if (o->destroyRequested_) {
                return;
            }
            o->destroyPending_ = pending;
            for (const auto& child : o->children_) {
                mark(child.get());
            }
        };
        mark(this);
    }
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        Vec3 ps = newParent ? newParent->transform.lossyScale() : Vec3{1, 1, 1};
        // A world scale of 2 under a parent scale of 4 gives a local 0.5. Under a parent scale of
        // 0 the world value is kept, avoiding a division by zero.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        transform.localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        transform.localRotationZ = worldRot - (newParent ? newParent->transform.rotationZ() : 0.0f);
    }
    // Moving between two active parents, or two inactive ones, notifies nobody.
    bool nowActive = activeInHierarchy();
    if (nowActive && !wasActive) {
        world_->OnHierarchyActivated(this);
    } else if (!nowActive && wasActive) {
        world_->OnHierarchyDeactivated(this);
    }
}

// Follows names one level at a time: "a/b" takes the first child "a", then its first child "b",
// with no return to a second "a". An empty path gives this object.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry are in place before the refresh, so the World sees an attached
    // component. The component must not be null.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    world_->RefreshComponent(raw);
}

bool GameObject::SendMessage(std::string_view message, SendMessageOptions options) {
    bool received = false;
    // An inactive object delivers nothing, so RequireReceiver then logs an error. Otherwise the
    // message goes on to later components even after one has received it.
    if (activeInHierarchy()) {
        // Index loop: a receiver may add components.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->destroyPending_ && c->ReceiveMessage(message)) {
                received = true;
            }
        }
    }
    if (!received && options == SendMessageOptions::RequireReceiver) {
        Log::Error("SendMessage " + std::string(message) + " has no receiver!");
    }
    return received;
}

}  // namespace engine
