/*
 * Clears a mesh's arrays, checks its indices and derives its normals. The normals depend on the
 * validity check, since they index vertices without bounds tests.
 */
#include "engine/render/Mesh.h"

namespace engine {

void Mesh::Clear() {
    vertices.clear();
    uv.clear();
    triangles.clear();
    normals.clear();
    tangents.clear();
}

void Mesh::RecalculateNormals() {
    // Zeroing first gives the sums a start and leaves an invalid mesh with one zero normal per
    // vertex.
    normals.assign(vertices.size(), Vec3{});
    if (!IsValid()) {
        return;
    }
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        Vec3 a = vertices[static_cast<std::size_t>(triangles[t])];
        Vec3 b = vertices[static_cast<std::size_t>(triangles[t + 1])];
        Vec3 c = vertices[static_cast<std::size_t>(triangles[t + 2])];
        Vec3 u = b - a, v = c - a;
        // Cross product, not normalised, so larger triangles weigh more: (0,0,0), (0,1,0), (1,0,0)
        // adds (0,0,-1).
        Vec3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        for (std::size_t k = 0; k < 3; ++k) {
            Vec3& dst = normals[static_cast<std::size_t>(triangles[t + k])];
            dst = dst + n;
        }
    }
    for (Vec3& n : normals) {
        float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Unused vertices and those of zero-area triangles keep a zero normal instead of dividing
        // by zero.
        if (len > 0) {
            n = n * (1.0f / len);
        }
    }
}

bool Mesh::IsValid() const {
    if (triangles.size() % 3 != 0 || (!uv.empty() && uv.size() != vertices.size())) {
        return false;
    }
    for (int i : triangles) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
