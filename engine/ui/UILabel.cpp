#include "engine/ui/UILabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {
namespace {

TTF_Font* FontFor(const std::string& file, int size) {
    static bool initialised = false;
    // Fonts stay open for the whole process; the cache is never destroyed, so they are not reported as
    // leaked once static objects are gone.
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>;
    static std::set<std::string> reported;
    if (!initialised) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("UILabel: font engine unavailable: ") + TTF_GetError());
            return nullptr;
        }
        initialised = true;
    }
    auto key = std::make_pair(file, size);
    if (auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font && reported.insert(file).second) {
        Log::Error("UILabel: cannot open font \"" + file + "\": " + TTF_GetError());
    }
    fonts.emplace(key, font);
    return font;
}

}  // namespace

void UILabel::Refresh() {
    if (text == renderedText_ && fontSize == renderedSize_ && fontFile == renderedFont_ &&
        wrapWidth == renderedWrap_) {
        return;
    }
    renderedWrap_ = wrapWidth;
    renderedText_ = text;
    renderedSize_ = fontSize;
    renderedFont_ = fontFile;
    picture_.reset();
    if (text.empty() || fontSize <= 0) {
        width = height = 0;
        return;
    }
    std::filesystem::path file(fontFile);
    TTF_Font* font = FontFor(file.is_absolute() ? fontFile : (Resources::root() / file).string(), fontSize);
    if (!font) {
        return;
    }
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    SDL_Surface* rgba = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(glyphs);
    if (!rgba) {
        return;
    }
    auto picture = std::make_shared<Texture2D>(rgba->w, rgba->h);
    std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            picture->pixels().data() + static_cast<std::size_t>(rgba->h - 1 - y) * row,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    }
    picture->name = "label";
    picture->Apply();
    width = rgba->w;
    height = rgba->h;
    SDL_FreeSurface(rgba);
    picture_ = std::move(picture);
}

void UILabel::Draw(DrawContext& context) const {
    DrawPicture(context, picture_.get());
}

}  // namespace engine
