/*
 * Puts up and takes down the scene that the panel tests share. The constructor points the engine's
 * global services at the fixture's own store, address list and assets folder and makes an empty
 * world; Build fills that world, steps it once and clears the click log. The remaining helpers act
 * on the objects Build made, so most need it to have run, whereas AddPicture just needs the folder
 * and can be called earlier. The destructor silences the sound source while the world still
 * exists, then drops the world and removes the folder.
 */
#include "PanelScene.h"
#include "engine/GameObject.h"
#include "tests/support/TestTone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Texture2D.h"
#include "tests/support/TestTone.h"

using namespace core;
using namespace mediation;

namespace {

// A very short mono 16-bit tone as a WAV file named "click".
engine::AudioClipPtr ClickClip() {
    // Being static, the clip is written and loaded once per process and shared by all later
    // scenes. The process id in the folder name keeps test programs running side by side from
    // deleting each other's file.
    static engine::AudioClipPtr clip = [] {
        const auto file = std::filesystem::temp_directory_path() /
                          ("panels-click-" + std::to_string(::getpid())) / "click.wav";
        std::filesystem::create_directories(file.parent_path());
        test_support::WriteTestTone(file, 64);
        engine::AudioClipPtr loaded = engine::AudioClip::LoadFile(file);
        std::filesystem::remove_all(file.parent_path());
        return loaded;
    }();
    return clip;
}

}  // namespace

PanelScene::PanelScene() {
    engine::PlayerPrefs::Use(&store);
    engine::Application::SetUrlOpener([this](const std::string& url) { openedUrls.push_back(url); });
    // The old root is read before SetRoot replaces it, so that the destructor can put it back.
    previousAssets = engine::Resources::root();
    // Process id and test name together give each test its own folder, so pictures added by one
    // test are not found by another.
    assets = std::filesystem::temp_directory_path() /
             ("panels-assets-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(assets);
    engine::Resources::SetRoot(assets);
    world = std::make_unique<engine::World>();
}

PanelScene::~PanelScene() {
    // Frees the channels of this test's clicks for the next test.
    ClearSounds();
    world.reset();
    // An ad shown by a test pauses all audio; the next test starts with it running.
    engine::AudioListener::SetPaused(false);
    // The opener set in the constructor captures `this`, so it is replaced before the fixture and
    // its address list go away.
    engine::Application::SetUrlOpener({});
    engine::Resources::SetRoot(previousAssets);
    std::filesystem::remove_all(assets);
}

void PanelScene::Build(const PanelAdder& addPanels, GameNavigationController::Mode mode) {
    world->LoadScene([&](engine::World& w) {
        engine::GameObject* managerObject = w.CreateObject("GameManager");
        managerObject->tag = GameManager::kTag;
        game = managerObject->AddComponent<GameManager>();
        game->sandwichName = "01";
        game->meatName = "01";

        engine::GameObject* soundObject = w.CreateObject("SoundManager");
        soundObject->AddComponent<engine::AudioSource>();
        sound = soundObject->AddComponent<SoundManager>();
        sound->buttonClickSound = ClickClip();

        engine::GameObject* camera = w.CreateObject("Camera");
        camera->tag = GameNavigationController::kCameraTag;

        engine::GameObject* mediationObject = w.CreateObject("QLUtilities");
        mediation = mediationObject->AddComponent<QLUtilities>();
        ads = mediationObject->AddComponent<TestAdNetwork>();
        mediation->interstitialImplementsPrioritized = QLUtilities::AdNetworkList{ads};
        mediation->videoAdImplementsPrioritized = QLUtilities::AdNetworkList{ads};
        QLUtilities::SetInstance(mediation);
        banner = w.CreateObject("QLCrossPromoBannerCanvas");
        mediation->bannerCanvas = banner;

        // Panels have to be added before the navigation controller is filled in below: Register
        // appends them to panelList, and the controller receives that list by assignment. A panel
        // registered later would not be in the controller's list.
        addPanels(w, camera);

        engine::GameObject* navigationObject = w.CreateObject("GameNavigationController");
        navigationObject->tag = GameNavigationController::kTag;
        navigation = navigationObject->AddComponent<GameNavigationController>();
        navigation->mode = mode;
        navigation->panels = panelList;
    });
    GameNavigationController::SetInstance(navigation);
    // This step lets the controller push its initial state. Clearing the sounds afterwards means
    // that ClickSounds counts from zero in the test itself.
    world->Step();
    ClearSounds();
}

// The picture's size is what tests look at, so a newly made texture is enough. Folders in the
// resource path, such as "meat" in "meat/02", are created on the way.
void PanelScene::AddPicture(const std::string& resourcePath, int width, int height) {
    engine::Texture2D picture(width, height);
    std::vector<std::uint8_t> png = picture.EncodeToPNG();
    const auto file = assets / (resourcePath + ".png");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be loaded right after the call.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

int PanelScene::ClickSounds() const {
    // The log holds clip names, and "click" is the stem of the file that ClickClip loads.
    // One-shots of other clips are not counted.
    const auto& log = engine::AudioDevice::OneShotLog();
    return static_cast<int>(std::count(log.begin(), log.end(), "click"));
}

void PanelScene::ClearSounds() {
    // Switching the source off and on ends its one-shots, so that earlier clicks hold no channels.
    if (sound) {
        auto* source = sound->GetComponent<engine::AudioSource>();
        source->SetEnabled(false);
        source->SetEnabled(true);
    }
    engine::AudioDevice::ClearOneShotLog();
}

void PanelScene::MakeVideoReady() {
    // The flag is set first, so that a query of IsVideoAdLoaded made while the success is handled
    // already returns true. Showing the video clears it again.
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
        // Ids have two digits, as in the catalogue: 1 becomes "01" and 10 stays "10". Index i of
        // the returned row therefore holds id i + 1.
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
        // Asking for the whole hierarchy leaves out a panel that is switched on itself but sits
        // below an inactive parent.
        if (panel->gameObject()->activeInHierarchy()) {
            visible.push_back(panel->state);
        }
    }
    return visible;
}
