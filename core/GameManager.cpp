#include "core/GameManager.h"

#include "core/DataProvider.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"

namespace core {

void GameManager::GetData() {
    breadsList = DataProvider::GetBreadsData();
    shapesList = DataProvider::GetMeatShapeData();
    meatList = DataProvider::GetMeatData();
    saladList = DataProvider::GetSaladData();
    sauceList = DataProvider::GetSaucesData();
    cheeseList = DataProvider::GetCheeseData();
    cucumberList = DataProvider::GetCucumberData();
    onionList = DataProvider::GetOnionData();
    olivesList = DataProvider::GetOlivesData();
    vegList = DataProvider::GetVegtableData();
}

void GameManager::PauseGame() {
    isPaused = true;
    world().SetTimeScale(0);
}

void GameManager::UnPauseGame() {
    isPaused = false;
    world().SetTimeScale(1);
}

bool GameManager::firstSessionPlayed() const {
    return engine::PlayerPrefs::GetInt(kFirstSessionPlayedKey, 0) != 0;
}

void GameManager::firstSessionPlayed(bool value) {
    engine::PlayerPrefs::SetInt(kFirstSessionPlayedKey, value ? 1 : 0);
    // At once: a run killed after its first burger must still count as played.
    engine::PlayerPrefs::Save();
}

void GameManager::Awake() {
    GetData();
    if (world().FindGameObjectsWithTag(kTag).size() < 2) {
        world().DontDestroyOnLoad(gameObject());
    } else {
        // A later copy of the scene's manager; the survivor keeps the game state.
        world().Destroy(gameObject());
    }
    if (GameManager* survivor = Instance()) {
        survivor->isSoundPaused = false;
    }
}

void GameManager::OnDestroy() {
    // A destroyed duplicate must not stop the survivor from being found.
    if (world().FindGameObjectsWithTag(kTag).empty()) {
        applicationIsQuitting = true;
    }
}

}  // namespace core
