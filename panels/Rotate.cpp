/*
 * Scales the turn by frame time, so frame rate doesn't affect it.
 */
#include "panels/Rotate.h"

#include "engine/Transform.h"
#include "engine/World.h"

namespace panels {

void Rotate::Update() {
    transform().localRotationZ += speed * static_cast<float>(world().time().deltaTime);
}

}  // namespace panels
