#include "panels/MyDestroyObject.h"

#include "engine/World.h"

void MyDestroyObject::Start() {
    StartCoroutine(DestroyLater());
}

engine::Routine MyDestroyObject::DestroyLater() {
    co_await engine::WaitForSeconds{destroyTime};
    DestroyMyObject();
}

void MyDestroyObject::DestroyMyObject() {
    world().Destroy(gameObject());
}
