#include "panels/Toppings.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "core/GameManager.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITweener.h"
#include "mediation/QL.h"
#include "panels/EatenUpCelebration.h"
#include "panels/GameServices.h"
#include "panels/LandingBounce.h"
#include "panels/SceneObjects.h"
#include "panels/ScreenFade.h"

namespace panels {

namespace {

std::string NumberText(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Hides the picture shown last and shows the one at `index`, then moves `index` on, wrapping after
// kChoices. A picture the array lacks is logged and skipped.
void ShowNextChoice(std::vector<engine::Ref<engine::GameObject>>& pictures, int& index,
                    std::string_view field) {
    auto slot = [&](int i) -> engine::Ref<engine::GameObject> {
        if (i < static_cast<int>(pictures.size())) {
            return pictures[static_cast<std::size_t>(i)];
        }
        return nullptr;
    };
    const int previous = index == 0 ? Toppings::kChoices - 1 : index - 1;
    const std::string name(field);
    panels::SetShown(slot(previous), false, name + "[" + std::to_string(previous) + "]");
    panels::SetShown(slot(index), true, name + "[" + std::to_string(index) + "]");
    index = (index + 1) % Toppings::kChoices;
}

}  // namespace

void Toppings::VisitRefs(engine::RefVisitor& v) {
    v(drinkBtn);
    v(adonBtn);
    v(drinks);
    v(adons);
    v(nextBtn);
    v(finalBtn);
    v(thingsToTurnOff);
    v(mpaint);
}

void Toppings::Start() {
    panels::HideCrossPromo("Toppings");
    // The canvas is built for the shown copy only, not in the template it was copied from. The celebration
    // measures the burger against it before eating builds it again around the snapshot.
    if (mpaint) {
        mpaint->InitializeEverything();
    }
    core::GameManager* game = panels::Game("Toppings");
    if (!SC_CHECK_LINE(game && game->sandwich, engine::LogLevel::Warning,
                       "Toppings: GameManager.sandwich holds no burger; there is none to show")) {
        return;
    }
    world().Instantiate(game->sandwich.get(), gameObject(), false);
}

void Toppings::DrinkBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PlaySound(&core::SoundManager::PlayWaterSound);
    ShowNextChoice(drinks, drinkIndex, "drinks");
}

void Toppings::AdonBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PlayIngredientSound(core::SoundManager::IngredientFamily::Crunchy);
    ShowNextChoice(adons, adonIndex, "adons");
}

void Toppings::NextBtnClicked() {
    StartTakingImage();
}

void Toppings::StartTakingImage() {
    for (std::size_t i = 0; i < thingsToTurnOff.size(); ++i) {
        panels::SetShown(thingsToTurnOff[i], false, "thingsToTurnOff[" + std::to_string(i) + "]");
    }
    // Ads are not part of the burger; they come back once the frame is read.
    panels::HideAdPlacements();
    adPlacementsHidden_ = true;
    StartCoroutine(CaptureScreenshot());
}

bool Toppings::BurgerAtRest() const {
    if (auto* fade = world().FindObjectOfType<ScreenFade>(); fade && fade->fading()) {
        return false;  // the screen before is still laid over this one
    }
    engine::GameObject* burger = gameObject()->FindChild("sandwich(Clone)");
    if (!burger) {
        return true;
    }
    for (auto* landing : burger->GetComponentsInChildren<LandingBounce>()) {
        if (landing->isActiveAndEnabled()) {
            return false;
        }
    }
    for (auto* tween : burger->GetComponentsInChildren<engine::UITweener>()) {
        if (tween->isActiveAndEnabled() && tween->style == engine::UITweener::Style::Once) {
            return false;
        }
    }
    return true;
}

