#pragma once

#include <string_view>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace mediation {

enum class SocialPlatformEnum { FACEBOOK = 0, TWITTER = 1, INSTAGRAM = 2, WATSAPP = 3, EMAIL = 4 };

// Receives the result of the platform's share feature and runs the callback of whoever asked to share.
class SocialSharing : public engine::Component {
    ENGINE_COMPONENT(SocialSharing)

  public:
    using SocialSharingDelegate = engine::Action;

    // Run after every share result, successful or not.
    SocialSharingDelegate socialSharingSuccessCallback;

    // The single SocialSharing; one is created on a surviving scene object when none exists.
    static SocialSharing* Instance();

    // Called when a share request has ended: whether it succeeded and the chosen app's identifier.
    void HandleOnShareIntentCallback(bool status, std::string_view package);

    void VisitRefs(engine::RefVisitor& v) override { socialSharingSuccessCallback.VisitRefs(v); }

  protected:
    // A SocialSharing placed in the scene is the instance, unless one exists already.
    void Awake() override;

  private:
    static inline engine::Ref<SocialSharing> instance;
};

}  // namespace mediation
