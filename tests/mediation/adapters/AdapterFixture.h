#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "mediation/QLUtilities.h"
#include "sdk/AdService.h"

// A World at 60 frames per second with the simulated ad service, an in-memory store, a captured log and the
// QLUtilities object; the adapter under test goes on that object and heads both priority lists.
template <class Adapter>
class AdapterFixture : public ::testing::Test {
  protected:
    static sdk::AdServiceSettings KnownSettings() {
        sdk::AdServiceSettings s;
        s.fillRate = 1;
        s.fillLatencySeconds = 0.5;
        s.failureRate = 0;
        s.countdownSeconds = 3;
        s.refetchSeconds = 1;
        s.seed = 11;
        return s;
    }

    // A fresh scene each time, so that table cases share nothing.
    void Build(sdk::AdServiceSettings settings = KnownSettings()) {
        TearDown();
        log.Clear();
        store.DeleteAll();
        engine::PlayerPrefs::Use(&store);
        world = std::make_unique<engine::World>();
        service = std::make_unique<sdk::AdService>(*world, std::move(settings));
        object = world->CreateObject("QLUtilities");
        core = object->AddComponent<mediation::QLUtilities>();
        mediation::QLUtilities::SetInstance(core);
        adapter = object->AddComponent<Adapter>();
        core->interstitialImplementsPrioritized =
            mediation::QLUtilities::AdNetworkList{engine::Ref<mediation::BasicAdNetwork>(adapter)};
        core->videoAdImplementsPrioritized =
            mediation::QLUtilities::AdNetworkList{engine::Ref<mediation::BasicAdNetwork>(adapter)};
    }
    void TearDown() override {
        mediation::QLUtilities::SetInstance(nullptr);
        engine::PlayerPrefs::Use(nullptr);
        service.reset();
        world.reset();
    }

    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) + 1; ++frame) {
            if (done()) {
                return true;
            }
            world->Step();
        }
        return done();
    }
    // How many times the mediation log carried exactly `text`.
    int Logged(const std::string& text) const { return log.Count("QLINFO - \"" + text + "\""); }
    bool Queued(const mediation::QLUtilities::AdNetworkList& queue) const {
        return std::any_of(queue.begin(), queue.end(), [&](const engine::Ref<mediation::BasicAdNetwork>& a) {
            return a.get() == adapter;
        });
    }
    void CloseAd() {
        ASSERT_NE(service->shownAd(), nullptr);
        service->CloseShownAd();
    }

    engine::LogCapture log;
    engine::PrefsStore store{""};
    std::unique_ptr<engine::World> world;
    std::unique_ptr<sdk::AdService> service;
    engine::GameObject* object = nullptr;
    mediation::QLUtilities* core = nullptr;
    Adapter* adapter = nullptr;
};
