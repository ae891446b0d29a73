/*
 * Tests points against boxes and rays against triangle meshes. BoxCollider compares in local
 * space, while MeshCollider takes each triangle to world space and keeps the nearest hit.
 * Physics::Raycast runs that over the mesh colliders of the wanted layers, handing the best
 * distance so far to the next as its limit. Distances count in lengths of ray.direction, so they
 * are world units only when it has length 1.
 */
#include "engine/render/Collider.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

Rect BoxCollider::LocalRect() const {
    // The widget's size steps in only when both x and y are zero. A 100 by 40 widget with center 0
    // gives a rectangle from -50, -20.
    Vec2 extent{size.x, size.y};
    if (extent.x == 0 && extent.y == 0) {
        if (auto* widget = GetComponent<UIWidget>()) {
            extent = {static_cast<float>(widget->width), static_cast<float>(widget->height)};
        }
    }
    return {center.x - extent.x * 0.5f, center.y - extent.y * 0.5f, extent.x, extent.y};
}

bool BoxCollider::ContainsWorldPoint(Vec3 world) const {
    // Going to local space lets a plain rectangle test serve turned and scaled boxes; z is ignored
    // and the edges count as inside.
    Vec3 local = transform().InverseTransformPoint(world);
    Rect r = LocalRect();
    return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.width && local.y <= r.y + r.height;
}

bool MeshCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) {
        if (auto* filter = GetComponent<MeshFilter>()) {
            mesh = filter->mesh.get();
        }
    }
    if (!mesh || !mesh->IsValid()) {
        return false;
    }
    bool found = false;
    float best = maxDistance;
    // Written as t + 2 because size() - 2 would wrap around on an empty list.
    for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        std::size_t i0 = static_cast<std::size_t>(mesh->triangles[t]);
        std::size_t i1 = static_cast<std::size_t>(mesh->triangles[t + 1]);
        std::size_t i2 = static_cast<std::size_t>(mesh->triangles[t + 2]);
        Vec3 a = transform().TransformPoint(mesh->vertices[i0]);
        Vec3 b = transform().TransformPoint(mesh->vertices[i1]);
        Vec3 c = transform().TransformPoint(mesh->vertices[i2]);
        // Moller-Trumbore, both faces.
        Vec3 e1 = b - a, e2 = c - a;
        Vec3 p = Cross(ray.direction, e2);
        float det = Dot(e1, p);
        // The determinant nears zero when the ray runs parallel to the triangle or the triangle
        // has no area.
        if (std::fabs(det) < 1e-12f) {
            continue;
        }
        float inv = 1.0f / det;
        Vec3 s = ray.origin - a;
        // u is the weight of corner b and v that of corner c; corner a gets the rest.
        float u = Dot(s, p) * inv;
        // A small tolerance so that a ray through a shared edge or an exact corner still hits.
        constexpr float kEps = 1e-5f;
        if (u < -kEps || u > 1 + kEps) {
            continue;
        }
        Vec3 q = Cross(s, e1);
        float v = Dot(ray.direction, q) * inv;
        if (v < -kEps || u + v > 1 + kEps) {
            continue;
        }
        float dist = Dot(e2, q) * inv;
        // Drops hits behind the origin or beyond the best one; at equal distance the later
        // triangle wins.
        if (dist < 0 || dist > best) {
            continue;
        }
        best = dist;
        found = true;
        hit.distance = dist;
        hit.point = ray.GetPoint(dist);
        hit.triangleIndex = static_cast<int>(t / 3);
        hit.collider = const_cast<MeshCollider*>(this);
        if (!mesh->uv.empty()) {
            Vec2 ta = mesh->uv[i0], tb = mesh->uv[i1], tc = mesh->uv[i2];
            float w = 1 - u - v;
            // Weights u 0.25 and v 0.25 leave 0.5 for corner a. The clamp is needed because the
            // tolerance lets weights fall slightly below 0.
            hit.textureCoord = {Clamp01(ta.x * w + tb.x * u + tc.x * v),
                                Clamp01(ta.y * w + tb.y * u + tc.y * v)};
        } else {
            hit.textureCoord = {};
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
    if (!World::HasCurrent()) {
        return false;
    }
    bool found = false;
    float best = maxDistance;
    for (MeshCollider* collider : World::Current().FindObjectsOfType<MeshCollider>()) {
        int layer = collider->gameObject()->layer;
        // The layer's range is checked before the shift, which is undefined for negative counts or
        // for 32 and above. Mask 4 admits layer 2 alone.
        if (!collider->isActiveAndEnabled() || layer < 0 || layer > 31 || !(layerMask & (1u << layer))) {
            continue;
        }
        RaycastHit candidate;
        if (collider->Raycast(ray, candidate, best)) {
            best = candidate.distance;
            // Written only on a hit, so a miss leaves the caller's value as it was.
            hit = candidate;
            found = true;
        }
    }
    return found;
}

}  // namespace engine
