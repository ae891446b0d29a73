#pragma once

#include <functional>
#include <map>

#include "core/GameState.h"

namespace core {

using OnGameStateChange = std::function<void(GameState)>;

// A multicast event of OnGameStateChange handlers, raised in subscription order.
// Subscriptions belong to one owner: a copy (a cloned controller) starts without any.
class GameStateEvent {
  public:
    using Subscription = int;

    GameStateEvent() = default;
    GameStateEvent(const GameStateEvent&) {}
    GameStateEvent& operator=(const GameStateEvent&) = delete;

    Subscription Subscribe(OnGameStateChange handler);
    void Unsubscribe(Subscription subscription);
    void Invoke(GameState state) const;
    std::size_t subscriberCount() const { return handlers_.size(); }

  private:
    std::map<Subscription, OnGameStateChange> handlers_;
    Subscription next_ = 1;
};

}  // namespace core
