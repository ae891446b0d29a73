#pragma once

#include "engine/Component.h"

namespace engine {

class GameObject;

// On the root of a screen or a pop-up: the pointer reaches nothing on it or under it for `seconds` after it
// appears, and a press that began before it appeared clicks nothing on it. A quick second tap meant for the
// screen before then does not land on a control of this one. It appears when it becomes active and enabled;
// `Restart` starts the wait again for a pop-up shown again without that.
class TapSettle : public Component {
    ENGINE_COMPONENT(TapSettle)
  public:
    static constexpr double kDefaultSeconds = 0.3;

    double seconds = kDefaultSeconds;

    void Restart();
    // When it last appeared, in unscaled time (an ad can stop game time while a pop-up waits).
    double appearedAt() const { return appearedAt_; }
    bool settled() const;

    // Whether a press on `o` is heard now: every settle on it and above it is settled.
    static bool Settled(const GameObject* o);
    // Whether a press that began at `pressedAt` (unscaled) may click `o`: it began after every settle on
    // `o` and above it appeared, and they are settled.
    static bool Accepts(const GameObject* o, double pressedAt);

  protected:
    void OnEnable() override { Restart(); }

  private:
    double appearedAt_ = 0;
};

}  // namespace engine
