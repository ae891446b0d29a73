#include "engine/render/DrawContext.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/ScaledCopies.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

struct AlignedQuad {
    std::array<Vec2, 4> corners;
    Rect uv;
};

// Four points on the corners of an axis-aligned rectangle whose uv grow to the right and upwards.
std::optional<AlignedQuad> AsAlignedQuad(std::span<const Vec2> p, std::span<const Vec2> uv) {
    float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    if (x0 == x1 || y0 == y1) {
        return std::nullopt;
    }
    // Frame y grows downwards: the bottom-left corner is (x0, y1).
    const Vec2 want[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
    Vec2 at[4];
    bool seen[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        int k = 0;
        while (k < 4 && !(p[i] == want[k])) {
            ++k;
        }
        if (k == 4 || seen[k]) {
            return std::nullopt;
        }
        seen[k] = true;
        at[k] = uv[i];
    }
    if (!(at[0].x == at[1].x && at[2].x == at[3].x && at[0].y == at[3].y && at[1].y == at[2].y) ||
        at[3].x <= at[0].x || at[1].y <= at[0].y) {
        return std::nullopt;
    }
    return AlignedQuad{{want[0], want[1], want[2], want[3]},
                       {at[0].x, at[0].y, at[3].x - at[0].x, at[1].y - at[0].y}};
}

}  // namespace

DrawContext::DrawContext(SDL_Renderer* renderer, SDL_Surface* frame, TextureCache& cache,
                         std::vector<const Camera*> cameras)
    : renderer_(renderer),
      frame_(frame),
      cache_(cache),
      cameras_(std::move(cameras)),
      width_(frame->w),
      height_(frame->h),
      pixelClip_{0, 0, frame->w, frame->h} {}

Vec2 DrawContext::SceneToFrame(int layer, Vec3 world) const {
    for (const Camera* cam : cameras_) {
        if (layer >= 0 && layer < 32 && (cam->cullingMask & (1u << layer))) {
            Vec3 s = cam->WorldToScreenPoint(world);
            return {s.x, static_cast<float>(height_) - s.y};
        }
    }
    return UiToFrame(world);
}

void DrawContext::SetClip(std::optional<Rect> frameRect) {
    if (record_) {
        record_->SetClip(frameRect);
        clip_ = frameRect;
        return;
    }
    if (frameRect == clip_) {
        return;
    }
    clip_ = frameRect;
    ApplyClip();
}

void DrawContext::RecordInto(DrawList* list) {
    record_ = list;
    clip_.reset();
    if (!record_) {
        ApplyClip();
    }
}

void DrawContext::RestrictTo(std::optional<PixelRect> part) {
    part_ = part;
    ApplyClip();
}

