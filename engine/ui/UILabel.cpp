#include "engine/ui/UILabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine/Assert.h"
#include "engine/GameObject.h"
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
        if (!SC_CHECK_LINE(TTF_Init() == 0, LogLevel::Error,
                           std::string("UILabel: font engine unavailable: ") + TTF_GetError())) {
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

// The width of the widest of the lines of `text`: SDL_ttf makes a picture of several lines as wide as the
// width it wraps at, so text broken only at '\n' is wrapped there rather than at the largest picture.
int WidestLine(TTF_Font* font, const std::string& text) {
    int widest = 1;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end;
        int w = 0;
        if (end > at && TTF_SizeUTF8(font, text.substr(at, end - at).c_str(), &w, nullptr) != 0) {
            return UILabel::kMaxPictureSide;
        }
        widest = std::max(widest, w);
        at = end + 1;
    }
    return widest;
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
    // Lines beyond the picture's height are never rasterised; wrapping may still add rows, cut below.
    const int lineSkip = std::max(1, TTF_FontLineSkip(font));
    std::string shown = text;
    const std::size_t maxLines = static_cast<std::size_t>(kMaxPictureSide / lineSkip);
    std::size_t at = 0;
    for (std::size_t line = 1; line < maxLines && at != std::string::npos; ++line) {
        at = shown.find('\n', at);
        at = at == std::string::npos ? at : at + 1;
    }
    bool cut = false;
    if (at != std::string::npos && (at = shown.find('\n', at)) != std::string::npos) {
        shown.resize(at);
        cut = true;
    }
    const int wrap = std::min(wrapWidth > 0 ? wrapWidth : WidestLine(font, shown), kMaxPictureSide);
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(wrap));
    SDL_Surface* rgba = glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(glyphs);
    if (!rgba) {
        return;
    }
    // A word wider than the wrap, or wrapped lines past the last row, are cut off at the picture's edge.
    const int w = std::min(rgba->w, kMaxPictureSide);
    const int h = std::min(rgba->h, kMaxPictureSide);
    cut = cut || w < rgba->w || h < rgba->h;
    auto picture = std::make_shared<Texture2D>(0, 0);
    if (!picture->Reinitialize(w, h)) {
        SDL_FreeSurface(rgba);
        Log::Warning("UILabel: the text of \"" + gameObject()->name +
                     "\" makes no picture; nothing is drawn");
        width = height = 0;
        return;
    }
    if (cut && !reportedCut_) {
        reportedCut_ = true;
        Log::Warning("UILabel: the text of \"" + gameObject()->name + "\" is cut to " + std::to_string(w) +
                     "x" + std::to_string(h) + " pixels");
    }
    // Rows of the top of the text, bottom-up into the picture.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::memcpy(
            picture->pixels().data() + static_cast<std::size_t>(h - 1 - y) * row,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    }
    SDL_FreeSurface(rgba);
    picture->name = "label";
    picture->Apply();
    width = w;
    height = h;
    picture_ = std::move(picture);
}

void UILabel::Draw(DrawContext& context) const {
    DrawPicture(context, picture_.get());
}

}  // namespace engine
