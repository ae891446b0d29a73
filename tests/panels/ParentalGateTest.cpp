/*
 * Tests a gate that lets a request through once a number given in words has been typed in digits.
 * The fixture runs the gate in a world whose time the tests step by hand, over a preferences store
 * that outlives the world, so calling Build again acts as a restart of the game. Tests ask, read
 * the question back through AnswerTo and type on the pad; `passes` counts the requests let
 * through. Wrong answers, locks and their growing length are followed across closing, passing and
 * restarting, and GateRules is also tested alone for its wording and randomness.
 */
#include "panels/ParentalGate.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "panels/Shake.h"
#include "tests/support/GateAnswer.h"

using namespace panels;

namespace {

using test_support::AnswerTo;

class ParentalGateTest : public ::testing::Test {
  protected:
    ParentalGateTest() {
        // The store is set before Build so that the gate starts over it. The destructor withdraws
        // it again, because the store is a member and the global pointer must not outlive it.
        engine::PlayerPrefs::Use(&store);
        Build();
    }
    ~ParentalGateTest() override { engine::PlayerPrefs::Use(nullptr); }

    // A new run of the game: a new world and gate over the same store, the calendar going on.
    void Build() {
        // Replacing the world destroys the old gate along with any question it had open; `gate` is
        // pointed at the new one below. What carries over is the store and `wall`.
        world = std::make_unique<engine::World>();
        world->LoadScene([this](engine::World& w) {
            engine::GameObject* o = w.CreateObject("Gate");
            engine::GameObject* popUp = w.CreateObject("PopUp", o);
            gate = o->AddComponent<ParentalGate>();
            gate->panel = popUp;
            gate->askingView = w.CreateObject("Asking", popUp);
            gate->pad = w.CreateObject("Pad", gate->askingView.get());
            gate->lockView = w.CreateObject("Locked", popUp);
            gate->ring = w.CreateObject("Ring", gate->lockView.get());
            // A fixed seed makes the questions the same on every run.
            gate->seed = 7;
            // The calendar is the start value plus the time this world has run. The clock of a new
            // world starts over, so a test that restarts has to add the time already played to
            // `wall` first.
            gate->wallClock = [this] { return wall + world->time().unscaledTime; };
        });
        world->Step();
    }

    void Ask() {
        gate->Ask("the test's link", [this] { ++passes; });
    }
    // As a grown-up does: reads the question first.
    void Type(int number) {
        // Digits typed before the reading time is over make even a right answer count as wrong, so
        // the wait comes before the first key, with 0.1 s to spare.
        world->StepSeconds(ParentalGate::kReadingSeconds + 0.1);
        for (char digit : std::to_string(number)) {
            gate->DigitClicked(digit - '0');
        }
        gate->OkClicked();
    }
    // One above the right answer is wrong and still has four digits, for example 4208 for 4207.
    // For 9999 the sum would have five digits, and the pad takes four, so 1000 is typed instead.
    void TypeWrong() { Type(AnswerTo(gate->question()) == 9999 ? 1000 : AnswerTo(gate->question()) + 1); }
    void LockOut() {
        for (int i = 0; i < ParentalGate::kWrongAnswersBeforeLock; ++i) {
            // After a wrong answer, or when a lock runs out, the gate is already asking again, so
            // a new request is made only if it is closed.
            if (!gate->isOpen()) {
                Ask();
            }
            // A failed ASSERT leaves only this helper, not the test that called it, so the test
            // goes on after reporting the failure.
            ASSERT_TRUE(gate->isAsking());
            TypeWrong();
        }
        ASSERT_TRUE(gate->isLocked());
    }
    float RingScale() const { return gate->ring->transform.localScale.x; }

