#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/UITexture.h"
#include "panels/ParentalGate.h"

namespace panels {

// The grown-ups' corner, reached from a small icon on the main menu through the parental gate: the privacy
// policy, the music and sound switches (kept in the store as "musicEnabled" and "soundEnabled", 1 or 0) and
// a plain word that a game for children shows only non-personalised ads (there is no switch for them).
// Everything set here can be set back here.
//
// Scene: `panel` is the area's pop-up (inactive); each switch is a button whose picture shows its state.
class ParentsArea : public engine::Component {
    ENGINE_COMPONENT(ParentsArea)
  public:
    static constexpr const char* kMusicKey = "musicEnabled";
    static constexpr const char* kSoundKey = "soundEnabled";

    engine::Ref<ParentalGate> gate;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::UITexture> musicSwitch;
    engine::Ref<engine::UITexture> soundSwitch;

    // The main menu's icon: asks the gate, then opens the area.
    void IconClicked();
    void CloseClicked();
    // The back key closes the area; false when it was not open.
    bool BackKeyPressed();
    void PrivacyClicked();
    void MusicClicked();
    void SoundClicked();

    bool isOpen() const { return panel && panel->activeSelf(); }

    void VisitRefs(engine::RefVisitor& v) override {
        v(gate);
        v(panel);
        v(musicSwitch);
        v(soundSwitch);
    }

  protected:
    // Applies the stored switches to the sound manager.
    void Start() override;

  private:
    void Open();
    void Refresh();
};

}  // namespace panels
