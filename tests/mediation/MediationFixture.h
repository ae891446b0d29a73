#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScriptedAdNetwork.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "mediation/QLUtilities.h"

// A world with the QLUtilities object carrying three scripted adapters, both priority lists set to
// [first, second], an in-memory store and a captured log. Game time moves only when the test says so.
// Table cases that need a fresh clock build one harness each.
struct MediationHarness {
    MediationHarness() {
        auto ownedClock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
        // The raw pointer is taken before the move, because the world owns the clock afterwards
        // while `AdvanceTo` still has to set its step.
        clock = ownedClock.get();
        world = std::make_unique<engine::World>(std::move(ownedClock));
        // Installed before the core is added, so that preferences read from then on come from this
        // store.
        engine::PlayerPrefs::Use(&store);
        object = world->CreateObject("QLUtilities");
        core = object->AddComponent<mediation::QLUtilities>();
        first = object->AddComponent<FirstNetwork>();
        second = object->AddComponent<SecondNetwork>();
        third = object->AddComponent<ThirdNetwork>();
        // `third` stays out of both lists, which gives tests an adapter whose reports come from
        // outside the priorities.
        SetBothLists({first, second});
    }
    // The global preferences hold the address of the `store` member, so they must let go of it
    // before that member is destroyed.
    ~MediationHarness() { engine::PlayerPrefs::Use(nullptr); }
    MediationHarness(const MediationHarness&) = delete;
    MediationHarness& operator=(const MediationHarness&) = delete;

    static mediation::QLUtilities::AdNetworkList List(
        std::initializer_list<mediation::BasicAdNetwork*> adapters) {
        mediation::QLUtilities::AdNetworkList list;
        for (mediation::BasicAdNetwork* a : adapters) {
            list.emplace_back(a);
        }
        return list;
    }

    // Returned by reference and as an optional, so a test can replace the list or clear it
    // altogether.
    std::optional<mediation::QLUtilities::AdNetworkList>& Prioritized(AdKindUnderTest kind) {
        return kind == AdKindUnderTest::Interstitial ? core->interstitialImplementsPrioritized
                                                     : core->videoAdImplementsPrioritized;
    }
    mediation::QLUtilities::AdNetworkList& Queue(AdKindUnderTest kind) {
        return kind == AdKindUnderTest::Interstitial ? core->interstitialQueue : core->videoAdQueue;
    }
    void SetBothLists(std::initializer_list<mediation::BasicAdNetwork*> adapters) {
        core->interstitialImplementsPrioritized = List(adapters);
        core->videoAdImplementsPrioritized = List(adapters);
    }

    void ReadyInterstitial() { first->FinishLoad(AdKindUnderTest::Interstitial, true); }
    void ReadyVideo() { first->FinishLoad(AdKindUnderTest::Video, true); }

    // Moves game time to `seconds` in one frame.
    void AdvanceTo(double seconds) {
        // The step is the distance still to go: at time 4, `AdvanceTo(10.0)` sets a step of 6. A
        // target before the current time would give a negative step.
        clock->SetStep(seconds - world->time().time);
        world->Step();
    }

    engine::LogCapture log;
    // Declared before `world`, so it is destroyed after the world and its components.
    engine::PrefsStore store{""};
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::World> world;
    engine::GameObject* object = nullptr;
    mediation::QLUtilities* core = nullptr;
    FirstNetwork* first = nullptr;
    SecondNetwork* second = nullptr;
    ThirdNetwork* third = nullptr;
};

// GoogleTest constructs a new fixture for each test, so queues, counters, clock and store start
// afresh every time.
class MediationFixture : public ::testing::Test, public MediationHarness {};
