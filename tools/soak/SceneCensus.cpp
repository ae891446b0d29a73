#include "tools/soak/SceneCensus.h"

#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "panels/Toppings.h"

namespace {

std::size_t CountTree(const engine::GameObject& o) {
    std::size_t n = 1;
    for (const auto& child : o.children()) {
        n += CountTree(*child);
    }
    return n;
}

}  // namespace

SceneCensus SceneCensus::Of(const engine::World& world) {
    SceneCensus c;
    for (const auto& root : world.roots()) {
        c.objects += CountTree(*root);
    }
    if (engine::GameObject* camera = world.Find("Camera")) {
        for (const auto& child : camera->children()) {
            auto* panel = child->GetComponent<BasePanel>();
            if (panel && !panel->isPopup && child->activeInHierarchy()) {
                ++c.visiblePanels;
            }
            auto* toppings = child->GetComponent<Toppings>();
            if (toppings && child->activeInHierarchy() && toppings->mpaint && toppings->mpaint->enabled()) {
                c.eating = true;
            }
        }
    }
    if (world.FindWithTag(GameNavigationController::kTag)) {
        if (auto* nav = GameNavigationController::Instance(); nav && !nav->navigationStack.empty()) {
            c.screen = nav->navigationStack.back();
        }
    }
    return c;
}
