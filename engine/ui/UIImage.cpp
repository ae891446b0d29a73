/*
 * Draws its sprite's part of the texture and can take its size from it, rounded to whole pixels;
 * without a sprite both do nothing.
 */
#include "engine/ui/UIImage.h"

#include <cmath>

namespace engine {

void UIImage::MakePixelPerfect() {
    if (sprite) {
        width = static_cast<int>(std::lround(sprite->rect.width));
        height = static_cast<int>(std::lround(sprite->rect.height));
    }
}

void UIImage::Draw(DrawContext& context) const {
    if (sprite) {
        DrawPicture(context, sprite->texture.get(), sprite->uv());
    }
}

}  // namespace engine
