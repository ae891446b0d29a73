#pragma once

#include <string>

#include "engine/Action.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"

namespace engine {
class GameObject;
}  // namespace engine

// Small builders for the scene's objects: positions are UI pixels relative to the parent's centre.
namespace scene {

engine::GameObject* Node(engine::GameObject* parent, const std::string& name, engine::Vec2 position = {},
                         bool active = true);

// A UI panel root drawn at `depth` (panels with a higher depth draw over lower ones).
engine::UIPanel* PanelRoot(engine::GameObject* parent, const std::string& name, int depth,
                           bool active = true);

// A picture loaded from a resource path, shown at its own pixel size.
engine::UITexture* Picture(engine::GameObject* parent, const std::string& name,
                           const std::string& resourcePath, engine::Vec2 position, int depth,
                           bool active = true);

// A picture that can be tapped: the click area is the picture; every action runs on a click.
engine::UIButton* PictureButton(engine::GameObject* parent, const std::string& name,
                                const std::string& resourcePath, engine::Vec2 position, int depth,
                                engine::Action onClick, bool active = true);

// A round screen button drawn from the "ui" sprite atlas.
engine::UIButton* SpriteButton(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                               engine::Vec2 position, int depth, engine::Action onClick, bool active = true);

// A child's fingertip, in a screen's own pixels: a control's hit area is this wide and high, and two hit
// areas stand kFingerGap apart. The child-directed layout draws the screens at ad_strip::kGameScale, where
// this is still 114 and 40 frame pixels (48 and 17 screen pixels in a phone's 540x960 window); a screen
// drawn whole may lay out a crowded part a little tighter (114 and 40 at the least).
constexpr float kFingerTip = 130;
constexpr float kFingerGap = 46;
// From one control's centre to the next in a row of them.
constexpr float kFingerPitch = kFingerTip + kFingerGap;

// Grows the hit area of `button` to `least` in its parent's pixels (whatever the button's own scale), where
// the picture is smaller; the picture keeps its size.
void FingerSized(engine::GameObject* button, float least = kFingerTip);

// A plain rectangle of one colour.
engine::UITexture* Solid(engine::GameObject* parent, const std::string& name, int width, int height,
                         engine::Color color, engine::Vec2 position, int depth);

engine::UILabel* Label(engine::GameObject* parent, const std::string& name, const std::string& text,
                       int fontSize, engine::Vec2 position, int depth, engine::Color color = {1, 1, 1, 1});

}  // namespace scene
