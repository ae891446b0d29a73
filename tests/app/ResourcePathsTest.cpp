#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "core/DataProvider.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

using namespace core;

namespace {

bool HasPicture(const std::string& path) {
    return engine::Resources::Find(path, {".png"}).has_value();
}

}  // namespace

// Every picture a catalogue record can make the panels load exists: layers by kind and name, sauces on every
// bread, the buns, the patties raw and fried and their buttons.
TEST(ResourcePaths, EveryCataloguePictureTheScreensLoadExists) {
    engine::PrefsStore store("");
    engine::PlayerPrefs::Use(&store);
    std::vector<std::string> missing;
    auto need = [&](const std::string& path) {
        if (!HasPicture(path)) {
            missing.push_back(path);
        }
    };
    const auto breads = DataProvider::GetBreadsData();
    for (const auto& bread : breads) {
        need("bread/" + bread.id + "/Down");
        need("bread/" + bread.id + "/Up");
        for (const auto& sauce : DataProvider::GetSaucesData()) {
            need("items/sauce/" + bread.id + "/" + sauce.imageName);
        }
    }
    for (const auto& shape : DataProvider::GetMeatShapeData()) {
        need("meatBtn/" + shape.id);
        need("meat/" + shape.id);
        need("meat/" + shape.id + "Baked");
    }
    for (auto table : {&DataProvider::GetSaladData, &DataProvider::GetMeatData, &DataProvider::GetCheeseData,
                       &DataProvider::GetOnionData, &DataProvider::GetVegtableData,
                       &DataProvider::GetCucumberData, &DataProvider::GetOlivesData}) {
        for (const auto& item : table()) {
            need("items/" + item.name + "/" + item.imageName);
        }
    }
    engine::PlayerPrefs::Use(nullptr);
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first: " << missing.front();
}

// Building the whole scene loads every other picture and sound the screens show; none may be missing.
TEST(ResourcePaths, TheSceneFindsEveryPictureAndSoundItLoads) {
    test_support::TempFolder data;
    engine::Application::SetPersistentDataPath(data.path());
    GameSession::Options options = OfflineOptions();
    engine::LogCapture log;
    {
        GameSession session(options);
        session.Step();
    }
    for (const auto& e : log.entries()) {
        EXPECT_EQ(e.message.find("not found"), std::string::npos) << e.message;
    }
}
