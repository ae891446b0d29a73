/*
 * Walks the player through frying a patty. The handlers for the pan, the oil and the stove switch
 * each show their result, hide the tapped button and enable the next one, so the order of steps
 * rests on which click areas are enabled, not on a step counter. MeatClicked ends that chain by
 * setting cookingDoneAt, the one piece of state the timed part shares: Update waits for it to
 * pass, while OnEnable and OnDisable read it to start and stop the sizzle.
 */
#include "panels/Frying.h"

#include <string>

#include "core/GameManager.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Collider.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UITexture.h"
#include "panels/GameServices.h"
#include "panels/SceneObjects.h"
#include "panels/WidgetPictures.h"

namespace panels {

namespace {

// Makes the object tappable and, when asked, starts its pulse.
void EnableTapping(const engine::Ref<engine::GameObject>& object, bool pulse, std::string_view field) {
    if (!SC_CHECK_LINE(object, engine::LogLevel::Warning,
                       "Frying: '" + std::string(field) + "' is not set; it cannot be enabled")) {
        return;
    }
    if (auto* area = object->GetComponent<engine::BoxCollider>()) {
        area->SetEnabled(true);
    } else {
        // A missing click area is only logged; the pulse below still starts if it was asked for.
        engine::Log::Warning("Frying: '" + object->name + "' has no click area");
    }
    if (pulse) {
        if (auto* tween = object->GetComponent<engine::TweenScale>()) {
            tween->SetEnabled(true);
        }
    }
}

// Turns an unset reference or an object without a UITexture into nullptr, so Start can pass the
// result on without checks of its own.
engine::UITexture* WidgetOf(const engine::Ref<engine::GameObject>& object) {
    return object ? object->GetComponent<engine::UITexture>() : nullptr;
}

}  // namespace

// Hands each Ref field of the panel to the visitor; a new Ref field needs its own line here.
void Frying::VisitRefs(engine::RefVisitor& v) {
    v(panBtn);
    v(oilBtn);
    v(meatBtn);
    v(pan);
    v(oil);
    v(meat);
    v(meatBaked);
    v(offBtn);
    v(onBtn);
    v(smoke);
    v(pointer);
    v(particles);
    v(nextBtn);
}

void Frying::Start() {
    panels::HideCrossPromo("Frying");
    core::GameManager* game = panels::Game("Frying");
    // The name is part of each picture path: a meatName of "Round" asks for meatBtn/Round,
    // meat/Round and meat/RoundBaked.
    const std::string meatName = game ? game->meatName : std::string();
    panels::ShowPicture(WidgetOf(meatBtn), "meatBtn/" + meatName, true, "meatBtn");
    panels::ShowPicture(WidgetOf(meat), "meat/" + meatName, true, "meat");
    panels::ShowPicture(WidgetOf(meatBaked), "meat/" + meatName + "Baked", true, "meatBaked");
}

void Frying::PanClicked() {
    panels::PlayButtonClickSound();
    panels::SetShown(pan, true, "pan");
    panels::SetShown(panBtn, false, "panBtn");
    EnableTapping(oilBtn, true, "oilBtn");
}

void Frying::OilClicked() {
    panels::PlayButtonClickSound();
    panels::PlaySound(&core::SoundManager::PlayOilSound);
    panels::SetShown(oil, true, "oil");
    panels::SetShown(pointer, true, "pointer");
    panels::SetShown(oilBtn, false, "oilBtn");
    EnableTapping(offBtn, false, "offBtn");
}

void Frying::OffBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PlaySound(&core::SoundManager::PlayStoveSound);
    panels::SetShown(onBtn, true, "onBtn");
    panels::SetShown(pointer, false, "pointer");
    panels::SetShown(offBtn, false, "offBtn");
    EnableTapping(meatBtn, true, "meatBtn");
}

void Frying::MeatClicked() {
    panels::PlayButtonClickSound();
    panels::SetShown(meat, true, "meat");
    panels::SetShown(meatBaked, true, "meatBaked");
    panels::SetShown(smoke, true, "smoke");
    // Hiding the button also keeps a second tap from pushing cookingDoneAt further back.
    panels::SetShown(meatBtn, false, "meatBtn");
    // Tapped at game time 42, the patty is done at 47, in the first Update that sees that time or
    // a later one.
    cookingDoneAt = world().time().time + kCookingSeconds;
    panels::PlaySound(&core::SoundManager::PlaySizzleSound);
}

// Starts the sizzle again when the player comes back to a patty that has not been finished by
// Update; before the patty is tapped and after it is done, cookingDoneAt is negative and nothing
// plays.
void Frying::OnEnable() {
    if (cookingDoneAt >= 0) {
        panels::PlaySound(&core::SoundManager::PlaySizzleSound);
    }
}

void Frying::OnDisable() {
    // The pan sizzles only while it is on screen.
    if (cookingDoneAt >= 0) {
        // Only the sound stops; cookingDoneAt stays set, which is how OnEnable knows to resume it.
        panels::PlaySound(&core::SoundManager::StopInGameLoop);
    }
}

void Frying::Update() {
    // A timer rather than a routine: leaving the panel while the patty cooks must not lose the next button.
    if (cookingDoneAt >= 0 && world().time().time >= cookingDoneAt) {
        // Cleared first, so that the next frame does not finish the same patty again.
        cookingDoneAt = -1;
        ShowNextBtn();
    }
}

void Frying::ShowNextBtn() {
    panels::PlayButtonClickSound();
    panels::PlaySound(&core::SoundManager::StopInGameLoop);
    panels::PlaySound(&core::SoundManager::PlaySparkleSound);
    panels::SetShown(nextBtn, true, "nextBtn");
    panels::SetShown(particles, true, "particles");
    panels::ShowCrossPromo("Frying");
}

void Frying::NextBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PushPanel(core::GameState::Making);
}

void Frying::PrevBtnClicked() {
    panels::PlayButtonClickSound();
    panels::PopMenuToState(core::GameState::MeatSelection);
}

}  // namespace panels
