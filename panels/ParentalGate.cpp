#include "panels/ParentalGate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Log.h"
#include "engine/World.h"
#include "panels/GameServices.h"

namespace panels {

namespace {

constexpr int kSmallest = 2;  // products of 0 and 1 are too easy to hit by chance
constexpr int kLargest = 9;

void Say(const std::string& text) {
    engine::Log::Info("Parental gate: " + text);
}

}  // namespace

std::string ParentalGate::NumberWord(int n) {
    static const std::array<const char*, 10> words = {"zero", "one", "two",   "three", "four",
                                                      "five", "six", "seven", "eight", "nine"};
    return n >= 0 && n < static_cast<int>(words.size()) ? words[static_cast<std::size_t>(n)]
                                                        : std::to_string(n);
}

void ParentalGate::Awake() {
    random_.seed(seed != 0 ? seed : std::random_device{}());
    if (panel) {
        panel->SetActive(false);
    }
}

double ParentalGate::Now() const {
    // Real time: a paused game must not shorten or stretch the lock.
    return world().time().unscaledTime;
}

bool ParentalGate::isLocked() const {
    return Now() < lockedUntil_;
}

void ParentalGate::Ask(const std::string& what, std::function<void()> onPass) {
    if (isOpen()) {
        Say("refused \"" + what + "\": already asking for \"" + what_ + "\"");
        return;
    }
    if (isLocked()) {
        Say("refused \"" + what + "\": locked for " +
            std::to_string(static_cast<int>(std::ceil(lockedUntil_ - Now()))) + " s more");
        return;
    }
    what_ = what;
    onPass_ = std::move(onPass);
    // Wrong answers count across requests until a pass or a lock: closing and asking again is no way round.
    if (lockedUntil_ > 0 && !isLocked()) {
        lockedUntil_ = 0;
        wrongAnswers_ = 0;
    }
    if (noteLabel) {
        noteLabel->text = "For grown-ups";
    }
    NewQuestion();
    if (panel) {
        panel->SetActive(true);
    }
}

void ParentalGate::NewQuestion() {
    std::uniform_int_distribution<int> digit(kSmallest, kLargest);
    int a = 0;
    int b = 0;
    do {  // two-digit answers only: one stray key and OK never pass
        a = digit(random_);
        b = digit(random_);
    } while (a * b < 10);
    answer_ = a * b;
    questionShownAt_ = Now();
    hurried_ = false;
    question_ = "What is " + NumberWord(a) + " times " + NumberWord(b) + "?";
    entry_.clear();
    if (questionLabel) {
        questionLabel->text = question_;
    }
    ShowEntry();
    Say("asks \"" + question_ + "\" before \"" + what_ + "\"");
}

void ParentalGate::ShowEntry() {
    if (answerLabel) {
        answerLabel->text = entry_.empty() ? "_ _" : entry_;
    }
}

void ParentalGate::NoteKeyPress() {
    panels::PlayButtonClickSound();
    if (Now() - questionShownAt_ < kReadingSeconds) {
        hurried_ = true;
    }
}

void ParentalGate::DigitClicked(int digit) {
    if (!isOpen()) {
        return;
    }
    NoteKeyPress();
    if (digit < 0 || digit > 9 || entry_.size() >= kMaxDigits) {
        return;
    }
    entry_ += static_cast<char>('0' + digit);
    ShowEntry();
}

void ParentalGate::EraseClicked() {
    if (isOpen()) {
        NoteKeyPress();
    }
    if (!entry_.empty()) {
        entry_.pop_back();
        ShowEntry();
    }
}

void ParentalGate::OkClicked() {
    if (!isOpen()) {
        return;
    }
    NoteKeyPress();
    if (entry_.empty()) {
        return;
    }
    if (std::stoi(entry_) == answer_ && !hurried_) {
        wrongAnswers_ = 0;
        locksWithoutAPass_ = 0;
        Say("passed for \"" + what_ + "\"");
        std::function<void()> pass = std::move(onPass_);
        Close("passed");
        if (pass) {
            pass();
        }
        return;
    }
    ++wrongAnswers_;
    Say("refused \"" + what_ + "\": " +
        (hurried_ ? "answer " + entry_ + " typed before the question could be read"
                  : "wrong answer " + entry_) +
        " (" + std::to_string(wrongAnswers_) + " of " + std::to_string(kWrongAnswersBeforeLock) + ")");
    if (wrongAnswers_ >= kWrongAnswersBeforeLock) {
        const double lock = kLockSeconds * (1 << std::min(locksWithoutAPass_, kLongestLockDoublings));
        ++locksWithoutAPass_;
        lockedUntil_ = Now() + lock;
        Close("locked for " + std::to_string(static_cast<int>(lock)) + " s");
        return;
    }
    if (noteLabel) {
        noteLabel->text = "Not quite - here is another one";
    }
    NewQuestion();
}

void ParentalGate::CloseClicked() {
    if (isOpen()) {
        Say("refused \"" + what_ + "\": closed");
        Close("closed");
    }
}

bool ParentalGate::BackKeyPressed() {
    if (!isOpen()) {
        return false;
    }
    CloseClicked();
    return true;
}

void ParentalGate::Close(const std::string& why) {
    onPass_ = {};
    entry_.clear();
    question_.clear();
    if (panel) {
        panel->SetActive(false);
    }
    Say("closed (" + why + ")");
}

}  // namespace panels
