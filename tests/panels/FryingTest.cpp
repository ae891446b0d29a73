/*
 * Drives the frying panel through its steps by tapping widgets and stepping a simulated world,
 * then reads back which objects are active, which tweens run and how many click sounds were
 * played. The fixture wires the panel's fields by hand to small objects and puts the panel on top
 * of a navigation stack. The tests call world->Step() before the first tap, since the panel loads
 * its pictures during that step. After that, a tap has an effect only if the panel has already
 * enabled that widget's click area, so the order of taps decides the outcome.
 */
#include <gtest/gtest.h>

#include "PanelScene.h"
#include "engine/Action.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Collider.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UITexture.h"
#include "panels/Frying.h"

using namespace core;
using namespace panels;

using engine::GameObject;
using engine::Ref;

namespace {

// The frying panel in its initial scene state, reached through meat shape selection.
class FryingPanel : public PanelScene {
  protected:
    void SetUp() override {
        Build([this](engine::World& w, GameObject* camera) {
            // These states need only a bare BasePanel with its state set: MeatSelection is where
            // PrevBtnClicked returns to and Making is where NextBtnClicked leads.
            for (GameState s : {GameState::MainMenu, GameState::MeatSelection, GameState::Making}) {
                GameObject* stand = w.CreateObject(std::string(GameStateName(s)), camera);
                stand->AddComponent<BasePanel>()->state = s;
                Register(stand->GetComponent<BasePanel>());
            }
            GameObject* panel = w.CreateObject("Frying", camera);
            // Must be created before the widgets below, because their click handlers are bound to
            // this pointer.
            frying = panel->AddComponent<Frying>();
            Register(frying);
            // Tappable objects carry a button bound to their handler and a click area.
            auto tappable = [&](const char* name, auto handler, bool tappableNow, bool pulses) {
                GameObject* o = w.CreateObject(name, panel);
                o->AddComponent<engine::UITexture>();
                // Only panBtn starts with its click area enabled. The panel itself has to enable
                // the other three as their turn comes, which is what the order test relies on.
                o->AddComponent<engine::BoxCollider>()->SetEnabled(tappableNow);
                o->AddComponent<engine::UIButton>()->onClick.push_back(handler);
                if (pulses) {
                    // Starts disabled, so a running tween later proves that the panel switched it
                    // on.
                    o->AddComponent<engine::TweenScale>()->SetEnabled(false);
                }
                return Ref<GameObject>(o);
            };
            // Widgets that start inactive and have no button, so Tap can't be used on them.
            auto hidden = [&](const char* name) {
                GameObject* o = w.CreateObject(name, panel);
                o->AddComponent<engine::UITexture>();
                o->SetActive(false);
                return Ref<GameObject>(o);
            };
            frying->panBtn =
                tappable("panBtn", engine::Action::Bind<&Frying::PanClicked>(frying), true, false);
            frying->oilBtn =
                tappable("oilBtn", engine::Action::Bind<&Frying::OilClicked>(frying), false, true);
            frying->offBtn =
                tappable("offBtn", engine::Action::Bind<&Frying::OffBtnClicked>(frying), false, false);
            frying->meatBtn =
                tappable("meatBtn", engine::Action::Bind<&Frying::MeatClicked>(frying), false, true);
            frying->pan = hidden("pan");
            frying->oil = hidden("oil");
            frying->meat = hidden("meat");
            frying->meatBaked = hidden("meatBaked");
            frying->onBtn = hidden("onBtn");
            frying->smoke = hidden("smoke");
            frying->pointer = hidden("pointer");
            frying->particles = hidden("particles");
            frying->nextBtn = hidden("nextBtn");
        });
        // Has to be set before the first step, when the name is used to find pictures such as
        // meat/02 and meat/02Baked.
        game->meatName = "02";
        // Goes under Frying on the stack, so that going back from Frying lands here.
        navigation->PushPanel(GameState::MeatSelection);
        navigation->PushPanel(GameState::Frying);
    }

    // Taps through the button, as the player does; a disabled click area ignores it.
    static void Tap(const Ref<GameObject>& object) { object->GetComponent<engine::UIButton>()->Click(); }
    static bool Shown(const Ref<GameObject>& object) { return object->activeSelf(); }

    Frying* frying = nullptr;
};

}  // namespace

