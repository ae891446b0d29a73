#include "panels/EatenUpCelebration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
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
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    // Into the canvas's own pixels: its quad spans -0.5..0.5 of its transform, which is drawn shrunk with
    // the screens in the child-directed layout.
    const engine::Transform& canvas = paint->transform();
    const float w = static_cast<float>(paint->texWidth), h = static_cast<float>(paint->texHeight);
    for (engine::UIWidget* widget : burger->GetComponentsInChildren<engine::UIWidget>()) {
        for (const engine::Vec3& corner : widget->worldCorners()) {
            const engine::Vec3 c = canvas.InverseTransformPoint(corner);
            const float x = (c.x + 0.5f) * w, y = (c.y + 0.5f) * h;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (minX > maxX) {
        bounds_ = {};
        return;
    }
    bounds_ = {minX, minY, maxX - minX, maxY - minY};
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
    const int x1 = x0 + static_cast<int>(area.width), y1 = y0 + static_cast<int>(area.height);
    int remaining = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = paint->pixels.data() + static_cast<std::size_t>(y * paint->texWidth) * 4;
        for (int x = x0; x < x1; ++x) {
            remaining += row[static_cast<std::size_t>(x) * 4 + 3] >= kOpaque ? 1 : 0;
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
