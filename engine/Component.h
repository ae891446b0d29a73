#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Declares the clone and type-name hooks every concrete component needs; put it first in the class body.
#define ENGINE_COMPONENT(Type)                                             \
  public:                                                                  \
    static constexpr std::string_view kTypeName = #Type;                   \
    std::unique_ptr<::engine::Component> CloneComponent() const override { \
        return std::make_unique<Type>(*this);                              \
    }                                                                      \
    std::string_view TypeName() const override {                           \
        return kTypeName;                                                  \
    }                                                                      \
    std::size_t ObjectSize() const override {                              \
        return sizeof(Type);                                               \
    }

// A behaviour attached to a GameObject. The World calls the lifecycle hooks:
// Awake once when the object is first active, OnEnable/OnDisable as the component becomes active and enabled
// or stops being so, Start once before its first Update, Update and LateUpdate every frame, OnDestroy at the
// end of the frame in which it was destroyed.
class Component : public Object {
  public:
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    template <class T>
    T* GetComponent() const;

    // Routines stop when the object is deactivated or destroyed. Starting one on an inactive object fails.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);

    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual std::string_view TypeName() const = 0;
    // sizeof the concrete type, so that a check can tell a member handle from one held elsewhere.
    virtual std::size_t ObjectSize() const = 0;
    // Every Ref the component holds, so that a clone can point them into its own hierarchy.
    virtual void VisitRefs(RefVisitor&) {}
    // A named message; returns true when this component has a receiver for it.
    virtual bool ReceiveMessage(std::string_view) { return false; }

  protected:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

  private:
    friend class GameObject;
    friend class World;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    bool destroyPending_ = false;
};

}  // namespace engine
