/*
 * Checks that the interstitial buttons are enabled exactly while a listed adapter has an
 * interstitial queued. Tests drive the queue with FinishLoad and ShowInterstitialAd, then read the
 * state back from the buttons registered with the core.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MediationFixture.h"
#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/ui/UIButton.h"

namespace {

class InterstitialButtonsTest : public MediationFixture {
  protected:
    // Registers two buttons, so an update that reaches just one is noticed, and starts them
    // disabled so that a later enabled state must come from an event.
    InterstitialButtonsTest() {
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* holder = world->CreateObject("InterstitialButton");
            holder->AddComponent<engine::BoxCollider>();
            buttons.push_back(holder->AddComponent<engine::UIButton>());
            core->interstitialAdButtons.emplace_back(buttons.back());
        }
        core->SetInterstitialAdButtonsUsable(false);
    }
    std::vector<bool> Usable() const {
        std::vector<bool> out;
        for (engine::UIButton* b : buttons) {
            out.push_back(b->isEnabled());
        }
        return out;
    }
    // Plain pointers in creation order; the components belong to objects created in the world.
    std::vector<engine::UIButton*> buttons;
};

TEST_F(InterstitialButtonsTest, UsableFromALoadUntilAShowEmptiesTheQueue) {
    const std::vector<bool> usable{true, true};
    const std::vector<bool> unusable{false, false};
    ASSERT_EQ(Usable(), unusable);

    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    second->FinishLoad(AdKindUnderTest::Interstitial, true);
    EXPECT_EQ(Usable(), usable);

    // Passing false avoids the pacing check, which would refuse a show this early.
    core->ShowInterstitialAd(false);
    EXPECT_EQ(Usable(), usable) << "one interstitial is still queued";
    core->ShowInterstitialAd(false);
    EXPECT_EQ(Usable(), unusable);

    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    EXPECT_EQ(Usable(), usable);
}

TEST_F(InterstitialButtonsTest, StateChangesOnlyOnInterstitialEvents) {
    const std::vector<bool> unusable{false, false};
    // A refused rate-controlled call, a video and an unlisted success leave the buttons alone.
    third->FinishLoad(AdKindUnderTest::Interstitial, true);
    first->FinishLoad(AdKindUnderTest::Video, true);
    EXPECT_EQ(Usable(), unusable);

    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    // Ten seconds is short of the 50 s gap, so the call is refused and the ad stays queued.
    AdvanceTo(10.0);
    core->ShowInterstitialAd(true);
    EXPECT_EQ(first->interstitial.shows, 0);
    EXPECT_EQ(Usable(), (std::vector<bool>{true, true}));
}

TEST_F(InterstitialButtonsTest, WithdrawnLastInterstitialMakesThemUnusable) {
    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    // A failed load after a successful one takes the adapter's ad out of the queue, emptying it
    // without a show.
    first->FinishLoad(AdKindUnderTest::Interstitial, false);
    EXPECT_EQ(Usable(), (std::vector<bool>{false, false}));
}

}  // namespace