void DrawContext::ApplyClip() {
    if (!clip_ && !part_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        pixelClip_ = {0, 0, width_, height_};
        return;
    }
    SDL_Rect r = part_ ? SDL_Rect{part_->x, part_->y, part_->w, part_->h} : SDL_Rect{0, 0, width_, height_};
    if (clip_) {
        const SDL_Rect clip{static_cast<int>(std::floor(clip_->x)), static_cast<int>(std::floor(clip_->y)),
                            static_cast<int>(std::ceil(clip_->width)),
                            static_cast<int>(std::ceil(clip_->height))};
        if (!part_) {
            r = clip;
        } else if (!SDL_IntersectRect(&clip, &r, &r)) {
            r = SDL_Rect{};
        }
    }
    if (r.w <= 0 || r.h <= 0) {
        // SDL treats an empty clip rectangle as "no clipping"; clip to a point outside the frame instead.
        r = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
    pixelClip_ = {r.x, r.y, r.w, r.h};
}

void DrawContext::DrawQuad(const Texture2D* texture, const std::array<Vec2, 4>& c, Rect uv, Color tint) {
    if (record_) {
        record_->AddQuad(texture, c, uv, tint);
        return;
    }
    if (tint.a <= 0) {
        return;
    }
    if (texture && !TextureCache::Drawable(*texture)) {
        return;
    }
    // Asked at every draw, so that the texture's changes are seen in the order they were applied.
    const bool pictureOpaque = texture && cache_.IsOpaque(*texture);
    bool axisAligned = c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y &&
                       c[0].x < c[3].x && c[1].y < c[0].y;
    int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
    float sx = uv.x * tw, sy = (1.0f - uv.y - uv.height) * th, sw = uv.width * tw, sh = uv.height * th;
    SDL_FRect dst{c[1].x, c[1].y, c[3].x - c[1].x, c[3].y - c[1].y};
    // SDL clips a stretched blit in whole texels (a stretched 1x1 picture would vanish), so under a clip only
    // an unstretched picture is blitted, clipped here exactly; a stretched one takes the triangles.
    bool unstretched = std::fabs(dst.w - sw) < 1e-3f && std::fabs(dst.h - sh) < 1e-3f;
    if (axisAligned && texture && (!clip_ || unstretched)) {
        // Unrotated widgets go through the blitter, which is exact and much faster than triangles.
        if (clip_) {
            float x0 = std::max(dst.x, clip_->x), y0 = std::max(dst.y, clip_->y);
            float x1 = std::min(dst.x + dst.w, clip_->x + clip_->width);
            float y1 = std::min(dst.y + dst.h, clip_->y + clip_->height);
            if (x1 <= x0 || y1 <= y0) {
                return;
            }
            sx += x0 - dst.x;
            sy += y0 - dst.y;
            sw = x1 - x0;
            sh = y1 - y0;
            dst = {x0, y0, x1 - x0, y1 - y0};
        }
        SDL_Rect src{static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)),
                     static_cast<int>(std::lround(sw)), static_cast<int>(std::lround(sh))};
        // Opaque pictures are copied rather than blended: the same pixels, several times faster.
        bool opaque = tint.a >= 1 && pictureOpaque;
        if (src.w <= 0 || src.h <= 0) {
            return;
        }
        const bool solid = texture->width() == 1 && texture->height() == 1;
        const bool blendsItself = BlendsItself(pictureOpaque, tint);
        if (unstretched || solid) {
            if (blendsItself) {
                BlendItself(*texture, pictureOpaque, cache_.Texels(*texture), src, dst, tint);
            } else {
                SDL_Texture* copy = cache_.Get(*texture);
                if (!CopyItself(copy, src, dst, tint)) {
                    Copy(copy, src, dst, tint, opaque);
                }
            }
            return;
        }
        const bool plain =
            Byte(tint.r) == 255 && Byte(tint.g) == 255 && Byte(tint.b) == 255 && Byte(tint.a) == 255;
        if (texture->filterMode != FilterMode::Point || plain) {
            // Stretched once and kept, then copied at its own size; a point-filtered picture by its nearest
            // texels, which a modulated copy leaves to SDL.
            const SDL_FRect at{dst.x, dst.y, std::trunc(dst.w), std::trunc(dst.h)};
            const ScaledCopies::Copy* copy =
                cache_.Scaled(*texture, src, static_cast<int>(at.w), static_cast<int>(at.h),
                              blendsItself ? ScaledCopies::Part::Pixels : ScaledCopies::Part::Texture);
            if (copy) {
                const SDL_Rect whole{0, 0, static_cast<int>(at.w), static_cast<int>(at.h)};
                if (blendsItself) {
                    const FrameBlend::TexelView texels{static_cast<const std::uint8_t*>(copy->pixels->pixels),
                                                       copy->pixels->pitch, copy->pixels->w, copy->pixels->h};
                    BlendItself(*texture, pictureOpaque, texels, whole, at, tint);
                } else if (!CopyItself(copy->texture, whole, at, tint)) {
                    Copy(copy->texture, whole, at, tint, opaque);
                }
                return;
            }
        }
        if (tint.r < 1 || tint.g < 1 || tint.b < 1 || tint.a < 1) {
            ++genericBlits_;  // SDL stretches a modulated copy through its generic blit
        }
        Copy(cache_.Get(*texture), src, dst, tint, opaque);
        return;
    }
    const std::array<Vec2, 4> uvs{Vec2{uv.x, uv.y}, Vec2{uv.x, uv.y + uv.height},
                                  Vec2{uv.x + uv.width, uv.y + uv.height}, Vec2{uv.x + uv.width, uv.y}};
    static constexpr int kQuad[] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, c, uvs, kQuad, tint);
}

void DrawContext::Copy(SDL_Texture* texture, SDL_Rect src, SDL_FRect dst, Color tint, bool opaque) {
    if (!texture) {
        return;
    }
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
}

