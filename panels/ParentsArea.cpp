/*
 * Keeps the music and sound switches in the preferences store and mirrors them to the sound
 * manager and the pictures. The store is the single source: Start applies it to the sound manager,
 * a click flips the stored value first, and Refresh redraws from it. The area opens only from the
 * callback given to the gate.
 */
#include "panels/ParentsArea.h"

#include "core/SoundManager.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/render/Texture2D.h"
#include "mediation/QLUtilities.h"

namespace panels {

namespace {

// A key that was never stored counts as on, so music and effects start enabled; a stored value
// other than 1 counts as off.
bool StoredFlag(const char* key) {
    return engine::PlayerPrefs::GetInt(key, 1) == 1;
}

void StoreFlag(const char* key, bool on) {
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
    engine::PlayerPrefs::Save();
}

void ShowSwitch(const engine::Ref<engine::UITexture>& widget, bool on) {
    if (widget) {
        widget->SetTexture(engine::Texture2D::Load(on ? "adult/switch_on" : "adult/switch_off"));
    }
}

// The scene's sound manager, never a new one.
core::SoundManager* Sound() {
    return engine::World::Current().FindObjectOfType<core::SoundManager>();
}

}  // namespace

void ParentsArea::Start() {
    // Without a sound manager in the scene the stored choices stay as they are and nothing is
    // applied.
    if (core::SoundManager* sound = Sound()) {
        sound->SetMusicOn(StoredFlag(kMusicKey));
        sound->SetEffectsOn(StoredFlag(kSoundKey));
    }
}

void ParentsArea::IconClicked() {
    if (!SC_CHECK_LINE(gate, engine::LogLevel::Error, "ParentsArea: no parental gate; the area stays shut")) {
        return;
    }
    // The gate may answer much later, so the callback holds a Ref and tests it, in case this
    // component is gone by then.
    engine::Ref<ParentsArea> self = this;
    gate->Ask("the parents' area", [self] {
        if (self) {
            self->Open();
        }
    });
}

void ParentsArea::Open() {
    // Pictures are brought up to date before the panel appears, so it does not open showing an old
    // state.
    Refresh();
    if (panel) {
        panel->SetActive(true);
    }
}

void ParentsArea::CloseClicked() {
    if (panel) {
        panel->SetActive(false);
    }
}

bool ParentsArea::BackKeyPressed() {
    if (!isOpen()) {
        return false;
    }
    CloseClicked();
    return true;
}

void ParentsArea::PrivacyClicked() {
    // The link itself passes the gate once more, as every link out does.
    if (mediation::QLUtilities* ql = mediation::QLUtilities::Instance()) {
        ql->Button_PrivacyPolicyLinkClicked();
    }
}

void ParentsArea::MusicClicked() {
    // The new state comes from the store, not the sound manager, so the switch works and is
    // remembered even when no manager is found.
    bool on = !StoredFlag(kMusicKey);
    StoreFlag(kMusicKey, on);
    if (core::SoundManager* sound = Sound()) {
        sound->SetMusicOn(on);
    }
    Refresh();
}

void ParentsArea::SoundClicked() {
    bool on = !StoredFlag(kSoundKey);
    StoreFlag(kSoundKey, on);
    if (core::SoundManager* sound = Sound()) {
        sound->SetEffectsOn(on);
    }
    Refresh();
}

void ParentsArea::Refresh() {
    ShowSwitch(musicSwitch, StoredFlag(kMusicKey));
    ShowSwitch(soundSwitch, StoredFlag(kSoundKey));
}

}  // namespace panels
