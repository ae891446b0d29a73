#pragma once

#include <string>

#include "engine/ui/UIWidget.h"

namespace engine {

// A text line (or lines split at '\n') rasterised with SDL2_ttf and tinted by the widget colour. The
// widget takes the size of its text whenever the text or font changes.
class UILabel : public UIWidget {
    ENGINE_COMPONENT(UILabel)
  public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    std::string text;
    int fontSize = 24;
    std::string fontFile = kDefaultFont;

    // Rasterises the text now if it changed (the label also does this each frame before drawing).
    void Refresh();
    const Texture2D* picture() const { return picture_.get(); }
    void MakePixelPerfect() override { Refresh(); }
    void Draw(DrawContext& context) const override;

  protected:
    void LateUpdate() override { Refresh(); }

  private:
    TexturePtr picture_;
    std::string renderedText_;
    int renderedSize_ = 0;
    std::string renderedFont_;
};

}  // namespace engine
