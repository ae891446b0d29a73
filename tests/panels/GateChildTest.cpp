// Children at the parental gate, as seeded models: one who learned a sequence of key places (from watching a
// grown-up) and repeats it slowly, restarting the game now and then; one who taps anywhere on the gate at a
// child's pace. Each try is ten minutes from a fresh install; the rules run on a simulated clock, the store
// in memory, so thousands of tries take a moment. At most 2 tries in 1,000 may get through.

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "engine/PrefsStore.h"
#include "panels/GateRules.h"

using namespace panels;

namespace {

constexpr double kTrySeconds = 600;
constexpr int kTries = 10000;  // ten times the thousand of the rate, for a steadier figure
constexpr int kMostPassesPerThousand = 2;

// The gate as the screen drives it: opened from the padlock, a question when not locked, a new one at the
// end of a lock; closed by its cross; a restart makes new rules over the same store.
class GateOnScreen {
  public:
    explicit GateOnScreen(unsigned seed) : seed_(seed) { Restart(); }

    void Restart() {
        steadyAtStart_ = now_;
        rules_ = GateRules(seed_++);
        rules_.Load(Steady(), now_);
        open_ = false;
    }
    void Open() {
        if (open_) {
            return;
        }
        open_ = true;
        asking_ = !rules_.Locked(Steady());
        if (asking_) {
            rules_.NewQuestion(Steady());
        }
    }
    void Close() { open_ = false; }
    // A tap on one of the pad's places 0..9, on erase (10) or OK (11); true when it let the child through.
    bool Tap(int key) {
        if (!open_) {
            return false;
        }
        if (!asking_ && !rules_.Locked(Steady())) {
            asking_ = true;
            rules_.NewQuestion(Steady());
        }
        if (!asking_) {
            return false;
        }
        if (key < 10) {
            rules_.Digit(rules_.DigitAt(static_cast<std::size_t>(key)), Steady());
        } else if (key == 10) {
            rules_.Erase(Steady());
        } else {
            const GateRules::Verdict verdict = rules_.Ok(Steady(), now_);
            answers_ += verdict != GateRules::Verdict::Nothing;
            switch (verdict) {
                case GateRules::Verdict::Passed:
                    open_ = false;
                    return true;
                case GateRules::Verdict::Locked:
                    asking_ = false;
                    break;
                default:
                    break;
            }
        }
        return false;
    }
    void Wait(double seconds) { now_ += seconds; }
    double now() const { return now_; }
    // Answers the gate has judged (OK pressed with digits typed, not locked).
    long long answers() const { return answers_; }

  private:
    double Steady() const { return now_ - steadyAtStart_; }

    unsigned seed_;
    GateRules rules_{0};
    double now_ = 1.9e9;  // the calendar; a restart's steady clock starts again at 0
    double steadyAtStart_ = 0;
    bool open_ = false;
    bool asking_ = false;
    long long answers_ = 0;
};

class GateChild : public ::testing::Test {
  protected:
    GateChild() { engine::PlayerPrefs::Use(&store_); }
    ~GateChild() override { engine::PlayerPrefs::Use(nullptr); }

    void FreshInstall() {
        for (const char* key : {GateRules::kWrongAnswersKey, GateRules::kLocksKey, GateRules::kLockEndKey,
                                GateRules::kLockLeftKey, GateRules::kSavedAtKey}) {
            store_.DeleteKey(key);
        }
    }

    static void Report(const char* model, int passes, long long answers) {
        std::printf("%s: %d passes in %d tries of 10 minutes (%.2f in 1,000), %.1f answers judged a try\n",
                    model, passes, kTries, passes * 1000.0 / kTries, static_cast<double>(answers) / kTries);
        RecordProperty("passes", passes);
        RecordProperty("tries", kTries);
        EXPECT_LE(passes * 1000, kMostPassesPerThousand * kTries);
        EXPECT_GE(answers, kTries * 5LL) << "the child hardly got an answer judged";
    }

    engine::PrefsStore store_{""};
};

// Four places and OK, learned once and tapped again and again, a tap every 0.6 to 1.4 s; the game is
// restarted every one to three minutes.
TEST_F(GateChild, ALearnedSequenceRepeatedWithRestartsAlmostNeverPasses) {
    std::mt19937 random(20270103);
    int passes = 0;
    long long answers = 0;
    for (int t = 0; t < kTries; ++t) {
        FreshInstall();
        GateOnScreen gate(random());
        std::array<int, GateRules::kDigits> learned{};
        for (int& spot : learned) {
            spot = std::uniform_int_distribution<int>(0, 9)(random);
        }
        std::uniform_real_distribution<double> pace(0.6, 1.4), restartAfter(60, 180);
        const double end = gate.now() + kTrySeconds;
        double nextRestart = gate.now() + restartAfter(random);
        bool passed = false;
        while (!passed && gate.now() < end) {
            gate.Open();
            for (std::size_t i = 0; i <= learned.size() && !passed; ++i) {
                gate.Wait(pace(random));
                passed = gate.Tap(i == learned.size() ? 11 : learned[i]);
            }
            if (gate.now() >= nextRestart) {
                gate.Restart();
                nextRestart = gate.now() + restartAfter(random);
            }
        }
        passes += passed;
        answers += gate.answers();
    }
    Report("learned sequence", passes, answers);
}

// Taps anywhere on the gate, a tap every 0.3 to 1.5 s: the ten places, erase and OK, the cross (after which
// the next tap is on the padlock that opens the gate again).
TEST_F(GateChild, RandomTappingAtAChildsPaceAlmostNeverPasses) {
    std::mt19937 random(20270104);
    int passes = 0;
    long long answers = 0;
    for (int t = 0; t < kTries; ++t) {
        FreshInstall();
        GateOnScreen gate(random());
        std::uniform_real_distribution<double> pace(0.3, 1.5);
        std::uniform_int_distribution<int> target(0, 12);
        const double end = gate.now() + kTrySeconds;
        bool passed = false;
        gate.Open();
        while (!passed && gate.now() < end) {
            gate.Wait(pace(random));
            const int key = target(random);
            if (key == 12) {
                gate.Close();
                gate.Wait(pace(random));
                gate.Open();
                continue;
            }
            passed = gate.Tap(key);
        }
        passes += passed;
        answers += gate.answers();
    }
    Report("random tapping", passes, answers);
}

}  // namespace
