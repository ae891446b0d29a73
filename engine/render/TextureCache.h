#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/render/FrameBlend.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// What the renderer draws textures from, made when a draw first needs it: a renderer copy at the texture's
// own size (uploaded again when its version changes, only the part that changed when the texture says
// which), stretched copies, and whether the texture is opaque. A picture from a file that holds no pixels
// of its own (Texture2D::holdsPixels) is decoded here when a copy must be made, and the decoded texels are
// dropped at the end of the frame unless a draw still reads them, so its one copy is the renderer's. Copies
// of such a picture go once no frame has drawn it for a while (the pictures of a screen that was left) and
// are decoded again if it is drawn again; the copies of other textures go with the texture. The pictures a
// frame is about to draw for the first time can be decoded side by side beforehand (DecodeAhead).
class TextureCache {
  public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // False for an empty or destroyed texture, which draws nothing.
    static bool Drawable(const Texture2D& texture);
    // The renderer copy at the texture's own size; nullptr for a texture that is not drawable.
    SDL_Texture* Get(const Texture2D& texture);
    // Whether every texel is fully opaque (it can then be drawn without blending). A copy that was blended
    // stays blended while only parts of the texture change.
    bool IsOpaque(const Texture2D& texture);
    // The texels themselves, for drawing them without the renderer; empty for a texture that is not
    // drawable.
    FrameBlend::TexelView Texels(const Texture2D& texture);
    // The texels of a renderer copy made here (Get, Scaled), top row first: what the renderer draws, the
    // changes applied so far. Empty for no copy, or when the renderer keeps its copies out of reach.
    FrameBlend::TexelView Readable(SDL_Texture* copy) const;
    // The texels `src` (origin top-left) stretched to width x height, with `part` present.
    const ScaledCopies::Copy* Scaled(const Texture2D& texture, SDL_Rect src, int width, int height,
                                     ScaledCopies::Part part);
    // Starts decoding, on the decoder's threads, those of `pictures` (the pictures the frame is about to
    // draw) whose first draw would decode them here; that draw then waits only for its own picture.
    void DecodeAhead(std::span<const Texture2D* const> pictures);
    // Ends a frame: frees the decoded texels no draw of the frame read, the copies of pictures not drawn
    // for a while that can be decoded again, and the copies of textures that no longer exist.
    void Prune();

    // Textures known here now.
    std::size_t size() const { return entries_.size(); }
    // Stretched copies made whole so far (see ScaledCopies::wholeStretches).
    std::uint64_t wholeStretches() const { return scaled_.wholeStretches(); }
    // Whole copies of pictures held now, by kind, and their bytes.
    struct Census {
        std::size_t ownSize = 0;    // renderer copies at the texture's own size
        std::size_t decoded = 0;    // texels decoded here
        std::size_t stretched = 0;  // renderer copies and pixels of stretched copies
        std::size_t bytes = 0;
    };
    Census census() const;

  private:
    struct Entry {
        std::shared_ptr<LifeToken> token;
        // The texels of a picture that holds none, decoded here, top row first.
        SDL_Surface* decoded = nullptr;
        // Those texels being decoded ahead of the draw that needs them.
        std::shared_ptr<PictureDecoder::Job> ahead = nullptr;
        std::uint64_t texelsRead = 0;  // the frame a draw last read them, 0 for never
        // Opacity of the texels of version `opacityVersion` at the size given.
        std::uint64_t opacityVersion = 0;
        int opacityWidth = 0, opacityHeight = 0;
        bool opaque = false;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;  // uploaded to `texture`
        int width = 0, height = 0;
        bool textureOpaque = false;
        std::uint64_t used = 0;  // the frame a draw last used the texture
    };
    // The entry of a drawable texture, a fresh one for a new texture at the address of a freed one.
    Entry& EntryOf(const Texture2D& texture);
    // The texels top row first or bottom row first: the texture's own, or decoded here.
    FrameBlend::TexelView Source(Entry& entry, const Texture2D& texture);
    void UpdateOpacity(Entry& entry, const Texture2D& texture);
    // Frees the texels decoded here unless a draw of `frame` read them.
    static void DropUnreadTexels(Entry& entry, std::uint64_t frame);
    // The decoded texels of the job started for `entry`, or decoded now when it did not give them.
    SDL_Surface* TakeDecodedAhead(Entry& entry, const Texture2D& texture);
    void CancelDecodeAhead(Entry& entry);
    // Uploads the texels `part` (origin bottom-left) of `texture`.
    void Upload(Entry& entry, const Texture2D& texture, PixelRect part);
    void Free(Entry& entry);

    SDL_Renderer* renderer_;
    // SDL's software renderer keeps each copy as a surface in memory, which locking hands back.
    bool copiesReadable_ = false;
    // Before the entries, so that it outlives the jobs they hold.
    PictureDecoder decoder_;
    std::unordered_map<const Texture2D*, Entry> entries_;
    // Frames count from 1, so that 0 reads as never.
    std::uint64_t frame_ = 1;
    std::vector<std::uint8_t> scratch_;
    ScaledCopies scaled_{renderer_};
};

}  // namespace engine
