#pragma once

#include <limits>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"

namespace engine {

class Collider;

struct RaycastHit {
    Vec3 point;
    float distance = 0;
    Vec2 textureCoord;  // interpolated mesh uv at the hit point
    int triangleIndex = -1;
    Collider* collider = nullptr;
};

// Base of the click and hit areas. A disabled collider is never hit.
class Collider : public Component {
  public:
    bool isTrigger = false;

  protected:
    Collider() = default;
    Collider(const Collider&) = default;
};

// A box in the object's local space, used as a UI click area. A zero size means "the size of the widget on
// the same object".
class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
  public:
    Vec3 center{};
    Vec3 size{};

    // The box's extent in local space, resolved against the widget when `size` is zero.
    Rect LocalRect() const;
    // Whether a point in world space lies inside the box (z ignored).
    bool ContainsWorldPoint(Vec3 world) const;
};

// Hit area shaped like a mesh; uses `sharedMesh`, or the MeshFilter's mesh when that is empty.
class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
  public:
    MeshPtr sharedMesh;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    // The nearest hit on an active, enabled mesh collider whose object's layer is in `layerMask`.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers);
};

}  // namespace engine
