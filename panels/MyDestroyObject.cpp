/*
 * Hands its object to the world for destruction, either after a delay or on demand.
 */
#include "panels/MyDestroyObject.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace panels {

void MyDestroyObject::Start() {
    world().Destroy(gameObject(), destroyTime);
}

void MyDestroyObject::DestroyMyObject() {
    world().Destroy(gameObject());
}

}  // namespace panels
