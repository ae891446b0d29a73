#pragma once

#include <string>

#include "engine/ui/UIWidget.h"

namespace engine {

// Text rasterised with SDL2_ttf (lines split at '\n', and wrapped at `wrapWidth` pixels when that is set)
// and tinted by the widget colour. The widget takes the size of its text whenever the text or font changes.
// The picture never exceeds kMaxPictureSide either way: lines are wrapped there, and text beyond it is cut
// off (one warning per label). Text whose picture cannot be made draws nothing.
class UILabel : public UIWidget {
    ENGINE_COMPONENT(UILabel)
  public:
    static constexpr int kMaxPictureSide = 4096;

    // A relative font file is found below the assets folder; the game ships this one with its assets.
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

    std::string text;
    int fontSize = 24;
    std::string fontFile = kDefaultFont;
    int wrapWidth = 0;  // 0: break lines only at '\n'

    // Rasterises the text now if it changed (the label also does this before each frame is drawn).
    void Refresh();
    const Texture2D* picture() const override { return picture_.get(); }
    void MakePixelPerfect() override { Refresh(); }
    void PrepareDraw() override { Refresh(); }
    void Draw(DrawContext& context) const override;

  private:
    TexturePtr picture_;
    std::string renderedText_;
    int renderedSize_ = 0;
    int renderedWrap_ = 0;
    std::string renderedFont_;
    bool reportedCut_ = false;
};

}  // namespace engine
