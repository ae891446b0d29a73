#include "core/GameStateEvent.h"

namespace core {

GameStateEvent::Subscription GameStateEvent::Subscribe(OnGameStateChange handler) {
    handlers_.emplace(next_, std::move(handler));
    return next_++;
}

void GameStateEvent::Unsubscribe(Subscription subscription) {
    handlers_.erase(subscription);
}

void GameStateEvent::Invoke(GameState state) const {
    // A copy, so that a handler may subscribe or unsubscribe while the event is raised.
    auto handlers = handlers_;
    for (const auto& [subscription, handler] : handlers) {
        handler(state);
    }
}

}  // namespace core
