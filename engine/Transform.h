#pragma once

#include "engine/Math.h"

namespace engine {

class GameObject;

// Position, scale and rotation about the z axis relative to the parent; the UI and the burger are 2D.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    Vec3 localPosition{};
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;  // degrees, counter-clockwise

    GameObject* gameObject() const { return owner_; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float rotationZ() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Only the values travel; the owner stays.
    void CopyValuesFrom(const Transform& other) {
        localPosition = other.localPosition;
        localScale = other.localScale;
        localRotationZ = other.localRotationZ;
    }

  private:
    GameObject* owner_;
};

}  // namespace engine