    engine::PrefsStore store{""};
    double wall = 1.9e9;  // calendar seconds when the world started
    std::unique_ptr<engine::World> world;
    ParentalGate* gate = nullptr;
    int passes = 0;
};

TEST_F(ParentalGateTest, OnlyTheRightNumberLetsTheRequestThroughAndOnlyOnce) {
    Ask();
    ASSERT_TRUE(gate->isAsking());
    // The first answer is kept so that it can be typed once more at the end, when the gate is
    // closed and has to ignore it.
    const int answer = AnswerTo(gate->question());
    ASSERT_GE(answer, 1000);
    TypeWrong();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(gate->isAsking()) << "one wrong answer gets a new question";
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(gate->isOpen());
    gate->OkClicked();
    Type(answer);
    EXPECT_EQ(passes, 1) << "keys of a closed gate do nothing";
}

TEST_F(ParentalGateTest, ThePadTakesFourDigitsAndErases) {
    Ask();
    // The fifth digit is dropped because the entry is full at four. Further down, 10 and -1 are
    // not digits and leave the entry unchanged, although it has room for one more.
    for (int d : {9, 8, 7, 6, 5}) {
        gate->DigitClicked(d);
    }
    EXPECT_EQ(gate->entry(), "9876");
    gate->EraseClicked();
    EXPECT_EQ(gate->entry(), "987");
    gate->DigitClicked(10);
    gate->DigitClicked(-1);
    EXPECT_EQ(gate->entry(), "987");
}

TEST_F(ParentalGateTest, TheNumbersInWords) {
    const std::map<int, std::string> cases = {{1000, "one thousand"},
                                              {1010, "one thousand and ten"},
                                              {4007, "four thousand and seven"},
                                              {4207, "four thousand two hundred and seven"},
                                              {5300, "five thousand three hundred"},
                                              {7115, "seven thousand one hundred and fifteen"},
                                              {9999, "nine thousand nine hundred and ninety-nine"}};
    for (const auto& [n, words] : cases) {
        EXPECT_EQ(GateRules::NumberInWords(n), words);
    }
    // Every possible answer is turned into words and read back by AnswerTo, so two numbers with
    // the same wording would be noticed.
    for (int n = GateRules::kSmallest; n <= GateRules::kLargest; ++n) {
        ASSERT_EQ(AnswerTo("Type " + GateRules::NumberInWords(n)), n) << GateRules::NumberInWords(n);
    }
}

// Nine thousand answers, none much likelier than another, and the pad's digits in a new order each time:
// every digit comes to every place.
TEST_F(ParentalGateTest, AnswersAreEvenlySpreadAndTheKeysMove) {
    GateRules rules(20270103);
    // With 9000 possible answers this gives 10 of each on average, which the limits below are
    // based on.
    constexpr int kQuestions = 90000;
    std::map<int, int> answers;
    // The first index is the place on the pad, the second the digit found there.
    std::array<std::array<int, GateRules::kKeys>, GateRules::kKeys> placed{};
    int sameOrderAsBefore = 0;
    std::array<int, GateRules::kKeys> before{};
    for (int i = 0; i < kQuestions; ++i) {
        rules.NewQuestion(i);
        ++answers[rules.answer()];
        std::array<int, GateRules::kKeys> order{};
        for (std::size_t spot = 0; spot < GateRules::kKeys; ++spot) {
            order[spot] = rules.DigitAt(spot);
            ++placed[spot][static_cast<std::size_t>(order[spot])];
        }
        // The comparison adds 1 when the whole order equals the previous one. `before` starts as
        // all zeros, which is no valid order, so the first round adds nothing.
        sameOrderAsBefore += order == before;
        before = order;
    }
    EXPECT_EQ(answers.begin()->first, GateRules::kSmallest);
    EXPECT_EQ(answers.rbegin()->first, GateRules::kLargest);
    // At an average of 10 per answer, an even spread misses about 9000 * e^-10, or 0.4 answers, so
    // allowing for ten missing ones is generous.
    EXPECT_GE(answers.size(), 8990u);
    int most = 0;
    for (const auto& [answer, count] : answers) {
        most = std::max(most, count);
    }
    EXPECT_LE(most, 30) << "one answer comes up far more often than the 10 of an even spread";
    for (const auto& spot : placed) {
        for (int count : spot) {
            // Each digit should come to each place about 90000 / 10 = 9000 times; the test asks
            // for more than half of that, 4500.
            EXPECT_GT(count, kQuestions / 10 / 2);
        }
    }
    // Ten keys can be ordered in 3,628,800 ways, so even one repeat in 90000 questions is
    // unlikely.
    EXPECT_LE(sameOrderAsBefore, 1);
}

TEST_F(ParentalGateTest, ClosingRefusesAndTheNextRequestGetsItsOwnQuestion) {
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        Ask();
        seen.insert(gate->question());
        gate->CloseClicked();
        EXPECT_FALSE(gate->isOpen());
    }
    EXPECT_EQ(passes, 0);
    // A set keeps equal questions once, so a size of 8 means that no request got an earlier
    // question again.
    EXPECT_EQ(seen.size(), 8u);
}

