/*
 * Loads a complete small game scene, runs one step and checks that its parts have found each
 * other. The player, navigation, panels, sound and game manager are all made inside a single load,
 * and the checks look at the singletons, the visible panel, the stored score and the log.
 */
#include "CoreFixture.h"
#include "core/BasePanel.h"
#include "core/Catalogue.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/Player.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioSource.h"

using namespace core;

namespace {

using engine::GameObject;
using engine::World;

class StartUp : public coretest::CoreFixture {
  protected:
    ~StartUp() override { world.Quit(); }
};

// The game scene as the app assembles it, with the creation order reversed on purpose: no creation or start
// handler may depend on another one having run first.
TEST_F(StartUp, TheGameSceneComesUpOnTheMainMenuWhateverTheOrderOfItsObjects) {
    BasePanel* mainMenu = nullptr;
    BasePanel* meat = nullptr;
    world.LoadScene([&](World& w) {
        w.CreateObject("Player")->AddComponent<Player>()->score = 5;
        GameObject* navigation = w.CreateObject("Navigation");
        navigation->tag = GameNavigationController::kTag;
        auto* controller = navigation->AddComponent<GameNavigationController>();
        controller->mode = GameNavigationController::Mode::Objects;
        GameObject* camera = w.CreateObject("Camera");
        camera->tag = GameNavigationController::kCameraTag;
        mainMenu = w.CreateObject("MainMenuPanel", camera)->AddComponent<BasePanel>();
        meat = w.CreateObject("MeatSelectionPanel", camera)->AddComponent<BasePanel>();
        // Only this panel is given a state. The other keeps its default and is the one expected to
        // be shown for MainMenu.
        meat->state = GameState::MeatSelection;
        // The list must be filled before the step below, after which exactly one of the two panels
        // may be active.
        controller->panels = {mainMenu, meat};
        GameObject* sound = w.CreateObject("SoundManager");
        sound->AddComponent<engine::AudioSource>();
        sound->AddComponent<SoundManager>();
        GameObject* manager = w.CreateObject("GameManager");
        manager->tag = GameManager::kTag;
        manager->AddComponent<GameManager>();
    });
    world.Step();

    EXPECT_EQ(GameManager::Instance()->shapesList.size(),
              static_cast<std::size_t>(catalogue::Find("shape")->count));
    EXPECT_NE(SoundManager::Instance(), nullptr);
    GameNavigationController* navigation = GameNavigationController::Instance();
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->navigationStack, std::vector<GameState>{GameState::MainMenu});
    EXPECT_TRUE(mainMenu->gameObject()->activeSelf());
    EXPECT_FALSE(meat->gameObject()->activeSelf());
    // The fallback of -1 tells a score that was never written from a stored one; the 5 comes from
    // the player set up in the scene.
    EXPECT_EQ(store.GetInt("PlayerScore", -1), 5);
    // Such a line would mean that something asked for a singleton before the scene's own could be
    // found.
    EXPECT_FALSE(log.Contains("[Singleton] An instance of"))
        << "nothing may be created beside the scene's own";
    EXPECT_FALSE(log.Contains("Something went really wrong"));
}

}  // namespace
