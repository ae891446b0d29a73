// A network the core has never heard of joins mediation by its key alone: its SDK stand-in and its adapter
// live here, the adapter is put on the QLUtilities object, and the server's patterns name it. Neither the
// mediation core nor the ad service names it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MediationServerSuite.h"
#include "engine/GameObject.h"
#include "sdk/AdService.h"
#include "sdk/SdkStandIn.h"
#include "tests/mediation/ScriptedAdNetwork.h"

using namespace mediation;

namespace {

// The network's SDK: it shows its banner through the simulated ad service.
class TestOnlySdk final : public sdk::SdkStandIn {
  public:
    // This name is what the ad service reports for a shown banner. It differs from the adapter's
    // key, which is what the server's patterns use.
    static constexpr std::string_view kNetworkName = "Test Only";

    // The service is held by reference, so it must outlive this object.
    explicit TestOnlySdk(sdk::AdService& service) : service_(service) {}

    void Init() { ++initialisations; }
    void ShowBanner() { service_.ShowBanner({std::string(kNetworkName)}); }

    // Counted rather than flagged, so that a second initialisation would be noticed.
    int initialisations = 0;

  private:
    sdk::AdService& service_;
};

// The adapter supplies its key, its initialisation and its banner; loading and showing
// interstitials and videos comes from ScriptedAdNetwork, whose counters and FinishLoad the tests
// use.
class TestOnlyNetwork final : public ScriptedAdNetwork {
    ENGINE_COMPONENT(TestOnlyNetwork)

  public:
    // The server's patterns must contain exactly this text for the network to be picked.
    std::string_view Key() const override { return "QLTestOnly"; }
    void InitializeAdNetwork() override { Sdk().Init(); }
    void RequestBanner() override { Sdk().ShowBanner(); }
    bool ShowsBanners() const override { return true; }

    static TestOnlySdk& Sdk() { return sdk::AdService::Current().StandIn<TestOnlySdk>(); }
};

// A list that was never built gives the same empty result as an empty one. An empty entry becomes
// "(none)", so it keeps its place and shows up in a failed comparison.
std::vector<std::string> ClassNames(const std::optional<QLUtilities::AdNetworkList>& list) {
    std::vector<std::string> names;
    for (const auto& adapter : list.value_or(QLUtilities::AdNetworkList{})) {
        names.emplace_back(adapter ? adapter->ClassName() : "(none)");
    }
    return names;
}

class ThirdNetworkTest : public MediationServerSuite {
  protected:
    // Set by BuildWith and owned by the scene's root object, so it is valid as long as that scene
    // lives.
    TestOnlyNetwork* network = nullptr;

    // A reply whose banner pattern names the network and whose priority patterns are `pattern` (none:
    // missing, so the default lists apply).
    StartupScene& BuildWith(const std::string& bundle, const std::optional<std::string>& pattern) {
        Reply reply = With(FullReply(), "bannerPriorityPattern", "QLTestOnly");
        for (const char* element : {"interstitialPriorityPattern", "videoPriorityPattern"}) {
            reply = pattern ? With(reply, element, *pattern) : Without(reply, element);
        }
        Serve(bundle, reply);
        // The adapter is added in the callback, before start-up, so it is already on the object
        // when the server's patterns are read.
        StartupScene& s = Build(bundle, true, [this](StartupScene& scene) {
            network = scene.root->AddComponent<TestOnlyNetwork>();
        });
        // One second brings the second stage with its request; the reply then arrives in its own
        // time, hence the wait for the log line.
        s.Advance(1.0);
        EXPECT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH")) << s.LogText();
        return s;
    }
};

TEST_F(ThirdNetworkTest, ItsKeyPutsItInTheListsAndItIsInitialisedAndAskedFirst) {
    StartupScene& s = BuildWith("thirdfirst", "QLTestOnly,QLIronSource");
    const std::vector<std::string> order = {"TestOnlyNetwork", "QLIronSourceImplementation"};
    EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), order);
    EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), order);
    EXPECT_EQ(s.q->BANNERNETWORK.get(), network);
    // Three patterns name the network, yet it is initialised once.
    EXPECT_EQ(TestOnlyNetwork::Sdk().initialisations, 1);
    ASSERT_TRUE(s.ads->banner());
    EXPECT_EQ(s.ads->banner()->network, TestOnlySdk::kNetworkName);
    EXPECT_EQ(network->interstitial.requests, 1);
    EXPECT_EQ(network->video.requests, 1);
    // The second network in the list is not asked while the first one's request is still open.
    EXPECT_FALSE(s.ironSource->IsInterstitialRequested());
}

TEST_F(ThirdNetworkTest, TheWaterfallPassesItsFailureOnAndShowsItsReadyAd) {
    StartupScene& s = BuildWith("thirdwaterfall", "QLTestOnly,QLIronSource");
    network->FinishLoad(AdKindUnderTest::Interstitial, false);
    // Either state proves that the failure was passed on, since the next network's load may
    // already have finished by now.
    EXPECT_TRUE(s.ironSource->IsInterstitialRequested() || s.ironSource->IsInterstitialLoaded());

    network->FinishLoad(AdKindUnderTest::Video, true);
    // A loaded video puts its network into the queue, and ShowVideoAd then plays from there.
    ASSERT_EQ(s.q->videoAdQueue.size(), 1u);
    EXPECT_EQ(s.q->videoAdQueue.front().get(), network);
    int rewards = 0;
    s.q->ShowVideoAd(engine::Action([&rewards] { ++rewards; }));
    EXPECT_EQ(network->video.shows, 1);
    // The reward is paid on completion, and once.
    s.q->VideoAdCompleted(network);
    EXPECT_EQ(rewards, 1);
}

TEST_F(ThirdNetworkTest, TheDefaultListsLeaveItOutButTheBannerPatternStillChoosesIt) {
    StartupScene& s = BuildWith("thirddefaults", std::nullopt);
    const std::vector<std::string> defaults = {"QLIronSourceImplementation", "QLVantorAdsImplementation"};
    EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), defaults);
    EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), defaults);
    EXPECT_EQ(network->interstitial.requests, 0);
    // Being chosen for banners alone is enough for the network to be initialised, although it
    // stands in neither default list.
    EXPECT_EQ(s.q->BANNERNETWORK.get(), network);
    EXPECT_EQ(TestOnlyNetwork::Sdk().initialisations, 1);
}

}  // namespace
