#pragma once

#include "engine/Math.h"
#include "engine/ui/UITweener.h"

namespace engine {

// Tweens the object's local scale from `from` to `to`.
class TweenScale : public UITweener {
    ENGINE_COMPONENT(TweenScale)
  public:
    Vec3 from{1, 1, 1};
    Vec3 to{1, 1, 1};

  protected:
    void OnUpdate(float value, bool isFinished) override;
};

// Tweens the object's local position.
class TweenPosition : public UITweener {
    ENGINE_COMPONENT(TweenPosition)
  public:
    Vec3 from{};
    Vec3 to{};

  protected:
    void OnUpdate(float value, bool isFinished) override;
};

// Tweens the object's rotation; angles in degrees, only z turns a 2D object.
class TweenRotation : public UITweener {
    ENGINE_COMPONENT(TweenRotation)
  public:
    Vec3 from{};
    Vec3 to{};

  protected:
    void OnUpdate(float value, bool isFinished) override;
};

// Tweens the alpha of the widget on the object, or of its panel when it has no widget.
class TweenAlpha : public UITweener {
    ENGINE_COMPONENT(TweenAlpha)
  public:
    float from = 1;
    float to = 1;
    float value() const { return value_; }

  protected:
    void OnUpdate(float value, bool isFinished) override;

  private:
    float value_ = 1;
};

}  // namespace engine
