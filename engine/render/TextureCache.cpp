/*
 * Keeps an SDL copy of every drawn texture, remade or partly refreshed as the texture changes.
 * Get, IsOpaque and Scaled share one path: refuse what is not drawable, find the entry by address
 * and life token, bring its opacity up to date, then read texels through Source, which decodes a
 * picture only when it holds no pixels itself. Texels skips the opacity step. Entries are stamped
 * with frame_, and Prune, called once after a frame's draws, compares those stamps to decide what
 * to free.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine {
namespace {

// RGBA bytes with the alpha byte ignored.
// Texels turned over for an upload go through a buffer of about this size, a band of rows at a time.
constexpr std::size_t kUploadBandBytes = 256 * 1024;

// The texel row `y` (origin bottom-left) of `texels`, from column `x`.
const std::uint8_t* RowOf(FrameBlend::TexelView texels, int x, int y) {
    // `rowStep` leads one row down the picture from `top`, so it is negative for texels stored
    // bottom row first, and the offset must stay signed. With height 4, y = 3 is zero steps from
    // `top` and y = 0 is three.
    return texels.top + static_cast<std::ptrdiff_t>(texels.height - 1 - y) * texels.rowStep +
           static_cast<std::ptrdiff_t>(x) * 4;
}

// An empty part counts as opaque, so a version change that touched no texels leaves the earlier
// answer standing.
bool AllOpaque(FrameBlend::TexelView texels, PixelRect part) {
    for (int y = part.y; y < part.y + part.h; ++y) {
        const std::uint8_t* row = RowOf(texels, part.x, y);
        for (int x = 0; x < part.w; ++x) {
            if (row[x * 4 + 3] != 255) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    // The order of the tests matters: `info.name` is null until the query has succeeded, and a
    // string_view must not be built from null.
    copiesReadable_ =
        renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

TextureCache::~TextureCache() {
    // Entries hold raw SDL pointers, so they are released by hand, while decoder_ still exists to
    // cancel their jobs.
    for (auto& [key, entry] : entries_) {
        Free(entry);
    }
}

void TextureCache::Free(Entry& entry) {
    // Leaves the version and size stamps as they were, so callers outside the destructor overwrite
    // or erase the entry afterwards.
    CancelDecodeAhead(entry);
    SDL_DestroyTexture(entry.texture);
    SDL_FreeSurface(entry.decoded);
    entry.texture = nullptr;
    entry.decoded = nullptr;
}

bool TextureCache::Drawable(const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    // The byte count is checked only for a picture that holds its pixels, since pixels() would
    // decode any other. A 2 x 3 texture must have 24 bytes; callers can resize the vector, and
    // later reads rely on the full size.
    return !texture.isDestroyed() && w > 0 && h > 0 &&
           (!texture.holdsPixels() ||
            texture.pixels().size() == static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

TextureCache::Entry& TextureCache::EntryOf(const Texture2D& texture) {
    // An unknown address gets an empty entry whose null token differs from the texture's, so it
    // takes the same path as a reused address. The entry shares ownership of the token, so a later
    // texture cannot have a token at the same address.
    Entry& entry = entries_[&texture];
    if (entry.token != texture.lifeToken()) {
        // A new texture at the address of a freed one.
        Free(entry);
        // Both version stamps return to 0, which matches no texture version as those start at 1,
        // so opacity and upload are done afresh.
        entry = Entry{texture.lifeToken()};
    }
    entry.used = frame_;
    return entry;
}

FrameBlend::TexelView TextureCache::Source(Entry& entry, const Texture2D& texture) {
    if (!texture.holdsPixels() && !entry.decoded) {
        entry.decoded = entry.ahead ? TakeDecodedAhead(entry, texture) : texture.DecodeCopy();
    }
    // holdsPixels is asked again because a failed DecodeCopy makes the picture hold transparent
    // pixels. Pixels the texture holds also win over an older decoded surface, as they may have
    // been edited since.
    if (texture.holdsPixels() || !entry.decoded) {
        return FrameBlend::TexelView::Of(texture);
    }
    return {static_cast<const std::uint8_t*>(entry.decoded->pixels), entry.decoded->pitch, entry.decoded->w,
            entry.decoded->h};
}

void TextureCache::UpdateOpacity(Entry& entry, const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    const bool sameSize = entry.opacityVersion != 0 && entry.opacityWidth == w && entry.opacityHeight == h;
    // Returning before Source matters: an unchanged picture is not decoded again just to learn its
    // opacity.
    if (sameSize && entry.opacityVersion == texture.version()) {
        return;
    }
    const std::optional<PixelRect> changed =
        sameSize ? texture.ChangedSince(entry.opacityVersion) : std::nullopt;
    const FrameBlend::TexelView texels = Source(entry, texture);
    // Only the changed part can have lost its opacity; a blended copy stays blended.
    entry.opaque = changed ? entry.opaque && AllOpaque(texels, *changed) : AllOpaque(texels, {0, 0, w, h});
    entry.opacityVersion = texture.version();
    entry.opacityWidth = w;
    entry.opacityHeight = h;
}

SDL_Texture* TextureCache::Get(const Texture2D& texture) {
    if (!Drawable(texture)) {
        return nullptr;
    }
    const int w = texture.width(), h = texture.height();
    Entry& entry = EntryOf(texture);
    // Opacity comes first because it selects the pixel format of the copy below.
    UpdateOpacity(entry, texture);
    bool stale = entry.version != texture.version();
    const bool sameSize = entry.texture && entry.width == w && entry.height == h;
    PixelRect part{0, 0, w, h};
    if (stale && sameSize) {
        // An empty rectangle makes Upload do nothing; no answer falls back to the whole picture.
        part = texture.ChangedSince(entry.version).value_or(part);
    }
    // An opaque picture is kept without its alpha channel (same byte layout): SDL then copies it, or blends
    // it by the widget's alpha, many times faster than a blend by per-pixel alpha.
    if (!sameSize || entry.opaque != entry.textureOpaque) {
        // The format is fixed when a texture is created, so a change of opacity alone also needs a
        // new one. Its contents start undefined, hence the full upload. If creation fails, the
        // null pointer makes the next Get try again.
        SDL_DestroyTexture(entry.texture);
        // Streaming, so that Readable can lock it; to the software renderer that is the same surface.
        entry.texture = SDL_CreateTexture(renderer_, PictureTextureFormat(entry.opaque),
                                          SDL_TEXTUREACCESS_STREAMING, w, h);
        entry.width = w;
        entry.height = h;
        entry.textureOpaque = entry.opaque;
        entry.version = 0;
        stale = true;
        part = {0, 0, w, h};
        if (!entry.texture) {
            return nullptr;
        }
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    if (stale) {
        Upload(entry, texture, part);
        entry.version = texture.version();
    }
    // Set on every call, because filterMode is a plain field that can change without a new
    // version.
    SDL_SetTextureScaleMode(
        entry.texture, texture.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return entry.texture;
}

bool TextureCache::IsOpaque(const Texture2D& texture) {
    if (!Drawable(texture)) {
        return false;
    }
    Entry& entry = EntryOf(texture);
    UpdateOpacity(entry, texture);
    return entry.opaque;
}

FrameBlend::TexelView TextureCache::Texels(const Texture2D& texture) {
    if (!Drawable(texture)) {
        return {};
    }
    Entry& entry = EntryOf(texture);
    // This stamp keeps the decoded surface alive through DropUnreadTexels for the rest of the
    // frame; a later frame's Prune frees it unless it is read again.
    entry.texelsRead = frame_;
    return Source(entry, texture);
}

FrameBlend::TexelView TextureCache::Readable(SDL_Texture* copy) const {
    void* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    if (!copiesReadable_ || !copy || SDL_QueryTexture(copy, nullptr, nullptr, &w, &h) != 0 ||
        SDL_LockTexture(copy, nullptr, &pixels, &pitch) != 0) {
        return {};
    }
    // The pointer is used after unlocking, which works only because the software renderer locks
    // its own surface. The view ends with the texture.
    SDL_UnlockTexture(copy);
    return {static_cast<const std::uint8_t*>(pixels), pitch, w, h};
}

const ScaledCopies::Copy* TextureCache::Scaled(const Texture2D& texture, SDL_Rect src, int width, int height,
                                               ScaledCopies::Part part) {
    if (!Drawable(texture)) {
        return nullptr;
    }
    Entry& entry = EntryOf(texture);
    UpdateOpacity(entry, texture);
    // The first callback decodes only if called; the second frees the decoded texels unless Texels
    // handed them out this frame. Both capture locals by reference and must not outlive the call.
    return scaled_.Get(texture, entry.opaque, src, width, height, part,
                       {[&] { return Source(entry, texture); }, [&] { DropUnreadTexels(entry, frame_); }});
}

void TextureCache::DecodeAhead(std::span<const Texture2D* const> pictures) {
    for (const Texture2D* picture : pictures) {
        if (!picture || picture->holdsPixels() || !Drawable(*picture)) {
            continue;
        }
        // A picture the cache knows has been decoded for its copies already; a new entry decodes at its
        // first draw.
        const auto known = entries_.find(picture);
        if (known != entries_.end() && known->second.token == picture->lifeToken()) {
            continue;
        }
        // Making the entry now also means a picture listed twice is skipped the second time.
        Entry& entry = EntryOf(*picture);
        entry.ahead = decoder_.Start(picture->encodedBytes(), picture->width(), picture->height());
    }
}

SDL_Surface* TextureCache::TakeDecodedAhead(Entry& entry, const Texture2D& texture) {
    const std::shared_ptr<PictureDecoder::Job> job = std::move(entry.ahead);
    SDL_Surface* decoded = decoder_.Take(*job);
    // Compares the shared pointers, not the contents: the surface is used only if the picture
    // still has the very bytes the job was given.
    if (decoded && job->bytes() == texture.encodedBytes()) {
        return decoded;
    }
    // Bytes that did not decode: the picture logs that and shows nothing, as when decoded here.
    SDL_FreeSurface(decoded);
    return texture.DecodeCopy();
}

void TextureCache::CancelDecodeAhead(Entry& entry) {
    if (entry.ahead) {
        decoder_.Cancel(*entry.ahead);
        entry.ahead.reset();
    }
}

void TextureCache::DropUnreadTexels(Entry& entry, std::uint64_t frame) {
    if (entry.decoded && entry.texelsRead != frame) {
        SDL_FreeSurface(entry.decoded);
        entry.decoded = nullptr;
    }
}

void TextureCache::Upload(Entry& entry, const Texture2D& texture, PixelRect part) {
    if (part.w <= 0 || part.h <= 0) {
        return;
    }
    const FrameBlend::TexelView texels = Source(entry, texture);
    // SDL textures are top row first.
    const int topRow = texture.height() - part.y - part.h;
    const SDL_Rect topDown{part.x, topRow, part.w, part.h};
    // Texels already top row first need no turning; SDL steps through them by their own pitch,
    // starting at the part's top row.
    if (texels.rowStep > 0) {
        SDL_UpdateTexture(entry.texture, &topDown, RowOf(texels, part.x, part.y + part.h - 1),
                          static_cast<int>(texels.rowStep));
        return;
    }
    const std::size_t row = static_cast<std::size_t>(part.w) * 4;
    // A part 1000 wide has rows of 4000 bytes, so a band is 65 rows and 100 rows go up as 65 and
    // 35. At least one row is needed for the loop to advance.
    const int band = static_cast<int>(std::max<std::size_t>(1, kUploadBandBytes / row));
    scratch_.resize(row * static_cast<std::size_t>(std::min(band, part.h)));
    for (int from = 0; from < part.h; from += band) {
        const int rows = std::min(band, part.h - from);
        for (int r = 0; r < rows; ++r) {
            // Row `from + r` of the band counted from the top is texel row part.y + part.h - 1 - (from + r).
            std::memcpy(scratch_.data() + static_cast<std::size_t>(r) * row,
                        RowOf(texels, part.x, part.y + part.h - 1 - (from + r)), row);
        }
        const SDL_Rect rect{part.x, topRow + from, part.w, rows};
        SDL_UpdateTexture(entry.texture, &rect, scratch_.data(), static_cast<int>(row));
    }
}

void TextureCache::Prune() {
    scaled_.Prune();
    // `ending` is the frame just drawn; later draws are stamped with the next number.
    const std::uint64_t ending = frame_++;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        // The key may point to a freed texture, so it must not be dereferenced before this test.
        if (!entry.token || entry.token->object == nullptr) {
            Free(entry);
            it = entries_.erase(it);
            continue;
        }
        const Texture2D& texture = *it->first;
        CancelDecodeAhead(entry);  // a picture the frame did not draw after all
        // The pixels were asked for since the decode, so the surface is a second copy.
        if (texture.holdsPixels()) {
            SDL_FreeSurface(entry.decoded);
            entry.decoded = nullptr;
        }
        DropUnreadTexels(entry, ending);
        // Only pictures that still have their encoded bytes age out, since their copies can be
        // made again.
        if (!texture.holdsPixels() && ending - entry.used >= ScaledCopies::kKeptUnusedFrames) {
            Free(entry);
            it = entries_.erase(it);
            continue;
        }
        ++it;
    }
}

TextureCache::Census TextureCache::census() const {
    Census c;
    for (const auto& [key, entry] : entries_) {
        if (entry.texture) {
            ++c.ownSize;
            c.bytes += static_cast<std::size_t>(entry.width) * static_cast<std::size_t>(entry.height) * 4;
        }
        if (entry.decoded) {
            ++c.decoded;
            // Uses the pitch, as surface rows may be padded.
            c.bytes +=
                static_cast<std::size_t>(entry.decoded->pitch) * static_cast<std::size_t>(entry.decoded->h);
        }
    }
    c.stretched = scaled_.textureCount() + scaled_.pixelsCount();
    c.bytes += scaled_.bytes();
    return c;
}

}  // namespace engine
