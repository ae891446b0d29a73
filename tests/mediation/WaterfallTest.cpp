#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediationFixture.h"

namespace {

constexpr AdKindUnderTest kKinds[] = {AdKindUnderTest::Interstitial, AdKindUnderTest::Video};

std::string KindName(AdKindUnderTest kind) {
    return kind == AdKindUnderTest::Interstitial ? "interstitial" : "video";
}

class WaterfallTest : public MediationFixture {
  protected:
    void RequestTop(AdKindUnderTest kind) {
        kind == AdKindUnderTest::Interstitial ? core->RequestTopPriorityInterstitial()
                                              : core->RequestTopPriorityVideoAd();
    }
    std::vector<ScriptedAdNetwork*> Adapters() { return {first, second, third}; }
    std::vector<int> Requests(AdKindUnderTest kind) {
        std::vector<int> out;
        for (ScriptedAdNetwork* a : Adapters()) {
            out.push_back(a->state(kind).requests);
        }
        return out;
    }
    std::vector<BasicAdNetwork*> QueueContents(AdKindUnderTest kind) {
        std::vector<BasicAdNetwork*> out;
        for (auto& entry : Queue(kind)) {
            out.push_back(entry.get());
        }
        return out;
    }
};

TEST_F(WaterfallTest, TopRequestAsksOnlyAnIdleTopAdapter) {
    enum class Top { Idle, Requested, Loaded };
    struct Case {
        Top top;
        std::vector<int> expectedRequests;
    };
    const Case cases[] = {
        {Top::Idle, {1, 0, 0}},
        {Top::Requested, {0, 0, 0}},
        {Top::Loaded, {0, 0, 0}},
    };
    for (AdKindUnderTest kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(KindName(kind) + " top state " + std::to_string(static_cast<int>(c.top)));
            for (ScriptedAdNetwork* a : Adapters()) {
                a->state(kind) = {};
            }
            first->state(kind).requested = c.top == Top::Requested;
            first->state(kind).loaded = c.top == Top::Loaded;
            Prioritized(kind) = List({first, second, third});
            RequestTop(kind);
            EXPECT_EQ(Requests(kind), c.expectedRequests);
        }
    }
}

