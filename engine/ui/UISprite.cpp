/*
 * Draws and sizes a widget from an atlas picture, looked up afresh by name each time, so a changed
 * name needs no further call.
 */
#include "engine/ui/UISprite.h"

#include "engine/ui/SpriteAtlas.h"

namespace engine {

TexturePtr UISprite::sprite() const {
    return SpriteAtlas::Get(atlas, spriteName);
}

void UISprite::MakePixelPerfect() {
    if (TexturePtr t = sprite()) {
        width = t->width();
        height = t->height();
    }
}

void UISprite::Draw(DrawContext& context) const {
    TexturePtr t = sprite();
    DrawPicture(context, t.get());
}

}  // namespace engine
