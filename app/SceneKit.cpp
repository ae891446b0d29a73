/*
 * Low-level builders that the screens are put together from. Each one makes a node under the given
 * parent, adds the widget or panel component, fills it in and returns that component, so callers
 * reach the object through gameObject(). Buttons are a picture or sprite plus a collider and a
 * click list.
 */
#include "app/SceneKit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/render/Collider.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIWidget.h"

namespace scene {

using engine::GameObject;
using engine::Vec2;

// The object is created in the current world, so a world must be current when any builder here
// runs. It is switched on or off before the callers add their components.
GameObject* Node(GameObject* parent, const std::string& name, Vec2 position, bool active) {
    GameObject* o = engine::World::Current().CreateObject(name, parent);
    o->transform.localPosition = {position.x, position.y, 0};
    o->SetActive(active);
    return o;
}

engine::UIPanel* PanelRoot(GameObject* parent, const std::string& name, int depth, bool active) {
    GameObject* o = Node(parent, name, {}, active);
    auto* panel = o->AddComponent<engine::UIPanel>();
    panel->depth = depth;
    return panel;
}

engine::UITexture* Picture(GameObject* parent, const std::string& name, const std::string& resourcePath,
                           Vec2 position, int depth, bool active) {
    GameObject* o = Node(parent, name, position, active);
    auto* widget = o->AddComponent<engine::UITexture>();
    widget->depth = depth;
    widget->SetTexture(engine::Texture2D::Load(resourcePath));
    // Sizing comes after the texture is set, since the size is taken from it.
    widget->MakePixelPerfect();
    return widget;
}

namespace {

engine::UIButton* MakeButton(GameObject* o, engine::Action onClick) {
    o->AddComponent<engine::BoxCollider>();
    auto* button = o->AddComponent<engine::UIButton>();
    // An empty action is left out, so the click list holds only actions that can be run.
    if (onClick) {
        button->onClick.push_back(std::move(onClick));
    }
    return button;
}

}  // namespace

engine::UIButton* PictureButton(GameObject* parent, const std::string& name, const std::string& resourcePath,
                                Vec2 position, int depth, engine::Action onClick, bool active) {
    engine::UITexture* picture = Picture(parent, name, resourcePath, position, depth, active);
    return MakeButton(picture->gameObject(), std::move(onClick));
}

engine::UIButton* SpriteButton(GameObject* parent, const std::string& name, const std::string& sprite,
                               Vec2 position, int depth, engine::Action onClick, bool active) {
    GameObject* o = Node(parent, name, position, active);
    auto* widget = o->AddComponent<engine::UISprite>();
    widget->depth = depth;
    widget->spriteName = sprite;
    widget->MakePixelPerfect();
    engine::UIButton* button = MakeButton(o, std::move(onClick));
    button->SetSprites(sprite);
    return button;
}

// The collider's size is in the button's own units, so `least` is divided by the button's scale:
// 130 on a button scaled to 0.5 becomes 260. Set the scale before calling this, and never to zero,
// because a later change scales the hit area with it. Scales of the parents are not counted.
// Without a collider or widget nothing happens.
void FingerSized(GameObject* button, float least) {
    auto* box = button->GetComponent<engine::BoxCollider>();
    const auto* widget = button->GetComponent<engine::UIWidget>();
    if (!box || !widget) {
        return;
    }
    const engine::Vec3 scale = button->transform.localScale;
    box->size = {std::max(static_cast<float>(widget->width), least / scale.x),
                 std::max(static_cast<float>(widget->height), least / scale.y), 0};
}

engine::UITexture* Solid(GameObject* parent, const std::string& name, int width, int height,
                         engine::Color color, Vec2 position, int depth) {
    // One white pixel, made on the first call and shared by every rectangle; the widget's colour
    // tints it, so the texture must stay white.
    static const engine::TexturePtr white = [] {
        auto t = std::make_shared<engine::Texture2D>(1, 1);
        t->SetPixel32(0, 0, {255, 255, 255, 255});
        t->Apply();
        return t;
    }();
    GameObject* o = Node(parent, name, position);
    auto* widget = o->AddComponent<engine::UITexture>();
    widget->SetTexture(white);
    // The size is set by hand: fitting it to the texture would give a single pixel.
    widget->width = width;
    widget->height = height;
    widget->color = color;
    widget->depth = depth;
    return widget;
}

engine::UILabel* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize,
                       Vec2 position, int depth, engine::Color color) {
    GameObject* o = Node(parent, name, position);
    auto* label = o->AddComponent<engine::UILabel>();
    label->text = text;
    label->fontSize = fontSize;
    label->depth = depth;
    label->color = color;
    // Called last, once the text and font size that determine the label's size are in place.
    label->MakePixelPerfect();
    return label;
}

}  // namespace scene
