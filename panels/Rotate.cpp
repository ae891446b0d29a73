#include "panels/Rotate.h"

#include "engine/Transform.h"
#include "engine/World.h"

void Rotate::Update() {
    transform().localRotationZ += speed * static_cast<float>(world().time().deltaTime);
}