engine::Routine Toppings::CaptureScreenshot() {
    // The picture the child eats is of the burger at rest and of this screen alone.
    while (!BurgerAtRest()) {
        co_await engine::NextFrame{};
    }
    // The frame drawn without the hidden controls.
    co_await engine::WaitForEndOfFrame{};
    engine::Vec2 view{static_cast<float>(engine::Screen::width()),
                      static_cast<float>(engine::Screen::height())};
    if (auto* area = GetComponent<engine::UIPanel>()) {
        view = area->GetViewSize();
    } else {
        engine::Log::Warning("Toppings: no UIPanel on the panel; the snapshot takes the whole screen");
    }
    // The panel's own part of the frame: all of it, unless the screens are drawn shrunk above an ad strip.
    const engine::Vec3 scale = transform().lossyScale();
    const engine::Vec3 centre = transform().position();
    const float w = view.x * scale.x;
    const float h = view.y * scale.y;
    mediation::QL::Log("PanelWidth" + NumberText(w));
    mediation::QL::Log("PanelHeight" + NumberText(h));
    const int width = static_cast<int>(std::ceil(w));
    const int height = static_cast<int>(std::ceil(h));
    const float left = std::round(static_cast<float>(engine::Screen::width()) / 2 + centre.x - w / 2);
    const float bottom = std::round(static_cast<float>(engine::Screen::height()) / 2 + centre.y - h / 2);
    tex = std::make_shared<engine::Texture2D>(width, height);
    tex->ReadPixels({left, bottom, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    tex->Apply();
    RestoreAdPlacements();
    StartCoroutine(StartEatingAfterDelay());
    if (!mpaint) {
        engine::Log::Warning("Toppings: 'mpaint' is not set; the snapshot has no canvas to go to");
        co_return;
    }
    // The canvas now covers the screen; until eating starts it shows the snapshot, which looks just like
    // the screen it covers, instead of its own blank picture.
    if (auto* canvas = mpaint->GetComponent<engine::Renderer>()) {
        canvas->material()->SetMainTexture(tex);
    }
    mpaint->transform().localScale = {kCanvasScale / (h / w), kCanvasScale, 1};
    mpaint->SetEnabled(true);
}

void Toppings::RestoreAdPlacements() {
    if (adPlacementsHidden_) {
        adPlacementsHidden_ = false;
        panels::RestoreAdPlacements("Toppings");
    }
}

void Toppings::OnDisable() {
    RestoreAdPlacements();
}

engine::Routine Toppings::StartEatingAfterDelay() {
    co_await engine::WaitForSeconds{kEatingDelaySeconds};
    StartEating();
}

void Toppings::StartEating() {
    core::GameManager* game = panels::Game();
    if (!game) {
        return;
    }
    if (!engine::Check(tex != nullptr, engine::LogLevel::Warning,
                       "no snapshot was taken; eating does not start")) {
        return;
    }
    if (game->burgerImage) {
        game->burgerImage->Destroy();
    }
    game->burgerImage = std::make_shared<engine::Texture2D>(*tex);
    if (engine::Check(static_cast<bool>(mpaint), engine::LogLevel::Warning,
                      "'mpaint' is not set; there is no canvas to eat from")) {
        auto* canvas = mpaint->GetComponent<engine::Renderer>();
        if (engine::Check(canvas != nullptr, engine::LogLevel::Warning,
                          "the canvas object has no renderer; there is nothing to eat")) {
            canvas->material()->SetMainTexture(game->burgerImage);
            mpaint->InitializeEverything();
            mpaint->ReadCurrentCustomBrush();
        }
    }
    game->firstSessionPlayed(true);
    panels::SetShown(nextBtn, false, "nextBtn");
    panels::SetShown(drinkBtn, false, "drinkBtn");
    panels::SetShown(adonBtn, false, "adonBtn");
    panels::SetShown(finalBtn, true, "finalBtn");
    // From now on only the canvas shows the burger and its add-ons.
    for (const char* child : {"sandwich(Clone)", "adons"}) {
        panels::SetShown(gameObject()->FindChild(child), false, child);
    }
    panels::ShowCrossPromo();
    ShowAd();
}

void Toppings::ShowAd() {
    panels::ShowRateControlledInterstitial();
}

void Toppings::HomeBtnClicked() {
    panels::PlayButtonClickSound();
    // Eaten up and celebrated, on the way to the next burger: a break, once per burger.
    auto* celebration = GetComponent<EatenUpCelebration>();
    const bool atBreak = celebration && celebration->celebrated() && !breakTaken_;
    breakTaken_ = breakTaken_ || atBreak;
    panels::PopMenuToState(core::GameState::MeatSelection);
    if (atBreak) {
        panels::ShowInterstitialAtBreak();
    }
}

void Toppings::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(core::GameState::Making);
}

void Toppings::RateUsBtnClicked() {
    panels::PlayButtonClickSound();
    panels::OpenStorePage(storeBundleIdentifier);
}

}  // namespace panels
