#include "panels/MyDestroyObject.h"

#include "engine/World.h"

void MyDestroyObject::Start() {
    world().Destroy(gameObject(), destroyTime);
}

void MyDestroyObject::DestroyMyObject() {
    world().Destroy(gameObject());
}
