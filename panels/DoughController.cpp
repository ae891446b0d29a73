/*
 * Grows a matching tool one step per trigger entry and, once it is full size, reports completion
 * instead.
 */
#include "panels/DoughController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/ValueTween.h"

namespace panels {

void DoughController::OnTriggerEnter(engine::Collider* other) {
    if (!other || !colName) {
        return;
    }
    engine::GameObject* tool = other->gameObject();
    if (tool->name != colName->name) {
        return;
    }
    const engine::Vec3 scale = tool->transform.localScale;
    // The tool's own scale is the only progress kept: at 1.45 this entry sends it towards 1.55,
    // and a later entry that finds at least 1.5 takes the finishing path.
    if (scale.x < kFullSize) {
        engine::TweenOptions grow;
        grow.scale = engine::Vec3{scale.x + kGrowth, scale.y + kGrowth, 0};
        grow.time = kGrowSeconds;
        engine::ValueTween::ScaleTo(tool, grow);
        return;
    }
    other->SetEnabled(false);
    if (objToNotify) {
        objToNotify->SendMessage("ToolApplyDone", engine::SendMessageOptions::DontRequireReceiver);
    } else {
        engine::Log::Warning("DoughController: 'objToNotify' is not set; \"ToolApplyDone\" goes nowhere");
    }
}

}  // namespace panels
