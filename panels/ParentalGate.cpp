/*
 * Runs the pop-up that holds back a request until a right answer is typed. Ask stores the request
 * and its callback, then shows either a question or the padlock; the key handlers pass input to
 * rules_, which judges answers and keeps the lock, while this class turns each verdict into
 * labels, shakes and log lines. showingLock_ selects between the two views: key input is ignored
 * while it is set, and Update works only while it is set. Both ways out, passing and closing, go
 * through Close, which drops the callback.
 */
#include "panels/ParentalGate.h"

#include <chrono>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "panels/GameServices.h"
#include "panels/Shake.h"

namespace panels {

namespace {

constexpr float kWrongShake = 10;
constexpr float kEmptyShake = 3;  // OK with nothing typed: a gentle "type first"
// The pad's places in reading order hold these digits when the scene builds it.
constexpr std::array<int, GateRules::kKeys> kBuiltOrder = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

void Say(const std::string& text) {
    engine::Log::Info("Parental gate: " + text);
}

}  // namespace

void ParentalGate::Awake() {
    rules_ = GateRules(seed != 0 ? seed : std::random_device{}());
    // Must follow the assignment above, which replaces the whole rules object and would discard
    // anything loaded earlier.
    rules_.Load(Now(), Wall());
    // Records where the keys stand before any shuffle. Keys are indexed by digit but places by
    // reading order, so spots_[0] is where key 1 was built and spots_[9] where key 0 was. Unless
    // there are exactly ten keys the list stays empty, and ShowQuestion then moves none.
    spots_.clear();
    if (digitKeys.size() == GateRules::kKeys) {
        for (int digit : kBuiltOrder) {
            const engine::Ref<engine::GameObject>& key = digitKeys[static_cast<std::size_t>(digit)];
            spots_.push_back(key ? key->transform.localPosition : engine::Vec3{});
        }
    }
    if (panel) {
        panel->SetActive(false);
    }
}

double ParentalGate::Now() const {
    // Real time: a paused game must not shorten or stretch the lock.
    return world().time().unscaledTime;
}

double ParentalGate::Wall() const {
    if (wallClock) {
        return wallClock();
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ParentalGate::isLocked() const {
    return rules_.Locked(Now());
}

void ParentalGate::Ask(const std::string& what, std::function<void()> onPass) {
    // A second request is dropped together with its callback; the one already on screen keeps its
    // question and its callback.
    if (isOpen()) {
        Say("refused \"" + what + "\": already asking for \"" + what_ + "\"");
        return;
    }
    what_ = what;
    onPass_ = std::move(onPass);
    if (noteLabel) {
        noteLabel->text = "For grown-ups";
    }
    if (panel) {
        panel->SetActive(true);
    }
    if (isLocked()) {
        // Rounded up so that the log never reports 0 s while time remains: 12.2 s left reads as
        // 13.
        Say("locked for " + std::to_string(static_cast<int>(std::ceil(rules_.LockLeft(Now())))) +
            " s more before \"" + what + "\"");
        // The request stays stored behind the padlock, so Update can put the question for it once
        // the lock ends.
        ShowLock();
        return;
    }
    rules_.NewQuestion(Now());
    ShowQuestion();
}

// Displays the question rules_ currently holds without choosing one, so a new question must be in
// place before the call. The note label is left alone, which lets the "Not quite" text set after a
// wrong answer stay visible.
void ParentalGate::ShowQuestion() {
    showingLock_ = false;
    question_ = "Type " + rules_.question();
    if (questionLabel) {
        questionLabel->text = question_;
    }
    // Moves keys to places, not places to keys: if DigitAt(0) is 7, key 7 goes to the first place,
    // where key 1 was built. Each key keeps its digit and its click binding.
    for (std::size_t spot = 0; spot < spots_.size(); ++spot) {
        const engine::Ref<engine::GameObject>& key =
            digitKeys[static_cast<std::size_t>(rules_.DigitAt(spot))];
        if (key) {
            key->transform.localPosition = spots_[spot];
        }
    }
    if (askingView) {
        askingView->SetActive(true);
    }
    if (lockView) {
        lockView->SetActive(false);
    }
    ShowEntry();
    Say("asks \"" + question_ + "\" before \"" + what_ + "\"");
}

void ParentalGate::ShowLock() {
    showingLock_ = true;
    question_.clear();
    if (noteLabel) {
        noteLabel->text = "For grown-ups";
    }
    if (askingView) {
        askingView->SetActive(false);
    }
    if (lockView) {
        lockView->SetActive(true);
    }
    // Sizes the ring at once instead of leaving its old scale until the next frame; if the lock
    // has run out by now, this goes straight on to a question.
    Update();
}

void ParentalGate::Update() {
    if (!isOpen() || !showingLock_) {
        return;
    }
    // The lock ended while the gate was open, so the waiting request gets its question without
    // another Ask.
    if (!isLocked()) {
        rules_.NewQuestion(Now());
        ShowQuestion();
        return;
    }
    // A zero length would divide by zero. With 15 s left of a 60 s lock, the ring is drawn at a
    // quarter of its size.
    if (ring && rules_.LockLength() > 0) {
        const float left = static_cast<float>(rules_.LockLeft(Now()) / rules_.LockLength());
        ring->transform.localScale = {left, left, 1};
    }
}

// Shows typed digits followed by an underscore for each free place: with three places, an entry of
// 42 reads "4 2 _".
void ParentalGate::ShowEntry() {
    if (answerLabel) {
        std::string shown;
        for (std::size_t i = 0; i < GateRules::kDigits; ++i) {
            shown += (i ? " " : "") + (i < entry().size() ? std::string(1, entry()[i]) : std::string("_"));
        }
        answerLabel->text = shown;
    }
}

void ParentalGate::ShakePad(float amplitude) {
    if (!pad) {
        return;
    }
    auto* shake = pad->GetComponent<Shake>();
    if (!shake) {
        shake = pad->AddComponent<Shake>();
    }
    shake->amplitude = amplitude;
    shake->SetEnabled(false);
    shake->SetEnabled(true);
}

void ParentalGate::DigitClicked(int digit) {
    if (!isAsking()) {
        return;
    }
    panels::PlayButtonClickSound();  // every key clicks, so a grown-up hears it was pressed
    // The display is redrawn only when rules_ accepts the digit; the click sounds either way.
    if (rules_.Digit(digit, Now())) {
        ShowEntry();
    }
}

void ParentalGate::EraseClicked() {
    if (isAsking()) {
        panels::PlayButtonClickSound();
        rules_.Erase(Now());
        ShowEntry();
    }
}

void ParentalGate::OkClicked() {
    if (!isAsking()) {
        return;
    }
    panels::PlayButtonClickSound();
    // Copied because entry() returns a reference into rules_, which Ok may change, and the log
    // lines below need the answer as typed.
    const std::string typed = entry();
    switch (rules_.Ok(Now(), Wall())) {
        case GateRules::Verdict::Nothing:
            ShakePad(kEmptyShake);
            return;
        case GateRules::Verdict::Passed: {
            Say("passed for \"" + what_ + "\"");
            // Close empties onPass_, so the callback is moved out first. It runs only after the
            // gate is shut, which lets it call Ask again without being refused as already open.
            std::function<void()> pass = std::move(onPass_);
            Close("passed");
            if (pass) {
                pass();
            }
            return;
        }
        case GateRules::Verdict::Wrong:
            Say("refused \"" + what_ + "\": wrong answer " + typed + " (" +
                std::to_string(rules_.wrongAnswers()) + " of " + std::to_string(kWrongAnswersBeforeLock) +
                ")");
            if (noteLabel) {
                noteLabel->text = "Not quite - here is another one";
            }
            ShakePad(kWrongShake);
            // No new question is requested here: what appears is the one rules_ holds after
            // judging the answer.
            ShowQuestion();
            return;
        case GateRules::Verdict::Locked:
            Say("refused \"" + what_ + "\": wrong answer " + typed + "; locked for " +
                std::to_string(static_cast<int>(rules_.LockLength())) + " s");
            ShowLock();
            return;
    }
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

// Forgets the request but leaves rules_ untouched, so closing the gate does not shorten a running
// lock.
void ParentalGate::Close(const std::string& why) {
    onPass_ = {};
    question_.clear();
    showingLock_ = false;
    if (panel) {
        panel->SetActive(false);
    }
    Say("closed (" + why + ")");
}

}  // namespace panels
