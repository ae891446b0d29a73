/*
 * Waits until the first update to copy the shared material, then writes the queue every frame, so
 * later changes to `renderQueue` take effect.
 */
#include "panels/SetRenderQueue.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace panels {

void SetRenderQueue::Start() {
    ren = GetComponent<engine::Renderer>();
}

void SetRenderQueue::Update() {
    if (!ren) {
        return;
    }
    if (!mMat) {
        if (!ren->sharedMaterial) {
            engine::Log::Warning("SetRenderQueue: the renderer of '" + gameObject()->name +
                                 "' has no material; the render queue is not set");
            // Dropping the renderer ends the attempts, so the warning appears once.
            ren = nullptr;
            return;
        }
        mMat = std::make_shared<engine::Material>(*ren->sharedMaterial);
        ren->SetMaterial(mMat);
    }
    mMat->renderQueue = renderQueue;
}

void SetRenderQueue::OnDestroy() {
    mMat.reset();
}

}  // namespace panels
