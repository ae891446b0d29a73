#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"

namespace engine {
namespace {

// Far beyond any frame, and small enough that sums of two stay in an int.
constexpr float kFar = 1 << 24;

// Frame coordinates as whole pixels, NaN and infinities pushed to the far side they stand for.
int Low(float v) {
    return static_cast<int>(std::clamp(std::isnan(v) ? -kFar : std::floor(v), -kFar, kFar));
}
int High(float v) {
    return static_cast<int>(std::clamp(std::isnan(v) ? kFar : std::ceil(v), -kFar, kFar));
}

bool Empty(PixelRect r) {
    return r.w <= 0 || r.h <= 0;
}

PixelRect Intersection(PixelRect a, PixelRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

bool Contains(PixelRect outer, PixelRect inner) {
    return Intersection(outer, inner) == inner;
}

// The frame pixels of a clip as DrawContext::SetClip hands it to SDL.
PixelRect ClipPixels(const Rect& clip) {
    return {Low(clip.x), Low(clip.y), High(clip.width), High(clip.height)};
}

bool AxisAligned(const std::vector<Vec2>& c) {
    return c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y && c[0].x < c[3].x &&
           c[1].y < c[0].y;
}

// Whether SDL's software renderer copies `width` x `height` frame pixels, as DrawContext hands them over,
// from a source of `sourceWidth` x `sourceHeight` texels without scaling: it truncates the destination's
// size and DrawContext rounds the source's.
bool CopiedAtOwnSize(float width, float height, float sourceWidth, float sourceHeight) {
    return std::trunc(width) == static_cast<float>(std::lround(sourceWidth)) &&
           std::trunc(height) == static_cast<float>(std::lround(sourceHeight)) && width >= 1 && height >= 1;
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

}  // namespace

void DrawList::Clear() {
    entries_.clear();
    clip_.reset();
}

void DrawList::SetClip(std::optional<Rect> frameRect) {
    clip_ = frameRect;
}

bool DrawList::Entry::SamePlace(const Entry& o) const {
    const bool sameGeometry = placed || o.placed
                                  ? placed == o.placed
                                  : uv == o.uv && points == o.points && uvs == o.uvs && indices == o.indices;
    return triangles == o.triangles && identity == o.identity && textureWidth == o.textureWidth &&
           textureHeight == o.textureHeight && filter == o.filter && destroyed == o.destroyed &&
           clip == o.clip && tint == o.tint && sameGeometry;
}

PixelRect DrawList::Entry::ChangedSince(const Entry& before) const {
    if (version == before.version) {
        return {};
    }
    const std::optional<PixelRect> texels =
        texture && !triangles && AxisAligned(points) ? texture->ChangedSince(before.version) : std::nullopt;
    if (!texels || uv.width <= 0 || uv.height <= 0) {
        return box;
    }
    if (texels->w <= 0 || texels->h <= 0) {
        return {};
    }
    // The changed texels, one more each side for a smoothed stretch's neighbours, through the quad's uv onto
    // its corners (frame y grows downwards from the top edge at points[1]).
    const float x0 = points[1].x, y0 = points[1].y, x1 = points[3].x, y1 = points[3].y;
    auto frameX = [&](int tx) {
        return x0 + (static_cast<float>(tx) / textureWidth - uv.x) / uv.width * (x1 - x0);
    };
    auto frameY = [&](int ty) {
        return y1 - (static_cast<float>(ty) / textureHeight - uv.y) / uv.height * (y1 - y0);
    };
    constexpr int kMargin = 2;
    const int left = Low(frameX(texels->x - 1)) - kMargin,
              right = High(frameX(texels->x + texels->w + 1)) + kMargin;
    const int top = Low(frameY(texels->y + texels->h + 1)) - kMargin,
              bottom = High(frameY(texels->y - 1)) + kMargin;
    return Intersection(box, PixelRect{left, top, right - left, bottom - top});
}

PixelRect DrawList::BoxOf(std::span<const Vec2> points) const {
    if (points.empty()) {
        return {};
    }
    float x0 = points[0].x, x1 = points[0].x, y0 = points[0].y, y1 = points[0].y;
    bool finite = true;
    for (const Vec2& p : points) {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Two pixels each side cover the renderer's truncation of positions and sizes and its edge rules.
    constexpr int kMargin = 2;
    PixelRect box = finite ? PixelRect{Low(x0) - kMargin, Low(y0) - kMargin, High(x1) - Low(x0) + 2 * kMargin,
                                       High(y1) - Low(y0) + 2 * kMargin}
                           : PixelRect{Low(-kFar), Low(-kFar), 2 * High(kFar), 2 * High(kFar)};
    return clip_ ? Intersection(box, ClipPixels(*clip_)) : box;
}

bool DrawList::Cuttable(const Entry& e) const {
    if (!e.texture || !AxisAligned(e.points)) {
        return false;
    }
    const std::vector<Vec2>& c = e.points;
    float x0 = c[1].x, y0 = c[1].y, x1 = c[3].x, y1 = c[3].y;
    const float sw = e.uv.width * e.textureWidth, sh = e.uv.height * e.textureHeight;
    const bool unstretched = std::fabs((x1 - x0) - sw) < 1e-3f && std::fabs((y1 - y0) - sh) < 1e-3f;
    if (e.clip) {
        if (!unstretched) {
            return false;  // drawn as triangles, which SDL may turn back into a scaled copy
        }
        // DrawContext cuts the copy to its clip first.
        x0 = std::max(x0, e.clip->x), y0 = std::max(y0, e.clip->y);
        x1 = std::min(x1, e.clip->x + e.clip->width), y1 = std::min(y1, e.clip->y + e.clip->height);
        return x1 <= x0 || y1 <= y0 || CopiedAtOwnSize(x1 - x0, y1 - y0, x1 - x0, y1 - y0);
    }
    const bool solid = e.textureWidth == 1 && e.textureHeight == 1;
    if (solid) {
        // DrawContext fills a tinted one-texel picture itself, whatever its size; SDL stretches the others.
        return Byte(e.tint.r) != 255 || Byte(e.tint.g) != 255 || Byte(e.tint.b) != 255;
    }
    if (unstretched) {
        return CopiedAtOwnSize(x1 - x0, y1 - y0, sw, sh);
    }
    // DrawContext stretches a smoothed picture, or an unmodulated point-filtered one, once and copies that
    // at its own size.
    const bool plain =
        Byte(e.tint.r) == 255 && Byte(e.tint.g) == 255 && Byte(e.tint.b) == 255 && Byte(e.tint.a) == 255;
    return e.filter != FilterMode::Point || plain;
}

DrawList::Entry& DrawList::Add(const Texture2D* texture, Color tint) {
    Entry& e = entries_.emplace_back();
    e.texture = texture;
    if (texture) {
        e.identity = texture->lifeToken();
        e.version = texture->version();
        e.textureWidth = texture->width();
        e.textureHeight = texture->height();
        e.filter = texture->filterMode;
        e.destroyed = texture->isDestroyed();
    }
    e.clip = clip_;
    e.tint = tint;
    return e;
}

void DrawList::AddQuad(const Texture2D* texture, const std::array<Vec2, 4>& corners, Rect uv, Color tint) {
    Entry& e = Add(texture, tint);
    e.uv = uv;
    e.points.assign(corners.begin(), corners.end());
    const bool drawsNothing =
        tint.a <= 0 || (texture && (e.destroyed || e.textureWidth <= 0 || e.textureHeight <= 0));
    e.box = drawsNothing ? PixelRect{} : BoxOf(e.points);
    e.cuttable = Cuttable(e);
    if (e.cuttable && !e.clip && texture) {
        // As DrawContext::DrawQuad hands the copy over: the source rounded, the destination truncated.
        const float sw = uv.width * e.textureWidth, sh = uv.height * e.textureHeight;
        const float w = corners[3].x - corners[1].x, h = corners[3].y - corners[1].y;
        e.placed =
            Entry::Placement{static_cast<int>(corners[1].x),
                             static_cast<int>(corners[1].y),
                             static_cast<int>(w),
                             static_cast<int>(h),
                             static_cast<int>(std::lround(uv.x * e.textureWidth)),
                             static_cast<int>(std::lround((1.0f - uv.y - uv.height) * e.textureHeight)),
                             static_cast<int>(std::lround(sw)),
                             static_cast<int>(std::lround(sh)),
                             !(std::fabs(w - sw) < 1e-3f && std::fabs(h - sh) < 1e-3f)};
    }
}

void DrawList::AddTriangles(const Texture2D* texture, std::span<const Vec2> points, std::span<const Vec2> uv,
                            std::span<const int> indices, Color tint) {
    Entry& e = Add(texture, tint);
    e.triangles = true;
    e.points.assign(points.begin(), points.end());
    e.uvs.assign(uv.begin(), uv.end());
    e.indices.assign(indices.begin(), indices.end());
    e.box = tint.a <= 0 ? PixelRect{} : BoxOf(e.points);
}

PixelRect DrawList::ChangedFrom(const DrawList& previous, int frameWidth, int frameHeight) const {
    const PixelRect frame{0, 0, frameWidth, frameHeight};
    const std::vector<Entry>& before = previous.entries_;
    // The draws of both frames are matched in order, by what they draw; a pixel outside every unmatched
    // draw's box sees the same draws in the same order in both. The common start and end are matched first,
    // the rest as a longest common subsequence while that is small enough to search.
    const std::size_t shorter = std::min(before.size(), entries_.size());
    std::size_t head = 0, tail = 0;
    while (head < shorter && entries_[head].SamePlace(before[head])) {
        ++head;
    }
    while (tail < shorter - head &&
           entries_[entries_.size() - 1 - tail].SamePlace(before[before.size() - 1 - tail])) {
        ++tail;
    }
    // Draws matched in place may still show new texels.
    PixelRect changed;
    for (std::size_t k = 0; k < head; ++k) {
        changed = Union(changed, entries_[k].ChangedSince(before[k]));
    }
    for (std::size_t k = 1; k <= tail; ++k) {
        changed = Union(changed, entries_[entries_.size() - k].ChangedSince(before[before.size() - k]));
    }
    const std::size_t olds = before.size() - head - tail, news = entries_.size() - head - tail;
    std::vector<bool> oldMatched(olds, false), newMatched(news, false);
    constexpr std::size_t kMostSearched = 1 << 14;
    if (olds > 0 && news > 0 && olds * news <= kMostSearched) {
        // length[i][j]: the longest common subsequence of the old draws from i and the new ones from j.
        std::vector<std::uint16_t> length((olds + 1) * (news + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return length[i * (news + 1) + j]; };
        for (std::size_t i = olds; i-- > 0;) {
            for (std::size_t j = news; j-- > 0;) {
                at(i, j) = entries_[head + j].SamePlace(before[head + i])
                               ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                               : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        for (std::size_t i = 0, j = 0; i < olds && j < news;) {
            if (entries_[head + j].SamePlace(before[head + i])) {
                changed = Union(changed, entries_[head + j].ChangedSince(before[head + i]));
                oldMatched[i++] = true;
                newMatched[j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    for (std::size_t i = 0; i < olds; ++i) {
        if (!oldMatched[i]) {
            changed = Union(changed, before[head + i].box);
        }
    }
    for (std::size_t j = 0; j < news; ++j) {
        if (!newMatched[j]) {
            changed = Union(changed, entries_[head + j].box);
        }
    }
    changed = Intersection(changed, frame);
    // A draw that cannot be cut is drawn whole wherever it reaches into the part drawn again.
    for (bool grew = !Empty(changed); grew;) {
        grew = false;
        for (const Entry& e : entries_) {
            const PixelRect box = Intersection(e.box, frame);
            if (!e.cuttable && !Empty(Intersection(box, changed)) && !Contains(changed, box)) {
                changed = Union(changed, box);
                grew = true;
            }
        }
    }
    return changed;
}

void DrawList::Draw(DrawContext& context) const {
    for (const Entry& e : entries_) {
        context.SetClip(e.clip);
        if (e.triangles) {
            context.DrawTriangles(e.texture, e.points, e.uvs, e.indices, e.tint);
        } else {
            context.DrawQuad(e.texture, {e.points[0], e.points[1], e.points[2], e.points[3]}, e.uv, e.tint);
        }
    }
}

}  // namespace engine
