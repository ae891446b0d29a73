/*
 * Asks for a number written in words, checks the typed digits and keeps the count of failures and
 * the running lock. NewQuestion sets up the answer, the key layout and an empty entry; Digit and
 * Erase edit that entry; Ok judges it, saves the counters and draws the next question after a
 * failure. Load should come before play so that counters and a lock from an earlier run take
 * effect. Lock times are held in steady seconds in memory and turned into wall time only for the
 * store.
 */
#include "panels/GateRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/PrefsStore.h"

namespace panels {

namespace {

const std::array<const char*, 20> kSmall = {"zero",    "one",     "two",       "three",    "four",
                                            "five",    "six",     "seven",     "eight",    "nine",
                                            "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                            "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two places are never read, because UpToAHundred takes numbers below 20 from kSmall.
const std::array<const char*, 10> kTens = {"",      "",      "twenty",  "thirty", "forty",
                                           "fifty", "sixty", "seventy", "eighty", "ninety"};

// Expects 0 to 99, since n indexes the tables directly. For 42 it joins kTens[4] and kSmall[2]
// into "forty-two"; for 40 the part after the hyphen is left out.
std::string UpToAHundred(int n) {
    if (n < 20) {
        return kSmall[static_cast<std::size_t>(n)];
    }
    std::string out = kTens[static_cast<std::size_t>(n / 10)];
    if (n % 10 != 0) {
        out += std::string("-") + kSmall[static_cast<std::size_t>(n % 10)];
    }
    return out;
}

double StoredSeconds(const char* key) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one finite number; a missing key, trailing characters or an infinity
    // all count as 0 seconds.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) ? value : 0;
}

void StoreSeconds(const char* key, double seconds) {
    char text[64];
    const auto [end, error] = std::to_chars(std::begin(text), std::end(text), seconds);
    engine::PlayerPrefs::SetString(key, error == std::errc() ? std::string(text, end) : "0");
}

}  // namespace

// Builds the words from the left: 4207 gives "four thousand", then "two hundred", then "and
// seven". For 4000 the last part is skipped.
std::string GateRules::NumberInWords(int n) {
    std::string out;
    auto add = [&out](const std::string& words) { out += (out.empty() ? "" : " ") + words; };
    if (n >= 1000) {
        add(UpToAHundred(n / 1000) + " thousand");
    }
    if (n % 1000 >= 100) {
        add(std::string(kSmall[static_cast<std::size_t>(n % 1000 / 100)]) + " hundred");
    }
    if (n % 100 != 0 || out.empty()) {
        add((out.empty() ? "" : "and ") + UpToAHundred(n % 100));
    }
    return out;
}

GateRules::GateRules(unsigned seed) : random_(seed) {}

void GateRules::Load(double steady, double wall) {
    wrongAnswers_ = std::clamp(engine::PlayerPrefs::GetInt(kWrongAnswersKey, 0), 0, kWrongAnswersBeforeLock);
    locksWithoutAPass_ = std::clamp(engine::PlayerPrefs::GetInt(kLocksKey, 0), 0, kLongestLockDoublings + 1);
    // Limits a stored value to the longest lock possible, 60 * 16 = 960 seconds.
    const double left =
        std::clamp(StoredSeconds(kLockLeftKey), 0.0, kLockSeconds * (1 << kLongestLockDoublings));
    if (left <= 0) {
        return;
    }
    const double end = StoredSeconds(kLockEndKey);
    // Saved at 1000 with 50 seconds left, the end is 1050: loading at 1020 leaves 30 seconds,
    // loading at 900 leaves the full 50.
    const double savedAt = StoredSeconds(kSavedAtKey);
    // Time only passes: never more left than at the saving, and nothing off when the clock went back.
    const double stillLeft = wall < savedAt ? left : std::min(left, end - wall);
    if (stillLeft > 0) {
        // The saved count already includes the running lock, hence the minus one: a count of 2
        // means the second lock, 120 seconds.
        lockLength_ =
            kLockSeconds * (1 << std::max(0, std::min(locksWithoutAPass_ - 1, kLongestLockDoublings)));
        // Keeps the length from being smaller than the time left, even if the stored values do not
        // match.
        lockLength_ = std::max(lockLength_, stillLeft);
        lockedUntil_ = steady + stillLeft;
    }
}

void GateRules::Save(double steady, double wall) const {
    engine::PlayerPrefs::SetInt(kWrongAnswersKey, wrongAnswers_);
    engine::PlayerPrefs::SetInt(kLocksKey, locksWithoutAPass_);
    const double left = LockLeft(steady);
    StoreSeconds(kLockLeftKey, left);
    StoreSeconds(kLockEndKey, wall + left);
    StoreSeconds(kSavedAtKey, wall);
    engine::PlayerPrefs::Save();
}

void GateRules::NewQuestion(double steady) {
    answer_ = std::uniform_int_distribution<int>(kSmallest, kLargest)(random_);
    std::shuffle(order_.begin(), order_.end(), random_);
    question_ = NumberInWords(answer_);
    entry_.clear();
    questionShownAt_ = steady;
    hurried_ = false;
}

std::size_t GateRules::SpotOf(int digit) const {
    return static_cast<std::size_t>(std::find(order_.begin(), order_.end(), digit) - order_.begin());
}

// Each key press passes through here before it is judged. One press within the first second marks
// the question as hurried until the next one, and Ok then refuses even the right digits.
void GateRules::NoteKey(double steady) {
    if (steady - questionShownAt_ < kReadingSeconds) {
        hurried_ = true;
    }
}

bool GateRules::Digit(int digit, double steady) {
    NoteKey(steady);
    if (digit < 0 || digit > 9 || entry_.size() >= kDigits) {
        return false;
    }
    entry_ += static_cast<char>('0' + digit);
    return true;
}

void GateRules::Erase(double steady) {
    NoteKey(steady);
    if (!entry_.empty()) {
        entry_.pop_back();
    }
}

GateRules::Verdict GateRules::Ok(double steady, double wall) {
    NoteKey(steady);
    // Neither case counts as a wrong answer, so pressing OK during a lock does not lengthen it.
    if (entry_.empty() || Locked(steady)) {
        return Verdict::Nothing;
    }
    if (entry_ == std::to_string(answer_) && !hurried_) {
        wrongAnswers_ = 0;
        locksWithoutAPass_ = 0;
        lockedUntil_ = -1;
        Save(steady, wall);
        return Verdict::Passed;
    }
    ++wrongAnswers_;
    if (wrongAnswers_ < kWrongAnswersBeforeLock) {
        Save(steady, wall);
        NewQuestion(steady);
        return Verdict::Wrong;
    }
    wrongAnswers_ = 0;
    // Uses the count before it is raised: 0 gives 60 seconds, 1 gives 120, and from 4 on it stays
    // at 960.
    lockLength_ = kLockSeconds * (1 << std::min(locksWithoutAPass_, kLongestLockDoublings));
    // Stops at 5, enough for Load to find the longest lock after its minus one.
    locksWithoutAPass_ = std::min(locksWithoutAPass_ + 1, kLongestLockDoublings + 1);
    lockedUntil_ = steady + lockLength_;
    Save(steady, wall);
    NewQuestion(steady);
    return Verdict::Locked;
}

}  // namespace panels
