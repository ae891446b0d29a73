/*
 * Gives a renderer its own material on demand and its sort key.
 */
#include "engine/render/Renderer.h"

namespace engine {

Material* Renderer::material() {
    if (!sharedMaterial) {
        sharedMaterial = std::make_shared<Material>();
        ownsMaterial_ = true;
    } else if (!ownsMaterial_) {
        // Copied before it is handed out, so edits don't reach other users of the shared material.
        sharedMaterial = std::make_shared<Material>(*sharedMaterial);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

DrawKey Renderer::drawKey() const {
    return {sharedMaterial ? sharedMaterial->renderQueue : defaultQueue(), sortingOrder, 0};
}

}  // namespace engine
