#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include "engine/GameObject.h"

#include "MediationFixture.h"

using namespace mediation;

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
    // The order gives the expected request vectors their meaning: {1, 0, 0} is one request to
    // first. All three are returned even when the list under test is shorter.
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
                // Clears the flags and the request count together. Otherwise the request made in
                // the Idle case would still count in the Requested case, which expects {0, 0, 0}.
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
        // A failure also makes the core look for the next adapter, so that path is tried on the
        // empty list too.
        first->FinishLoad(kind, false);
        EXPECT_EQ(Requests(kind), (std::vector<int>{0, 0, 0}));
    }
}

// The head of the list goes to the front of the queue; the others share one class behind it and
// keep the order in which they became ready. So third, second, first arriving in turn give {first,
// third, second}, and {third, second} stays as it is although second is listed higher.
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
    // The lower adapter is ready first for both kinds, so a queue in plain arrival order would
    // show second and fail the counts.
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

// The walk starts just below the adapter that failed, passes over those with a request open or an
// ad loaded, and stops at the end of the list. An unlisted adapter has no position, so the walk
// starts at the top: {Requested, Idle, Idle} skips first and asks second.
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
            // The failure goes straight to the core, so the table alone decides who fails and that
            // adapter needs no open request.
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

        // A lower success does not end the search: the core asks the top again, which takes its
        // count from 1 to 2.
        second->FinishLoad(kind, true);
        EXPECT_EQ(Requests(kind), (std::vector<int>{2, 1, 0}));

        // The walk reaches second, which already holds an ad, and finds no one below it, so the
        // counts stay at {2, 1, 0}.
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
    // The video text says videoImplementsPrioritized while the core's field is
    // videoAdImplementsPrioritized, so a search for the field name misses these lines.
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
        // The last two cases expect the same lines as the first two, so the log must start empty
        // for a count of 1.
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
        // With a list, the core turns to its top even though the success came from outside it;
        // without one there is nobody to ask.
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
    // First heads the list, but its queue entry went with the failure, so second is the one shown
    // for both kinds.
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
    // The second action is the one expected to run, once, because no video is left to show.
    core->ShowVideoAd({}, engine::Action([&] { ++reported; }));
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(core->interstitialQueue.empty());
    EXPECT_TRUE(core->videoAdQueue.empty());
}

}  // namespace

