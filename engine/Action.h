#pragma once

#include <functional>
#include <type_traits>

#include "engine/Object.h"

namespace engine {

class GameObject;

// A callback bound to a method of a scene object, as a button's click handler is wired in the scene.
// The target is held weakly and re-pointed when its hierarchy is cloned; a dead target makes the call a
// no-op. An action may instead wrap a plain function (no target), for callbacks that code passes around.
class Action {
  public:
    Action() = default;
    explicit Action(std::function<void()> function) : function_(std::move(function)) {}

    // Action::Bind<&Panel::PlayBtnClicked>(panel); the method may take the clicked GameObject*.
    template <auto Method, class T>
    static Action Bind(T* target) {
        Action a;
        a.target_ = RefBase(target);
        a.invoke_ = [](Object* o, GameObject* argument) {
            T* self = static_cast<T*>(o);
            if constexpr (std::is_invocable_v<decltype(Method), T*, GameObject*>) {
                (self->*Method)(argument);
            } else {
                (void)argument;
                (self->*Method)();
            }
        };
        return a;
    }

    // Action::Bind<&Panel::KindClicked>(panel, value): the method takes the clicked GameObject* and a copy
    // of `value`, bound here, so that one method serves many buttons without searching for the one clicked.
    template <auto Method, class T, class Value>
    static Action Bind(T* target, Value value) {
        Action a;
        a.target_ = RefBase(target);
        a.invoke_ = [value = std::move(value)](Object* o, GameObject* argument) {
            (static_cast<T*>(o)->*Method)(argument, value);
        };
        return a;
    }

    void operator()(GameObject* argument = nullptr) const {
        if (invoke_) {
            if (Object* o = target_.object()) {
                invoke_(o, argument);
            }
        } else if (function_) {
            function_();
        }
    }

    explicit operator bool() const {
        return invoke_ ? target_.object() != nullptr : static_cast<bool>(function_);
    }
    Object* target() const { return target_.object(); }
    void VisitRefs(RefVisitor& visitor) { visitor(target_); }

  private:
    RefBase target_;
    std::function<void(Object*, GameObject*)> invoke_;
    std::function<void()> function_;
};

}  // namespace engine
