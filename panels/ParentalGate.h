#pragma once

#include <functional>
#include <random>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/UILabel.h"

namespace panels {

// A grown-up's task in front of everything that leaves the game or changes a parent's choice: the product of
// two one-digit numbers written out in words, answered on a number pad. Each request gets a new question;
// three wrong answers, however often the gate is closed and asked again in between, keep it shut for 30
// seconds, and each lock that follows another without a pass lasts twice as long (up to 16 minutes), so a
// child mashing keys gets a handful of one-in-ninety tries an hour rather than six a minute. The gate can
// always be closed, which refuses the request. Every question, pass and refusal is logged
// ("Parental gate: ...").
// A grown-up reads the question before typing: an answer whose keys were pressed in the first second after
// its question appeared counts as wrong, so a storm of taps on the pad never gets a real try.
//
// Scene: `panel` is the gate's pop-up (inactive until asked); bind the pad's keys to DigitClicked,
// EraseClicked and OkClicked and the close button to CloseClicked.
class ParentalGate : public engine::Component {
    ENGINE_COMPONENT(ParentalGate)
  public:
    static constexpr int kWrongAnswersBeforeLock = 3;
    static constexpr double kLockSeconds = 30;  // the first lock; each one after it without a pass doubles
    static constexpr int kLongestLockDoublings = 5;
    static constexpr double kReadingSeconds = 1;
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
    // Notes a key pressed before the question could have been read.
    void NoteKeyPress();

    std::mt19937 random_;
    std::string what_;
    std::function<void()> onPass_;
    std::string question_;
    std::string entry_;
    int answer_ = 0;
    int wrongAnswers_ = 0;
    int locksWithoutAPass_ = 0;
    double questionShownAt_ = 0;
    bool hurried_ = false;  // a key was pressed before the question could be read
    double lockedUntil_ = -1;
};

}  // namespace panels
