/*
 * Works out how a widget appears: its tint, its corners in the world, its place in the draw order
 * and the clip around it. Tint and panel are gathered by walking up the object's parents on each
 * call, so nothing here is cached. Subclasses supply a picture and draw it through DrawPicture.
 */
#include "engine/ui/UIWidget.h"

#include "engine/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/UIPanel.h"

namespace engine {

Color UIWidget::finalColor() const {
    Color c = color;
    // Starts at the parent because the widget's own colour is already in the result. Disabled
    // widgets do not tint.
    for (const GameObject* o = gameObject()->parent(); o; o = o->parent()) {
        if (auto* w = o->GetComponent<UIWidget>(); w && w->enabled()) {
            c = {c.r * w->color.r, c.g * w->color.g, c.b * w->color.b, c.a * w->color.a};
        }
    }
    // Starts at the object itself, as a panel may sit beside the widget. Only alpha is affected:
    // 0.5 under a panel of 0.5 gives 0.25.
    for (const GameObject* o = gameObject(); o; o = o->parent()) {
        if (auto* p = o->GetComponent<UIPanel>(); p && p->enabled()) {
            c.a *= p->alpha;
        }
    }
    return c;
}

UIPanel* UIWidget::panel() const {
    return UIPanel::Find(gameObject());
}

std::array<Vec3, 4> UIWidget::worldCorners() const {
    float hw = width * 0.5f, hh = height * 0.5f;
    const Transform& t = transform();
    return {t.TransformPoint({-hw, -hh, 0}), t.TransformPoint({-hw, hh, 0}), t.TransformPoint({hw, hh, 0}),
            t.TransformPoint({hw, -hh, 0})};
}

DrawKey UIWidget::drawKey() const {
    UIPanel* p = panel();
    return {p ? p->renderQueue : UIPanel::kDefaultQueue, p ? p->depth : 0, depth};
}

// These tests mirror the early returns of DrawPicture; change both together, or the reported
// picture will differ from what is drawn.
const Texture2D* UIWidget::pictureToDraw() const {
    const Texture2D* texture = picture();
    return texture && width != 0 && height != 0 && finalColor().a > 0 ? texture : nullptr;
}

void UIWidget::DrawPicture(DrawContext& context, const Texture2D* texture, Rect uv) const {
    if (!texture || width == 0 || height == 0) {
        return;
    }
    Color tint = finalColor();
    if (tint.a <= 0) {
        return;
    }
    UIPanel* p = panel();
    // The clip is passed for each picture, as nullopt when there is no panel or nothing clips.
    context.SetClip(p ? p->FrameClipRect(context.width(), context.height()) : std::nullopt);
    auto corners = worldCorners();
    context.DrawQuad(texture,
                     {context.UiToFrame(corners[0]), context.UiToFrame(corners[1]),
                      context.UiToFrame(corners[2]), context.UiToFrame(corners[3])},
                     uv, tint);
}

}  // namespace engine
