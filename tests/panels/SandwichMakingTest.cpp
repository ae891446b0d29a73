/*
 * Checks the panel on which a burger is built layer by layer, from the first ingredient to the
 * hand-over to the next panel. The fixture creates the panel with hidden templates and button rows
 * and opens it from the frying panel. Tests call the click handlers directly and follow three
 * values that have to stay in step: the list of layers, the running height `offset` and the list
 * of heights to take off again on delete. Finishing places the top bun by that offset, and locked
 * items go through the mediation objects of PanelScene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PanelScene.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UITexture.h"
#include "panels/SandwichMaking.h"

using namespace core;
using namespace panels;

using engine::GameObject;
using engine::Ref;

namespace {

using Handler = void (SandwichMaking::*)(GameObject*);

// The assembly panel with buns, one hidden template per kind under the burger's layer parent, full button
// rows and the finishing buttons in their initial state.
class Assembly : public PanelScene {
  protected:
    void SetUp() override {
        Build([this](engine::World& w, GameObject* camera) {
            for (GameState s : {GameState::MainMenu, GameState::Frying, GameState::Toppings}) {
                GameObject* stand = w.CreateObject(std::string(GameStateName(s)), camera);
                stand->AddComponent<BasePanel>()->state = s;
                Register(stand->GetComponent<BasePanel>());
            }
            GameObject* panel = w.CreateObject("SandwichMaking", camera);
            making = panel->AddComponent<SandwichMaking>();
            Register(making);
            GameObject* burger = w.CreateObject("sandwich", panel);
            making->sandwich = burger;
            layers = w.CreateObject("layers", burger);
            making->breadDownPiece = w.CreateObject("breadDown", burger)->AddComponent<engine::UITexture>();
            GameObject* up = w.CreateObject("breadUp", burger);
            making->breadUpPiece = up->AddComponent<engine::UITexture>();
            up->AddComponent<engine::TweenPosition>();
            // The top bun starts hidden; it appears when the burger is finished.
            up->SetActive(false);
            // Templates stay inactive, and the handlers place active copies of them under the same
            // parent. That is why the layers found later are named "salad(Clone)" and so on.
            auto templ = [&](const char* name) {
                GameObject* o = w.CreateObject(name, layers);
                o->SetActive(false);
                return Ref<engine::UITexture>(o->AddComponent<engine::UITexture>());
            };
            making->saladTxt = templ("salad");
            making->sauceTxt = templ("sauce");
            making->meatTxt = templ("meat");
            making->cheeseTxt = templ("cheese");
            making->vegTxt = templ("veg");
            making->onionTxt = templ("onion");
            making->oliveTxt = templ("olive");
            making->cucumberTxt = templ("cucumber");
            making->sideGrid = w.CreateObject("sideGrid", panel);
            making->buttonsGrid = w.CreateObject("buttonsGrid", panel);
            making->salads = MakeItemButtons(w, making->buttonsGrid, 11);
            making->sauces = MakeItemButtons(w, making->buttonsGrid, 9);
            making->meats = MakeItemButtons(w, making->buttonsGrid, 8);
            making->cheese = MakeItemButtons(w, making->buttonsGrid, 9);
            making->onions = MakeItemButtons(w, making->buttonsGrid, 11);
            making->olives = MakeItemButtons(w, making->buttonsGrid, 11);
            making->cucumber = MakeItemButtons(w, making->buttonsGrid, 9);
            making->vegtables = MakeItemButtons(w, making->buttonsGrid, 8);
            auto button = [&](const char* name, bool shown) {
                GameObject* o = w.CreateObject(name, panel);
                o->SetActive(shown);
                return Ref<GameObject>(o);
            };
            making->doneBtn = button("doneBtn", false);
            making->nextBtn = button("nextBtn", false);
            making->deleteBtn = button("deleteBtn", true);
            making->confettiParticles = button("confetti", false);
        });
        // Frying is pushed first so that it lies below the assembly panel on the stack and is
        // where the back button leads.
        navigation->PushPanel(GameState::Frying);
        navigation->PushPanel(GameState::Making);
        world->Step();
    }

    // Taps the unlocked first button of a row.
    void Place(Handler handler, std::vector<Ref<GameObject>>& row) { (making->*handler)(row[0]); }
    void PlaceSalad() { Place(&SandwichMaking::SaladItemClicked, making->salads); }

    engine::Vec3 LayerPosition(std::size_t i) const {
        // Index 0 is the lowest layer. An index past the end throws, which fails the test instead
        // of reading beyond the list.
        return making->ingredients.at(i)->transform.localPosition;
    }
    int ConfettiCount() const {
        int count = 0;
        for (const auto& child : making->gameObject()->children()) {
            // The hidden original is named "confetti" without the suffix, so only bursts that are
            // copies and still active add 1.
            count += child->name == "confetti(Clone)" && child->activeSelf();
        }
        return count;
    }

    SandwichMaking* making = nullptr;
    GameObject* layers = nullptr;
};

}  // namespace

TEST_F(Assembly, EachKindSitsAtItsOwnOffsetAndXAndRaisesTheStackByItsHeight) {
    // In each row `offsetAfter` is the start of -300 plus `recorded`, and also the layer's y plus
    // 10. Meat, for example, lies at -290 and records 20, which gives -280 both ways; sauce lies
    // at -305 and records 5, which gives -295.
    struct Case {
        const char* kind;
        Handler handler;
        std::vector<Ref<GameObject>> SandwichMaking::*row;
        float y, x, offsetAfter;
        int recorded;
    };
    const Case cases[] = {
        {"salad", &SandwichMaking::SaladItemClicked, &SandwichMaking::salads, -300, 0, -290, 10},
        {"sauce", &SandwichMaking::SauceItemClicked, &SandwichMaking::sauces, -305, -2.5f, -295, 5},
        {"meat", &SandwichMaking::MeatItemClicked, &SandwichMaking::meats, -290, 0, -280, 20},
        {"cheese", &SandwichMaking::CheeseItemClicked, &SandwichMaking::cheese, -300, 0, -290, 10},
        {"onion", &SandwichMaking::OnionItemClicked, &SandwichMaking::onions, -300, 14, -290, 10},
        {"veg", &SandwichMaking::VegItemClicked, &SandwichMaking::vegtables, -300, 14, -290, 10},
        {"cucumber", &SandwichMaking::CucumberItemClicked, &SandwichMaking::cucumber, -300, 14, -290, 10},
        {"olive", &SandwichMaking::OliveItemClicked, &SandwichMaking::olives, -300, 8, -290, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // All three values are reset together, since a height left over from the previous kind
        // would shift the next layer. The earlier copies stay in the scene; only the lists forget
        // them.
        making->offset = SandwichMaking::kStartOffset;
        making->ingredients.clear();
        making->offsetToRemove.clear();
        Place(c.handler, making->*c.row);
        ASSERT_EQ(making->ingredients.size(), 1u);
        GameObject* layer = making->ingredients[0];
        EXPECT_EQ(layer->parent(), layers);
        EXPECT_TRUE(layer->activeSelf());
        EXPECT_EQ(layer->name, std::string(c.kind) + "(Clone)");
        EXPECT_EQ(layer->transform.localPosition, (engine::Vec3{c.x, c.y, 0}));
        // A recorded height of 5 occurs only in the sauce row, so it picks out the one kind that
        // is scaled to 0.8.
        EXPECT_EQ(layer->transform.localScale.x, c.recorded == 5 ? 0.8f : 1.0f);
        EXPECT_FLOAT_EQ(making->offset, c.offsetAfter);
        EXPECT_EQ(making->offsetToRemove, std::vector<int>{c.recorded});
    }
}

// The salad lies at -300 and raises the offset to -290, the meat lies 10 above that at -280 and
// leaves -270, and the sauce lies 5 below that at -275 and leaves -265. Deleting takes off 5, 20
// and 10 in turn, which leads back to -300.
TEST_F(Assembly, SaladMeatSauceStackAndComeOffInReverse) {
    PlaceSalad();
    Place(&SandwichMaking::MeatItemClicked, making->meats);
    Place(&SandwichMaking::SauceItemClicked, making->sauces);
    EXPECT_EQ(LayerPosition(0).y, -300);
    EXPECT_EQ(LayerPosition(1).y, -280);
    EXPECT_EQ(LayerPosition(2).y, -275);
    EXPECT_FLOAT_EQ(making->offset, -265);
    EXPECT_EQ(making->offsetToRemove, (std::vector<int>{10, 20, 5}));
    EXPECT_TRUE(making->doneBtn->activeSelf());
    EXPECT_EQ(ConfettiCount(), 3);
    EXPECT_EQ(ClickSounds(), 0) << "placing a layer makes no click";

    Ref<GameObject> top = making->ingredients.back();
    for (float expected : {-270.0f, -290.0f, -300.0f}) {
        making->DeleteBtnClicked();
        EXPECT_FLOAT_EQ(making->offset, expected);
    }
    EXPECT_TRUE(making->ingredients.empty());
    EXPECT_TRUE(making->offsetToRemove.empty());
    // The reference turns empty only once the layer is really destroyed, which is checked after a
    // step.
    world->Step();
    EXPECT_FALSE(top) << "a removed layer is destroyed";
    // With no layer left, delete changes no offset but still clicks, which makes four clicks in
    // all.
    making->DeleteBtnClicked();
    EXPECT_FLOAT_EQ(making->offset, -300);
    EXPECT_EQ(ClickSounds(), 4);
    EXPECT_TRUE(making->doneBtn->activeSelf()) << "the done button stays once shown";
}

namespace {

// The assembly screen opened with bun pictures of the chosen bread in place, each of its own size.
class AssemblyWithBuns : public Assembly {
  protected:
    void SetUp() override {
        // The pictures must exist before the panel is opened in the base SetUp, which is when the
        // buns get theirs. The folder "01" matches the bread name that PanelScene::Build sets. The
        // two sizes differ, so swapped halves would be noticed.
        AddPicture("bread/01/Down", 200, 30);
        AddPicture("bread/01/Up", 210, 60);
        Assembly::SetUp();
    }
};

}  // namespace

TEST_F(AssemblyWithBuns, EachHalfOfTheBunShowsItsOwnPicture) {
    const std::pair<engine::UITexture*, std::pair<int, int>> halves[] = {
        {making->breadDownPiece.get(), {200, 30}},
        {making->breadUpPiece.get(), {210, 60}},
    };
    for (const auto& [half, size] : halves) {
        SCOPED_TRACE(half->gameObject()->name);
        ASSERT_TRUE(half->mainTexture);
        EXPECT_EQ(half->mainTexture->width(), size.first);
        EXPECT_EQ(half->mainTexture->height(), size.second);
        EXPECT_EQ(half->width, size.first);
        EXPECT_EQ(half->height, size.second);
    }
}

TEST_F(Assembly, SaucePictureDependsOnTheBreadAndSizesStayUnlessTheKindResizes) {
    // The bread name is part of the sauce's path, "items/sauce/02/01", whereas the cheese is found
    // without it.
    game->sandwichName = "02";
    AddPicture("items/sauce/02/01", 40, 12);
    AddPicture("items/cheese/01", 50, 14);
    Place(&SandwichMaking::SauceItemClicked, making->sauces);
    Place(&SandwichMaking::CheeseItemClicked, making->cheese);
    auto* sauce = making->ingredients[0]->GetComponent<engine::UITexture>();
    auto* cheese = making->ingredients[1]->GetComponent<engine::UITexture>();
    ASSERT_TRUE(sauce->mainTexture);
    // The sauce picture is 40 wide, but the layer keeps the 100 of its template. The cheese takes
    // over the 50 by 14 of its picture.
    EXPECT_EQ(sauce->width, 100) << "sauces keep the template's size";
    ASSERT_TRUE(cheese->mainTexture);
    EXPECT_EQ(cheese->width, 50);
    EXPECT_EQ(cheese->height, 14);
}

TEST_F(Assembly, MissingPictureStillPlacesAndCountsTheLayer) {
    // The salad gets a picture so that a layer wrongly reusing the last loaded one would show up
    // in the onion check.
    AddPicture("items/salad/01", 40, 12);
    PlaceSalad();
    engine::LogCapture log;
    Place(&SandwichMaking::OnionItemClicked, making->onions);
    ASSERT_EQ(making->ingredients.size(), 2u);
    EXPECT_FALSE(making->ingredients[1]->GetComponent<engine::UITexture>()->mainTexture)
        << "the onion layer has no picture, not the salad's";
    // Two layers of 10 raise the offset from -300 to -280, so the one without a picture counts in
    // full.
    EXPECT_FLOAT_EQ(making->offset, -280);
    EXPECT_TRUE(log.Contains("items/onion/01"));
}

// Each salad adds 10, so 47 of them reach -300 + 470 = 170 and the next one 180, where the burger
// is finished. The limit is checked in the step and not in the click, so the offset still reads
// 180 before the step and 0 after it.
TEST_F(Assembly, HeightLimitFinishesOnceAtTheFortyEighthLayer) {
    for (int i = 0; i < 47; ++i) {
        PlaceSalad();
    }
    world->Step();
    EXPECT_FALSE(making->nextBtn->activeSelf());
    PlaceSalad();
    EXPECT_FLOAT_EQ(making->offset, 180);
    world->Step();
    EXPECT_FLOAT_EQ(making->offset, 0);
    EXPECT_TRUE(making->nextBtn->activeSelf());
    EXPECT_FALSE(making->doneBtn->activeSelf());
    EXPECT_FALSE(making->deleteBtn->activeSelf());
    EXPECT_FALSE(making->sideGrid->activeSelf());
    EXPECT_FALSE(making->buttonsGrid->activeSelf());
    GameObject* bun = making->breadUpPiece->gameObject();
    EXPECT_TRUE(bun->activeSelf());
    // The bun's target is the height reached plus 10: 180 + 10 = 190. It has to be worked out
    // before the offset is set to 0.
    EXPECT_FLOAT_EQ(bun->GetComponent<engine::TweenPosition>()->to.y, 190);
    ClearSounds();
    // With the offset back at 0 the limit is no longer met, so the following frames must not
    // finish the burger again.
    world->StepFrames(3);
    EXPECT_EQ(ClickSounds(), 0) << "the limit fires once";
}

TEST_F(Assembly, DoneDropsTheTopBunOntoTheStackAndNextHandsTheBurgerOn) {
    PlaceSalad();
    Place(&SandwichMaking::MeatItemClicked, making->meats);
    EXPECT_FALSE(CrossPromoShown());
    making->DoneBtnClicked();
    EXPECT_TRUE(CrossPromoShown());
    // Salad and meat raise the offset to -300 + 10 + 20 = -270, and the bun comes to rest 10 above
    // that.
    EXPECT_FLOAT_EQ(making->breadUpPiece->gameObject()->GetComponent<engine::TweenPosition>()->to.y, -260);
    EXPECT_TRUE(making->breadUpPiece->gameObject()->activeSelf());
    EXPECT_TRUE(making->nextBtn->activeSelf());

    making->ShowNextPanel();
    // The game manager gets the very object that was built up here, not a copy, so the next panel
    // works on the same burger.
    EXPECT_EQ(game->sandwich.get(), making->sandwich.get());
    EXPECT_EQ(Stack().back(), GameState::Toppings);
    making->PrevBtnClicked();
}

TEST_F(Assembly, BackReturnsToFrying) {
    making->PrevBtnClicked();
    EXPECT_EQ(Stack().back(), GameState::Frying);
    EXPECT_EQ(ClickSounds(), 1);
}

TEST_F(Assembly, LockedIngredientPlacesNothingAndACompletedVideoUnlocksAndPlacesIt) {
    // The video has to be ready before the tap, because tapping a locked item shows it at once.
    // Index 4 is id "05", hence the key "05_meat" checked below.
    MakeVideoReady();
    making->MeatItemClicked(making->meats[4]);
    EXPECT_TRUE(making->ingredients.empty());
    EXPECT_EQ(ConfettiCount(), 0);
    EXPECT_FALSE(making->doneBtn->activeSelf());
    EXPECT_FLOAT_EQ(making->offset, -300);
    EXPECT_EQ(ads->videoShows, 1);
    CompleteVideo();
    EXPECT_EQ(engine::PlayerPrefs::GetString("05_meat"), "True");
    EXPECT_FALSE(Overlay(making->meats[4])->activeSelf());
    EXPECT_EQ(making->ingredients.size(), 1u) << "the layer the child asked for is placed";
    // Now that the item is unlocked, the same tap places a second layer directly, without a video.
    making->MeatItemClicked(making->meats[4]);
    EXPECT_EQ(making->ingredients.size(), 2u);
}

TEST_F(Assembly, RewardWithoutATappedIngredientDoesNothing) {
    // A reward can arrive when no locked item has been tapped; it must then unlock nothing.
    making->RewardUser();
    EXPECT_FALSE(making->itemToUnlock);
}

TEST_F(Assembly, CategoryTabsLeaveExactlyOneGridShown) {
    std::vector<Ref<GameObject>> grids;
    std::vector<Ref<GameObject>> tabs;
    for (int i = 0; i < 8; ++i) {
        grids.emplace_back(world->CreateObject("grid" + std::to_string(i), making->gameObject()));
        tabs.emplace_back(world->CreateObject("tab" + std::to_string(i), making->gameObject()));
    }
    auto shownGrids = [&] {
        std::vector<int> shown;
        for (int i = 0; i < 8; ++i) {
            if (grids[static_cast<std::size_t>(i)]->activeSelf()) {
                shown.push_back(i);
            }
        }
        return shown;
    };
    // The first argument is the grid to show and the other seven are hidden, whatever their order.
    making->ItemsClicked(grids[3], grids[0], grids[1], grids[2], grids[4], grids[5], grids[6], grids[7]);
    EXPECT_EQ(shownGrids(), std::vector<int>{3});

    // Tabs and grids are matched by index, so tab 6 opens grid 6. Both lists need the same order.
    making->categoryTabs = tabs;
    making->categoryGrids = grids;
    making->TabClicked(tabs[6]);
    EXPECT_EQ(shownGrids(), std::vector<int>{6});
    EXPECT_EQ(ClickSounds(), 2);
    engine::LogCapture log;
    // The done button is not among the tabs, so the tap is logged and the grid shown before stays.
    making->TabClicked(making->doneBtn);
    EXPECT_EQ(shownGrids(), std::vector<int>{6});
    EXPECT_TRUE(log.Contains("has no grid"));
}

TEST_F(Assembly, MissingTemplateOrConfettiIsLoggedAndSkipped) {
    engine::LogCapture log;
    // Without a template there is nothing to copy, so neither the lists nor the offset may change.
    // Missing confetti costs only the effect: the salad placed afterwards still counts as a layer.
    making->oliveTxt = nullptr;
    making->confettiParticles = nullptr;
    Place(&SandwichMaking::OliveItemClicked, making->olives);
    EXPECT_TRUE(making->ingredients.empty());
    EXPECT_FLOAT_EQ(making->offset, -300);
    EXPECT_TRUE(log.Contains("olive template is not set"));
    PlaceSalad();
    EXPECT_EQ(making->ingredients.size(), 1u);
    EXPECT_TRUE(log.Contains("'confettiParticles' is not set"));
}
