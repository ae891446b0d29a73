/*
 * Runs pointer events first, so the trigger step sees their handlers' changes.
 */
#include "engine/ui/UIDispatch.h"

namespace engine {

void UIDispatch::Run(World& world) {
    events_.Process(world);
    triggers_.Step(world);
}

}  // namespace engine
