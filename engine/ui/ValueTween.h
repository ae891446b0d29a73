#pragma once

#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Easing.h"

namespace engine {

// The option table of a value tween. Unset values keep their defaults; Clear() empties the table.
struct TweenOptions {
    std::optional<Vec3> scale;
    float time = 1;   // seconds
    float delay = 0;  // seconds before it starts
    EaseType easeType = EaseType::EaseOutExpo;
    // Message sent (needing no receiver) to `onCompleteTarget`, or to the tweened object, at the end.
    std::string onComplete;
    Ref<GameObject> onCompleteTarget;
    bool ignoreTimeScale = false;  // false: game time, standing still while the time scale is 0

    void Clear() { *this = TweenOptions{}; }
};

// A tween started from an option table: it runs as a component on the tweened object, starts from the
// object's current value, and removes itself at the end. A new tween of the same kind on an object replaces
// the running one.
class ValueTween : public Component {
    ENGINE_COMPONENT(ValueTween)
  public:
    enum class Kind { Scale };

    static ValueTween* ScaleTo(GameObject* target, const TweenOptions& options);
    // Stops every value tween on the object where it stands.
    static void Stop(GameObject* target);

    Kind kind = Kind::Scale;
    TweenOptions options;
    bool finished() const { return finished_; }

    void VisitRefs(RefVisitor& v) override { v(options.onCompleteTarget); }

  protected:
    void Update() override;

  private:
    double elapsed_ = 0;
    bool begun_ = false;
    bool finished_ = false;
    Vec3 from_{};
};

}  // namespace engine
