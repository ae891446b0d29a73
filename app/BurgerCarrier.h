#pragma once

#include "core/GameState.h"
#include "core/GameStateEvent.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

// Every visit to a screen shows a fresh copy of it, so the assembly screen's copy, and the burger inside
// it, goes away when the toppings screen opens. This keeps the finished burger: when the toppings screen
// is entered it moves `sandwich` under a hidden holder, where the toppings screen finds it through the game
// manager; the burger carried before is dropped then.
class BurgerCarrier : public engine::Component {
    ENGINE_COMPONENT(BurgerCarrier)
  public:
    engine::Ref<engine::GameObject> sandwich;

    void VisitRefs(engine::RefVisitor& v) override { v(sandwich); }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Carry(GameState state);

    GameStateEvent::Subscription subscription_ = 0;
};
