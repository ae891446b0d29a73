#pragma once

#include "engine/ui/UIWidget.h"

namespace engine {

// A widget showing a whole texture (or the `uvRect` part of it), stretched over its rectangle.
class UITexture : public UIWidget {
    ENGINE_COMPONENT(UITexture)
  public:
    TexturePtr mainTexture;
    Rect uvRect{0, 0, 1, 1};

    void SetTexture(TexturePtr texture) { mainTexture = std::move(texture); }
    // Width and height become the texture's pixel size; without a texture nothing changes.
    void MakePixelPerfect() override;
    void Draw(DrawContext& context) const override;

  protected:
    const Texture2D* picture() const override { return mainTexture.get(); }
};

}  // namespace engine
