/*
 * Offers a video for an item and holds the action to run if the player accepts. One offer is held
 * at a time: accepting or closing empties it and hides the panel.
 */
#include "panels/RewardPrompt.h"

#include "engine/Log.h"
#include "panels/GameServices.h"

namespace panels {

void RewardPrompt::Awake() {
    if (panel) {
        panel->SetActive(false);
    }
}

void RewardPrompt::Offer(const engine::TexturePtr& picture, engine::Action play, const std::string& what) {
    // A new offer does not replace the one on screen; its action is dropped.
    if (isOpen()) {
        return;
    }
    play_ = std::move(play);
    what_ = what;
    // Without a new picture, the widget keeps the one it had.
    if (itemPicture && picture) {
        itemPicture->SetTexture(picture);
    }
    if (panel) {
        panel->SetActive(true);
    }
    engine::Log::Info("Reward prompt: offers a video for " + what_);
}

void RewardPrompt::PlayClicked() {
    if (!isOpen()) {
        return;
    }
    panels::PlayButtonClickSound();
    // Taken out and the panel hidden before it runs, so the action can make a new offer without
    // being turned away or having it wiped afterwards.
    engine::Action play = std::move(play_);
    play_ = {};
    panel->SetActive(false);
    engine::Log::Info("Reward prompt: play for " + what_);
    if (play) {
        play();
    }
}

void RewardPrompt::CloseClicked() {
    if (!isOpen()) {
        return;
    }
    panels::PlayButtonClickSound();
    play_ = {};
    panel->SetActive(false);
    engine::Log::Info("Reward prompt: closed; " + what_ + " stays locked");
}

bool RewardPrompt::BackKeyPressed() {
    if (!isOpen()) {
        return false;
    }
    CloseClicked();
    return true;
}

}  // namespace panels
