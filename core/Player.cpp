/*
 * Keeps the player's score and the timestamp behind the daily bonus in the preference store. The
 * score field is the working copy that changes start from, while GetPlayerScore reads the stored
 * one; Start brings the two together, so it must run before the score is updated or spent. Start
 * also records or repairs the timestamp, then lets IsBonusReady compare it with the present.
 */
#include "core/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#include "core/LocalDateTime.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace core {

namespace {

using std::chrono::system_clock;

int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The stored text keeps whole seconds, so fractions are dropped before times are compared.
system_clock::time_point NowInWholeSeconds() {
    return std::chrono::floor<std::chrono::seconds>(system_clock::now());
}

}  // namespace

int Player::GetPlayerScore() const {
    return engine::PlayerPrefs::GetInt(kScoreKey, 0);
}

void Player::SetPlayerScore(int value) {
    score = value;
    SavePlayerScore();
}

void Player::UpdatePlayerScore(int value) {
    // Added in 64 bits, so a sum past the int range stops at the limit instead of overflowing.
    score = ClampToInt(std::int64_t{score} + value);
    SavePlayerScore();
}

void Player::SavePlayerScore() {
    engine::PlayerPrefs::SetInt(kScoreKey, score);
    engine::PlayerPrefs::Save();
}

bool Player::DeductPlayerCoins(int value) {
    engine::Log::Info("Player coins: " + std::to_string(score));
    // With a score of 50, a price of 60 leaves -10 and is refused with nothing stored, while a
    // price of 50 leaves 0 and succeeds.
    std::int64_t remaining = std::int64_t{score} - value;
    if (remaining < 0) {
        return false;
    }
    score = ClampToInt(remaining);
    SavePlayerScore();
    return true;
}

void Player::Start() {
    // The first run stores the score this object already holds as the starting value; later runs
    // load the stored one instead.
    if (engine::PlayerPrefs::GetString(kScoreSetKey, "") != "True") {
        SavePlayerScore();
        engine::PlayerPrefs::SetString(kScoreSetKey, "True");
        engine::PlayerPrefs::Save();
    } else {
        score = engine::PlayerPrefs::GetInt(kScoreKey, 0);
    }

    // A fresh install has no timestamp yet: the default text is that of now, so it is recorded.
    std::string nowText = LocalDateTime::Format(NowInWholeSeconds());
    std::string storedText = engine::PlayerPrefs::GetString(GAME_LAST_OPENED, nowText);
    auto stored = LocalDateTime::Parse(storedText);
    if (!stored) {
        engine::Log::Warning(std::string("Player: the stored ") + GAME_LAST_OPENED + " text '" + storedText +
                             "' cannot be read; the daily bonus is treated as due");
    }
    if (!stored || LocalDateTime::Format(*stored) == nowText) {
        ResetBonus(nowText);
        engine::PlayerPrefs::Save();
    }

    IsBonusReady();
}

void Player::IsBonusReady() {
    auto now = NowInWholeSeconds();
    std::string nowText = LocalDateTime::Format(now);
    std::string storedText = engine::PlayerPrefs::GetString(GAME_LAST_OPENED, nowText);
    auto stored = LocalDateTime::Parse(storedText);
    if (!stored) {
        engine::Log::Warning(std::string("Player: the stored ") + GAME_LAST_OPENED + " text '" + storedText +
                             "' cannot be read; the daily bonus is reset");
        ResetBonus(nowText);
        return;
    }
    // Integer division counts full 24-hour periods, not calendar days: 86399 seconds give 0 and
    // 86400 give 1. A timestamp in the future gives 0 or less, so nothing is reset.
    auto days = std::chrono::duration_cast<std::chrono::seconds>(now - *stored).count() / (24 * 60 * 60);
    engine::Log::Info(std::to_string(days));
    if (days >= 1) {
        ResetBonus(nowText);
    }
}

void Player::ResetBonus(const std::string& nowText) {
    engine::PlayerPrefs::SetString(GAME_LAST_OPENED, nowText);
    engine::PlayerPrefs::SetInt(Video_Bonus_Index, kBonusIndexOnReset);
}

}  // namespace core
