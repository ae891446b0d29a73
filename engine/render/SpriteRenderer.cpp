/*
 * Turns a sprite into one tinted quad: its corners go through the object's transform and then, by
 * layer, into the frame.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/DrawContext.h"

namespace engine {

void SpriteRenderer::Draw(DrawContext& context) const {
    if (!sprite || !sprite->texture) {
        return;
    }
    float hw = sprite->rect.width * 0.5f, hh = sprite->rect.height * 0.5f;
    const Transform& t = transform();
    int layer = gameObject()->layer;
    // The order is bottom-left, top-left, top-right, bottom-right in the object's own space.
    std::array<Vec2, 4> corners{context.SceneToFrame(layer, t.TransformPoint({-hw, -hh, 0})),
                                context.SceneToFrame(layer, t.TransformPoint({-hw, hh, 0})),
                                context.SceneToFrame(layer, t.TransformPoint({hw, hh, 0})),
                                context.SceneToFrame(layer, t.TransformPoint({hw, -hh, 0}))};
    Color tint = color;
    if (sharedMaterial) {
        // Colours multiply per channel: 0.5 on a material's 0.5 gives 0.25.
        tint = {tint.r * sharedMaterial->color.r, tint.g * sharedMaterial->color.g,
                tint.b * sharedMaterial->color.b, tint.a * sharedMaterial->color.a};
    }
    // Drops any clip an earlier draw left in the context.
    context.SetClip(std::nullopt);
    context.DrawQuad(sprite->texture.get(), corners, sprite->uv(), tint);
}

}  // namespace engine
