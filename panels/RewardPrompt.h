#pragma once

#include <string>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UITexture.h"

namespace panels {

// The child-directed mode's question before a rewarded video, in pictures: the locked item, a play button
// and a close cross. Only the play button starts the video; the cross, the back key or the shade around
// the pop-up let the item stay locked. The pop-up hears no tap in its first moments (its settle time), so
// a quick second tap on the item never starts a video.
//
// Scene: `panel` is the pop-up (inactive until offered, with a settle time on it); `itemPicture` shows the
// item; bind the play button to PlayClicked and the cross to CloseClicked.
class RewardPrompt : public engine::Component {
    ENGINE_COMPONENT(RewardPrompt)
  public:
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::UITexture> itemPicture;

    // Shows the prompt for the item pictured by `picture`; `play` runs only if the play button is pressed.
    void Offer(const engine::TexturePtr& picture, engine::Action play, const std::string& what);
    void PlayClicked();
    void CloseClicked();
    // The back key closes the prompt as its cross does; false when it was not open.
    bool BackKeyPressed();

    bool isOpen() const { return panel && panel->activeSelf(); }

    void VisitRefs(engine::RefVisitor& v) override {
        v(panel);
        v(itemPicture);
    }

  protected:
    void Awake() override;

  private:
    engine::Action play_;
    std::string what_;
};

}  // namespace panels
