/*
 * Draws a directly assigned texture and sizes the widget to the part that uvRect selects, rounded
 * to whole pixels.
 */
#include "engine/ui/UITexture.h"

namespace engine {

void UITexture::MakePixelPerfect() {
    if (mainTexture && !mainTexture->isDestroyed()) {
        width = static_cast<int>(mainTexture->width() * uvRect.width + 0.5f);
        height = static_cast<int>(mainTexture->height() * uvRect.height + 0.5f);
    }
}

void UITexture::Draw(DrawContext& context) const {
    DrawPicture(context, mainTexture.get(), uvRect);
}

}  // namespace engine
