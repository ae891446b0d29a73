#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/ui/UITexture.h"
#include "panels/ItemSelectionPanel.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace panels {

// The burger assembly screen. The chosen bread's halves frame the burger; every tap on an ingredient
// button puts one layer of that kind on top of the stack, the delete button takes the top layer off, and
// the done button (or the height limit) drops the top bun onto the stack and offers the next button, which
// hands the burger object to the game manager and moves on to the toppings.
//
// Scene: the bun widgets (the top bun's object carries a TweenPosition that plays when it is shown), one
// hidden template widget per stacking kind of the catalogue under a parent inside `sandwich`, one
// ingredient button row per stacking kind (each button with a LockUnlockItems and its lock overlay; its
// object name names the picture), the tab column, the button grids, the done/next/delete buttons and the
// confetti template. Bind the ingredient buttons to IngredientClicked with their kind (or to their kind's
// ...ItemClicked), the tabs to TabClicked (with categoryTabs and categoryGrids set) or ItemsClicked, and the
// buttons to DoneBtnClicked, DeleteBtnClicked, ShowNextPanel and PrevBtnClicked.
class SandwichMaking : public ItemSelectionPanel {
    ENGINE_COMPONENT(SandwichMaking)
  public:
    // The stack reaches its height limit when the next layer would go at this y or higher.
    static constexpr float kHeightLimit = 180;
    static constexpr float kStartOffset = -300;

    SandwichMaking() { state = core::GameState::Making; }

    // --- stacking state ---
    // The y (in the layers' parent) of the next layer. Starts at -300 when the panel object is created and
    // is not reset by the start-up.
    float offset = kStartOffset;
    std::vector<engine::Ref<engine::GameObject>> ingredients;  // the placed layers, bottom first
    std::vector<int> offsetToRemove;                           // per layer, how far it raised `offset`
    engine::Ref<engine::GameObject> itemClone;                 // the layer placed last

    // --- scene references ---
    engine::Ref<engine::UITexture> breadDownPiece;
    engine::Ref<engine::UITexture> breadUpPiece;
    // Hidden templates, one per kind; a layer is a copy under the template's parent. LayerTemplate()
    // finds them by kind word.
    engine::Ref<engine::UITexture> saladTxt, sauceTxt, meatTxt, cheeseTxt, vegTxt, onionTxt, oliveTxt,
        cucumberTxt;
    engine::Ref<engine::GameObject> sandwich;  // buns and layers; handed on to the toppings
    engine::Ref<engine::GameObject> sideGrid;  // the tab column
    engine::Ref<engine::GameObject> buttonsGrid;
    engine::Ref<engine::GameObject> doneBtn, nextBtn, deleteBtn;
    engine::Ref<engine::GameObject> confettiParticles;  // template of the effect after each placement
    // Ingredient buttons per kind, in catalogue order. Buttons() finds them by kind word.
    std::vector<engine::Ref<engine::GameObject>> salads, sauces, meats, cheese, onions, olives, cucumber,
        vegtables;
    // The template and the buttons of every other stacking kind, by kind word.
    struct KindWidgets {
        engine::Ref<engine::UITexture> layerTemplate;
        std::vector<engine::Ref<engine::GameObject>> buttons;
    };
    std::map<std::string, KindWidgets, std::less<>> otherKinds;
    // Optional wiring for TabClicked: tab i shows grid i and hides the others.
    std::vector<engine::Ref<engine::GameObject>> categoryTabs, categoryGrids;

    // A kind's template and button row: its named fields above, or its entry in otherKinds.
    engine::Ref<engine::UITexture>& LayerTemplate(std::string_view kind);
    std::vector<engine::Ref<engine::GameObject>>& Buttons(std::string_view kind);

    // An ingredient button of any kind, bound with its kind word: a layer of that kind.
    void IngredientClicked(engine::GameObject* item, const std::string& kind);
    // The same for a button of one kind.
    void SaladItemClicked(engine::GameObject* item);
    void SauceItemClicked(engine::GameObject* item);
    void MeatItemClicked(engine::GameObject* item);
    void CheeseItemClicked(engine::GameObject* item);
    void OnionItemClicked(engine::GameObject* item);
    void VegItemClicked(engine::GameObject* item);
    void CucumberItemClicked(engine::GameObject* item);
    void OliveItemClicked(engine::GameObject* item);

    // A category tab: shows `active`, hides the seven others.
    void ItemsClicked(engine::GameObject* active, engine::GameObject* deActive1,
                      engine::GameObject* deActive2, engine::GameObject* deActive3,
                      engine::GameObject* deActive4, engine::GameObject* deActive5,
                      engine::GameObject* deActive6, engine::GameObject* deActive7);
    // The same for a click on categoryTabs[i]: categoryGrids[i] becomes the one shown.
    void TabClicked(engine::GameObject* tab);
    // How dark the tabs not chosen are drawn.
    static constexpr float kUnchosenTabShade = 0.55f;

    void DoneBtnClicked();
    void DeleteBtnClicked();
    void ShowNextPanel();
    void PrevBtnClicked();
    // Unlocks the ingredient tapped last, if any.
    void RewardUser() override;
    void ShowParticles();

    void VisitRefs(engine::RefVisitor& v) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    void MarkChosenTab(std::size_t chosen);
    void PlaceLayer(engine::GameObject* button, std::string_view kind);
};

}  // namespace panels