// A wrong answer shakes the pad and counts; OK with nothing typed only wobbles it a little.
TEST_F(ParentalGateTest, TheKeysAnswerEveryPress) {
    Ask();
    world->StepSeconds(ParentalGate::kReadingSeconds + 0.1);
    gate->OkClicked();
    // The fixture adds no Shake to the pad, so finding one here shows that the gate has put it
    // there itself.
    auto* shake = gate->pad->GetComponent<Shake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->enabled());
    // The value is copied because the later, stronger shake is read from the same component.
    const float gentle = shake->amplitude;
    EXPECT_EQ(gate->rules().wrongAnswers(), 0);
    world->StepSeconds(1);
    EXPECT_FALSE(shake->enabled());
    TypeWrong();
    EXPECT_TRUE(shake->enabled());
    EXPECT_GT(shake->amplitude, gentle * 2);
    EXPECT_EQ(gate->rules().wrongAnswers(), 1);
}

// After three wrong answers the gate shows its padlock in a ring that shrinks to nothing, then asks again.
TEST_F(ParentalGateTest, ThreeWrongAnswersShowAPadlockThatCountsDown) {
    LockOut();
    EXPECT_TRUE(gate->isOpen());
    EXPECT_FALSE(gate->isAsking());
    EXPECT_TRUE(gate->lockView->activeSelf());
    EXPECT_FALSE(gate->askingView->activeSelf());
    // The first lock lasts 60 s and the ring's scale is the part still to go: after 15 s it is
    // 0.75, after 30 s more 0.25. The last 15 s end the lock.
    world->StepSeconds(ParentalGate::kLockSeconds / 4);
    EXPECT_NEAR(RingScale(), 0.75f, 0.02f);
    // Closing drops the first request without ending the lock. The request made next is the one
    // that is asked and passed when the time is up, hence a single pass at the end.
    gate->CloseClicked();
    Ask();
    EXPECT_FALSE(gate->isAsking()) << "asked again while locked";
    EXPECT_TRUE(gate->lockView->activeSelf());
    world->StepSeconds(ParentalGate::kLockSeconds / 2);
    EXPECT_NEAR(RingScale(), 0.25f, 0.02f);
    for (int d = 0; d < 10; ++d) {
        gate->DigitClicked(d);
    }
    EXPECT_EQ(gate->entry(), "") << "the pad is away while locked";
    world->StepSeconds(ParentalGate::kLockSeconds / 4 + 0.1);
    ASSERT_TRUE(gate->isAsking()) << "the question comes by itself at the end of the lock";
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
}

TEST_F(ParentalGateTest, ClosingAndAskingAgainDoesNotForgiveWrongAnswers) {
    for (int i = 0; i < ParentalGate::kWrongAnswersBeforeLock; ++i) {
        Ask();
        ASSERT_TRUE(gate->isAsking()) << "request " << i;
        TypeWrong();
        // Closing also discards the new question that follows a wrong answer, but the count goes
        // on. The third round therefore locks the gate even though each request saw just one wrong
        // answer.
        gate->CloseClicked();
    }
    EXPECT_TRUE(gate->isLocked());
    EXPECT_EQ(passes, 0);
}

