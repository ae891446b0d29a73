/*
 * Builds the moving extras that screens lay over their pictures: looped frame animations, confetti
 * bursts and the idle pointing hand. The functions only assemble objects from the scene kit's
 * nodes and pictures and attach components; the motion itself is left to those components once the
 * screen is shown. With `active` false an effect is built hidden, and the caller keeps the
 * returned object to show it later.
 */
#include "app/SceneEffects.h"

#include <cstdio>

#include "app/SceneKit.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIImage.h"
#include "panels/MyDestroyObject.h"
#include "panels/Rotate.h"
#include "panels/ScaleUpDown.h"
#include "panels/SpriteAnimation.h"

using namespace panels;

namespace scene {

engine::GameObject* Animation(engine::GameObject* parent, const std::string& objectName,
                              const std::string& name, int frames, int fps, engine::Vec2 position, int depth,
                              bool active) {
    engine::GameObject* o = Node(parent, objectName, position, active);
    auto* image = o->AddComponent<engine::UIImage>();
    image->depth = depth;
    auto* anim = o->AddComponent<SpriteAnimation>();
    anim->framerate = fps;
    // Frames are numbered from 1 with two digits, so "smoke" with 6 frames loads anim/smoke/01 to
    // anim/smoke/06. A frame that fails to load is skipped, which shortens the loop but keeps the
    // order.
    for (int i = 1; i <= frames; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "anim/%s/%02d", name.c_str(), i);
        if (auto sprite = engine::Sprite::Load(path)) {
            anim->frames.push_back(std::move(sprite));
        }
    }
    // The widget takes its picture and size from the first loaded frame; with none loaded it stays
    // without a sprite.
    if (!anim->frames.empty()) {
        image->sprite = anim->frames.front();
        image->MakePixelPerfect();
    }
    return o;
}

engine::GameObject* Sparkles(engine::GameObject* parent, const std::string& objectName, engine::Vec2 position,
                             int depth, float seconds, bool active) {
    engine::GameObject* o = Node(parent, objectName, position, active);
    // Pieces fly out from the centre and fade; the pattern is fixed so that every burst looks alike.
    const struct {
        const char* picture;
        float x, y, spin;
    } pieces[] = {
        {"fx/confetti_01", -150, 90, 180},  {"fx/confetti_02", 140, 110, -240},
        {"fx/confetti_03", -90, 170, 120},  {"fx/confetti_04", 80, 190, -160},
        {"fx/confetti_05", -190, -20, 200}, {"fx/confetti_06", 200, 10, -200},
        {"fx/particle_star", 0, 210, 90},   {"fx/sparkle", -60, 60, 0},
        {"fx/sparkle", 70, 40, 0},          {"fx/particle_star", -220, 140, -90},
    };
    // Every piece starts at the burst's centre and is a child of `o`, so hiding or destroying `o`
    // takes the whole burst along.
    for (const auto& p : pieces) {
        engine::UITexture* piece = Picture(o, "Piece", p.picture, {0, 0}, depth);
        engine::GameObject* po = piece->gameObject();
        auto* move = po->AddComponent<engine::TweenPosition>();
        move->from = {0, 0, 0};
        move->to = {p.x, p.y, 0};
        move->duration = 0.8f;
        move->method = engine::UITweener::Method::EaseOut;
        auto* fade = po->AddComponent<engine::TweenAlpha>();
        fade->from = 1;
        fade->to = 0;
        // The fade starts while the piece still flies and ends at 0.5 + 0.7 = 1.2 s, after the 0.8
        // s flight. A `seconds` above 0 but under 1.2 would cut it off.
        fade->delay = 0.5f;
        fade->duration = 0.7f;
        if (p.spin != 0) {
            auto* rotate = po->AddComponent<Rotate>();
            rotate->speed = p.spin;
        }
    }
    // With 0 nothing destroys the burst, so its owner can keep the pointer and show it when
    // needed.
    if (seconds > 0) {
        auto* life = o->AddComponent<MyDestroyObject>();
        life->destroyTime = seconds;
    }
    return o;
}

IdleHint* IdleHand(engine::GameObject* panel, std::vector<engine::GameObject*> targets, int renderQueue) {
    // Over every control of the screen.
    constexpr int kHintsDepth = 60;
    engine::UIPanel* layer = PanelRoot(panel, "Hints", kHintsDepth);
    layer->renderQueue = renderQueue;
    engine::GameObject* hand =
        Picture(layer->gameObject(), "HintHand", "fx/pointer", {0, 0}, 1, false)->gameObject();
    // About 8% at 1 Hz.
    auto* bob = hand->AddComponent<ScaleUpDown>();
    bob->bigScale = {0.92f, 0.92f, 1};
    // The hint sits on the panel because the hand itself starts hidden. Targets keep the caller's
    // order, which decides the one pointed at when several can be tapped.
    auto* hint = panel->AddComponent<IdleHint>();
    hint->hand = hand;
    for (engine::GameObject* t : targets) {
        hint->targets.emplace_back(t);
    }
    return hint;
}

}  // namespace scene
