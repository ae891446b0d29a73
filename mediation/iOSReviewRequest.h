#pragma once

#include "engine/Component.h"

namespace mediation {

// Hook for an in-app review prompt. This platform offers none, so the request does nothing.
class iOSReviewRequest : public engine::Component {
    ENGINE_COMPONENT(iOSReviewRequest)

  public:
    static void Request() {}
};

}  // namespace mediation