TEST_F(WaterfallTest, UnbuiltOrEmptyListRequestsNothing) {
    for (AdKindUnderTest kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        Prioritized(kind).reset();
        RequestTop(kind);
        Prioritized(kind) = QLUtilities::AdNetworkList{};
        RequestTop(kind);
        first->FinishLoad(kind, false);
        EXPECT_EQ(Requests(kind), (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(WaterfallTest, ReadyAdaptersQueueByPriorityClass) {
    struct Case {
        std::vector<ScriptedAdNetwork*> readyOrder;
        std::vector<BasicAdNetwork*> expectedQueue;
    };
    const Case cases[] = {
        {{second, first}, {first, second}},
        {{first, second}, {first, second}},
        {{third, second}, {third, second}},
        {{third, second, first}, {first, third, second}},
        // An adapter holds one ready ad of a kind: a second success does not queue it twice.
        {{second, second, first}, {first, second}},
    };
    for (AdKindUnderTest kind : kKinds) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(KindName(kind) + " case " + std::to_string(i));
            Queue(kind).clear();
            Prioritized(kind) = List({first, second, third});
            for (ScriptedAdNetwork* a : cases[i].readyOrder) {
                a->FinishLoad(kind, true);
            }
            EXPECT_EQ(QueueContents(kind), cases[i].expectedQueue);
        }
    }
}

TEST_F(WaterfallTest, NextShowUsesTheTopPriorityAdapter) {
    SetBothLists({first, second});
    second->FinishLoad(AdKindUnderTest::Interstitial, true);
    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    second->FinishLoad(AdKindUnderTest::Video, true);
    first->FinishLoad(AdKindUnderTest::Video, true);

    core->ShowInterstitialAd(false);
    core->ShowVideoAd();
    EXPECT_EQ(first->interstitial.shows, 1);
    EXPECT_EQ(second->interstitial.shows, 0);
    EXPECT_EQ(first->video.shows, 1);
    EXPECT_EQ(second->video.shows, 0);
    EXPECT_EQ(QueueContents(AdKindUnderTest::Interstitial), (std::vector<BasicAdNetwork*>{second}));
    EXPECT_EQ(QueueContents(AdKindUnderTest::Video), (std::vector<BasicAdNetwork*>{second}));
}

TEST_F(WaterfallTest, FailureAsksTheNextIdleAdapterBelowWithoutWrapping) {
    enum State { Idle, Requested, Loaded };
    struct Case {
        const char* name;
        State states[3];
        int failing;  // index into the adapters; 3 = a class that is not in the list
        std::vector<int> expectedRequests;
    };
    const Case cases[] = {
        {"top fails, second idle", {Idle, Idle, Idle}, 0, {0, 1, 0}},
        {"top fails, loaded second skipped", {Idle, Loaded, Idle}, 0, {0, 0, 1}},
        {"top fails, requested second skipped", {Idle, Requested, Idle}, 0, {0, 0, 1}},
        {"top fails, nothing idle below", {Idle, Requested, Loaded}, 0, {0, 0, 0}},
        {"last fails, no wrap-around to the idle top", {Idle, Idle, Idle}, 2, {0, 0, 0}},
        {"unlisted class starts at the top", {Idle, Idle, Idle}, 3, {1, 0, 0}},
        {"unlisted class, busy top skipped", {Requested, Idle, Idle}, 3, {0, 1, 0}},
    };
    for (AdKindUnderTest kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(KindName(kind) + ": " + c.name);
            auto* unlisted = object->AddComponent<ScriptedAdNetwork>();
            Prioritized(kind) = List({first, second, third});
            std::vector<ScriptedAdNetwork*> adapters = Adapters();
            for (int i = 0; i < 3; ++i) {
                adapters[i]->state(kind) = {};
                adapters[i]->state(kind).requested = c.states[i] == Requested;
                adapters[i]->state(kind).loaded = c.states[i] == Loaded;
            }
            ScriptedAdNetwork* failing = c.failing == 3 ? unlisted : adapters[c.failing];
            kind == AdKindUnderTest::Interstitial ? core->InterstitialLoadFailed(failing)
                                                  : core->VideoAdLoadFailed(failing);
            EXPECT_EQ(Requests(kind), c.expectedRequests);
            world->Destroy(unlisted);
            world->Step();
        }
    }
}

TEST_F(WaterfallTest, TopIsAskedAgainAfterALowerSuccessAndTheWalkSkipsTheLoadedSecond) {
    for (AdKindUnderTest kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        Prioritized(kind) = List({first, second});
        RequestTop(kind);
        ASSERT_EQ(Requests(kind), (std::vector<int>{1, 0, 0}));

        first->FinishLoad(kind, false);
        EXPECT_EQ(Requests(kind), (std::vector<int>{1, 1, 0}));

        second->FinishLoad(kind, true);
        EXPECT_EQ(Requests(kind), (std::vector<int>{2, 1, 0}));

        first->FinishLoad(kind, false);
        EXPECT_EQ(Requests(kind), (std::vector<int>{2, 1, 0}));
        EXPECT_EQ(QueueContents(kind), (std::vector<BasicAdNetwork*>{second}));
    }
}

TEST_F(WaterfallTest, SuccessOfAnUnlistedClassIsLoggedNotQueuedAndTheTopIsAsked) {
    struct Case {
        AdKindUnderTest kind;
        bool listBuilt;
        const char* expectedLine;
    };
    const Case cases[] = {
        {AdKindUnderTest::Interstitial, true,
         "Loaded BasicAdNetwork (ThirdNetwork) is not found in the interstitialImplementsPrioritized list"},
        {AdKindUnderTest::Video, true,
         "Loaded BasicAdNetwork (ThirdNetwork) is not found in the videoImplementsPrioritized list"},
        {AdKindUnderTest::Interstitial, false,
         "Loaded BasicAdNetwork (ThirdNetwork) is not found in the interstitialImplementsPrioritized list"},
        {AdKindUnderTest::Video, false,
         "Loaded BasicAdNetwork (ThirdNetwork) is not found in the videoImplementsPrioritized list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind) + (c.listBuilt ? " list built" : " no list"));
        log.Clear();
        first->state(c.kind) = {};
        if (c.listBuilt) {
            Prioritized(c.kind) = List({first, second});
        } else {
            Prioritized(c.kind).reset();
        }
        third->FinishLoad(c.kind, true);
        EXPECT_EQ(log.Count(c.expectedLine), 1);
        EXPECT_TRUE(Queue(c.kind).empty());
        EXPECT_EQ(first->state(c.kind).requests, c.listBuilt ? 1 : 0);
    }
}

TEST_F(WaterfallTest, AFailedAdapterLeavesTheReadyQueue) {
    SetBothLists({first, second});
    for (AdKindUnderTest kind : kKinds) {
        first->FinishLoad(kind, true);
        second->FinishLoad(kind, true);
        // The network withdrew the first adapter's ad.
        first->FinishLoad(kind, false);
        EXPECT_EQ(QueueContents(kind), (std::vector<BasicAdNetwork*>{second})) << KindName(kind);
    }
    core->ShowInterstitialAd(false);
    core->ShowVideoAd();
    EXPECT_EQ(first->interstitial.shows + first->video.shows, 0);
    EXPECT_EQ(second->interstitial.shows, 1);
    EXPECT_EQ(second->video.shows, 1);
}

TEST_F(WaterfallTest, DestroyedAdaptersAreNeitherAskedNorShown) {
    SetBothLists({first, second});
    first->FinishLoad(AdKindUnderTest::Interstitial, true);
    first->FinishLoad(AdKindUnderTest::Video, true);
    world->Destroy(first);
    world->Step();
    int reported = 0;
    core->ShowInterstitialAd(false);
    core->ShowVideoAd({}, engine::Action([&] { ++reported; }));
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(core->interstitialQueue.empty());
    EXPECT_TRUE(core->videoAdQueue.empty());
}

}  // namespace
