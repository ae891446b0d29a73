#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture (pixels, origin bottom-left) used as one picture, e.g. a frame of an animation.
struct Sprite {
    TexturePtr texture;
    Rect rect;
    std::string name;

    // The whole texture as a sprite; nullptr for no texture.
    static std::shared_ptr<Sprite> FromTexture(TexturePtr texture);
    // A picture from the resource folders as a sprite; nullptr (and the texture's log line) when missing.
    static std::shared_ptr<Sprite> Load(std::string_view resourcePath);
    // The sprite's rectangle in texture coordinates (0..1).
    Rect uv() const;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
