/*
 * Builds the object tree of the whole game in code: the camera, the managers, the screens and the
 * overlays. The builders hand little to each other directly; tags mark the objects that other code
 * looks up, and components are wired by pointer within a builder. The childDirected setting runs
 * through several of them: it shrinks and moves the screens to leave room for the ad strip, and
 * adds the grown-ups' and reward prompts at the end.
 */
#include "app/Scene.h"

#include <vector>

#include "app/AdStrip.h"
#include "app/ScreenTable.h"

#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/Player.h"
#include "core/SoundManager.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "panels/ScreenFade.h"

using namespace core;
using namespace panels;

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

// Two looping sources are made so that music and an in-game loop can sound together at separate
// volumes. The manager is handed the loop source by pointer, while the music source sits on the
// manager's own object.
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
    // The three long background tracks are streamed; the short effects and loops around them go
    // through the plain Load.
    sm->menuBGSound = engine::AudioClip::LoadStreamed("sounds/music_menu");
    sm->gameBGSound = engine::AudioClip::LoadStreamed("sounds/music_game");
    sm->endGameBGSound = engine::AudioClip::LoadStreamed("sounds/music_end");
    // Position matters: entry i becomes ingredientSounds[i], so the order here must match the
    // manager's numbering of the families. Raising kIngredientFamilies without adding a name
    // leaves a null entry that the loop below would pass to Load.
    const char* plops[SoundManager::kIngredientFamilies] = {"sounds/plop_leafy", "sounds/plop_saucy",
                                                            "sounds/plop_meaty", "sounds/plop_cheesy",
                                                            "sounds/plop_crunchy"};
    for (int i = 0; i < SoundManager::kIngredientFamilies; ++i) {
        sm->ingredientSounds[i] = engine::AudioClip::Load(plops[i]);
    }
    sm->oilSound = engine::AudioClip::Load("sounds/oil_glug");
    sm->stoveSound = engine::AudioClip::Load("sounds/stove_click");
    sm->sizzleSound = engine::AudioClip::Load("sounds/sizzle_loop");
    sm->unlockSound = engine::AudioClip::Load("sounds/unlock_fanfare");
    sm->sipSound = engine::AudioClip::Load("sounds/sip");
    sm->cheerSound = engine::AudioClip::Load("sounds/cheer");
    sm->notYetSound = engine::AudioClip::Load("sounds/not_yet");
}

// Each row of ScreenTable builds one template, and the controller receives the resulting panels in
// table order. A builder may return null; such rows are skipped, so an index into nav->panels need
// not equal the row number in the table.
void BuildNavigation(engine::World& world, const BuildSettings& settings) {
    GameObject* o = world.CreateObject("GameNavigationController");
    o->tag = GameNavigationController::kTag;
    // Templates live under the controller; copies are shown under the camera object.
    GameObject* templates = world.CreateObject("PanelTemplates", o);
    scene::Screens s{settings, templates};
    std::vector<GameObject*> built;
    for (const ScreenRow& screen : ScreenTable()) {
        built.push_back(screen.build(s));
    }
    auto* nav = o->AddComponent<GameNavigationController>();
    // Copies: every visit to a screen starts it afresh, so every burger starts from an empty bun.
    nav->mode = GameNavigationController::Mode::Prefabs;
    nav->initialState = GameState::MainMenu;
    for (GameObject* t : built) {
        if (t && settings.childDirected) {
            // This offset works together with the scale set in BuildCamera: one moves the screens
            // to the centre of the game frame, the other shrinks them to fit it. Change them
            // together, or the screens no longer line up with the space above the strip.
            t->transform.localPosition = {ad_strip::kGameCentre.x, ad_strip::kGameCentre.y, 0};
        }
        if (t) {
            nav->panels.emplace_back(t->GetComponent<BasePanel>());
        }
    }
}

// Two separate objects are made. "Camera" is the tagged parent for the panel copies, and
// "MainCamera" carries the rendering component. MainCamera is created without a parent, so the
// child-directed scale on the first object shrinks the panels and leaves the view itself alone.
void BuildCamera(engine::World& world, const BuildSettings& settings) {
    GameObject* o = world.CreateObject("Camera");
    // Panel copies are placed under this object, at the UI's origin.
    o->tag = GameNavigationController::kCameraTag;
    if (settings.childDirected) {
        // The screens shrink into the frame above the ad strip, so that no ad lies over a control.
        // (The panels keep their templates' world position when they are placed here.)
        o->transform.localScale = {ad_strip::kGameScale, ad_strip::kGameScale, 1};
    }
    GameObject* mainCamera = world.CreateObject("MainCamera");
    mainCamera->tag = "MainCamera";
    mainCamera->transform.localPosition = {0, 0, -10};
    mainCamera->AddComponent<engine::Camera>();
}

// Over every screen, the library's pop-ups and the eating canvas alike.
void BuildScreenFade(engine::World& world) {
    constexpr int kOverEverything = 5000;
    GameObject* o = world.CreateObject("ScreenFade");
    auto* panel = o->AddComponent<engine::UIPanel>();
    panel->depth = 1000;
    panel->renderQueue = kOverEverything;
    GameObject* frame = world.CreateObject("LastFrame", o);
    auto* picture = frame->AddComponent<engine::UITexture>();
    picture->width = 1280;
    picture->height = 720;
    // The picture goes from opaque to clear, uncovering the screen beneath it.
    auto* fade = frame->AddComponent<engine::TweenAlpha>();
    fade->from = 1;
    fade->to = 0;
    fade->method = engine::UITweener::Method::EaseOut;
    // Both the tween and its object start switched off, so nothing covers the first screen or
    // begins to fade before a fade is asked for.
    fade->SetEnabled(false);
    frame->SetActive(false);
    auto* screenFade = o->AddComponent<ScreenFade>();
    screenFade->picture = picture;
    // Connected last because it needs the ScreenFade component, which is added after the tween.
    // When the tween finishes, End runs on that component.
    fade->onFinished.push_back(engine::Action::Bind<&ScreenFade::End>(screenFade));
}

}  // namespace

// GameSession looks for a ParentalGate as soon as the scene is loaded in child-directed mode. One
// must exist by the time this returns, or links out of the game stay shut and are only logged.
void BuildGameScene(engine::World& world, const BuildSettings& settings) {
    BuildCamera(world, settings);
    BuildGameManager(world, settings);
    BuildSoundManager(world);
    BuildNavigation(world, settings);
    scene::BuildMediation(world, settings);
    BuildScreenFade(world);
    if (settings.childDirected) {
        scene::BuildGrownUps(world, settings);
        scene::BuildRewardPrompt(world);
    }
}
