#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/render/Texture2D.h"

namespace engine {

// Named sprites: an atlas is a folder of pictures below the assets folder ("ui/button_sound.png" is the
// sprite "button_sound" of the atlas "ui"). Pictures are loaded once and shared; a missing one is logged
// once.
class SpriteAtlas {
  public:
    static TexturePtr Get(std::string_view atlas, std::string_view spriteName);
    static void ClearCache();
};

}  // namespace engine