namespace {

TEST_F(WaterfallTest, APassAsksANetworkNamedTwiceOnlyOnce) {
    struct Case {
        const char* name;
        std::vector<ScriptedAdNetwork*> list;
        std::vector<int> expectedRequests;  // after every asked network has failed once
    };
    for (AdKindUnderTest kind : kKinds) {
        const Case cases[] = {
            {"the same network twice", {first, first}, {1, 0, 0}},
            {"the top named again below the second", {first, second, first}, {1, 1, 0}},
            {"the second named again at the end", {first, second, third, second}, {1, 1, 1}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(KindName(kind) + ": " + c.name);
            core->retryFailedLoads = false;
            for (ScriptedAdNetwork* a : Adapters()) {
                a->state(kind) = {};
            }
            QLUtilities::AdNetworkList list;
            for (ScriptedAdNetwork* a : c.list) {
                list.emplace_back(a);
            }
            Prioritized(kind) = list;
            RequestTop(kind);
            // Each asked network fails; a pass ends when nobody is asked any more.
            for (int round = 0; round < 10; ++round) {
                for (ScriptedAdNetwork* a : Adapters()) {
                    if (a->state(kind).requested) {
                        a->FinishLoad(kind, false);
                    }
                }
            }
            EXPECT_EQ(Requests(kind), c.expectedRequests);
        }
    }
}

// Fails every load under way, as often as the core asks within `seconds` of game time, stepping 0.1 s;
// returns the game times at which the top adapter was asked.
std::vector<double> TopRequestTimes(MediationHarness& h, AdKindUnderTest kind, double seconds) {
    std::vector<double> times;
    // The step stays set on the harness after the return, and the caller's later frame count
    // relies on it.
    h.clock->SetStep(0.1);
    const double end = h.world->time().time + seconds;
    while (h.world->time().time < end) {
        // Failing first makes the core ask second, which this same loop then fails. A whole pass
        // therefore takes no game time, and the gaps between recorded times are the pauses alone.
        for (ScriptedAdNetwork* a :
             {static_cast<ScriptedAdNetwork*>(h.first), static_cast<ScriptedAdNetwork*>(h.second)}) {
            if (a->state(kind).requested) {
                if (a == h.first) {
                    times.push_back(h.world->time().time);
                }
                a->FinishLoad(kind, false);
            }
        }
        h.world->Step();
    }
    return times;
}

void RequestTop(MediationHarness& h, AdKindUnderTest kind) {
    kind == AdKindUnderTest::Interstitial ? h.core->RequestTopPriorityInterstitial()
                                          : h.core->RequestTopPriorityVideoAd();
}

TEST(WaterfallRetry, AfterEveryNetworkFailedTheTopIsAskedAgainWithAGrowingPause) {
    for (AdKindUnderTest kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        MediationHarness h;
        RequestTop(h, kind);
        std::vector<double> times = TopRequestTimes(h, kind, 200);
        // Asked at 0; each pass ends with both failed, and the next starts 2, 4, 8 ... 64 s later.
        std::vector<double> gaps;
        for (std::size_t i = 1; i < times.size(); ++i) {
            // Requests are noticed once per 0.1 s step, so a gap can be off by a fraction of a
            // second.
            gaps.push_back(std::round(times[i] - times[i - 1]));
        }
        // The asks fall at about 0, 2, 6, 14, 30, 62, 126 and 190 s. The pause stops growing at 64
        // s, so the next ask, at 254 s, lies beyond the 200 s window and seven gaps remain.
        EXPECT_EQ(gaps, (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
        const std::string name = kind == AdKindUnderTest::Interstitial ? "interstitial" : "rewarded video";
        EXPECT_TRUE(h.log.Contains("Every " + name + " network failed; asking again in 2 s"));
        EXPECT_TRUE(h.log.Contains("Every " + name + " network failed; asking again in 64 s"));

        // A success starts the pauses over: the next failed pass waits 2 s, then 4.
        for (int frame = 0; frame < 700 && !h.first->state(kind).requested; ++frame) {
            h.world->Step();
        }
        ASSERT_TRUE(h.first->state(kind).requested) << "no retry within 70 s";
        h.first->FinishLoad(kind, true);
        h.Queue(kind).clear();  // shown, say
        // Makes first idle again; with its loaded flag still set the retry would pass it over.
        h.first->state(kind) = {};
        h.first->FinishLoad(kind, false);
        // No step comes between this failure and the call below, whose first round fails second at
        // the same game time. The pass thus ends at failedAt, where the first pause starts.
        const double failedAt = h.world->time().time;
        // The asks come about 2 s and 6 s after the failure; the next, at 14 s, is outside this 10
        // s window.
        times = TopRequestTimes(h, kind, 10);
        ASSERT_EQ(times.size(), 2u);
        EXPECT_NEAR(times[0] - failedAt, 2, 0.15);
        EXPECT_NEAR(times[1] - times[0], 4, 0.15);
    }
}

TEST(WaterfallRetry, WithRetriesOffAFailedPassAsksNothingMore) {
    for (AdKindUnderTest kind : kKinds) {
        SCOPED_TRACE(KindName(kind));
        MediationHarness h;
        h.core->retryFailedLoads = false;
        RequestTop(h, kind);
        EXPECT_EQ(TopRequestTimes(h, kind, 200).size(), 1u);
        EXPECT_FALSE(h.log.Contains("asking again"));
    }
}

}  // namespace
