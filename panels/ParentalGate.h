#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/UILabel.h"
#include "panels/GateRules.h"

namespace panels {

// A grown-up's task in front of everything that leaves the game or changes a parent's choice: type a
// number written out in words on a pad whose digits change places with every question (GateRules). Each
// request gets a new question; a wrong answer shakes the pad and asks another, OK with nothing typed only
// wobbles it, and while a lock lasts the gate shows a padlock inside a ring that shrinks as the time runs
// out, then asks again. The gate can always be closed, which refuses the request. Every question, pass and
// refusal is logged ("Parental gate: ...").
//
// Scene: `panel` is the gate's pop-up (inactive until asked), `askingView` holds the question and the pad
// (`pad`, whose ten digit keys are `digitKeys`, by digit), `lockView` the padlock and its `ring`. Bind
// each digit key to DigitClicked, the others to EraseClicked and OkClicked, the close button to
// CloseClicked.
class ParentalGate : public engine::Component {
    ENGINE_COMPONENT(ParentalGate)
  public:
    static constexpr int kWrongAnswersBeforeLock = GateRules::kWrongAnswersBeforeLock;
    static constexpr double kLockSeconds = GateRules::kLockSeconds;
    static constexpr double kReadingSeconds = GateRules::kReadingSeconds;
    static constexpr std::size_t kMaxDigits = GateRules::kDigits;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> askingView;
    engine::Ref<engine::GameObject> lockView;
    engine::Ref<engine::GameObject> ring;
    engine::Ref<engine::GameObject> pad;
    std::vector<engine::Ref<engine::GameObject>> digitKeys;
    engine::Ref<engine::UILabel> questionLabel;
    engine::Ref<engine::UILabel> answerLabel;
    engine::Ref<engine::UILabel> noteLabel;
    unsigned seed = 0;  // 0: from the system
    // Calendar seconds; the system clock unless a test sets another.
    std::function<double()> wallClock;

    // Asks a grown-up before `what` happens; `onPass` runs once, only after a right answer. A request
    // made while the gate is open is refused; one made while it is locked waits behind the padlock.
    void Ask(const std::string& what, std::function<void()> onPass);

    void DigitClicked(int digit);
    void EraseClicked();
    void OkClicked();
    void CloseClicked();
    // The back key closes the gate as its close button does; false when the gate was not open.
    bool BackKeyPressed();

    bool isOpen() const { return panel && panel->activeSelf(); }
    // Open with a question (not behind the padlock).
    bool isAsking() const { return isOpen() && !showingLock_; }
    bool isLocked() const;
    const std::string& question() const { return question_; }
    const std::string& entry() const { return rules_.entry(); }
    const GateRules& rules() const { return rules_; }

    void VisitRefs(engine::RefVisitor& v) override {
        v(panel);
        v(askingView);
        v(lockView);
        v(ring);
        v(pad);
        v(digitKeys);
        v(questionLabel);
        v(answerLabel);
        v(noteLabel);
    }

  protected:
    void Awake() override;
    void Update() override;

  private:
    void ShowQuestion();
    void ShowLock();
    void Close(const std::string& why);
    void ShowEntry();
    void ShakePad(float amplitude);
    double Now() const;
    double Wall() const;

    GateRules rules_{0};
    std::vector<engine::Vec3> spots_;  // where the pad's places are, in reading order
    std::string what_;
    std::function<void()> onPass_;
    std::string question_;
    bool showingLock_ = false;
};

}  // namespace panels
