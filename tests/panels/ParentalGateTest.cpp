#include "panels/ParentalGate.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "tests/support/GateAnswer.h"

using namespace panels;

namespace {

using test_support::AnswerTo;

class ParentalGateTest : public ::testing::Test {
  protected:
    ParentalGateTest() {
        world.LoadScene([this](engine::World& w) {
            engine::GameObject* o = w.CreateObject("Gate");
            engine::GameObject* popUp = w.CreateObject("PopUp", o);
            gate = o->AddComponent<ParentalGate>();
            gate->panel = popUp;
            gate->seed = 7;
        });
        world.Step();
    }

    void Ask() {
        gate->Ask("the test's link", [this] { ++passes; });
    }
    // As a grown-up does: reads the question first.
    void Type(int number) {
        world.StepSeconds(ParentalGate::kReadingSeconds + 0.1);
        for (char digit : std::to_string(number)) {
            gate->DigitClicked(digit - '0');
        }
        gate->OkClicked();
    }

    engine::World world;
    ParentalGate* gate = nullptr;
    int passes = 0;
};

TEST_F(ParentalGateTest, OnlyTheRightProductLetsTheRequestThroughAndOnlyOnce) {
    Ask();
    ASSERT_TRUE(gate->isOpen());
    const int answer = AnswerTo(gate->question());
    ASSERT_GE(answer, 4);
    Type(answer + 1);
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(gate->isOpen()) << "one wrong answer gets a new question";
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(gate->isOpen());
    gate->OkClicked();
    Type(answer);
    EXPECT_EQ(passes, 1) << "keys of a closed gate do nothing";
}

TEST_F(ParentalGateTest, ThePadTakesTwoDigitsAndErases) {
    Ask();
    for (int d : {9, 8, 7}) {
        gate->DigitClicked(d);
    }
    EXPECT_EQ(gate->entry(), "98");
    gate->EraseClicked();
    EXPECT_EQ(gate->entry(), "9");
    gate->DigitClicked(10);
    gate->DigitClicked(-1);
    EXPECT_EQ(gate->entry(), "9");
}

TEST_F(ParentalGateTest, ClosingRefusesAndTheNextRequestGetsItsOwnQuestion) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 8; ++i) {
        Ask();
        ++seen[gate->question()];
        gate->CloseClicked();
        EXPECT_FALSE(gate->isOpen());
    }
    EXPECT_EQ(passes, 0);
    EXPECT_GT(seen.size(), 4u) << "the questions hardly change from one request to the next";
}

TEST_F(ParentalGateTest, ThreeWrongAnswersShutTheGateForThirtySeconds) {
    Ask();
    for (int i = 0; i < ParentalGate::kWrongAnswersBeforeLock; ++i) {
        ASSERT_TRUE(gate->isOpen());
        Type(AnswerTo(gate->question()) + 1);
    }
    EXPECT_FALSE(gate->isOpen());
    EXPECT_TRUE(gate->isLocked());
    Ask();
    EXPECT_FALSE(gate->isOpen()) << "asked again while locked";
    world.StepSeconds(ParentalGate::kLockSeconds - 1);
    Ask();
    EXPECT_FALSE(gate->isOpen());
    world.StepSeconds(1.5);
    Ask();
    ASSERT_TRUE(gate->isOpen());
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
}

TEST_F(ParentalGateTest, ClosingAndAskingAgainDoesNotForgiveWrongAnswers) {
    for (int i = 0; i < ParentalGate::kWrongAnswersBeforeLock; ++i) {
        Ask();
        ASSERT_TRUE(gate->isOpen()) << "request " << i;
        Type(AnswerTo(gate->question()) + 1);
        gate->CloseClicked();
    }
    EXPECT_TRUE(gate->isLocked());
    Ask();
    EXPECT_FALSE(gate->isOpen());
    EXPECT_EQ(passes, 0);
}

TEST_F(ParentalGateTest, EachLockAfterAnotherWithoutAPassLastsTwiceAsLong) {
    auto lockOut = [this] {
        for (int i = 0; i < ParentalGate::kWrongAnswersBeforeLock; ++i) {
            Ask();
            Type(AnswerTo(gate->question()) + 1);
        }
        ASSERT_TRUE(gate->isLocked());
    };
    for (double lock : {30.0, 60.0, 120.0}) {
        SCOPED_TRACE(lock);
        lockOut();
        world.StepSeconds(lock - 1);
        EXPECT_TRUE(gate->isLocked());
        world.StepSeconds(1.5);
        EXPECT_FALSE(gate->isLocked());
    }
    Ask();
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
    lockOut();
    world.StepSeconds(ParentalGate::kLockSeconds + 0.5);
    EXPECT_FALSE(gate->isLocked()) << "a pass starts the locks again at 30 s";
}

TEST_F(ParentalGateTest, ARightAnswerTypedBeforeTheQuestionCouldBeReadIsWrong) {
    Ask();
    const int answer = AnswerTo(gate->question());
    for (char digit : std::to_string(answer)) {
        gate->DigitClicked(digit - '0');
    }
    world.StepSeconds(ParentalGate::kReadingSeconds + 0.1);
    gate->OkClicked();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(gate->isOpen()) << "a new question after the refusal";
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
}

TEST_F(ParentalGateTest, EveryAnswerHasTwoDigits) {
    for (int i = 0; i < 200; ++i) {
        Ask();
        EXPECT_GE(AnswerTo(gate->question()), 10) << gate->question();
        gate->CloseClicked();
    }
}

TEST_F(ParentalGateTest, ARequestWhileAskingIsRefusedAndTheFirstKeepsItsQuestion) {
    Ask();
    const std::string question = gate->question();
    int second = 0;
    gate->Ask("another link", [&] { ++second; });
    EXPECT_EQ(gate->question(), question);
    Type(AnswerTo(question));
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