bool DrawContext::BlendsItself(bool opaque, Color tint) {
    const Color32 mod{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255;
    const bool faded = mod.a != 255;
    // SDL's fast blits cover a plain copy or blend, and a fade of a picture kept without alpha (opaque).
    return tinted || (faded && !opaque);
}

void DrawContext::BlendItself(const Texture2D& texture, bool opaque, FrameBlend::TexelView texels,
                              SDL_Rect src, SDL_FRect dst, Color tint) {
    const Color32 mod{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    // The software renderer places copies at truncated whole pixels.
    const PixelRect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
    if (texture.width() == 1 && texture.height() == 1) {
        if (!texels.top) {
            return;
        }
        const Color32 texel{texels.top[0], texels.top[1], texels.top[2], texels.top[3]};
        const std::uint32_t alpha = opaque ? 255 : texel.a;
        SDL_RenderFlush(renderer_);
        FrameBlend::Solid(frame_, pixelClip_, at,
                          {static_cast<std::uint8_t>(texel.r * mod.r / 255),
                           static_cast<std::uint8_t>(texel.g * mod.g / 255),
                           static_cast<std::uint8_t>(texel.b * mod.b / 255),
                           static_cast<std::uint8_t>(alpha * mod.a / 255)});
        return;
    }
    SDL_RenderFlush(renderer_);
    FrameBlend::Picture(frame_, pixelClip_, texels, {src.x, src.y, src.w, src.h}, at.x, at.y, mod);
}

bool DrawContext::CopyItself(SDL_Texture* copy, SDL_Rect src, SDL_FRect dst, Color tint) {
    // A modulated copy is SDL's or BlendItself's.
    if (!FrameBlend::kPixelAlphaIsSdls || Byte(tint.r) != 255 || Byte(tint.g) != 255 || Byte(tint.b) != 255 ||
        Byte(tint.a) != 255) {
        return false;
    }
    // The software renderer places copies at truncated whole pixels, and stretches one whose truncated
    // size differs from the source's.
    const PixelRect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                       static_cast<int>(dst.h)};
    Uint32 format = 0;
    if (at.w != src.w || at.h != src.h || !copy ||
        SDL_QueryTexture(copy, &format, nullptr, nullptr, nullptr) != 0 ||
        (format != PictureTextureFormat(true) && format != PictureTextureFormat(false))) {
        return false;
    }
    // From the renderer's own copy, which shows the changes applied so far and no others.
    const FrameBlend::TexelView texels = cache_.Readable(copy);
    if (!texels.top) {
        return false;
    }
    SDL_RenderFlush(renderer_);
    const PixelRect part{src.x, src.y, src.w, src.h};
    if (format == PictureTextureFormat(true)) {
        FrameBlend::Opaque(frame_, pixelClip_, texels, part, at.x, at.y);
    } else {
        FrameBlend::PixelAlpha(frame_, pixelClip_, texels, part, at.x, at.y);
    }
    return true;
}

void DrawContext::DrawTriangles(const Texture2D* texture, std::span<const Vec2> points,
                                std::span<const Vec2> uv, std::span<const int> indices, Color tint) {
    if (tint.a <= 0 || points.empty()) {
        return;
    }
    // SDL's software triangles sample textures slightly off (u maps to width - 1 texels); a mesh that is an
    // unrotated textured rectangle, like the full-screen canvas, is drawn exactly through the quad path.
    if (texture && !clip_ && points.size() == 4 && uv.size() == 4 && indices.size() == 6) {
        if (auto quad = AsAlignedQuad(points, uv)) {
            DrawQuad(texture, quad->corners, quad->uv, tint);
            return;
        }
    }
    if (record_) {
        record_->AddTriangles(texture, points, uv, indices, tint);
        return;
    }
    SDL_Texture* tex = texture ? cache_.Get(*texture) : nullptr;
    if (texture && !tex) {
        return;
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_Color color{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    std::vector<SDL_Vertex> vertices(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        Vec2 t = i < uv.size() ? uv[i] : Vec2{};
        // SDL textures are top-down; uv has its origin at the bottom.
        vertices[i] = SDL_Vertex{{points[i].x, points[i].y}, color, {t.x, 1.0f - t.y}};
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace engine
