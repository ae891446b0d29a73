#pragma once

#include <string>

#include "engine/Component.h"

namespace core {

// The player's coin balance and the daily video bonus timestamp, both kept in the store.
class Player : public engine::Component {
    ENGINE_COMPONENT(Player)
  public:
    static constexpr const char* GAME_LAST_OPENED = "VAOpened";
    static constexpr const char* Video_Bonus_Index = "VAIndex";
    static constexpr const char* kScoreSetKey = "IsPlayerScoreSet";
    static constexpr const char* kScoreKey = "PlayerScore";
    // What every bonus reset stores under Video_Bonus_Index.
    static constexpr int kBonusIndexOnReset = 2;

    int score = 0;  // the balance; its scene value is what a fresh install stores

    // The stored balance (not the field).
    int GetPlayerScore() const;
    void SetPlayerScore(int value);
    // Adds `value` (may be negative); the balance saturates at the int range instead of overflowing.
    void UpdatePlayerScore(int value);
    // Stores the balance and flushes the store.
    void SavePlayerScore();
    // Takes `value` coins when the balance covers them; otherwise changes nothing and returns false.
    bool DeductPlayerCoins(int value);
    // Resets the daily bonus once a whole day has passed since the stored time.
    void IsBonusReady();

  protected:
    void Start() override;

  private:
    void ResetBonus(const std::string& nowText);
};

}  // namespace core
