#pragma once

#include "engine/render/Sprite.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// A widget showing a Sprite (a part of a texture), stretched over its rectangle.
class UIImage : public UIWidget {
    ENGINE_COMPONENT(UIImage)
  public:
    SpritePtr sprite;

    void MakePixelPerfect() override;
    void Draw(DrawContext& context) const override;

  protected:
    const Texture2D* picture() const override { return sprite ? sprite->texture.get() : nullptr; }
};

}  // namespace engine
