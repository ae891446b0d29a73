#include <gtest/gtest.h>

#include "AdapterFixture.h"
#include "engine/audio/AudioSource.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLVantorAdsImplementation.h"
#include "sdk/AdLayout.h"

namespace {

// The mediation object as the game has it: the core and both adapters, IronSource first.
class RewardedVideoEndToEnd : public AdapterFixture<QLIronSourceImplementation> {
  protected:
    void SetUp() override {
        Build();
        vantor = object->AddComponent<QLVantorAdsImplementation>();
        QLUtilities::AdNetworkList both{engine::Ref<BasicAdNetwork>(adapter),
                                        engine::Ref<BasicAdNetwork>(vantor)};
        core->videoAdImplementsPrioritized = both;
        core->interstitialImplementsPrioritized = both;
        adapter->appKeyAndroid = "android-key";
        vantor->ANDROIDID = "android-game";
        adapter->InitializeAdNetwork();
        vantor->InitializeAdNetwork();
        engine::AudioListener::SetPaused(false);
    }
    void TearDown() override {
        engine::AudioListener::SetPaused(false);
        AdapterFixture::TearDown();
    }
    void TapClose() {
        engine::Rect close = sdk::AdLayout::CloseButton();
        engine::Vec2 centre{close.x + close.width / 2, close.y + close.height / 2};
        world->input().Queue({engine::InputEvent::Type::PointerDown, centre});
        world->input().Queue({engine::InputEvent::Type::PointerUp, centre});
    }

    QLVantorAdsImplementation* vantor = nullptr;
};

}  // namespace

TEST_F(RewardedVideoEndToEnd, RequestFillShowCountdownRewardOnceWithAudioPausedAndResumed) {
    int rewards = 0;
    core->RequestTopPriorityVideoAd();
    EXPECT_EQ(Logged("IronSource Video Requested"), 1);
    ASSERT_TRUE(StepUntil([&] { return !core->videoAdQueue.empty(); }, 1));
    EXPECT_EQ(core->videoAdQueue.front().get(), adapter);

    core->ShowVideoAd(engine::Action([&] { ++rewards; }));
    ASSERT_NE(service->shownAd(), nullptr);
    EXPECT_EQ(service->shownAd()->network(), "IronSource");
    EXPECT_EQ(service->shownAd()->format(), sdk::AdFormat::RewardedVideo);
    EXPECT_FALSE(engine::AudioListener::IsPaused()) << "audio pauses 0.01 s after the show, not in it";
    world->Step();
    EXPECT_TRUE(engine::AudioListener::IsPaused());

    std::vector<std::string> countdown;
    while (rewards == 0 && world->time().unscaledTime < 10) {
        std::string shown = service->shownAd()->CountdownText();
        if (countdown.empty() || countdown.back() != shown) {
            countdown.push_back(shown);
        }
        world->Step();
    }
    EXPECT_EQ(countdown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(rewards, 1);
    world->Step();
    EXPECT_FALSE(engine::AudioListener::IsPaused()) << "audio stays off after the reward";

    TapClose();
    world->StepFrames(2);
    EXPECT_EQ(service->shownAd(), nullptr) << "the close button did not close the ad";
    world->StepFrames(120);
    EXPECT_EQ(rewards, 1) << "the reward was granted more than once";
    EXPECT_TRUE(adapter->IsVideoAdLoaded()) << "the next video did not come";
}
