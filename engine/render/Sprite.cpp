/*
 * Makes sprites that cover a whole texture and converts a sprite's pixel rectangle to texture
 * coordinates.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(TexturePtr texture) {
    if (!texture) {
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    sprite->name = texture->name;
    // Moved last, because the size and name are read through it above.
    sprite->texture = std::move(texture);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view resourcePath) {
    return FromTexture(Texture2D::Load(resourcePath));
}

Rect Sprite::uv() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) {
        return {0, 0, 1, 1};
    }
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    // In a 128x64 texture, the rectangle {32, 0, 32, 64} gives {0.25, 0, 0.25, 1}.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace engine
