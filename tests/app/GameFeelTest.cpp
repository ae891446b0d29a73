/*
 * Plays the game session frame by frame and checks what a player would hear and see, reading
 * sounds, widget rectangles, frame pixels and panel state. The fixture starts a session on a
 * temporary data folder, and its helpers turn text commands into scripts and step the session
 * until those have run. The tests walk the road from the menu to the eating screen with these
 * helpers and measure along the way. The one-shot log is static and the command helpers empty it
 * first, so a sound check has to come before the next command. A derived fixture repeats the
 * layout checks in the full-frame and the child-directed mode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/Application.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/Collider.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Tweens.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIWidget.h"
#include "panels/DrinkSip.h"
#include "panels/EatenUpCelebration.h"
#include "panels/IdleHint.h"
#include "panels/LandingBounce.h"
#include "panels/SandwichMaking.h"
#include "panels/ScaleUpDown.h"
#include "panels/ScreenFade.h"
#include "panels/Shake.h"
#include "panels/Toppings.h"
#include "sdk/AdService.h"
#include "sdk/FullScreenAd.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

using namespace paint;
using namespace panels;

namespace {

using engine::GameObject;

// Looks back over the log since it was last cleared, so a sound that has already ended still
// counts. The name must match in full: "plop" does not find "plop_leafy".
bool HeardOneShot(const std::string& clip) {
    const auto& log = engine::AudioDevice::OneShotLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& c) { return c == "sounds/" + clip; });
}

// Unlike the one-shot log, this asks what is playing at this very moment. The loop flag must match
// too, so music started without looping is not taken for a loop.
bool Sounding(const std::string& clip, bool loop) {
    for (const engine::PlayingSound& s : engine::AudioDevice::Playing()) {
        if (s.clip == "sounds/" + clip && s.loop == loop && !s.oneShot) {
            return true;
        }
    }
    return false;
}

// Screen rectangle (origin bottom-left) of an object's widget.
engine::Rect ScreenRect(GameObject* o) {
    // World coordinates have their origin in the middle of the frame, so half of 1280 by 720 is
    // added at the end: a corner at x -560 lands on pixel 80. The object must carry a UIWidget.
    auto corners = o->GetComponent<engine::UIWidget>()->worldCorners();
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    // Taking the extremes makes the result independent of the corner order; a turned widget gives
    // the box that encloses it.
    for (const auto& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y),
        maxY = std::max(maxY, c.y);
    }
    return {minX + 640, minY + 360, maxX - minX, maxY - minY};
}

// Writes a position the way the pointer commands of a script take it. The cast drops the fraction,
// so 12.9 becomes 12.
std::string At(float x, float y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// Plays the game from a fresh data folder through a ScriptRunner, one command at a time, against no
// mediation server (the networks start on their fallback timer and fill from the local ad service).
class GameFeel : public ::testing::Test {
  protected:
    // The child-directed mode draws every screen shrunk above the ad strip and asks no consent question.
    virtual bool childDirected() const { return false; }

    // Runs after construction, so the virtual childDirected() called from StartSession already
    // resolves to the derived fixture's answer.
    void SetUp() override { StartSession(data_.path()); }
    // A fresh game over the data folder `data`.
    void StartSession(const std::filesystem::path& data) {
        // The old session has to go before the data path changes; otherwise it would still be
        // alive, and shut down, with the new folder set. It also keeps two sessions from existing
        // side by side while the new one is built.
        session_.reset();
        engine::Application::SetPersistentDataPath(data);
        // Links the game opens during a test end in this empty function instead of a browser.
        engine::Application::SetUrlOpener([](const std::string&) {});
        GameSession::Options options = OfflineOptions();
        // A fixed seed and fill delay replace whatever the offline options hold, so that the ad
        // timing the tests rely on stays the same from run to run.
        options.settings.adSeed = 20261224;
        options.settings.adFillLatencySeconds = 0.3;
        options.settings.childDirected = childDirected();
        // The tests wait for a shown ad to go away without closing it themselves.
        options.adsCloseThemselves = true;
        session_ = std::make_unique<GameSession>(options);
        // Drops the sounds of the start itself, so the first check does not find them.
        engine::AudioDevice::ClearOneShotLog();
    }
    void TearDown() override {
        // The session ends while the empty link opener is still in place, and only then is the
        // opener cleared.
        session_.reset();
        engine::Application::SetUrlOpener({});
    }

    engine::World& world() { return session_->world(); }
    // Unscaled time keeps the waits at their stated length even if the game changes its time
    // scale.
    double now() { return world().time().unscaledTime; }

    void Wait(double seconds) {
        const double until = now() + seconds;
        // Goes by the clock and not by a frame count, because the idle hint changes the frame
        // rate. The tiny slack stops a sum of frame times that ends a hair short from costing one
        // more frame. A wait of zero steps no frame.
        while (now() < until - 1e-9) {
            session_->Step();
        }
    }

    // Runs one script command now, waiting behind a full-screen ad like the script does, and lets the game
    // answer for two frames. The one-shot log then holds what the command made the game play.
    void Do(const std::string& command) {
        // Cleared before the command and not after it, so the log stays readable for the checks
        // that follow.
        engine::AudioDevice::ClearOneShotLog();
        char line[160];
        // Stamped with the present time, the command is due at once. A line that does not fit in
        // 160 characters would be cut off by snprintf.
        std::snprintf(line, sizeof line, "%.4f %s\n", now(), command.c_str());
        std::string error;
        auto script = InputScript::Parse(line, &error);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next statement.
        ASSERT_TRUE(script) << error;
        session_->Play(std::move(*script), data_.path() / "shots");
        // The limit of 3600 frames, a minute at 60 per second, turns a script that cannot finish
        // into a failure instead of an endless loop. It leaves room for an ad that holds the
        // command back.
        for (int frame = 0; frame < 60 * 60 && !session_->runner()->finished(); ++frame) {
            session_->Step();
        }
        ASSERT_TRUE(session_->runner()->finished()) << command;
        ASSERT_EQ(session_->runner()->failures(), 0) << command;
        session_->Step();
        session_->Step();
    }

    // Runs commands given as (seconds from now, command) as one script, as Do runs one.
    void DoTimed(const std::vector<std::pair<double, std::string>>& commands) {
        engine::AudioDevice::ClearOneShotLog();
        std::string text;
        // No frame is stepped while the text is built, so the offsets all count from the same
        // moment. Two commands with offset 0 are therefore due together, as two fingers landing at
        // once need.
        for (const auto& [after, command] : commands) {
            char line[160];
            std::snprintf(line, sizeof line, "%.4f %s\n", now() + after, command.c_str());
            text += line;
        }
        std::string error;
        auto script = InputScript::Parse(text, &error);
        ASSERT_TRUE(script) << error;
        session_->Play(std::move(*script), data_.path() / "shots");
        for (int frame = 0; frame < 60 * 60 && !session_->runner()->finished(); ++frame) {
            session_->Step();
        }
        ASSERT_TRUE(session_->runner()->finished()) << text;
        ASSERT_EQ(session_->runner()->failures(), 0) << text;
        session_->Step();
        session_->Step();
    }

    // The first start up to the main menu.
    void ToMenu() {
        // The child-directed mode asks no consent question, so there is no button to click there.
        if (!childDirected()) {
            Do("click ConsentAccept");
        }
        // Gives the menu up to 120 frames to appear and returns either way; a test that needs the
        // panel checks for it.
        for (int frame = 0; frame < 120 && !world().Find("MainMenuPanel(Clone)"); ++frame) {
            session_->Step();
        }
    }

    // From the first start to the cooked patty of the round shape.
    void ToCookedPatty() {
        ToMenu();
        // The frying steps have to come in this order: pan, oil, stove, meat. A button pressed too
        // early answers with a "not yet" sound and does not move the cooking on.
        for (const char* c :
             {"click PlayBtn", "click 01", "click PanBtn", "click OilBtn", "click OffBtn", "click MeatBtn"}) {
            Do(c);
        }
        // Longer than the frying takes. The sound test finds the patty still sizzling after 2
        // seconds and done after 5.2.
        Wait(5.2);
    }

    // ... then a burger of salad, meat and cheese, through the toppings to the first frame of eating.
    void ToEating() {
        ToCookedPatty();
        // The name "01" returns under different tabs, so the tab click before it decides what is
        // added. The three NextBtn clicks leave the frying, the assembly and the toppings screen
        // in turn.
        for (const char* c :
             {"click NextBtn", "click 01", "click MeatTab", "click 01", "click CheeseTab", "click 01",
              "click DoneBtn", "click NextBtn", "click DrinkBtn", "click AdonBtn", "click NextBtn"}) {
            Do(c);
        }
        // Gives an interstitial time to come up, so that the loop below does not find the screen
        // free and return just before it shows.
        Wait(0.5);
        // An interstitial may show when eating starts; it closes itself.
        for (int frame = 0; frame < 60 * 30 && session_->ads().shownAd(); ++frame) {
            session_->Step();
        }
    }

    // Declared before the session, so the folder outlives it: members are destroyed in reverse
    // order.
    test_support::TempFolder data_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(GameFeel, EveryActionAnswersWithItsOwnSound) {
    struct Step {
        const char* command;
        const char* clip;  // a one-shot the command plays
    };
    Do("click ConsentAccept");
    const std::vector<Step> road = {
        {"click PlayBtn", "click"},   {"click 01", "click"},           {"click PanBtn", "click"},
        {"click OilBtn", "oil_glug"}, {"click OffBtn", "stove_click"}, {"click MeatBtn", "click"},
    };
    // Each Do empties the log first, so a sound is credited to the command that made it and not to
    // an earlier one.
    for (const Step& s : road) {
        Do(s.command);
        EXPECT_TRUE(HeardOneShot(s.clip)) << s.command << " plays " << s.clip;
    }
    // The log still holds the last command of the road, the click on the meat button.
    EXPECT_FALSE(HeardOneShot("oil_glug")) << "the patty is not oil";
    EXPECT_TRUE(Sounding("sizzle_loop", true)) << "the patty sizzles while it fries";
    Wait(2);
    EXPECT_TRUE(Sounding("sizzle_loop", true)) << "still frying";
    // Cleared between the two waits, so the sparkle has to come from the second one. Together they
    // last 5.2 seconds, the same as the frying wait in ToCookedPatty.
    engine::AudioDevice::ClearOneShotLog();
    Wait(3.2);
    EXPECT_FALSE(Sounding("sizzle_loop", true)) << "the sizzle stops when the patty is done";
    EXPECT_TRUE(HeardOneShot("sparkle")) << "the cooked patty sparkles";

    // One tap per ingredient kind: each family has its own plop.
    Do("click NextBtn");
    // The clicks on "01" look alike but fall under different tabs, so they expect different plops;
    // onion and olive share the crunchy one.
    const std::vector<Step> layers = {
        {"click 01", "plop_leafy"},  {"click SauceTab", "click"},  {"click 01", "plop_saucy"},
        {"click MeatTab", "click"},  {"click 01", "plop_meaty"},   {"click CheeseTab", "click"},
        {"click 01", "plop_cheesy"}, {"click OnionTab", "click"},  {"click 01", "plop_crunchy"},
        {"click OliveTab", "click"}, {"click 01", "plop_crunchy"}, {"click DoneBtn", "click"},
        {"click NextBtn", "click"},  {"click DrinkBtn", "water"},  {"click AdonBtn", "plop_crunchy"},
    };
    for (const Step& s : layers) {
        Do(s.command);
        EXPECT_TRUE(HeardOneShot(s.clip)) << s.command << " plays " << s.clip;
        const auto& log = engine::AudioDevice::OneShotLog();
        // A match at position 0 means the name starts with the prefix, so this counts plops of
        // whatever family. Two in one log would mean that a tap was answered twice.
        const auto plops = std::count_if(
            log.begin(), log.end(), [](const std::string& c) { return c.rfind("sounds/plop_", 0) == 0; });
        EXPECT_LE(plops, 1) << s.command << " plays one plop at most";
    }
}

TEST_F(GameFeel, EveryTapIsAnsweredAlsoWhereTheControlCannotActYet) {
    // Taps the middle of an object's picture; true when the one-shot was heard.
    auto tap = [&](const std::string& name, const std::string& clip) {
        GameObject* o = world().Find(name);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing object is
        // reported here and the lambda returns false below.
        EXPECT_NE(o, nullptr) << name;
        if (!o) {
            return false;
        }
        const engine::Rect r = ScreenRect(o);
        const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        engine::AudioDevice::ClearOneShotLog();
        // The tap is queued as raw input at a pixel and not by name, so it meets whatever lies
        // there. Press and release go into separate frames, and one more frame lets the game
        // answer.
        world().input().Queue({engine::InputEvent::Type::PointerMove, at});
        world().input().Queue({engine::InputEvent::Type::PointerDown, at});
        session_->Step();
        world().input().Queue({engine::InputEvent::Type::PointerUp, at});
        session_->Step();
        session_->Step();
        return HeardOneShot(clip);
    };
    auto wiggles = [&](const std::string& name) {
        // A finished shake stays on its object but disabled, so the component alone does not prove
        // a wiggle. A missing object or component counts as not wiggling.
        auto* wiggle = world().Find(name) ? world().Find(name)->GetComponent<Shake>() : nullptr;
        return wiggle && wiggle->enabled();
    };
    struct Case {
        const char* before;  // the command that leads there, or nullptr
        const char* control;
        const char* clip;
        const char* wiggling;  // the object that wiggles, or nullptr
    };
    // The cases build on one another and cannot be reordered freely: a row without a command
    // starts from the screen and state that the row before it left.
    const Case cases[] = {
        {"click PlayBtn", "Lock", "not_yet", "Lock"},  // the star's padlock, with no video yet
        {"click 01", "OilBtn", "not_yet", "OilBtn"},   // the frying steps out of order
        {nullptr, "OffBtn", "not_yet", "OffBtn"},     {nullptr, "MeatBtn", "not_yet", "MeatBtn"},
        {"click PanBtn", "Pan", "not_yet", "Pan"},  // the pan again
        {nullptr, "MenuButton", "click", nullptr},    {nullptr, "SoundButton", "click", nullptr},
    };
    ToMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        if (c.before) {
            Do(c.before);
            // A new screen does not take taps at once; the quick-tap test below shows one being
            // ignored 0.25 seconds after Play and accepted after 0.4.
            Wait(0.4);
        }
        // The padlock is a child of the star "03", so the tap goes to the star while the wiggle is
        // looked for on the padlock.
        if (std::string(c.control) == "Lock") {
            ASSERT_LT(now(), 5.0) << "before the networks have a video";
            EXPECT_TRUE(tap("03", c.clip)) << "the locked star";
        } else {
            EXPECT_TRUE(tap(c.control, c.clip));
        }
        if (c.wiggling) {
            EXPECT_TRUE(wiggles(c.wiggling));
        }
        // Lets the wiggle run out before the next case looks for one.
        Wait(0.6);
    }
}

TEST_F(GameFeel, TheChosenTabStandsOutFromTheOthers) {
    ToCookedPatty();
    Do("click NextBtn");
    Wait(0.5);  // measured once the cross-fade from the frying screen has ended
    // How bright a tab is drawn, at its middle.
    auto brightness = [&](const char* tab) {
        const engine::Rect r = ScreenRect(world().Find(tab));
        // The sum of the three channels runs from 0 to 765, so the margin of 30 used below is
        // about 10 per channel. Only the middle pixel of the tab is read.
        const engine::Color32 c = session_->display().FramePixel(static_cast<int>(r.x + r.width / 2),
                                                                 static_cast<int>(r.y + r.height / 2));
        return c.r + c.g + c.b;
    };
    // Each tab in turn: brighter once chosen, and the one chosen before it darker again.
    const char* tabs[] = {"SaladTab", "SauceTab", "OliveTab", "MeatTab"};
    // Starts at 1 because the salad tab is already chosen when the screen opens; in each round, i
    // - 1 is the chosen tab and i the one about to be.
    for (std::size_t i = 1; i < std::size(tabs); ++i) {
        SCOPED_TRACE(tabs[i]);
        // Both values are read before the click because each tab is compared with itself.
        // Different tabs show different pictures, so comparing one with another would say little.
        const int chosenBefore = brightness(tabs[i - 1]), otherBefore = brightness(tabs[i]);
        Do(std::string("click ") + tabs[i]);
        EXPECT_GT(brightness(tabs[i]), otherBefore + 30);
        EXPECT_LT(brightness(tabs[i - 1]), chosenBefore - 30);
    }
}

TEST_F(GameFeel, TheQuitQuestionDimsTheMascotWithTheRestOfTheMenu) {
    ToMenu();
    // Measured once before the dialog opens, so that both brightness readings come from the same
    // pixel.
    const engine::Rect mascot = ScreenRect(world().Find("MainMenuPanel(Clone)")->FindChild("Mascot"));
    auto brightness = [&] {
        const engine::Color32 c = session_->display().FramePixel(
            static_cast<int>(mascot.x + mascot.width / 2), static_cast<int>(mascot.y + mascot.height / 2));
        return c.r + c.g + c.b;
    };
    const int bright = brightness();
    Do("key escape");
    ASSERT_TRUE(world().Find("QuitDialog"));
    // Multiplied before it is divided, since 7 / 10 alone would be 0 in whole numbers. A
    // brightness of 600 has to fall below 420.
    EXPECT_LT(brightness(), bright * 7 / 10) << "the mascot is under the shade";
}

TEST_F(GameFeel, ALockedShapeShakesWithoutAVideoAndOpensWithOne) {
    Do("click ConsentAccept");
    Do("click PlayBtn");
    // The networks start six seconds in: until then there is no video to unlock the star with.
    ASSERT_LT(now(), 5.0);
    GameObject* lock = world().Find("03")->FindChild("Lock");
    ASSERT_NE(lock, nullptr);
    Do("click 03");
    EXPECT_EQ(session_->ads().shownAd(), nullptr);
    auto* shake = lock->GetComponent<Shake>();
    ASSERT_NE(shake, nullptr) << "the padlock shakes";
    // The padlock swings both ways, so the largest absolute angle over half a second is kept. A
    // single sample might catch it near the middle.
    float widest = 0;
    for (int frame = 0; frame < 30; ++frame) {
        widest = std::max(widest, std::abs(lock->transform.localRotationZ));
        session_->Step();
    }
    EXPECT_GT(widest, 5.0f);
    EXPECT_FALSE(shake->enabled()) << "the shake ends";
    // Compared exactly, because the shake has to restore the angle and not merely fade out close
    // to it. A small remainder would leave the padlock crooked.
    EXPECT_EQ(lock->transform.localRotationZ, 0.0f) << "and puts the padlock back";
    EXPECT_TRUE(lock->activeSelf()) << "still locked";

    // Waits until the session clock reads 8 and not for 8 seconds more; the max makes it zero when
    // that moment has passed. It leaves the networks time to start and to fill a request, which
    // takes 0.3 seconds.
    Wait(std::max(0.0, 8.0 - now()));
    Do("click 03");
    ASSERT_NE(session_->ads().shownAd(), nullptr) << "a video is ready by now";
    bool opening = false;
    // Nothing clears the log inside this loop, so the fanfare is found in whichever frame it
    // plays. The limit covers the length of the video.
    for (int frame = 0; frame < 60 * 40 && !HeardOneShot("unlock_fanfare"); ++frame) {
        session_->Step();
    }
    EXPECT_TRUE(HeardOneShot("unlock_fanfare")) << "the unlock plays its fanfare";
    // Looked up in the frame in which the fanfare is first heard, because the opening padlock is
    // removed again within half a second.
    opening = world().Find("LockOpening") != nullptr;
    EXPECT_TRUE(opening) << "the padlock springs open";
    EXPECT_FALSE(lock->activeSelf()) << "the star is unlocked";
    Wait(0.5);
    EXPECT_EQ(world().Find("LockOpening"), nullptr) << "the opening padlock is gone after its animation";
    // Slightly more than the idle time, so the hint is certain to be due and not right on the
    // edge.
    Wait(IdleHint::kIdleSeconds + 0.2);
    auto* hint = world().Find("MeatSelectionPanel(Clone)")->GetComponent<IdleHint>();
    ASSERT_NE(hint->pointedAt(), nullptr);
    EXPECT_EQ(hint->pointedAt()->name, "03") << "the hint shows the shape just unlocked";
}

TEST_F(GameFeel, AnIngredientUnlockedByAVideoGoesOnTheBurgerAndTheHintShowsIt) {
    ToCookedPatty();
    Do("click NextBtn");
    Wait(std::max(0.0, 9.0 - now()));  // a video is ready by now
    auto* making = world().Find("MakingPanel(Clone)")->GetComponent<SandwichMaking>();
    ASSERT_NE(making, nullptr);
    // The stack already has a size before the salad is added, so the check below compares with
    // this count and not with a fixed number.
    const std::size_t layers = making->ingredients.size();
    Do("click 03");
    ASSERT_NE(session_->ads().shownAd(), nullptr) << "the locked salad asks for a video";
    for (int frame = 0; frame < 60 * 40 && !HeardOneShot("unlock_fanfare"); ++frame) {
        session_->Step();
    }
    ASSERT_TRUE(HeardOneShot("unlock_fanfare"));
    // The layer is looked for half a second after the fanfare, not in the same frame.
    Wait(0.5);
    EXPECT_EQ(making->ingredients.size(), layers + 1) << "the salad the child asked for is on the burger";
    Wait(IdleHint::kIdleSeconds + 0.2);
    auto* hint = making->GetComponent<IdleHint>();
    ASSERT_NE(hint->pointedAt(), nullptr);
    EXPECT_EQ(hint->pointedAt()->name, "03") << "the hint moves on to the salad just unlocked";
}

TEST_F(GameFeel, AQuickSecondTapAfterPlayDoesNotReachTheShapesScreenBelowIt) {
    ToMenu();
    Wait(std::max(0.0, 8.0 - now()));  // a video is ready to unlock the star with
    auto videoShown = [&] {
        const sdk::FullScreenAd* ad = session_->ads().shownAd();
        // A shown ad could also be an interstitial, which would not mean that the tap reached the
        // locked star.
        return ad && ad->format() == sdk::AdFormat::RewardedVideo;
    };
    // Play's centre lies on the locked star of the shapes screen. Taps at it, the second `gap` seconds
    // after the first one's release; true when a video started within half a second.
    auto playThenTapAgain = [&](double gap) {
        const auto clickable = engine::UIEventSystem::ClickableObjects(world());
        auto play = std::find_if(clickable.begin(), clickable.end(),
                                 [](const auto& c) { return c.object->name == "PlayBtn"; });
        EXPECT_NE(play, clickable.end()) << "on the menu";
        if (play == clickable.end()) {
            return false;
        }
        // Kept before the first tap, because Play disappears with the menu while the second tap
        // still has to hit the same place.
        const engine::Vec2 at = play->screenPosition;
        // Two taps from one loop: the first without a wait, the second after the gap. With a gap
        // of 0.15 the second press comes 0.15 seconds after the first release.
        for (double wait : {0.0, gap}) {
            Wait(wait);
            world().input().Queue({engine::InputEvent::Type::PointerMove, at});
            world().input().Queue({engine::InputEvent::Type::PointerDown, at});
            session_->Step();
            world().input().Queue({engine::InputEvent::Type::PointerUp, at});
            session_->Step();
        }
        bool shown = false;
        for (int frame = 0; frame < 30 && !shown; ++frame) {
            // Looks before it steps, so a video that started with the last release is counted too.
            shown = videoShown();
            session_->Step();
        }
        return shown;
    };
    // These gaps all fall before the shapes screen accepts taps. The star has to stay locked in
    // each round, or a later one would find nothing left to unlock.
    for (double gap : {0.0, 0.15, 0.25}) {
        EXPECT_FALSE(playThenTapAgain(gap)) << "a second tap " << gap << " s after Play";
        EXPECT_NE(world().Find("MeatSelectionPanel(Clone)"), nullptr) << "Play led on";
        EXPECT_TRUE(world().Find("03")->FindChild("Lock")->activeSelf()) << "the star is still locked";
        // Back to the menu, where the next round looks for the Play button.
        Do("key escape");
        Wait(0.5);
    }
    // Comes last because it does start a video. It also proves that the taps above were ignored
    // for their timing and not because they missed the star.
    EXPECT_TRUE(playThenTapAgain(0.4)) << "a tap once the shapes screen has settled reaches the star";
}

// The layout checks run in both modes: the child-directed one draws every screen smaller.
struct ModeCase {
    // Becomes the ending of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool childDirected;
    engine::Vec2 backCentre;  // where the back button sits on every screen, in frame pixels
};

class GameFeelInBothModes : public GameFeel, public ::testing::WithParamInterface<ModeCase> {
  protected:
    bool childDirected() const override { return GetParam().childDirected; }
};

// In the full frame, the back button at (-560, 280) from the centre is at 640 - 560 = 80 and 360 +
// 280 = 640. Child-directed, it is at 640 - 497.8 = 142.2 and 400 + 248.9 = 648.9.
INSTANTIATE_TEST_SUITE_P(
    Modes, GameFeelInBothModes,
    ::testing::Values(ModeCase{"FullFrame", false, {80, 640}},
                      // (-560, 280) of the screen, drawn at 8/9 around a centre 40 px up.
                      ModeCase{"ChildDirected", true, {640 - 560 * 8 / 9.0f, 400 + 280 * 8 / 9.0f}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_P(GameFeelInBothModes, AHintShowsTheNextControlAfterFourIdleSecondsAndATapStopsIt) {
    ToMenu();
    auto* hint = world().Find("MainMenuPanel(Clone)")
                     ? world().Find("MainMenuPanel(Clone)")->GetComponent<IdleHint>()
                     : nullptr;
    ASSERT_NE(hint, nullptr);
    GameObject* hand = hint->hand.get();
    // The waits of 3.5 and 0.7 seconds enclose the four-second mark: the hand must still be hidden
    // before it and shown after it.
    Wait(3.5);
    EXPECT_FALSE(hand->activeSelf()) << "no hint before four idle seconds";
    EXPECT_EQ(world().targetFrameRate(), engine::World::kFrameRate);
    Wait(0.7);
    ASSERT_TRUE(hand->activeSelf()) << "the hint after four idle seconds";
    EXPECT_EQ(world().targetFrameRate(), IdleHint::kShownFrameRate) << "only the hand and the pulse move";
    ASSERT_NE(hint->pointedAt(), nullptr);
    EXPECT_EQ(hint->pointedAt()->name, "PlayBtn");
    // The fingertip (the picture's bottom middle) touches the play button.
    const auto corners = hand->GetComponent<engine::UIWidget>()->worldCorners();
    const engine::Vec3 play = hint->pointedAt()->transform.position();
    // Corners 0 and 3 are the ends of the bottom edge, so their mean is its middle. The tip and
    // the button are both in world coordinates, so neither needs the shift to frame pixels.
    const float tipX = (corners[0].x + corners[3].x) / 2, tipY = std::min(corners[0].y, corners[1].y);
    EXPECT_NEAR(tipX, play.x, 2);
    EXPECT_NEAR(tipY, play.y, 40);

    // The point is high in the frame, away from the play button, so it stops the hint without
    // leaving the menu. The press alone has to be enough; the release follows after the checks.
    Do("down 640 700");
    EXPECT_FALSE(hand->activeSelf()) << "a tap anywhere stops the hint";
    EXPECT_EQ(world().targetFrameRate(), engine::World::kFrameRate) << "and the full rate is back at once";
    Do("up 640 700");
    // Had the tap hidden the hand without restarting the count, it would be back well within these
    // 3.5 seconds.
    Wait(3.5);
    EXPECT_FALSE(hand->activeSelf()) << "and the wait starts again";
    Wait(0.7);
    EXPECT_TRUE(hand->activeSelf());

    // On the later screens the hand follows the road.
    struct Case {
        const char* command;
        const char* panel;
        const char* target;
    };
    const std::vector<Case> road = {
        {"click PlayBtn", "MeatSelectionPanel(Clone)", "01"},
        {"click 01", "FryingPanel(Clone)", "PanBtn"},
        {"click PanBtn", "FryingPanel(Clone)", "OilBtn"},
    };
    // The hint belongs to its panel. The last two rows share the frying panel, so there the same
    // hint has to move on from the pan to the oil.
    for (const Case& c : road) {
        Do(c.command);
        IdleHint* screenHint = world().Find(c.panel)->GetComponent<IdleHint>();
        ASSERT_NE(screenHint, nullptr) << c.panel;
        // Right after a command the hint has to have dropped its old target, or the hand would
        // point at a step already done.
        EXPECT_EQ(screenHint->pointedAt(), nullptr) << c.command;
        Wait(4.2);
        ASSERT_NE(screenHint->pointedAt(), nullptr) << c.command;
        EXPECT_EQ(screenHint->pointedAt()->name, c.target) << c.command;
        EXPECT_TRUE(screenHint->hand->activeInHierarchy()) << c.command;
    }
}

// Where a rectangle of the eating canvas's pixels is drawn in the frame.
engine::Rect OnFrame(const EatingPaint& canvas, const engine::Rect& pixels) {
    // Turns a pixel into a share of the canvas from -0.5 to 0.5, with the middle pixel at 0, and
    // lets the canvas's transform place it in the world. The shrinking of the child-directed mode
    // comes in through that transform.
    auto at = [&](float x, float y) {
        return canvas.transform().TransformPoint({x / static_cast<float>(canvas.texWidth) - 0.5f,
                                                  y / static_cast<float>(canvas.texHeight) - 0.5f, 0});
    };
    const engine::Vec3 low = at(pixels.x, pixels.y),
                       high = at(pixels.x + pixels.width, pixels.y + pixels.height);
    return {low.x + 640, low.y + 360, high.x - low.x, high.y - low.y};
}

TEST_P(GameFeelInBothModes, TheCelebrationComesWhenTheBurgerIsEatenUpAndNotBefore) {
    ToEating();
    auto* celebration = world().FindObjectOfType<EatenUpCelebration>();
    ASSERT_NE(celebration, nullptr);
    auto* canvas = world().FindObjectOfType<EatingPaint>();
    ASSERT_NE(canvas, nullptr);
    const engine::Rect area = OnFrame(*canvas, celebration->burgerArea());
    // An empty or tiny area would leave the bite loops below with nothing to do, so the size is
    // checked first.
    ASSERT_GT(area.width, 100);
    ASSERT_GT(area.height, 60);
    GameObject* toppings = world().Find("ToppingsPanel(Clone)");
    ASSERT_NE(toppings, nullptr);
    IdleHint* hint = toppings->GetComponent<IdleHint>();
    GameObject* party = toppings->FindChild("Celebration");
    ASSERT_NE(party, nullptr);
    Wait(4.2);
    ASSERT_NE(hint->pointedAt(), nullptr);
    EXPECT_EQ(hint->pointedAt()->name, "BiteSpot") << "while there is burger, the hand shows where to bite";
    const engine::Vec3 spot = hint->pointedAt()->transform.position();
    // The spot is in world coordinates and the area in frame pixels, so the spot is shifted by
    // half the frame before they are compared.
    EXPECT_TRUE(area.Contains({spot.x + 640, spot.y + 360})) << "the hand points at the burger";
    const engine::Rect plate = ScreenRect(toppings->FindChild("Plate"));
    EXPECT_GT(area.y, plate.y) << "the burger stands on the plate";
    EXPECT_LT(area.y, plate.y + plate.height) << "the burger stands on the plate";

    // Bites row by row from the top of the burger, 60 px apart.
    int bitesBefore = 0;
    // Starts 20 px inside the top edge. An area 200 px high gets rows at 180, 120 and 60 above its
    // bottom; the next would be on the edge itself and is left out.
    for (float y = area.y + area.height - 20; y > area.y && !celebration->celebrated(); y -= 60) {
        for (float x = area.x + 20; x < area.x + area.width && !celebration->celebrated(); x += 60) {
            const std::string at =
                std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
            Do("down " + at);
            EXPECT_TRUE(HeardOneShot("eating")) << "a bite at " << at;
            // An equality and not a one-way check: it fails both when the celebration comes too
            // early and when it comes a bite too late.
            EXPECT_EQ(celebration->celebrated(),
                      celebration->eatenShare() >= EatenUpCelebration::kEatenUpShare)
                << "after a bite at " << at << ", " << celebration->eatenShare() << " eaten";
            // The log holds this press alone, so the cheer has to come with the bite that finishes
            // the burger and with no earlier one.
            EXPECT_EQ(HeardOneShot("cheer"), celebration->celebrated());
            EXPECT_EQ(party->activeSelf(), celebration->celebrated());
            // Counts the bites that did not end the burger, so that a celebration on the first few
            // bites fails below.
            bitesBefore += celebration->celebrated() ? 0 : 1;
            Do("up " + at);
        }
    }
    EXPECT_GE(bitesBefore, 3) << "a few bites are not the end";
    ASSERT_TRUE(celebration->celebrated())
        << "the burger is eaten up: " << celebration->eatenShare() << " eaten of " << area.x << " " << area.y
        << " " << area.width << " " << area.height;
    EXPECT_TRUE(Sounding("music_end", true)) << "the end music plays";
    GameObject* home = world().Find("HomeBtn");
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->GetComponent<ScaleUpDown>()->enabled()) << "the home button pulses";
    Wait(4.2);
    ASSERT_NE(hint->pointedAt(), nullptr);
    EXPECT_EQ(hint->pointedAt()->name, "HomeSpot") << "then the hand shows the way home";

    // Home must also swap the music: the looping end tune stops and the menu tune takes its place.
    Do("click HomeBtn");
    EXPECT_TRUE(Sounding("music_menu", true)) << "the next burger starts with the opening music";
    EXPECT_FALSE(Sounding("music_end", true));
}

// On a touch screen every finger that lands on the burger bites once, as a mouse press does; the pointer
// press the screen makes from the first finger is that same bite; a finger on a button presses the button.
TEST_F(GameFeel, EveryFingerOnTheBurgerTakesOneBiteAndOneOnHomeGoesHome) {
    ToEating();
    auto* celebration = world().FindObjectOfType<EatenUpCelebration>();
    auto* canvas = world().FindObjectOfType<EatingPaint>();
    ASSERT_NE(celebration, nullptr);
    ASSERT_NE(canvas, nullptr);
    const engine::Rect area = OnFrame(*canvas, celebration->burgerArea());
    ASSERT_GT(area.width, 100);
    // Spots along the burger's middle, far enough apart that no two bites overlap.
    const float y = area.y + area.height / 2;
    // Spots 0 to 4 lie at 10, 30, 50, 70 and 90 percent of the width; on a burger 500 px wide they
    // are 100 px apart.
    const auto spot = [&](int i) {
        return At(area.x + area.width * (0.1f + 0.2f * static_cast<float>(i)), y);
    };
    struct Case {
        const char* name;
        std::vector<std::pair<double, std::string>> commands;
        int bites;
    };
    // The cases eat from one burger in turn, so they bite at different spots: 0, then 1, then 3
    // and 4. A slide to a neighbouring spot must not add a second bite.
    const Case cases[] = {
        {"a mouse press", {{0, "down " + spot(0)}, {0.1, "move " + spot(1)}, {0.2, "up " + spot(1)}}, 1},
        {"one finger, slid",
         {{0, "fingerdown 0 " + spot(1)}, {0.1, "fingermove 0 " + spot(2)}, {0.2, "fingerup 0 " + spot(2)}},
         1},
        {"two fingers",
         {{0, "fingerdown 0 " + spot(3)},
          {0, "fingerdown 1 " + spot(4)},
          {0.2, "fingerup 0 " + spot(3)},
          {0.2, "fingerup 1 " + spot(4)}},
         2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A copy, since the bites change the canvas in place.
        const std::vector<std::uint8_t> before = canvas->pixels;
        DoTimed(test.commands);
        const auto& log = engine::AudioDevice::OneShotLog();
        // Counted exactly, because a finger also produces a pointer press; if both were to bite,
        // one finger would sound twice.
        EXPECT_EQ(std::count(log.begin(), log.end(), "sounds/eating"), test.bites);
        EXPECT_NE(canvas->pixels, before) << "nothing was eaten";
    }

    GameObject* home = world().Find("HomeBtn");
    ASSERT_NE(home, nullptr);
    const engine::Rect homeRect = ScreenRect(home);
    // Taken before the tap, because the button goes away with its screen.
    const std::string onHome = At(homeRect.x + homeRect.width / 2, homeRect.y + homeRect.height / 2);
    // The whole tap in one script: the home screen may take the canvas away.
    DoTimed({{0, "fingerdown 0 " + onHome}, {0.2, "fingerup 0 " + onHome}});
    EXPECT_FALSE(HeardOneShot("eating")) << "the finger on home ate";
    Wait(1);
    GameObject* shapes = world().Find("MeatSelectionPanel(Clone)");
    EXPECT_TRUE(shapes && shapes->activeInHierarchy()) << "home was not pressed";
}

TEST_F(GameFeel, TheBurgerIsEatenAsItRestsHoweverQuicklyNextIsTapped) {
    struct Case {
        const char* name;
        double doneToNext;    // seconds from Done to the assembly screen's Next
        double arriveToNext;  // seconds from arriving on the toppings screen to its Next
    };
    // Each road from a fresh start; the first, with calm taps, gives the burger at rest.
    const Case cases[] = {
        {"calm taps", 1.0, 1.0},
        {"Next as the toppings screen fades in", 1.0, 0.05},
        {"Next while the top bun drops", 0.1, 1.0},
        {"Next while the top bun hops", 0.45, 1.0},
    };
    // Filled by the first case and compared with by the later ones, so the calm case has to stay
    // first in the list.
    std::vector<std::uint8_t> atRest;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder data;
        StartSession(data.path());
        ToCookedPatty();
        for (const char* command :
             {"click NextBtn", "click 01", "click MeatTab", "click 01", "click DoneBtn"}) {
            Do(command);
        }
        // Do already lets two frames pass after its command, so these are taken off the wait. For
        // a gap of 0.1 seconds, about 0.067 are left to wait.
        Wait(c.doneToNext - 2.0 / 60);
        Do("click NextBtn");
        auto* toppings = world().Find("ToppingsPanel(Clone)")->GetComponent<Toppings>();
        ASSERT_NE(toppings, nullptr);
        // Taps cannot reach the screen this soon after it appeared; the snapshot is asked for directly.
        Wait(c.arriveToNext);
        toppings->NextBtnClicked();
        // Time for the snapshot to be made before its texture is read.
        Wait(1.0);
        ASSERT_NE(toppings->tex, nullptr);
        const auto& pixels = toppings->tex->pixels();
        if (atRest.empty()) {
            atRest = pixels;
            continue;
        }
        // Equal sizes also keep the loop below inside both buffers, as it uses one index for the
        // two.
        ASSERT_EQ(pixels.size(), atRest.size());
        std::size_t differing = 0;
        // Steps by four bytes, one pixel with its alpha. A pixel with several differing channels
        // therefore counts once.
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            differing += std::equal(pixels.begin() + i, pixels.begin() + i + 4, atRest.begin() + i) ? 0 : 1;
        }
        EXPECT_EQ(differing, 0u) << "pixels of the snapshot that differ from the burger at rest";
    }
}

TEST_F(GameFeel, TheCelebrationComesAsTheLastOfTheBurgerGoesWhateverItsHeight) {
    // One layer, a middling burger and a tall stack. The celebration has to fit them all, so it
    // cannot depend on one fixed burger size.
    for (int layers : {1, 5, 48}) {
        SCOPED_TRACE(std::to_string(layers) + " layers");
        // The burger's own pixels: where its snapshot differs from that of the same screen without it.
        std::vector<std::uint8_t> snapshots[2];
        // The round with the burger comes second on purpose: its session stays open after the loop
        // and is the one eaten below.
        for (bool shown : {false, true}) {
            test_support::TempFolder data;
            StartSession(data.path());
            ToCookedPatty();
            Do("click NextBtn");
            // Stops before the wanted count once the assembly offers NextBtn, so the tall stack
            // may end with fewer layers than asked for.
            for (int i = 0; i < layers && !world().Find("NextBtn"); ++i) {
                Do("click 01");
            }
            // DoneBtn may be gone already when the adding stopped early, and clicking it then
            // would fail.
            if (world().Find("DoneBtn")) {
                Do("click DoneBtn");
            }
            Wait(1.0);
            Do("click NextBtn");
            Do("click DrinkBtn");
            Do("click AdonBtn");
            Wait(1.0);
            GameObject* panel = world().Find("ToppingsPanel(Clone)");
            ASSERT_NE(panel, nullptr);
            // Hidden just before the snapshot, with all else played the same way, so the burger is
            // what the two pictures differ in.
            panel->FindChild("sandwich(Clone)")->SetActive(shown);
            auto* toppings = panel->GetComponent<Toppings>();
            toppings->NextBtnClicked();
            Wait(0.5);
            ASSERT_NE(toppings->tex, nullptr);
            snapshots[shown ? 1 : 0] = toppings->tex->pixels();
        }
        ASSERT_EQ(snapshots[0].size(), snapshots[1].size());
        for (int frame = 0; frame < 60 * 30 && session_->ads().shownAd(); ++frame) {
            session_->Step();
        }
        auto* celebration = world().FindObjectOfType<EatenUpCelebration>();
        auto* canvas = world().FindObjectOfType<EatingPaint>();
        ASSERT_NE(celebration, nullptr);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(canvas->pixels.size(), snapshots[1].size());
        std::vector<std::size_t> burger;  // pixel indices, top row first
        for (int y = canvas->texHeight - 1; y >= 0; --y) {
            for (int x = 0; x < canvas->texWidth; ++x) {
                // The byte where the pixel starts. On a canvas 100 wide, x 2 and y 1 give (100 +
                // 2) * 4 = 408. Rows count from the bottom, so the outer loop runs down to visit
                // the top one first.
                const std::size_t i = (static_cast<std::size_t>(y) * canvas->texWidth + x) * 4;
                if (!std::equal(snapshots[0].begin() + i, snapshots[0].begin() + i + 4,
                                snapshots[1].begin() + i)) {
                    burger.push_back(i);
                }
            }
        }
        // Makes sure that the two pictures really differ, and keeps the divisions by this size
        // below from dividing by zero.
        ASSERT_GT(burger.size(), 1000u);
        auto left = [&] {
            // The fourth byte of a pixel is its alpha; from half opaque upwards it counts as not
            // yet eaten.
            return std::count_if(burger.begin(), burger.end(),
                                 [&](std::size_t i) { return canvas->pixels[i + 3] >= 128; });
        };
        auto bite = [&](int x, int y) {
            // The half pixel aims at the pixel's middle, so that cutting off the fraction later
            // does not slip to its neighbour. A rectangle of size zero is enough to convert a
            // point.
            const engine::Rect at =
                OnFrame(*canvas, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0, 0});
            Do("down " + At(at.x, at.y));
            Do("up " + At(at.x, at.y));
        };
        // Bites where burger is left, from the top, as a child eats it up; the celebration must come before
        // the plate is empty and not while much of the burger is left.
        int bites = 0;
        double leftAtCelebration = -1, widestGap = 0;
        for (; bites < 500 && !celebration->celebrated(); ++bites) {
            // The list runs from the top row down, so the first hit is the highest pixel left, and
            // the leftmost in its row.
            auto next = std::find_if(burger.begin(), burger.end(),
                                     [&](std::size_t i) { return canvas->pixels[i + 3] >= 128; });
            if (next == burger.end()) {
                // Nothing is left to bite and no celebration came; the ASSERT after the loop
                // reports it.
                break;
            }
            // Undoes the index: 408 / 4 = 102, and on a canvas 100 wide that is x 2 and y 1.
            const auto pixel = static_cast<int>(*next / 4);
            bite(pixel % canvas->texWidth, pixel / canvas->texWidth);
            // What the celebration counts is what is gone of the burger itself.
            const double gone = 1 - static_cast<double>(left()) / static_cast<double>(burger.size());
            // Keeps the worst difference over all bites, so an error that evens out by the end
            // still shows.
            widestGap = std::max(widestGap, std::abs(gone - celebration->eatenShare()));
            if (celebration->celebrated()) {
                // Taken at the bite that sets the celebration off, as the loop ends right after
                // it.
                leftAtCelebration = static_cast<double>(left()) / static_cast<double>(burger.size());
            }
        }
        // Goes into the test report under a key for this number of layers, to help with tuning
        // when a limit is missed.
        RecordProperty("bites_" + std::to_string(layers), bites);
        RecordProperty("gap_" + std::to_string(layers), std::to_string(widestGap));
        EXPECT_LT(widestGap, 0.02) << "between the share of the burger gone and the share counted";
        ASSERT_TRUE(celebration->celebrated()) << "the plate is empty after " << bites << " bites";
        EXPECT_GT(leftAtCelebration, 0.1) << "not after the last crumb";
        // The share that may be left at the threshold, with 0.08 of leeway for the difference
        // between the two ways of counting.
        EXPECT_LT(leftAtCelebration, 1 - EatenUpCelebration::kEatenUpShare + 0.08)
            << "when the burger is about eaten up, after " << bites << " bites";
    }
}

TEST_F(GameFeel, TheDrinkGoesDownASipAtATimeAndTheSideIsEatenBiteByBite) {
    ToEating();
    auto* sip = world().FindObjectOfType<DrinkSip>();
    ASSERT_NE(sip, nullptr);
    ASSERT_NE(sip->drink(), nullptr) << "the drink chosen on the toppings screen";
    EXPECT_EQ(sip->drink()->name, "Drink1");
    EXPECT_EQ(sip->sipsLeft(), DrinkSip::kSips);
    auto* canvas = world().FindObjectOfType<EatingPaint>();
    // The size of the full glass, taken before the first sip; the later bottoms are compared with
    // it.
    const engine::Rect full = ScreenRect(sip->drink());
    // Near the glass's bottom, which stays under the finger however far the drink goes down.
    const float x = full.x + full.width / 2, y = full.y + full.height * 0.15f;
    // Alpha 0 means that the canvas has a hole where the glass stands. The frame position serves
    // directly as the canvas pixel, in the full-frame mode this test runs in.
    EXPECT_EQ(canvas->pixels[static_cast<std::size_t>(
                  (static_cast<int>(x) + static_cast<int>(y) * canvas->texWidth) * 4 + 3)],
              0)
        << "the drink itself shows through the canvas";
    EXPECT_EQ(canvas->tex->GetPixel32(static_cast<int>(x), static_cast<int>(y)).a, 0)
        << "and through the canvas's texture, not only its bytes";

    float height = full.height;
    // One tap more than there are sips: the extra one falls on an empty glass and must make no
    // sound and change nothing.
    for (int n = 1; n <= DrinkSip::kSips + 1; ++n) {
        Do("down " + At(x, y));
        const engine::Rect now = ScreenRect(sip->drink());
        const bool sipped = n <= DrinkSip::kSips;
        EXPECT_EQ(HeardOneShot("sip"), sipped) << "tap " << n;
        EXPECT_EQ(sip->sipsLeft(), std::max(0, DrinkSip::kSips - n)) << "tap " << n;
        if (sipped) {
            EXPECT_LT(now.height, height - 10) << "tap " << n << " lowers the drink";
            if (n == DrinkSip::kSips) {
                EXPECT_EQ(now.height, 0) << "the last sip drinks it up";
            }
        } else {
            EXPECT_EQ(now.height, height) << "a drunk-up glass stays empty";
        }
        EXPECT_NEAR(now.y, full.y, 1) << "the glass's bottom stays on the table";
        // The next tap is compared with the height after this one, so each sip has to lower the
        // drink by itself.
        height = now.height;
        Do("up " + At(x, y));
    }
    EXPECT_TRUE(world().Find("EmptyGlass1")->activeInHierarchy());

    // The side is part of the eaten picture: each bite takes its own piece of it.
    const engine::Rect side =
        ScreenRect(world().Find("ToppingsPanel(Clone)")->FindChild("adons")->GetChild(0));
    auto alphaAt = [&](float px, float py) {
        return canvas->pixels[static_cast<std::size_t>(
            (static_cast<int>(px) + static_cast<int>(py) * canvas->texWidth) * 4 + 3)];
    };
    // The two points are 60 percent of the width apart, so that the first bite can leave the
    // second point whole.
    const float left = side.x + side.width * 0.2f, right = side.x + side.width * 0.8f,
                mid = side.y + side.height / 2;
    EXPECT_EQ(alphaAt(left, mid), 255);
    EXPECT_EQ(alphaAt(right, mid), 255);
    Do("down " + At(left, mid));
    Do("up " + At(left, mid));
    EXPECT_EQ(alphaAt(left, mid), 0) << "the first bite";
    EXPECT_EQ(alphaAt(right, mid), 255) << "leaves the rest of the side";
    Do("down " + At(right, mid));
    Do("up " + At(right, mid));
    EXPECT_EQ(alphaAt(right, mid), 0) << "the second bite";
}

// Every control on the shown panel that takes taps now, with its on-screen size.
std::vector<std::pair<std::string, engine::Rect>> TapTargets(GameObject* panel) {
    std::vector<std::pair<std::string, engine::Rect>> targets;
    for (auto* area : panel->GetComponentsInChildren<engine::BoxCollider>()) {
        // A disabled collider takes no taps now. One without a widget is left out because
        // ScreenRect needs the widget to measure.
        if (area->enabled() && area->gameObject()->GetComponent<engine::UIWidget>()) {
            targets.emplace_back(area->gameObject()->name, ScreenRect(area->gameObject()));
        }
    }
    return targets;
}

TEST_P(GameFeelInBothModes, ControlsSitAndLeadTheSameWayOnEveryScreen) {
    ToMenu();
    GameObject* menu = world().Find("MainMenuPanel(Clone)");
    ASSERT_NE(menu, nullptr);
    GameObject* dialog = menu->FindChild("QuitDialog");
    ASSERT_NE(dialog, nullptr);

    // The back key on the menu asks first; a second press, or the play picture, closes the question.
    Do("key escape");
    EXPECT_FALSE(world().quitRequested());
    EXPECT_TRUE(dialog->activeSelf()) << "the back key asks before quitting";
    Do("key escape");
    EXPECT_FALSE(dialog->activeSelf()) << "and again closes the question";
    Do("key escape");
    Do("click StayBtn");
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(world().quitRequested());

    // Along the road: back in one place, and every tap target big enough for a child's finger.
    struct Screen {
        const char* command;  // leads to the screen
        const char* panel;
    };
    const std::vector<Screen> road = {
        {"click PlayBtn", "MeatSelectionPanel(Clone)"}, {"click 01", "FryingPanel(Clone)"},
        {"click PanBtn", "FryingPanel(Clone)"},         {"click OilBtn", "FryingPanel(Clone)"},
        {"click OffBtn", "FryingPanel(Clone)"},         {"click MeatBtn", "FryingPanel(Clone)"},
    };
    auto checkScreen = [&](const std::string& panelName, const std::string& step) {
        GameObject* panel = world().Find(panelName);
        ASSERT_NE(panel, nullptr) << step;
        const auto targets = TapTargets(panel);
        EXPECT_FALSE(targets.empty()) << step;
        for (const auto& [name, rect] : targets) {
            // Half a pixel of tolerance absorbs rounding, which matters in the mode that draws the
            // screens at 8/9 of their size.
            EXPECT_GE(rect.width, 96 - 0.5f) << step << ": " << name;
            EXPECT_GE(rect.height, 96 - 0.5f) << step << ": " << name;
        }
        // The back button goes by two names. A screen without one, or with it hidden, is skipped
        // and not failed.
        for (const char* back : {"BackBtn", "BackToMakingBtn"}) {
            GameObject* b = panel->FindChild(back);
            if (b && b->activeInHierarchy()) {
                const engine::Rect at = ScreenRect(b);
                EXPECT_NEAR(at.x + at.width / 2, GetParam().backCentre.x, 0.5f) << step << ": " << back;
                EXPECT_NEAR(at.y + at.height / 2, GetParam().backCentre.y, 0.5f) << step << ": " << back;
            }
        }
    };
    checkScreen("MainMenuPanel(Clone)", "menu");
    for (const Screen& s : road) {
        Do(s.command);
        checkScreen(s.panel, s.command);
    }
    Wait(5.2);
    Do("click NextBtn");
    checkScreen("MakingPanel(Clone)", "making");
    // Another tab brings other ingredients to tap, so the sizes are measured again after each
    // click.
    for (const char* tab :
         {"SauceTab", "MeatTab", "CheeseTab", "OnionTab", "VegTab", "CucumberTab", "OliveTab"}) {
        Do(std::string("click ") + tab);
        checkScreen("MakingPanel(Clone)", tab);
    }
    Do("click 01");
    Do("click DoneBtn");
    Do("click NextBtn");
    checkScreen("ToppingsPanel(Clone)", "toppings");
    Do("click NextBtn");
    Wait(0.5);
    checkScreen("ToppingsPanel(Clone)", "eating");

    // The house leads to the shapes screen from the eating screen and from the overlay menu alike.
    Do("click HomeBtn");
    EXPECT_NE(world().Find("MeatSelectionPanel(Clone)"), nullptr);
    // Goes on to the frying screen first, so that the house in the overlay menu has somewhere to
    // lead back from.
    Do("click 01");
    Do("click MenuButton");
    Wait(0.5);
    Do("click HomeButton");
    EXPECT_NE(world().Find("MeatSelectionPanel(Clone)"), nullptr) << "the overlay menu's house";
    EXPECT_EQ(world().Find("MainMenuPanel(Clone)"), nullptr);

    // From the shapes screen back to the menu, where the question's cross quits.
    Do("click BackBtn");
    Do("key escape");
    // Kept for the very end, because it asks the session to quit.
    Do("click QuitBtn");
    EXPECT_TRUE(world().quitRequested());
}

// Whether a frame is one flat colour (or nearly): what a cut through an empty screen would show.
bool Blank(const engine::Texture2D& frame) {
    const auto& px = frame.pixels();
    std::size_t same = 0;
    // Compares red, green and blue with those of the first pixel and leaves alpha out. The bound
    // also keeps an incomplete pixel at the end from being read.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        same += std::equal(px.begin() + static_cast<std::ptrdiff_t>(i),
                           px.begin() + static_cast<std::ptrdiff_t>(i) + 3, px.begin())
                    ? 1
                    : 0;
    }
    // Each match stands for four bytes. A frame of 1000 pixels has 4000 bytes and a limit of 3600,
    // so 901 matching pixels make it blank and 900 do not.
    return same * 4 > px.size() * 9 / 10;
}

TEST_F(GameFeel, ScreensCrossFadeWithinAQuarterSecondAndNoFrameIsBlank) {
    Do("click ConsentAccept");
    auto* fade = world().FindObjectOfType<ScreenFade>();
    ASSERT_NE(fade, nullptr);
    struct Change {
        const char* command;
        const char* to;
    };
    const std::vector<Change> changes = {
        {"click PlayBtn", "MeatSelectionPanel(Clone)"},
        {"click 01", "FryingPanel(Clone)"},
        {"click BackBtn", "MeatSelectionPanel(Clone)"},
        {"click BackBtn", "MainMenuPanel(Clone)"},
    };
    for (const Change& c : changes) {
        char line[96];
        std::snprintf(line, sizeof line, "%.4f %s\n", now(), c.command);
        // Played without Do, which would step through the change itself before a frame could be
        // looked at.
        session_->Play(std::move(*InputScript::Parse(line, nullptr)), data_.path() / "shots");
        const engine::TexturePtr before = session_->display().CaptureFrame();
        double changedAt = -1;
        for (int frame = 0; frame < 40; ++frame) {
            session_->Step();
            const engine::TexturePtr shown = session_->display().CaptureFrame();
            EXPECT_FALSE(Blank(*shown)) << c.command << ", frame " << frame;
            // Notes the first frame in which the new panel exists. The fade must be running by
            // then, or the change would be a hard cut.
            if (changedAt < 0 && world().Find(c.to)) {
                changedAt = now();
                EXPECT_TRUE(fade->fading()) << c.command << ": the old screen fades out over the new one";
            }
            // The slack keeps a frame exactly on the quarter-second mark from being judged by a
            // rounding error.
            if (changedAt >= 0 && now() - changedAt > 0.25 + 1e-6) {
                EXPECT_FALSE(fade->fading()) << c.command << ": the fade lasts at most 250 ms";
            }
        }
        ASSERT_GE(changedAt, 0) << c.command;
        EXPECT_FALSE(Blank(*before));
    }
}

TEST_F(GameFeel, LayersAndTheTopBunLandWithASquashAndSettleInPlace) {
    ToCookedPatty();
    Do("click NextBtn");
    struct Landing {
        const char* command;
        const char* object;  // the object that lands, found after the command
        float minSquash;     // its height shrinks at least to this share of its resting height
    };
    for (const Landing& l :
         {Landing{"click 01", "SaladTxt(Clone)", 0.95f}, Landing{"click DoneBtn", "BreadUp", 0.92f}}) {
        Do(l.command);
        GameObject* o = world().Find(l.object);
        ASSERT_NE(o, nullptr) << l.command;
        auto* bounce = o->GetComponent<LandingBounce>();
        ASSERT_NE(bounce, nullptr) << l.object;
        // Height over width, so the squash is seen whatever the overall scale of the object. The
        // start of 10 is far above a normal ratio of about 1, so the first frame replaces it.
        float lowestScale = 10;
        // The bounce switches itself off when it is done; the limit of 60 frames lets one that
        // does not fail the check below.
        for (int frame = 0; frame < 60 && bounce->enabled(); ++frame) {
            session_->Step();
            lowestScale = std::min(lowestScale, o->transform.localScale.y / o->transform.localScale.x);
        }
        EXPECT_FALSE(bounce->enabled()) << l.object << " settles within a second";
        EXPECT_LT(lowestScale, l.minSquash) << l.object << " squashes as it lands";
        const engine::Vec3 rest = o->transform.localPosition;
        const engine::Vec3 restScale = o->transform.localScale;
        // Half a second more shows that nothing pushes the object on after its bounce has ended.
        Wait(0.5);
        EXPECT_EQ(o->transform.localPosition, rest) << l.object << " stays where it landed";
        EXPECT_EQ(restScale.y, restScale.x) << l.object << " in its own proportions again";
    }
    // The bun rests on the stack where the assembly put it.
    GameObject* bun = world().Find("BreadUp");
    // The end of the drop is the place on the stack, so a bounce that left the bun even slightly
    // off would fail this exact comparison.
    EXPECT_EQ(bun->transform.localPosition.y, bun->GetComponent<engine::TweenPosition>()->to.y);
}

}  // namespace