TEST_F(ParentalGateTest, EachLockAfterAnotherWithoutAPassLastsTwiceAsLong) {
    for (double lock : {60.0, 120.0, 240.0}) {
        SCOPED_TRACE(lock);
        LockOut();
        // The lock is checked 1 s before its end and, after another 1.5 s, half a second past it.
        // The gate then asks by itself, so the next LockOut goes straight on to type wrong
        // answers.
        world->StepSeconds(lock - 1);
        EXPECT_TRUE(gate->isLocked());
        world->StepSeconds(1.5);
        EXPECT_FALSE(gate->isLocked());
    }
    ASSERT_TRUE(gate->isAsking());
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
    LockOut();
    world->StepSeconds(ParentalGate::kLockSeconds + 0.5);
    EXPECT_FALSE(gate->isLocked()) << "a pass starts the locks again at the first length";
}

// One restart during a lock that has already run for 10 s. Without a change to the clock, what is
// left is 60 - 10 - offSeconds, but never below zero: 30 s off leave 20, and 51 s off leave 0.
struct RestartCase {
    const char* name;
    double offSeconds;  // real time the game was not running
    double clockMoved;  // what the calendar clock was set by meanwhile
    double lockLeft;    // what is left of the 60 s lock at the next start; with the clock set back, no time
                        // off counts
};

class GateRestart : public ParentalGateTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(GateRestart, TheLockOutlastsARestart) {
    const RestartCase& c = GetParam();
    LockOut();
    world->StepSeconds(10);
    // The time played goes into `wall` because the new world counts from zero again; without it
    // the calendar would seem to have been set back by that much.
    wall += world->time().unscaledTime + c.offSeconds + c.clockMoved;
    Build();
    EXPECT_NEAR(gate->rules().LockLeft(world->time().unscaledTime), c.lockLeft, 0.1);
    Ask();
    // A lock that ran out while the game was off leads straight to a question; one with time left
    // shows the padlock instead.
    EXPECT_EQ(gate->isAsking(), c.lockLeft == 0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, GateRestart,
                         ::testing::Values(RestartCase{"AtOnce", 0, 0, 50},
                                           RestartCase{"HalfALockLater", 30, 0, 20},
                                           RestartCase{"AfterTheLock", 51, 0, 0},
                                           RestartCase{"ClockSetBackAnHour", 5, -3600, 60},
                                           RestartCase{"ClockSetBackADay", 100, -86400, 60},
                                           RestartCase{"ClockSetForwardPastTheEnd", 0, 3.2e7, 0}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

// Two wrong answers before the restart and one after it reach the limit of three, so the count
// must have come from the store.
TEST_F(ParentalGateTest, WrongAnswersCountAcrossARestart) {
    Ask();
    TypeWrong();
    TypeWrong();
    Build();
    Ask();
    TypeWrong();
    EXPECT_TRUE(gate->isLocked());
}

TEST_F(ParentalGateTest, ARightAnswerTypedBeforeTheQuestionCouldBeReadIsWrong) {
    Ask();
    const int answer = AnswerTo(gate->question());
    for (char digit : std::to_string(answer)) {
        gate->DigitClicked(digit - '0');
    }
    // The wait comes after the typing, so by the time OK is pressed the question could have been
    // read. The refusal shows that the moment of the key presses matters, not that of OK.
    world->StepSeconds(ParentalGate::kReadingSeconds + 0.1);
    gate->OkClicked();
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(gate->isAsking()) << "a new question after the refusal";
    Type(AnswerTo(gate->question()));
    EXPECT_EQ(passes, 1);
}

TEST_F(ParentalGateTest, ARequestWhileAskingIsRefusedAndTheFirstKeepsItsQuestion) {
    Ask();
    const std::string question = gate->question();
    int second = 0;
    // The refused request's callback is dropped and not queued: it has still not run after the
    // first request has passed.
    gate->Ask("another link", [&] { ++second; });
    EXPECT_EQ(gate->question(), question);
    Type(AnswerTo(question));
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(second, 0);
}

}  // namespace
