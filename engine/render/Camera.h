#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An orthographic camera looking along +z from its object's position. Its pixel size is the frame's;
// `orthographicSize` is half the view height in world units (360 maps one world unit to one frame pixel, the
// UI's own scale). Screen points are frame pixels with the origin bottom-left; their z is the distance in
// front of the camera.
class Camera : public Component {
    ENGINE_COMPONENT(Camera)
  public:
    float orthographicSize = 360;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Color backgroundColor{0, 0, 0, 1};

    int pixelWidth() const;
    int pixelHeight() const;
    float unitsPerPixel() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec3 screen) const;

    // Draws the scene into the frame now (the frame loop draws it anyway after the late updates).
    void Render() const;

    // The first active camera tagged "MainCamera", else the first active camera; nullptr when there is none.
    static Camera* main();
};

}  // namespace engine
