#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/LockUnlockItems.h"
#include "core/Singleton.h"
#include "engine/render/Texture2D.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace core {

// The game in progress: the catalogue's tables, the player's choices while a burger is built, and the
// pause and sound-toggle flags.
class GameManager : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
  public:
    static constexpr const char* kTag = "GameManager";
    static constexpr const char* kFirstSessionPlayedKey = "FirstSessionPlayed";

    std::string sandwichName;                  // folder name of the chosen bread's pictures
    std::string meatName;                      // the chosen meat shape
    engine::Ref<engine::GameObject> sandwich;  // the assembled burger, handed from assembly to toppings

    // The tables of the kinds the game had when these names were given; Table() finds them by kind word.
    std::vector<LockUnlockItems> breadsList;
    std::vector<LockUnlockItems> shapesList;
    std::vector<LockUnlockItems> meatList;
    std::vector<LockUnlockItems> cheeseList;
    std::vector<LockUnlockItems> olivesList;
    std::vector<LockUnlockItems> sauceList;
    std::vector<LockUnlockItems> saladList;
    std::vector<LockUnlockItems> onionList;
    std::vector<LockUnlockItems> vegList;
    std::vector<LockUnlockItems> cucumberList;
    // The tables of every other kind of the catalogue, by kind word.
    std::map<std::string, std::vector<LockUnlockItems>, std::less<>> otherTables;

    // The burger snapshot being eaten; the toppings panel destroys the previous one before storing a new one.
    engine::TexturePtr burgerImage;

    bool isPaused = false;
    bool isSoundPaused = false;  // shown by the overlay menu's sound button; in memory only

    // Rebuilds every catalogue table from the store (this also writes the default unlocks).
    void GetData();
    // The table of a kind word: its named list above, or its entry in otherTables.
    std::vector<LockUnlockItems>& Table(std::string_view kind);

    void PauseGame();
    void UnPauseGame();

    // Whether the player has ever started eating a burger. Writing flushes the store.
    bool firstSessionPlayed() const;
    void firstSessionPlayed(bool value);

    void VisitRefs(engine::RefVisitor& v) override { v(sandwich); }

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace core
