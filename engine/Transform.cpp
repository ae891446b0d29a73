/*
 * Converts points between a transform's local space and the world by walking up the chain of
 * parents. Nothing is cached, so each call reflects the current local values and costs one step
 * per ancestor. Setting a world position stores it as a local one in the parent's space.
 */
#include "engine/Transform.h"

#include <numbers>

#include "engine/GameObject.h"

namespace engine {
namespace {

Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) {
        return v;
    }
    float r = degrees * std::numbers::pi_v<float> / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 scaled{local.x * localScale.x, local.y * localScale.y, local.z * localScale.z};
    // Scale, rotation, then offset: (1, 0) with scale 2, rotation 90 and position (5, 0) becomes
    // (2, 0), (0, 2), then (5, 2).
    Vec3 inParent = Rotate(scaled, localRotationZ) + localPosition;
    GameObject* parent = owner_->parent();
    return parent ? parent->transform.TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    GameObject* parent = owner_->parent();
    Vec3 inParent = parent ? parent->transform.InverseTransformPoint(world) : world;
    Vec3 v = Rotate(inParent - localPosition, -localRotationZ);
    // A zero scale cannot be undone, so that axis yields 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale.x), safeDiv(v.y, localScale.y), safeDiv(v.z, localScale.z)};
}

Vec3 Transform::position() const {
    GameObject* parent = owner_->parent();
    return parent ? parent->transform.TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
    GameObject* parent = owner_->parent();
    localPosition = parent ? parent->transform.InverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    GameObject* parent = owner_->parent();
    Vec3 p = parent ? parent->transform.lossyScale() : Vec3{1, 1, 1};
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

float Transform::rotationZ() const {
    GameObject* parent = owner_->parent();
    return localRotationZ + (parent ? parent->transform.rotationZ() : 0.0f);
}

}  // namespace engine
