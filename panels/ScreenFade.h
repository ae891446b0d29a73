#pragma once

#include "core/GameStateEvent.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UITexture.h"

namespace panels {

// Screens change with a short cross-fade instead of a cut: at every change of screen the last frame of
// the old screen is laid over the new one and fades out, so that no frame in between is blank.
//
// Scene: `picture` is a hidden full-screen widget drawn over everything and taking no taps, carrying a
// disabled TweenAlpha from 1 to 0 that hides the picture when it has finished. The component subscribes to
// the navigation controller's state changes at start.
class ScreenFade : public engine::Component {
    ENGINE_COMPONENT(ScreenFade)
  public:
    static constexpr float kSeconds = 0.2f;

    engine::Ref<engine::UITexture> picture;

    // Lays the frame just drawn over the screen and starts its fade.
    void Begin();
    bool fading() const { return picture && picture->gameObject()->activeSelf(); }
    // Hides the picture; the tween's end calls it.
    void End();

    void VisitRefs(engine::RefVisitor& v) override { v(picture); }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    core::GameStateEvent::Subscription subscription_ = 0;
    engine::TexturePtr frame_;
};

}  // namespace panels
