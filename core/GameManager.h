#pragma once

#include <string>
#include <vector>

#include "core/LockUnlockItems.h"
#include "core/Singleton.h"
#include "engine/GameObject.h"
#include "engine/render/Texture2D.h"

namespace core {

// The game in progress: the ten catalogue tables, the player's choices while a burger is built, and the
// pause and sound-toggle flags.
class GameManager : public Singleton<GameManager> {
    ENGINE_COMPONENT(GameManager)
  public:
    static constexpr const char* kTag = "GameManager";
    static constexpr const char* kFirstSessionPlayedKey = "FirstSessionPlayed";

    std::string sandwichName;                  // folder name of the chosen bread's pictures
    std::string meatName;                      // the chosen meat shape
    engine::Ref<engine::GameObject> sandwich;  // the assembled burger, handed from assembly to toppings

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

    // The burger snapshot being eaten; the toppings panel destroys the previous one before storing a new one.
    engine::TexturePtr burgerImage;

    bool isPaused = false;
    bool isSoundPaused = false;  // shown by the overlay menu's sound button; in memory only

    // Rebuilds the ten tables from the store (this also writes the default unlocks).
    void GetData();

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
