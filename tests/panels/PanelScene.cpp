#include "PanelScene.h"

#include "engine/Application.h"

PanelScene::PanelScene() {
    engine::PlayerPrefs::Use(&store);
    // A previous test's world ended with its manager destroyed.
    GameManager::applicationIsQuitting = false;
    engine::Application::SetUrlOpener([this](const std::string& url) { openedUrls.push_back(url); });
    world = std::make_unique<engine::World>();
}

PanelScene::~PanelScene() {
    world.reset();
    engine::Application::SetUrlOpener({});
    GameManager::applicationIsQuitting = false;
}

void PanelScene::Build(const PanelAdder& addPanels, GameNavigationController::Mode mode) {
    world->LoadScene([&](engine::World& w) {
        engine::GameObject* managerObject = w.CreateObject("GameManager");
        managerObject->tag = GameManager::kTag;
        game = managerObject->AddComponent<GameManager>();
        game->sandwichName = "01";
        game->meatName = "01";

        engine::GameObject* camera = w.CreateObject("Camera");
        camera->tag = GameNavigationController::kCameraTag;

        engine::GameObject* mediationObject = w.CreateObject("QLUtilities");
        mediation = mediationObject->AddComponent<QLUtilities>();
        ads = mediationObject->AddComponent<TestAdNetwork>();
        mediation->interstitialImplementsPrioritized = QLUtilities::AdNetworkList{ads};
        mediation->videoAdImplementsPrioritized = QLUtilities::AdNetworkList{ads};
        QLUtilities::SetInstance(mediation);

        addPanels(w, camera);

        engine::GameObject* navigationObject = w.CreateObject("GameNavigationController");
        navigationObject->tag = GameNavigationController::kTag;
        navigation = navigationObject->AddComponent<GameNavigationController>();
        navigation->mode = mode;
        navigation->panels = panelList;
    });
    GameNavigationController::SetInstance(navigation);
    world->Step();
}

void PanelScene::MakeVideoReady() {
    ads->videoLoaded = true;
    mediation->VideoAdLoadSuccess(ads);
}

void PanelScene::CompleteVideo() {
    mediation->VideoAdCompleted(ads);
}

std::vector<engine::Ref<engine::GameObject>> PanelScene::MakeItemButtons(engine::World& world,
                                                                         engine::GameObject* parent,
                                                                         int count) {
    std::vector<engine::Ref<engine::GameObject>> buttons;
    for (int i = 1; i <= count; ++i) {
        std::string id = (i < 10 ? "0" : "") + std::to_string(i);
        engine::GameObject* button = world.CreateObject(id, parent);
        auto* item = button->AddComponent<LockUnlockItems>();
        item->lock_image = world.CreateObject("lock", button);
        buttons.emplace_back(button);
    }
    return buttons;
}

engine::GameObject* PanelScene::Overlay(const engine::Ref<engine::GameObject>& button) {
    return button->GetComponent<LockUnlockItems>()->lock_image.get();
}

std::vector<GameState> PanelScene::VisiblePanels() const {
    std::vector<GameState> visible;
    for (BasePanel* panel : world->FindObjectsOfType<BasePanel>()) {
        if (panel->gameObject()->activeInHierarchy()) {
            visible.push_back(panel->state);
        }
    }
    return visible;
}
