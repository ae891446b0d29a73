/*
 * Converts between frame pixels and world units and picks the camera to use. Both conversions
 * share unitsPerPixel() and measure from the frame centre, which sits at the camera's position, so
 * each undoes the other while the scale is not zero.
 */
#include "engine/render/Camera.h"

#include "engine/Assert.h"
#include "engine/World.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"

namespace engine {

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::unitsPerPixel() const {
    // Size 360 on a frame 720 pixels high gives 720 / 720, one unit per pixel.
    return 2.0f * orthographicSize / static_cast<float>(pixelHeight());
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    Vec3 eye = transform().position();
    float upp = unitsPerPixel();
    return {eye.x + (screen.x - pixelWidth() * 0.5f) * upp, eye.y + (screen.y - pixelHeight() * 0.5f) * upp,
            eye.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 eye = transform().position();
    float upp = unitsPerPixel();
    // An orthographicSize of 0 would otherwise lead to a division by zero.
    if (upp == 0) {
        return {};
    }
    return {(world.x - eye.x) / upp + pixelWidth() * 0.5f, (world.y - eye.y) / upp + pixelHeight() * 0.5f,
            world.z - eye.z};
}

Ray Camera::ScreenPointToRay(Vec3 screen) const {
    // The ray starts on the near plane, so hit distances count from there and not from the camera.
    return Ray{ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), {0, 0, 1}};
}

void Camera::Render() const {
    Display* d = Display::Current();
    if (Check(d, LogLevel::Warning, "there is no display")) {
        d->RenderFrame();
    }
}

Camera* Camera::main() {
    if (!World::HasCurrent()) {
        return nullptr;
    }
    World& w = World::Current();
    // A tagged object whose camera is missing or inactive is passed over without ending the
    // search.
    for (GameObject* tagged : w.FindGameObjectsWithTag("MainCamera")) {
        if (auto* cam = tagged->GetComponent<Camera>(); cam && cam->isActiveAndEnabled()) {
            return cam;
        }
    }
    for (Camera* cam : w.FindObjectsOfType<Camera>()) {
        if (cam->isActiveAndEnabled()) {
            return cam;
        }
    }
    return nullptr;
}

}  // namespace engine
