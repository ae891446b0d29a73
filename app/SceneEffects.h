#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/UIPanel.h"
#include "panels/IdleHint.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace scene {

// A looping frame animation of "anim/<name>/01" ... "anim/<name>/<frames>" at `fps`.
engine::GameObject* Animation(engine::GameObject* parent, const std::string& objectName,
                              const std::string& name, int frames, int fps, engine::Vec2 position, int depth,
                              bool active = true);

// A burst of sparkles and confetti around `position` that lives `seconds` (0: for as long as it is shown).
engine::GameObject* Sparkles(engine::GameObject* parent, const std::string& objectName, engine::Vec2 position,
                             int depth, float seconds, bool active = true);

// A hidden pointing hand, drawn over the panel's other UI panels at `renderQueue`, and the panel's IdleHint
// that shows it at the first tappable of `targets` once the player has been idle a while.
panels::IdleHint* IdleHand(engine::GameObject* panel, std::vector<engine::GameObject*> targets,
                           int renderQueue = engine::UIPanel::kDefaultQueue);

}  // namespace scene
