#include "panels/EatenUpCelebration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIWidget.h"
#include "panels/GameServices.h"

namespace panels {

namespace {

// A pixel counts as still there while it is more opaque than not: the bite leaves alpha 0 under it.
constexpr std::uint8_t kOpaque = 128;

}  // namespace

float EatenUpCelebration::eatenShare() const {
    if (startPixels_ == 0) {
        return 0;
    }
    return 1 - static_cast<float>(RemainingPixels()) / static_cast<float>(startPixels_);
}

void EatenUpCelebration::Update() {
    if (celebrated_ || !paint || !paint->enabled()) {
        return;
    }
    if (startPixels_ == 0) {
        // The canvas is enabled with the snapshot while the burger itself is still shown: measure it then.
        // Eating has started once the burger is hidden and the canvas holds the snapshot.
        engine::GameObject* burger = gameObject()->FindChild(burgerName);
        if (burger && burger->activeInHierarchy()) {
            MeasureBurger(burger);
            return;
        }
        if (bounds_.width <= 0 || paint->pixels.empty()) {
            return;
        }
        startPixels_ = RemainingPixels();
        if (startPixels_ == 0) {
            return;
        }
    }
    // A bite comes with a press (a held mouse button bites no more); the canvas is counted again only in a
    // frame with one or just after it.
    const engine::InputState& input = world().input();
    const bool pressing = input.GetMouseButtonDown(0) || input.touchCount() > 0;
    const bool recount = pressing || pressedLastFrame_;
    pressedLastFrame_ = pressing;
    if (recount && eatenShare() >= kEatenUpShare) {
        Celebrate();
    }
}

void EatenUpCelebration::MeasureBurger(const engine::GameObject* burger) {
    // Into the canvas's own pixels: its quad spans -0.5..0.5 of its transform, which is drawn shrunk with
    // the screens in the child-directed layout.
    const engine::Transform& canvas = paint->transform();
    const float w = static_cast<float>(paint->texWidth), h = static_cast<float>(paint->texHeight);
    struct Picture {
        const engine::Texture2D* texture;
        engine::Rect uv;
        engine::Rect onCanvas;
    };
    std::vector<Picture> pictures;
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (engine::UIWidget* widget : burger->GetComponentsInChildren<engine::UIWidget>()) {
        float x0 = std::numeric_limits<float>::max(), y0 = x0;
        float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
        for (const engine::Vec3& corner : widget->worldCorners()) {
            const engine::Vec3 c = canvas.InverseTransformPoint(corner);
            const float x = (c.x + 0.5f) * w, y = (c.y + 0.5f) * h;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
        minX = std::min(minX, x0), maxX = std::max(maxX, x1), minY = std::min(minY, y0),
        maxY = std::max(maxY, y1);
        const auto* texture = dynamic_cast<engine::UITexture*>(widget);
        if (texture && texture->mainTexture && x1 > x0 && y1 > y0) {
            pictures.push_back({texture->mainTexture.get(), texture->uvRect, {x0, y0, x1 - x0, y1 - y0}});
        }
    }
    if (minX > maxX) {
        bounds_ = {};
        burgerMask_.clear();
        return;
    }
    bounds_ = {minX, minY, maxX - minX, maxY - minY};
    // The burger is what its own pictures cover where they are opaque: not the plate, the side dish or the
    // background that the snapshot also holds inside the burger's box.
    const engine::Rect area = burgerArea();
    const int areaX = static_cast<int>(area.x), areaY = static_cast<int>(area.y);
    const int areaW = static_cast<int>(area.width), areaH = static_cast<int>(area.height);
    burgerMask_.assign(static_cast<std::size_t>(areaW) * static_cast<std::size_t>(areaH), 0);
    for (const Picture& p : pictures) {
        const int tw = p.texture->width(), th = p.texture->height();
        const int px0 = std::max(areaX, static_cast<int>(std::floor(p.onCanvas.x)));
        const int py0 = std::max(areaY, static_cast<int>(std::floor(p.onCanvas.y)));
        const int px1 = std::min(areaX + areaW, static_cast<int>(std::ceil(p.onCanvas.x + p.onCanvas.width)));
        const int py1 =
            std::min(areaY + areaH, static_cast<int>(std::ceil(p.onCanvas.y + p.onCanvas.height)));
        for (int y = py0; y < py1; ++y) {
            const float v =
                p.uv.y + p.uv.height * (static_cast<float>(y) + 0.5f - p.onCanvas.y) / p.onCanvas.height;
            const int ty = static_cast<int>(std::floor(v * static_cast<float>(th)));
            for (int x = px0; x < px1; ++x) {
                const float u =
                    p.uv.x + p.uv.width * (static_cast<float>(x) + 0.5f - p.onCanvas.x) / p.onCanvas.width;
                if (p.texture->GetPixel32(static_cast<int>(std::floor(u * static_cast<float>(tw))), ty).a >=
                    kOpaque) {
                    burgerMask_[static_cast<std::size_t>(y - areaY) * static_cast<std::size_t>(areaW) +
                                static_cast<std::size_t>(x - areaX)] = 1;
                }
            }
        }
    }
}

engine::Rect EatenUpCelebration::burgerArea() const {
    if (!paint || bounds_.width <= 0) {
        return {};
    }
    const float w = static_cast<float>(paint->texWidth), h = static_cast<float>(paint->texHeight);
    const float x0 = std::clamp(std::floor(bounds_.x), 0.0f, w);
    const float y0 = std::clamp(std::floor(bounds_.y), 0.0f, h);
    const float x1 = std::clamp(std::ceil(bounds_.x + bounds_.width), 0.0f, w);
    const float y1 = std::clamp(std::ceil(bounds_.y + bounds_.height), 0.0f, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

int EatenUpCelebration::RemainingPixels() const {
    if (!paint || paint->pixels.empty()) {
        return 0;
    }
    const engine::Rect area = burgerArea();
    const int x0 = static_cast<int>(area.x), y0 = static_cast<int>(area.y);
    const int areaW = static_cast<int>(area.width), areaH = static_cast<int>(area.height);
    if (burgerMask_.size() != static_cast<std::size_t>(areaW) * static_cast<std::size_t>(areaH)) {
        return 0;
    }
    int remaining = 0;
    for (int y = 0; y < areaH; ++y) {
        const std::uint8_t* row =
            paint->pixels.data() + static_cast<std::size_t>((y0 + y) * paint->texWidth + x0) * 4;
        const std::uint8_t* mask =
            burgerMask_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(areaW);
        for (int x = 0; x < areaW; ++x) {
            remaining += mask[x] && row[static_cast<std::size_t>(x) * 4 + 3] >= kOpaque ? 1 : 0;
        }
    }
    return remaining;
}

void EatenUpCelebration::Celebrate() {
    celebrated_ = true;
    if (celebration) {
        celebration->SetActive(true);
    }
    if (homePulse) {
        homePulse->SetEnabled(true);
    }
    if (biteSpot) {
        biteSpot->SetActive(false);
    }
    panels::PlaySound(&core::SoundManager::PlayCheerSound);
    panels::PlaySound(&core::SoundManager::StartEndGameMusic);
}

void EatenUpCelebration::OnDisable() {
    if (celebrated_) {
        panels::PlaySound(&core::SoundManager::StartOpeningMusic);
    }
}

}  // namespace panels
