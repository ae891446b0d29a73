#include "panels/DrinkSip.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "panels/GameServices.h"
#include "panels/NotYet.h"

namespace panels {

void DrinkSip::Update() {
    if (!paint || !paint->enabled()) {
        return;
    }
    if (!started_) {
        // Eating has started once the burger is hidden and the canvas holds the snapshot.
        engine::GameObject* burger = gameObject()->FindChild(burgerName);
        if ((burger && burger->activeInHierarchy()) || paint->pixels.empty()) {
            return;
        }
        started_ = true;
        if (!PutDrinkOnTop()) {
            return;
        }
    }
    const engine::InputState& input = world().input();
    if (drink_ && input.GetMouseButtonDown(0) && screenArea_.Contains(input.mousePosition())) {
        if (sipsLeft_ > 0) {
            Sip();
        } else {
            AnswerNotYet(emptyGlass_);  // drunk up
        }
    }
}

bool DrinkSip::PutDrinkOnTop() {
    std::size_t shown = 0;
    while (shown < drinks.size() && !(drinks[shown] && drinks[shown]->activeInHierarchy())) {
        ++shown;
    }
    if (shown >= drinks.size()) {
        return false;  // no drink was chosen
    }
    drink_ = drinks[shown].get();
    auto* picture = drink_->GetComponent<engine::UITexture>();
    if (!picture) {
        return false;
    }
    const auto corners = picture->worldCorners();
    const float halfW = static_cast<float>(paint->texWidth) / 2,
                halfH = static_cast<float>(paint->texHeight) / 2;
    const float x0 = std::floor(std::min(corners[0].x, corners[2].x) + halfW);
    const float y0 = std::floor(std::min(corners[0].y, corners[2].y) + halfH);
    const float x1 = std::ceil(std::max(corners[0].x, corners[2].x) + halfW);
    const float y1 = std::ceil(std::max(corners[0].y, corners[2].y) + halfH);
    screenArea_ = {x0, y0, x1 - x0, y1 - y0};
    // The snapshot of the drink gives way to the drink itself, which can change.
    paint->ClearRect(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1));
    paint->textureNeedsUpdate = true;
    if (shown < emptyGlasses.size() && emptyGlasses[shown]) {
        emptyGlass_ = emptyGlasses[shown].get();
        emptyGlass_->SetActive(true);
    }
    fullHeight_ = static_cast<float>(picture->height);
    fullPosition_ = drink_->transform.localPosition;
    sipsLeft_ = kSips;
    return true;
}

void DrinkSip::Sip() {
    --sipsLeft_;
    panels::PlaySound(&core::SoundManager::PlaySipSound);
    const float drunk = static_cast<float>(kSips - sipsLeft_) / kSips;
    // The last sip leaves the empty glass alone, without the bottom of the drink's picture over it.
    ShowLevel(sipsLeft_ == 0 ? 0 : kLiquidTop - (kLiquidTop - kGlassBottom) * drunk);
}

void DrinkSip::ShowLevel(float share) {
    // The bottom `share` of the picture stays where it was; above it the empty glass shows.
    auto* picture = drink_->GetComponent<engine::UITexture>();
    picture->uvRect = {0, 0, 1, share};
    picture->height = static_cast<int>(std::lround(fullHeight_ * share));
    const float shownHeight = static_cast<float>(picture->height) * drink_->transform.localScale.y;
    // Lowering the centre by half the lost height keeps the bottom edge still: at scale 1, a
    // height of 200 cut to 108 moves down by 46.
    drink_->transform.localPosition = {
        fullPosition_.x, fullPosition_.y - (fullHeight_ * drink_->transform.localScale.y - shownHeight) / 2,
        fullPosition_.z};
}

}  // namespace panels
