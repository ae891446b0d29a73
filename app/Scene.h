#pragma once

#include "app/BuildSettings.h"
#include "engine/World.h"

// Builds the game's one scene: the game manager, sound, navigation with every panel, the camera and the
// mediation library's object with its canvases. Call inside World::LoadScene.
void BuildGameScene(engine::World& world, const BuildSettings& settings);

// The panel templates, one builder per screen; each returns the template's root (inactive).
namespace scene {

struct Screens {
    const BuildSettings& settings;
    engine::GameObject* parent;  // where the templates live
};

engine::GameObject* BuildMainMenu(const Screens& s);
engine::GameObject* BuildMeatSelection(const Screens& s);
engine::GameObject* BuildBreadSelection(const Screens& s);
engine::GameObject* BuildFrying(const Screens& s);
engine::GameObject* BuildSandwichMaking(const Screens& s);
engine::GameObject* BuildToppings(const Screens& s);

// The parental gate and the parents' area of the child-directed mode.
void BuildGrownUps(engine::World& world, const BuildSettings& settings);
// The child-directed mode's picture prompt before a rewarded video.
void BuildRewardPrompt(engine::World& world);

// The mediation library's object with its adapters, canvases and pop-ups.
void BuildMediation(engine::World& world, const BuildSettings& settings);

}  // namespace scene