TEST_F(FryingPanel, LoadsThePattyPicturesOfTheChosenMeatAndSizesTheWidgetsToThem) {
    // The two pictures differ in size, 30x20 and 32x22, so a mix-up between raw and baked would
    // show in the widths.
    AddPicture("meat/02", 30, 20);
    AddPicture("meat/02Baked", 32, 22);
    // Opened before the step so that it catches the message about the missing button picture.
    engine::LogCapture log;
    world->Step();
    auto* meat = frying->meat->GetComponent<engine::UITexture>();
    ASSERT_TRUE(meat->mainTexture);
    EXPECT_EQ(meat->width, 30);
    EXPECT_EQ(meat->height, 20);
    EXPECT_EQ(frying->meatBaked->GetComponent<engine::UITexture>()->width, 32);
    // No picture under meatBtn/02: the widget stays empty and keeps its size.
    auto* button = frying->meatBtn->GetComponent<engine::UITexture>();
    EXPECT_FALSE(button->mainTexture);
    EXPECT_EQ(button->width, 100);
    EXPECT_TRUE(log.Contains("meatBtn/02"));
}

TEST_F(FryingPanel, StepsCanOnlyBeTakenInOrder) {
    world->Step();
    Tap(frying->oilBtn);
    Tap(frying->offBtn);
    Tap(frying->meatBtn);
    EXPECT_FALSE(Shown(frying->oil));
    EXPECT_FALSE(Shown(frying->onBtn));
    EXPECT_FALSE(Shown(frying->meat));
    // Ignored taps are silent too, so a click sound counts an accepted step.
    EXPECT_EQ(ClickSounds(), 0);

    Tap(frying->panBtn);
    EXPECT_TRUE(Shown(frying->pan));
    EXPECT_FALSE(Shown(frying->panBtn));
    EXPECT_TRUE(frying->oilBtn->GetComponent<engine::TweenScale>()->enabled()) << "the oil starts pulsing";
    Tap(frying->offBtn);
    EXPECT_FALSE(Shown(frying->onBtn)) << "the stove waits for the oil";

    Tap(frying->oilBtn);
    EXPECT_TRUE(Shown(frying->oil));
    EXPECT_TRUE(Shown(frying->pointer));
    EXPECT_FALSE(Shown(frying->oilBtn));

    Tap(frying->offBtn);
    EXPECT_TRUE(Shown(frying->onBtn));
    EXPECT_FALSE(Shown(frying->pointer));
    EXPECT_FALSE(Shown(frying->offBtn));
    EXPECT_TRUE(frying->meatBtn->GetComponent<engine::TweenScale>()->enabled());

    Tap(frying->meatBtn);
    EXPECT_TRUE(Shown(frying->meat));
    // The baked picture becomes active with the raw one on this same tap; it does not wait for the
    // cooking timer.
    EXPECT_TRUE(Shown(frying->meatBaked));
    EXPECT_TRUE(Shown(frying->smoke));
    EXPECT_FALSE(Shown(frying->meatBtn));
    // Eight taps were made in all; the four that came too early add nothing to the count.
    EXPECT_EQ(ClickSounds(), 4);
}

TEST_F(FryingPanel, NextButtonAppearsFiveSecondsAfterThePattyWithAClick) {
    world->Step();
    // No world step is needed between these taps, because each handler enables the next click area
    // at once.
    for (const auto& step : {frying->panBtn, frying->oilBtn, frying->offBtn, frying->meatBtn}) {
        Tap(step);
    }
    // Drops the four clicks of the steps above, so the counts below belong to the timer alone.
    ClearSounds();
    EXPECT_FALSE(CrossPromoShown());
    world->StepSeconds(4.95);
    EXPECT_FALSE(Shown(frying->nextBtn));
    EXPECT_FALSE(Shown(frying->particles));
    EXPECT_EQ(ClickSounds(), 0);
    // The cooking timer stands still while the game is paused.
    world->SetTimeScale(0);
    // If this paused second counted, the timer would stand at 5.95 s and the button would already
    // show. As it does not, the 0.1 s below brings it from 4.95 to 5.05 s, just past five.
    world->StepSeconds(1);
    EXPECT_FALSE(Shown(frying->nextBtn));
    world->SetTimeScale(1);
    world->StepSeconds(0.1);
    EXPECT_TRUE(Shown(frying->nextBtn));
    EXPECT_TRUE(Shown(frying->particles));
    EXPECT_TRUE(CrossPromoShown());
    EXPECT_EQ(ClickSounds(), 1);

    // Called directly because nextBtn has no button component in this scene.
    frying->NextBtnClicked();
    EXPECT_EQ(Stack().back(), GameState::Making);
}

TEST_F(FryingPanel, NextButtonStillAppearsWhenThePlayerLeftWhileThePattyCooked) {
    world->Step();
    for (const auto& step : {frying->panBtn, frying->oilBtn, frying->offBtn, frying->meatBtn}) {
        Tap(step);
    }
    frying->PrevBtnClicked();
    EXPECT_EQ(Stack().back(), GameState::MeatSelection);
    // Longer than the five seconds of cooking, and spent entirely with another panel on top.
    world->StepSeconds(6);
    navigation->PushPanel(GameState::Frying);
    world->Step();
    EXPECT_TRUE(Shown(frying->nextBtn));
}
