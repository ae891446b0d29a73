#include "core/GameManager.h"

#include "core/DataProvider.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"

namespace core {

namespace {

struct NamedTable {
    std::string_view kind;
    std::vector<LockUnlockItems> GameManager::*list;
};

constexpr NamedTable kNamedTables[] = {
    {"bread", &GameManager::breadsList}, {"shape", &GameManager::shapesList},
    {"meat", &GameManager::meatList},    {"cheese", &GameManager::cheeseList},
    {"olive", &GameManager::olivesList}, {"sauce", &GameManager::sauceList},
    {"salad", &GameManager::saladList},  {"onion", &GameManager::onionList},
    {"veg", &GameManager::vegList},      {"cucumber", &GameManager::cucumberList},
};

}  // namespace

void GameManager::GetData() {
    for (const CatalogueKind& kind : catalogue::Kinds()) {
        Table(kind.kind) = DataProvider::BuildTable(kind);
    }
}

std::vector<LockUnlockItems>& GameManager::Table(std::string_view kind) {
    for (const NamedTable& named : kNamedTables) {
        if (named.kind == kind) {
            return this->*named.list;
        }
    }
    return otherTables.try_emplace(std::string(kind)).first->second;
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
