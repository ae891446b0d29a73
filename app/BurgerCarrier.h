#pragma once

#include "core/GameState.h"
#include "core/GameStateEvent.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
}  // namespace engine

// Every visit to a screen shows a fresh copy of it, so the assembly screen's copy, and the burger inside
// it, goes away when the toppings screen opens. This keeps the finished burger: when the toppings screen
// is entered and the game manager holds this `sandwich`, it moves it under a hidden holder, where the
// toppings screen finds it through the game manager; the burger carried before is dropped then.
// It listens from creation to destruction, since the screen is hidden before the state changes.
class BurgerCarrier : public engine::Component {
    ENGINE_COMPONENT(BurgerCarrier)
  public:
    engine::Ref<engine::GameObject> sandwich;

    void VisitRefs(engine::RefVisitor& v) override { v(sandwich); }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Carry(core::GameState state);

    core::GameStateEvent::Subscription subscription_ = 0;
};
