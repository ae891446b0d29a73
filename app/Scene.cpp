#include "app/Scene.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/Player.h"
#include "core/SoundManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"

using engine::GameObject;

namespace {

void BuildGameManager(engine::World& world, const BuildSettings& settings) {
    GameObject* o = world.CreateObject("GameManager");
    o->tag = GameManager::kTag;
    auto* gm = o->AddComponent<GameManager>();
    // The assembly panel loads "bread/<sandwichName>/..." even when the bread panel is skipped.
    gm->sandwichName = settings.sandwichName;
    gm->meatName = settings.meatName;
    o->AddComponent<Player>();
}

void BuildSoundManager(engine::World& world) {
    GameObject* o = world.CreateObject("SoundManager");
    auto* music = o->AddComponent<engine::AudioSource>();
    music->loop = true;
    music->volume = 0.6f;
    GameObject* loops = world.CreateObject("InGameLoop", o);
    auto* loopSource = loops->AddComponent<engine::AudioSource>();
    loopSource->loop = true;
    auto* sm = o->AddComponent<SoundManager>();
    sm->inGameLoopAudioSource = loopSource;
    sm->isMultipleSounds = true;  // the menu music first
    sm->buttonClickSound = engine::AudioClip::Load("sounds/click");
    sm->eatingSound = engine::AudioClip::Load("sounds/eating");
    sm->waterSound = engine::AudioClip::Load("sounds/water");
    sm->sparkleSound = engine::AudioClip::Load("sounds/sparkle");
    sm->dailyBonusSound = engine::AudioClip::Load("sounds/daily_bonus");
    sm->saltPourSound = engine::AudioClip::Load("sounds/salt_pour_loop");
    sm->blenderSound = engine::AudioClip::Load("sounds/blender_loop");
    sm->menuBGSound = engine::AudioClip::LoadStreamed("sounds/music_menu");
    sm->gameBGSound = engine::AudioClip::LoadStreamed("sounds/music_game");
    sm->endGameBGSound = engine::AudioClip::LoadStreamed("sounds/music_end");
}

void BuildNavigation(engine::World& world, const BuildSettings& settings) {
    GameObject* o = world.CreateObject("GameNavigationController");
    o->tag = GameNavigationController::kTag;
    // Templates live under the controller; copies are shown under the camera object.
    GameObject* templates = world.CreateObject("PanelTemplates", o);
    scene::Screens s{settings, templates};
    GameObject* built[] = {scene::BuildMainMenu(s),       scene::BuildBreadSelection(s),
                           scene::BuildMeatSelection(s),  scene::BuildFrying(s),
                           scene::BuildSandwichMaking(s), scene::BuildToppings(s)};
    auto* nav = o->AddComponent<GameNavigationController>();
    // Copies: every visit to a screen starts it afresh, so every burger starts from an empty bun.
    nav->mode = GameNavigationController::Mode::Prefabs;
    nav->initialState = GameState::MainMenu;
    for (GameObject* t : built) {
        if (t) {
            nav->panels.emplace_back(t->GetComponent<BasePanel>());
        }
    }
}

void BuildCamera(engine::World& world) {
    GameObject* o = world.CreateObject("Camera");
    // Panel copies are placed under this object, at the UI's origin.
    o->tag = GameNavigationController::kCameraTag;
    GameObject* mainCamera = world.CreateObject("MainCamera");
    mainCamera->tag = "MainCamera";
    mainCamera->transform.localPosition = {0, 0, -10};
    mainCamera->AddComponent<engine::Camera>();
}

}  // namespace

void BuildGameScene(engine::World& world, const BuildSettings& settings) {
    BuildCamera(world);
    BuildGameManager(world, settings);
    BuildSoundManager(world);
    BuildNavigation(world, settings);
    scene::BuildMediation(world, settings);
}
