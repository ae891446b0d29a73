/*
 * Takes its snapshot in three passes: the object trees are counted from the roots, the direct
 * children of "Camera" are searched for panels and the eating canvas, and the navigation stack
 * gives the screen. The result holds plain values only, so it can outlive the world.
 */
#include "tools/soak/SceneCensus.h"

#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "engine/GameObject.h"
#include "panels/Toppings.h"

using namespace core;
using namespace paint;
using namespace panels;

namespace {

std::size_t CountTree(const engine::GameObject& o) {
    std::size_t n = 1;
    for (const auto& child : o.children()) {
        n += CountTree(*child);
    }
    return n;
}

// Each pixel takes four bytes with alpha last: at a width of 64, x = 8 and y = 8 give (8 + 8 * 64)
// * 4 + 3 = 2083. An index past the end of the pixels counts as not bitten.
std::size_t BittenSamples(const EatingPaint& canvas) {
    constexpr int kStep = 8;
    std::size_t bitten = 0;
    for (int y = 0; y < canvas.texHeight; y += kStep) {
        for (int x = 0; x < canvas.texWidth; x += kStep) {
            const auto alpha = static_cast<std::size_t>((x + y * canvas.texWidth) * 4 + 3);
            bitten += alpha < canvas.pixels.size() && canvas.pixels[alpha] == 0 ? 1 : 0;
        }
    }
    return bitten;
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
                c.bittenSamples = BittenSamples(*toppings->mpaint);
            }
        }
    }
    // Instance() is asked only when this world holds an object with the controller's tag;
    // otherwise the screen stays empty.
    if (world.FindWithTag(GameNavigationController::kTag)) {
        if (auto* nav = GameNavigationController::Instance(); nav && !nav->navigationStack.empty()) {
            c.screen = nav->navigationStack.back();
        }
    }
    return c;
}
