#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace sdk {

// An SDK event with its subscribers. Each handler is tied to the scene object that subscribed it and is
// skipped (and forgotten) once that object is destroyed: subscribers never unsubscribe, and an event must
// not reach a component that no longer exists.
template <class... Args>
class SdkEvent {
  public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(engine::Object* owner, Handler handler) {
        subscribers_.push_back({engine::RefBase(owner), std::move(handler)});
    }

    void Raise(const Args&... args) {
        std::erase_if(subscribers_, [](const Subscriber& s) { return !s.owner; });
        // Handlers may subscribe more handlers; those hear the next event, not this one.
        std::vector<Subscriber> current = subscribers_;
        for (const Subscriber& s : current) {
            if (s.owner) {
                s.handler(args...);
            }
        }
    }

    std::size_t subscriberCount() const {
        std::size_t live = 0;
        for (const Subscriber& s : subscribers_) {
            live += s.owner ? 1 : 0;
        }
        return live;
    }

  private:
    struct Subscriber {
        engine::RefBase owner;
        Handler handler;
    };
    std::vector<Subscriber> subscribers_;
};

}  // namespace sdk
