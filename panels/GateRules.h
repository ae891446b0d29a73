#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>

namespace panels {

// What the parental gate asks and how it locks, apart from any screen: a number from 1000 to 9999 written
// out in words ("four thousand two hundred and seven"), typed on a pad whose ten digits are laid out in a
// new order for every question, so neither a guessed answer nor a learned sequence of key positions gets
// through. Three wrong answers, however often the gate is closed in between, shut it; each lock that follows
// another without a pass lasts twice as long. The wrong answers, the locks and the end of a lock are kept
// in the store, so a restart does not forgive them.
//
// Two clocks come in with every call: `steady` never goes back within a run; `wall` is the calendar time,
// the only one a restart keeps. A lock's end is kept in wall time together with what was left of it at
// that moment: a wall clock that is later than the end frees the gate, a wall clock set back before the
// moment of saving counts no time off at all, so setting the clock back never shortens a lock.
class GateRules {
  public:
    static constexpr int kWrongAnswersBeforeLock = 3;
    static constexpr double kLockSeconds = 60;  // the first lock; each one after it without a pass doubles
    static constexpr int kLongestLockDoublings = 4;  // 16 minutes
    static constexpr double kReadingSeconds = 1;
    static constexpr std::size_t kDigits = 4;
    static constexpr int kSmallest = 1000;
    static constexpr int kLargest = 9999;
    static constexpr std::size_t kKeys = 10;

    static constexpr const char* kWrongAnswersKey = "ParentalGateWrongAnswers";
    static constexpr const char* kLocksKey = "ParentalGateLocks";
    static constexpr const char* kLockEndKey = "ParentalGateLockEnd";    // wall seconds
    static constexpr const char* kLockLeftKey = "ParentalGateLockLeft";  // seconds, as of kSavedAtKey
    static constexpr const char* kSavedAtKey = "ParentalGateSavedAt";    // wall seconds

    enum class Verdict { Nothing, Passed, Wrong, Locked };

    explicit GateRules(unsigned seed);

    // Takes up what the store keeps of earlier runs.
    void Load(double steady, double wall);

    void NewQuestion(double steady);
    const std::string& question() const { return question_; }
    int answer() const { return answer_; }
    const std::string& entry() const { return entry_; }
    // The digit on the key at `spot` (0..9, the pad's places in reading order) for this question.
    int DigitAt(std::size_t spot) const { return order_.at(spot); }
    std::size_t SpotOf(int digit) const;

    // A key press; false when the entry is full or the digit is none.
    bool Digit(int digit, double steady);
    void Erase(double steady);
    // OK: Nothing for an empty entry, Passed, Wrong (a new question follows), or Locked.
    Verdict Ok(double steady, double wall);

    bool Locked(double steady) const { return steady < lockedUntil_; }
    double LockLeft(double steady) const { return Locked(steady) ? lockedUntil_ - steady : 0; }
    double LockLength() const { return lockLength_; }
    int wrongAnswers() const { return wrongAnswers_; }

    // "four thousand two hundred and seven"; numbers 1 to 9999.
    static std::string NumberInWords(int n);

  private:
    void NoteKey(double steady);
    void Save(double steady, double wall) const;

    std::mt19937 random_;
    std::array<int, kKeys> order_{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::string question_;
    std::string entry_;
    int answer_ = 0;
    double questionShownAt_ = 0;
    bool hurried_ = false;  // a key was pressed before the question could be read
    int wrongAnswers_ = 0;
    int locksWithoutAPass_ = 0;
    double lockedUntil_ = -1;  // steady seconds
    double lockLength_ = 0;
};

}  // namespace panels
