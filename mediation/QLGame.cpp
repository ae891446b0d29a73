/*
 * Keeps the sound and rating flags as integers in PlayerPrefs, where the getter and the setter of
 * a flag must use the same key.
 */
#include "mediation/QLGame.h"

#include <string>

#include "engine/PrefsStore.h"

namespace mediation {

namespace {

// On a fresh store soundEnabled() writes 1 and returns true, while rateClicked() writes 0 and
// returns false. The default is not saved explicitly here; if it were lost, the next read would
// write it again.
bool ReadFlag(const std::string& key, int defaultValue) {
    if (!engine::PlayerPrefs::HasKey(key)) {
        engine::PlayerPrefs::SetInt(key, defaultValue);
    }
    return engine::PlayerPrefs::GetInt(key) == 1;
}

void WriteFlag(const std::string& key, bool value) {
    engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
    // An explicit choice of the player must survive a crash.
    engine::PlayerPrefs::Save();
}

}  // namespace

QLGame& QLGame::Instance() {
    static QLGame instance;
    if (!IsGameInitialized) {
        InitializeGame();
    }
    return instance;
}

void QLGame::InitializeGame() {
    if (IsGameInitialized) {
        return;
    }
    if (engine::PlayerPrefs::HasKey("prefsSet")) {
        return;
    }
    engine::PlayerPrefs::SetInt("prefsSet", 1);
    engine::PlayerPrefs::Save();
    IsGameInitialized = true;
}

bool QLGame::soundEnabled() const {
    return ReadFlag("soundEnabled", 1);
}

void QLGame::SetSoundEnabled(bool enabled) const {
    WriteFlag("soundEnabled", enabled);
}

bool QLGame::rateClicked() const {
    return ReadFlag("rateClicked", 0);
}

void QLGame::SetRateClicked(bool clicked) const {
    WriteFlag("rateClicked", clicked);
}

}  // namespace mediation
