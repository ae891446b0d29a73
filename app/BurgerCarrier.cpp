/*
 * Moves the finished burger out of its screen, under an inactive root object, when the navigation
 * announces the toppings state. Carry() is subscribed in Awake() and released in OnDestroy(). The
 * holder is looked up by name on each call and made if absent, so no pointer to it is kept.
 */
#include "app/BurgerCarrier.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "engine/GameObject.h"
#include "engine/World.h"

using namespace core;

namespace {

constexpr const char* kHolderName = "CarriedBurger";

engine::GameObject* Holder(engine::World& world) {
    // A holder already due for destruction is passed over, since a burger placed there would go
    // with it.
    for (const auto& root : world.roots()) {
        if (root->name == kHolderName && !root->isDestroyPending()) {
            return root.get();
        }
    }
    engine::GameObject* holder = world.CreateObject(kHolderName);
    holder->SetActive(false);
    return holder;
}

}  // namespace

void BurgerCarrier::Awake() {
    if (GameNavigationController* nav = GameNavigationController::Instance()) {
        subscription_ = nav->GameStateChanged.Subscribe([this](GameState state) { Carry(state); });
    }
}

void BurgerCarrier::OnDestroy() {
    if (subscription_ != 0) {
        if (GameNavigationController* nav = GameNavigationController::Instance()) {
            nav->GameStateChanged.Unsubscribe(subscription_);
        }
        subscription_ = 0;
    }
}

void BurgerCarrier::Carry(GameState state) {
    GameManager* game = GameManager::Instance();
    if (state != GameState::Toppings || !sandwich || !game || game->sandwich.get() != sandwich.get()) {
        return;
    }
    engine::GameObject* holder = Holder(world());
    // The burger may hang here already from an earlier call, so it is spared.
    for (const auto& old : holder->children()) {
        if (old.get() != sandwich.get()) {
            world().Destroy(old.get());
        }
    }
    // Its place on the screen, not in the world: the toppings screen puts its copy at the same place on
    // itself, whatever scale the screens are drawn at.
    sandwich->SetParent(holder, false);
}
