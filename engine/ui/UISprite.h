#pragma once

#include <string>

#include "engine/ui/UIWidget.h"

namespace engine {

// A widget showing a named sprite of an atlas (see SpriteAtlas); an unknown name draws nothing.
class UISprite : public UIWidget {
    ENGINE_COMPONENT(UISprite)
  public:
    std::string atlas = "ui";
    std::string spriteName;

    TexturePtr sprite() const;
    void MakePixelPerfect() override;
    void Draw(DrawContext& context) const override;

  protected:
    // The atlas keeps its sprites.
    const Texture2D* picture() const override { return sprite().get(); }
};

}  // namespace engine
