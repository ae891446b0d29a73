#pragma once

namespace mediation {

// The library's persisted game flags. Every read and write goes to the persistent key-value store;
// nothing is cached, so the values are always what the store holds.
class QLGame {
  public:
    // The single QLGame, created on first use; marks the first run in the store.
    static QLGame& Instance();
    // Stores the first-run marker "prefsSet" when it is absent. On later runs it changes nothing and
    // IsGameInitialized stays false.
    static void InitializeGame();

    static inline bool IsGameInitialized = false;

    // Absent keys are first written with their defaults (sound on, not rated). A flag is true only when
    // the stored integer is exactly 1.
    bool soundEnabled() const;
    void SetSoundEnabled(bool enabled) const;
    bool rateClicked() const;
    void SetRateClicked(bool clicked) const;

  private:
    QLGame() = default;
};

}  // namespace mediation
