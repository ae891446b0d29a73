#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "sdk/AdService.h"

namespace sdktest {

// A scene object that SDK events can be tied to; it notes what reached it.
class EventJournal : public engine::Component {
    ENGINE_COMPONENT(EventJournal)
  public:
    std::vector<std::string> entries;
    void Note(std::string entry) { entries.push_back(std::move(entry)); }
};

// A World stepped at 60 frames per second and an ad service with known outcomes.
class AdServiceFixture : public ::testing::Test {
  protected:
    static sdk::AdServiceSettings KnownSettings() {
        sdk::AdServiceSettings s;
        s.fillRate = 1;
        s.fillLatencySeconds = 0.5;
        s.failureRate = 0;
        s.countdownSeconds = 3;
        s.refetchSeconds = 1;
        s.seed = 7;
        return s;
    }

    void StartService(sdk::AdServiceSettings settings) {
        service.reset();
        service = std::make_unique<sdk::AdService>(world, std::move(settings));
    }
    void SetUp() override {
        StartService(KnownSettings());
        journal = world.CreateObject("journal")->AddComponent<EventJournal>();
    }
    void TearDown() override { service.reset(); }

    // Steps frames until `done` holds; false if it did not within `seconds`.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) + 1; ++frame) {
            if (done()) {
                return true;
            }
            world.Step();
        }
        return done();
    }
    bool Saw(const std::string& entry) const {
        return std::find(journal->entries.begin(), journal->entries.end(), entry) != journal->entries.end();
    }
    void Press(engine::Vec2 at) {
        world.input().Queue({engine::InputEvent::Type::PointerDown, at});
        world.input().Queue({engine::InputEvent::Type::PointerUp, at});
    }

    engine::World world;
    std::unique_ptr<sdk::AdService> service;
    EventJournal* journal = nullptr;
};

}  // namespace sdktest
