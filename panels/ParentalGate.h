#pragma once

#include <functional>
#include <random>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/UILabel.h"

// A grown-up's task in front of everything that leaves the game or changes a parent's choice: the product of
// two one-digit numbers written out in words, answered on a number pad. Each request gets a new question;
// three wrong answers in a row close the gate and keep it shut for 30 seconds. The gate can always be
// closed, which refuses the request. Every question, pass and refusal is logged ("Parental gate: ...").
//
// Scene: `panel` is the gate's pop-up (inactive until asked); bind the pad's keys to DigitClicked,
// EraseClicked and OkClicked and the close button to CloseClicked.
class ParentalGate : public engine::Component {
    ENGINE_COMPONENT(ParentalGate)
  public:
    static constexpr int kWrongAnswersBeforeLock = 3;
    static constexpr double kLockSeconds = 30;
    static constexpr std::size_t kMaxDigits = 2;

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::UILabel> questionLabel;
    engine::Ref<engine::UILabel> answerLabel;
    engine::Ref<engine::UILabel> noteLabel;
    unsigned seed = 0;  // 0: from the system

    // Asks a grown-up before `what` happens; `onPass` runs once, only after a right answer. A request
    // made while the gate is open or locked is refused.
    void Ask(const std::string& what, std::function<void()> onPass);

    void DigitClicked(int digit);
    void EraseClicked();
    void OkClicked();
    void CloseClicked();
    // The back key closes the gate as its close button does; false when the gate was not open.
    bool BackKeyPressed();

    bool isOpen() const { return panel && panel->activeSelf(); }
    bool isLocked() const;
    const std::string& question() const { return question_; }
    const std::string& entry() const { return entry_; }

    // The number as the gate writes it, "two" ... "nine".
    static std::string NumberWord(int n);

    void VisitRefs(engine::RefVisitor& v) override {
        v(panel);
        v(questionLabel);
        v(answerLabel);
        v(noteLabel);
    }

  protected:
    void Awake() override;

  private:
    void NewQuestion();
    void Close(const std::string& why);
    void ShowEntry();
    double Now() const;

    std::mt19937 random_;
    std::string what_;
    std::function<void()> onPass_;
    std::string question_;
    std::string entry_;
    int answer_ = 0;
    int wrongAnswers_ = 0;
    double lockedUntil_ = -1;
};
