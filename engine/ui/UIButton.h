#pragma once

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class UISprite;

// A clickable control: its object needs a BoxCollider (the click area; disabling it disables the button).
// Shows the sprite named for its state on the UISprite of `tweenTarget` (its own object when unset) and
// runs every `onClick` action with its object when clicked.
class UIButton : public Component, public PointerHandler {
    ENGINE_COMPONENT(UIButton)
  public:
    enum class State { Normal, Hover, Pressed, Disabled };

    Ref<GameObject> tweenTarget;
    std::string normalSprite, hoverSprite, pressedSprite, disabledSprite;
    std::vector<Action> onClick;

    // Enabled component with an enabled click area.
    bool isEnabled() const;
    void SetIsEnabled(bool enabled);  // switches the click area
    State state() const;
    // All four sprite names at once.
    void SetSprites(const std::string& sprite);
    void Click();

    void OnPointerHover(bool over) override { hover_ = over; }
    void OnPointerPress(bool down) override { pressed_ = down; }
    void OnPointerClick() override { Click(); }
    void VisitRefs(RefVisitor& v) override;

  protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

  private:
    UISprite* Target() const;
    void ApplyState();

    bool hover_ = false, pressed_ = false;
    std::string applied_;
};

}  // namespace engine
