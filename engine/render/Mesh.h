#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4, Vec4) = default;
};

// Triangles in the local space of the object that draws them; uv (0,0) is the texture's bottom-left.
class Mesh {
  public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<int> triangles;  // three vertex indices per triangle, counter-clockwise seen from -z
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;

    void Clear();
    // One normal per vertex: the normalised sum of the normals of the triangles that use it.
    void RecalculateNormals();
    std::size_t triangleCount() const { return triangles.size() / 3; }
    // Indices in range and uv either empty or one per vertex.
    bool IsValid() const;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
