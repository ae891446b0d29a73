#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/LockUnlockItems.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "mediation/BasicAdNetwork.h"
#include "mediation/QLUtilities.h"

// An ad network whose ads are ready when the test says so; the test also ends the shows.
class TestAdNetwork : public mediation::BasicAdNetwork {
    ENGINE_COMPONENT(TestAdNetwork)
  public:
    int interstitialRequests = 0;
    int interstitialShows = 0;
    int videoRequests = 0;
    int videoShows = 0;
    bool videoLoaded = false;

    void RequestInterstitial() override { ++interstitialRequests; }
    void RequestVideoAd() override { ++videoRequests; }
    void ShowInterstitialAd() override { ++interstitialShows; }
    void ShowVideoAd() override {
        ++videoShows;
        videoLoaded = false;
    }
    bool IsVideoAdLoaded() const override { return videoLoaded; }

    bool bannerShown = true;
    int bannerHides = 0;
    void HideBanner() override {
        bannerShown = false;
        ++bannerHides;
    }
    void DisplayBanner() override { bannerShown = true; }
};

// A game scene as the panels expect it: game manager, navigation controller (Objects mode unless told),
// the object tagged "Camera" and the mediation library with one test ad network. Panels are added by the
// test; the store is in memory and every opened address is recorded.
class PanelScene : public ::testing::Test {
  public:
    // Item buttons named after the catalogue ids, each with a LockUnlockItems and a lock overlay child.
    static std::vector<engine::Ref<engine::GameObject>> MakeItemButtons(engine::World& world,
                                                                        engine::GameObject* parent,
                                                                        int count);
    static engine::GameObject* Overlay(const engine::Ref<engine::GameObject>& button);

  protected:
    using PanelAdder = std::function<void(engine::World&, engine::GameObject* camera)>;

    PanelScene();
    ~PanelScene() override;

    // Loads the scene; `addPanels` creates the panel objects (below `camera` or anywhere) and registers them
    // with Register(). One step later the controller has pushed its initial state.
    void Build(const PanelAdder& addPanels,
               core::GameNavigationController::Mode mode = core::GameNavigationController::Mode::Objects);
    // Panels are created inactive, as in the game's scene, so that each starts when it is first shown.
    void Register(core::BasePanel* panel) {
        panel->gameObject()->SetActive(false);
        panelList.emplace_back(panel);
    }

    // A video is ready in the mediation core, as after a load success.
    void MakeVideoReady();
    // The ad network reports the shown video as watched to its end.
    void CompleteVideo();

    // Writes a picture of the given size at a resource path ("meat/02") of the scene's own assets folder.
    void AddPicture(const std::string& resourcePath, int width, int height);

    // Whether the cross-promotion banner canvas is on screen.
    bool CrossPromoShown() const { return banner->activeSelf(); }

    // Click sounds started since the scene was built (or since the last ClearSounds).
    int ClickSounds() const;
    void ClearSounds();

    std::vector<core::GameState> Stack() const { return navigation->navigationStack; }
    // The panels whose objects are active, by state.
    std::vector<core::GameState> VisiblePanels() const;

    engine::PrefsStore store{""};
    std::filesystem::path assets;
    std::filesystem::path previousAssets;
    std::unique_ptr<engine::World> world;
    core::GameManager* game = nullptr;
    core::GameNavigationController* navigation = nullptr;
    mediation::QLUtilities* mediation = nullptr;
    core::SoundManager* sound = nullptr;
    engine::GameObject* banner = nullptr;
    TestAdNetwork* ads = nullptr;
    std::vector<engine::Ref<core::BasePanel>> panelList;
    std::vector<std::string> openedUrls;
};
