#pragma once

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"

namespace coretest {

// A fresh scene, an in-memory store and a log capture (the class-wide values start clean before every test).
class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture() { engine::PlayerPrefs::Use(&store); }

    engine::PrefsStore store{""};
    engine::LogCapture log;
    engine::World world;
};

}  // namespace coretest
