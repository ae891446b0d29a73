/*
 * Turns a mesh into one batch of frame-space triangles, each vertex going from local space through
 * the transform and then the layer's mapping to the frame.
 */
#include "engine/render/MeshRenderer.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshRenderer::Draw(DrawContext& context) const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh || !sharedMaterial || !filter->mesh->IsValid()) {
        return;
    }
    const Mesh& mesh = *filter->mesh;
    std::vector<Vec2> points;
    points.reserve(mesh.vertices.size());
    for (const Vec3& v : mesh.vertices) {
        // One point per vertex, in order, so the mesh's uv and triangle indices apply unchanged.
        points.push_back(context.SceneToFrame(gameObject()->layer, transform().TransformPoint(v)));
    }
    context.DrawTriangles(sharedMaterial->mainTexture().get(), points, mesh.uv, mesh.triangles,
                          sharedMaterial->color);
}

}  // namespace engine
