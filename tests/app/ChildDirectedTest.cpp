// The child-directed mode over the whole game, against the local mediation server: the parental gate before
// every way out, the ads kept off the game's controls, the consent question replaced by child flags for both
// ad networks, and the parents' sound switches kept across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/AdStrip.h"
#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/ScreenLayout.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIWidget.h"
#include "mediation/QLUtilities.h"
#include "panels/EatenUpCelebration.h"
#include "panels/ParentalGate.h"
#include "panels/ParentsArea.h"
#include "panels/RewardPrompt.h"
#include "sdk/AdService.h"
#include "sdk/IronSource.h"
#include "sdk/VantorAds.h"
#include "tests/support/GateAnswer.h"
#include "tests/support/ScreenStops.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"

using namespace core;
using namespace mediation;
using namespace panels;

namespace {

// The game's screen buttons are drawn about this big (before the screens shrink above the ad strip).
constexpr float kGameButtonSize = 120;

using test_support::AnswerTo;

// Where every shown button picture is drawn, tappable or not (a switch that has done its work stays on
// screen), in the frame coordinates of ScreenLayout.
std::vector<LaidOut> ButtonPictures(const engine::World& world) {
    std::vector<LaidOut> out;
    for (const engine::UIWidget* w : world.FindObjectsOfType<engine::UIWidget>()) {
        const std::string& name = w->gameObject()->name;
        if (!w->isActiveAndEnabled() || !name.ends_with("Btn")) {
            continue;
        }
        const auto corners = w->worldCorners();
        const float halfWidth = static_cast<float>(engine::Screen::width()) * 0.5f;
        const float halfHeight = static_cast<float>(engine::Screen::height()) * 0.5f;
        out.push_back({name,
                       {corners[0].x + halfWidth, corners[0].y + halfHeight, corners[2].x - corners[0].x,
                        corners[2].y - corners[0].y},
                       false});
    }
    return out;
}

class ChildDirected : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path());
        engine::Application::SetUrlOpener([this](const std::string& url) { opened_.push_back(url); });
        std::string error;
        ASSERT_TRUE(options_.settings.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
        ASSERT_TRUE(options_.settings.childDirected) << "the shipped settings turn the mode on";
        options_.settings.mediationBaseUrl = server_.baseUrl();
        options_.settings.adSeed = 20261224;
        options_.settings.adFillLatencySeconds = 0.3;
        options_.adsCloseThemselves = true;
    }
    void TearDown() override { engine::Application::SetUrlOpener({}); }

    static void Run(GameSession& session, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            session.Step();
        }
    }

    // The promotion is placed in its strip some seconds of game time after its picture has come, and that
    // download takes real time, which a headless frame that draws nothing new hardly does.
    static void RunUntilThePromotionIsPlaced(GameSession& session) {
        Run(session, 8);
        auto placed = [] {
            QLUtilities* ql = QLUtilities::Instance();
            engine::GameObject* strip =
                ql->bannerCanvas ? ql->bannerCanvas->FindChild("BannerBottom") : nullptr;
            auto* picture = strip ? strip->GetComponent<engine::UITexture>() : nullptr;
            return picture && picture->mainTexture && picture->mainTexture == ql->crossPromoImage;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!placed() && std::chrono::steady_clock::now() < giveUp) {
            session.Step();
        }
        ASSERT_TRUE(placed()) << "the promotion was never placed";
    }

    // Taps the object named `name` at the centre of its click area, as a player would: once the tap would
    // reach it (its pop-up or screen settled), or at once without `whenHeard`; false when no such object can
    // be tapped now.
    static bool Tap(GameSession& session, const std::string& name, bool whenHeard = true) {
        for (const auto& c : engine::UIEventSystem::ClickableObjects(session.world())) {
            if (c.object->name == name) {
                for (int frame = 0;
                     whenHeard && frame < 60 &&
                     !session.display().events().Hears(session.world(), c.object, c.screenPosition);
                     ++frame) {
                    session.Step();
                }
                auto& input = session.world().input();
                input.Queue({engine::InputEvent::Type::PointerMove, c.screenPosition});
                input.Queue({engine::InputEvent::Type::PointerDown, c.screenPosition});
                session.Step();
                input.Queue({engine::InputEvent::Type::PointerUp, c.screenPosition});
                session.Step();
                return true;
            }
        }
        return false;
    }

    static ParentalGate& Gate(GameSession& session) {
        ParentalGate* gate = session.world().FindObjectOfType<ParentalGate>();
        EXPECT_NE(gate, nullptr);
        return *gate;
    }

    // Reads the question, then types `answer` on the gate's pad and presses OK.
    static void Type(GameSession& session, int answer) {
        session.world().StepSeconds(ParentalGate::kReadingSeconds + 0.1);
        for (char digit : std::to_string(answer)) {
            ASSERT_TRUE(Tap(session, std::string("GateKey") + digit));
        }
        ASSERT_TRUE(Tap(session, "GateOk"));
    }

    // The way out `tap` opens nothing before the gate, nothing after closing it or a wrong answer, and
    // exactly `url` after the right one.
    void ExpectGated(GameSession& session, const std::string& tap, const std::string& url) {
        SCOPED_TRACE(tap);
        session.world().StepSeconds(1.1);  // past the once-a-second limit of the way out tried before
        opened_.clear();
        ASSERT_TRUE(Tap(session, tap));
        EXPECT_TRUE(opened_.empty());
        ASSERT_TRUE(Gate(session).isOpen());
        ASSERT_TRUE(Tap(session, "GateClose"));
        EXPECT_FALSE(Gate(session).isOpen());
        ASSERT_TRUE(Tap(session, tap));
        Type(session, AnswerTo(Gate(session).question()) + 1);
        EXPECT_TRUE(opened_.empty());
        Type(session, AnswerTo(Gate(session).question()));
        EXPECT_EQ(opened_, std::vector<std::string>{url});
        EXPECT_FALSE(Gate(session).isOpen());
    }

    // Opens the parents' area through the gate.
    static void OpenParentsArea(GameSession& session) {
        ASSERT_TRUE(Tap(session, "ParentsBtn"));
        auto* area = session.world().FindObjectOfType<ParentsArea>();
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->isOpen()) << "the area opened without the gate";
        Type(session, AnswerTo(Gate(session).question()));
        ASSERT_TRUE(area->isOpen());
    }

    test_support::ServerProcess server_{
        {"--config", CONSISTENT_PROMO_CONFIG_DIR, "--media", SC_ASSETS_DIR "/server"}};
    test_support::TempFolder data_;
    GameSession::Options options_;
    std::vector<std::string> opened_;
};

TEST_F(ChildDirected, TheGatesKeysClick) {
    GameSession session(options_);
    Run(session, 1);
    ASSERT_TRUE(Tap(session, "ParentsBtn"));
    ASSERT_TRUE(Gate(session).isOpen());
    for (const char* key : {"GateKey3", "GateErase", "GateOk"}) {
        SCOPED_TRACE(key);
        engine::AudioDevice::ClearOneShotLog();
        ASSERT_TRUE(Tap(session, key));
        const auto& heard = engine::AudioDevice::OneShotLog();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "sounds/click"), heard.end());
    }
}

TEST_F(ChildDirected, EveryWayOutOfTheMenuWaitsForAGrownUp) {
    GameSession session(options_);
    RunUntilThePromotionIsPlaced(session);
    // As the frying screen does at its end; a promotion that stays on every screen stays from then on.
    QLUtilities::Instance()->ShowCrossPromo();
    session.Step();
    {
        // What a script sees of the menu: the controls, and the promotion marked as an ad in its strip.
        engine::LogCapture log;
        session.Play(*InputScript::Parse("0 buttons\n", nullptr), data_.path());
        session.Step();
        EXPECT_TRUE(log.Contains("BannerBottom 480 0 320 80 ad")) << [&] {
            std::string all;
            for (const auto& e : log.entries()) {
                all += e.message + "\n";
            }
            return all;
        }();
        EXPECT_EQ(log.Count("PlayBtn "), 1);
        EXPECT_EQ(log.Count("RateBtn "), 1);
        EXPECT_EQ(log.Count(" ad"), 1) << "one ad on the menu";
    }
    const std::string bundle = options_.settings.bundleId;
    ExpectGated(session, "RateBtn", "market://details?id=" + bundle);
    ExpectGated(session, "MoreGamesBtn", "market://search?q=pub:Brackel");
    ExpectGated(session, "BannerBottom", "market://details?id=com.brackel.tacotumble");
    OpenParentsArea(session);
    ExpectGated(session, "PrivacyPolicyBtn", "https://brackel.example/privacy");
}

// The back key (a phone's back button) closes the grown-ups' pop-up on top, and does nothing else: no
// screen is left, the quit question does not come, no link opens.
TEST_F(ChildDirected, TheBackKeyClosesTheGrownUpsPopUpsAndNothingElse) {
    GameSession session(options_);
    RunUntilThePromotionIsPlaced(session);
    QLUtilities::Instance()->ShowCrossPromo();  // a way out on every screen
    session.Step();
    auto pressBack = [&] {
        session.world().input().Queue({engine::InputEvent::Type::KeyDown, {}, 0, engine::Key::Escape});
        session.Step();
        session.Step();
    };
    // Every control of the pop-ups takes a grown-up's finger as well as a child's, and no ad covers one.
    auto expectFingerSizedAndClear = [&](const char* popUp) {
        const std::vector<LaidOut> layout = ScreenLayout(session.world());
        for (const LaidOut& control : layout) {
            if (control.ad) {
                continue;
            }
            EXPECT_GE(control.rect.width, 96 - 0.5f) << popUp << ": " << control.name;
            EXPECT_GE(control.rect.height, 96 - 0.5f) << popUp << ": " << control.name;
            for (const LaidOut& ad : layout) {
                EXPECT_TRUE(!ad.ad || control.name == "Shade" || !Overlap(control.rect, ad.rect))
                    << popUp << ": " << control.name << " lies under " << ad.name << "\n"
                    << FormatLayout(layout);
            }
        }
    };
    engine::GameObject* menu = session.world().Find("MainMenuPanel(Clone)");
    ASSERT_NE(menu, nullptr);
    engine::GameObject* quitQuestion = menu->FindChild("QuitDialog");
    ASSERT_NE(quitQuestion, nullptr);
    auto* area = session.world().FindObjectOfType<ParentsArea>();
    ASSERT_NE(area, nullptr);

    ASSERT_TRUE(Tap(session, "ParentsBtn"));
    ASSERT_TRUE(Gate(session).isOpen());
    expectFingerSizedAndClear("the gate");
    pressBack();
    EXPECT_FALSE(Gate(session).isOpen());
    EXPECT_FALSE(area->isOpen()) << "closing the gate refuses what it guarded";
    EXPECT_FALSE(quitQuestion->activeSelf());

    OpenParentsArea(session);
    expectFingerSizedAndClear("the parents' area");
    ASSERT_TRUE(Tap(session, "PrivacyPolicyBtn"));
    ASSERT_TRUE(Gate(session).isOpen());
    pressBack();
    EXPECT_FALSE(Gate(session).isOpen()) << "the gate over the area closes first";
    EXPECT_TRUE(area->isOpen());
    pressBack();
    EXPECT_FALSE(area->isOpen());
    EXPECT_FALSE(quitQuestion->activeSelf());
    EXPECT_FALSE(session.world().quitRequested());
    EXPECT_TRUE(opened_.empty());
    pressBack();
    EXPECT_TRUE(quitQuestion->activeSelf()) << "with nothing open the key asks before quitting again";
    pressBack();
    EXPECT_FALSE(quitQuestion->activeSelf());

    // Deeper in the game the key closes the gate and stays on the screen.
    ASSERT_TRUE(Tap(session, "PlayBtn"));
    Run(session, 0.5);
    ASSERT_NE(session.world().Find("MeatSelectionPanel(Clone)"), nullptr);
    ASSERT_TRUE(Tap(session, "BannerBottom"));
    ASSERT_TRUE(Gate(session).isOpen());
    pressBack();
    EXPECT_FALSE(Gate(session).isOpen());
    Run(session, 0.5);
    EXPECT_NE(session.world().Find("MeatSelectionPanel(Clone)"), nullptr) << "the shapes screen stays";
    EXPECT_TRUE(opened_.empty());
    pressBack();
    Run(session, 0.5);
    EXPECT_NE(session.world().Find("MainMenuPanel(Clone)"), nullptr) << "then the key leads back as before";
}

// A tap on a locked item only asks, in pictures; the video starts from the prompt's play button alone, and
// not from a tap in the prompt's first moments.
TEST_F(ChildDirected, ARewardedVideoStartsOnlyFromThePromptsPlayButton) {
    GameSession session(options_);
    Run(session, 8);  // the networks have a video by now
    ASSERT_TRUE(Tap(session, "PlayBtn"));
    Run(session, 1);
    auto* prompt = session.world().FindObjectOfType<RewardPrompt>();
    ASSERT_NE(prompt, nullptr);
    struct Way {
        const char* name;
        std::function<void()> press;  // after the prompt has settled
        bool promptStays;
        bool video;
    };
    const Way ways[] = {
        {"the cross", [&] { ASSERT_TRUE(Tap(session, "RewardCloseBtn")); }, false, false},
        {"the back key",
         [&] {
             session.world().input().Queue({engine::InputEvent::Type::KeyDown, {}, 0, engine::Key::Escape});
             Run(session, 0.1);
         },
         false, false},
        {"the shade", [&] { ASSERT_TRUE(Tap(session, "Shade")); }, true, false},
        {"the play button", [&] { ASSERT_TRUE(Tap(session, "RewardPlayBtn")); }, false, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(Tap(session, "03")) << "the locked star";
        EXPECT_TRUE(prompt->isOpen());
        EXPECT_EQ(session.ads().shownAd(), nullptr) << "a tap on the item started a video";
        // A quick second tap, as a double tap gives, lands in the prompt's settle time.
        ASSERT_TRUE(Tap(session, "RewardPlayBtn", false));
        EXPECT_EQ(session.ads().shownAd(), nullptr) << "the prompt heard a tap at once";
        EXPECT_TRUE(prompt->isOpen());
        Run(session, 0.35);
        way.press();
        Run(session, 0.1);
        EXPECT_EQ(prompt->isOpen(), way.promptStays);
        EXPECT_EQ(session.ads().shownAd() != nullptr, way.video);
        if (prompt->isOpen()) {
            ASSERT_TRUE(Tap(session, "RewardCloseBtn"));
        }
        EXPECT_NE(session.world().Find("MeatSelectionPanel(Clone)"), nullptr) << "the screen stays";
    }
    ASSERT_NE(session.ads().shownAd(), nullptr);
    EXPECT_EQ(session.ads().shownAd()->format(), sdk::AdFormat::RewardedVideo);
}

// Burger after burger as a child plays them, then Back and Play again and again: interstitials come only on
// the way from a celebrated burger to the next, at most one a burger, none in the first three minutes, none
// on Back or on the way into eating.
TEST_F(ChildDirected, InterstitialsComeOnlyBetweenBurgers) {
    constexpr int kBurgers = 8;
    options_.settings.adFillLatencySeconds = 0.1;
    GameSession session(options_);
    AutoplayRoad burgers;
    burgers.askConsent = false;
    burgers.shrunkScreens = true;
    burgers.rewardPrompt = true;
    burgers.screenshots = false;
    burgers.adSeconds = options_.settings.adCountdownSeconds;
    auto road = InputScript::Parse(burgers.Script(kBurgers), nullptr);
    ASSERT_TRUE(road);
    road->commands.pop_back();  // the quit
    // The road takes ten bites; a child eats the burger up, to the celebration, before going home.
    InputScript script;
    double later = 0;
    for (ScriptCommand c : road->commands) {
        if (c.kind == ScriptCommand::Kind::Click && c.argument == "HomeBtn") {
            for (int x = 600; x <= 800; x += 25) {
                for (int y = 230; y <= 350; y += 20) {
                    const engine::Vec2 at{
                        640 + (static_cast<float>(x) - 640) * ad_strip::kGameScale,
                        360 + ad_strip::kGameCentre.y + (static_cast<float>(y) - 360) * ad_strip::kGameScale};
                    script.commands.push_back({c.at + later, ScriptCommand::Kind::Down, "", at, c.line});
                    script.commands.push_back({c.at + later + 0.05, ScriptCommand::Kind::Up, "", at, c.line});
                    later += 0.12;
                }
            }
        }
        c.at += later;
        script.commands.push_back(c);
    }
    struct Seen {
        double at;
        GameState screen;
        GameState before;
    };
    std::vector<Seen> interstitials;
    int homes = 0, celebrated = 0;
    bool celebrating = false;
    bool showing = false;
    GameState screen = GameState::MainMenu, before = GameState::MainMenu;
    auto watch = [&] {
        const GameState now = GameNavigationController::Instance()->NavigationStackPeek();
        if (now != screen) {
            before = screen;
            screen = now;
            homes += before == GameState::Toppings && now == GameState::MeatSelection;
        }
        auto* party = session.world().FindObjectOfType<EatenUpCelebration>();
        const bool nowCelebrating = party && party->celebrated();
        celebrated += nowCelebrating && !celebrating;
        celebrating = nowCelebrating;
        const sdk::FullScreenAd* ad = session.ads().shownAd();
        const bool interstitial = ad && ad->format() == sdk::AdFormat::Interstitial;
        if (interstitial && !showing) {
            interstitials.push_back({session.world().time().time, screen, before});
        }
        showing = interstitial;
    };
    session.Play(std::move(script), data_.path() / "shots");
    while (!session.runner()->finished()) {
        session.Step();
        watch();
    }
    EXPECT_EQ(session.runner()->failures(), 0);
    // Back to the menu and into the shapes screen again, past every gap the server asks for.
    auto play = [&](double seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            session.Step();
            watch();
        }
    };
    for (int i = 0; i < 4; ++i) {
        play(60);
        ASSERT_TRUE(Tap(session, "BackBtn"));
        Run(session, 1);
        ASSERT_TRUE(Tap(session, "PlayBtn"));
        play(1);
    }
    std::string seen;
    for (const Seen& s : interstitials) {
        seen += std::to_string(s.at) + " s on " + std::string(GameStateName(s.screen)) + " from " +
                std::string(GameStateName(s.before)) + "\n";
    }
    std::printf("%d burgers, %d celebrated, in %.0f s of play, %zu interstitials:\n%s", homes, celebrated,
                session.world().time().time, interstitials.size(), seen.c_str());
    ASSERT_EQ(homes, kBurgers);
    ASSERT_EQ(celebrated, kBurgers);
    EXPECT_GE(interstitials.size(), 1u) << "no break ever had an interstitial";
    EXPECT_LE(static_cast<int>(interstitials.size()), homes);
    for (const Seen& s : interstitials) {
        EXPECT_GE(s.at, 180) << seen;
        EXPECT_EQ(s.screen, GameState::MeatSelection) << seen;
        EXPECT_EQ(s.before, GameState::Toppings) << "not on the way from a celebrated burger\n" << seen;
    }
}

// With the mode off a promotion video that stays on every screen sits where it covers no control of any
// screen of the road (the network banner keeps its strip over the bottom, as without the mode).
TEST_F(ChildDirected, WithTheModeOffAVideoPromotionCoversNoControl) {
    test_support::ServerProcess server{{"--config", SAMPLE_CONFIG_DIR, "--media", SC_ASSETS_DIR "/server"}};
    options_.settings.mediationBaseUrl = server.baseUrl();
    options_.settings.childDirected = false;
    options_.settings.bundleId = "video";
    GameSession session(options_);
    AutoplayRoad road;
    road.adSeconds = options_.settings.adCountdownSeconds;
    auto script = InputScript::Parse(road.Script(), nullptr);
    ASSERT_TRUE(script);
    int screensWithTheVideo = 0;
    ScriptRunner::Hooks hooks;
    hooks.saveFrame = [&](const std::filesystem::path& file, std::string&) -> bool {
        const std::vector<LaidOut> layout = ScreenLayout(session.world());
        for (const LaidOut& video : layout) {
            if (video.name != "CrossPromoVideoHolder" || session.ads().shownAd()) {
                continue;
            }
            ++screensWithTheVideo;
            for (const LaidOut& control : layout) {
                EXPECT_TRUE(control.ad || !Overlap(control.rect, video.rect))
                    << file.stem().string() << ": " << control.name << " lies under the video\n"
                    << FormatLayout(layout);
            }
        }
        return true;
    };
    session.Play(std::move(*script), data_.path() / "shots", hooks);
    while (!session.runner()->finished()) {
        session.Step();
    }
    EXPECT_EQ(session.runner()->failures(), 0);
    EXPECT_GE(screensWithTheVideo, 8) << "the video was hardly on screen";
}

struct LayoutCase {
    const char* name;
    const char* configDir;
    const char* bundle;     // nullptr: the shipped one
    const char* promotion;  // the promotion's object in the strip
};

class ChildLayout : public ChildDirected, public ::testing::WithParamInterface<LayoutCase> {};

// On every screen of the game no control a player can tap meets an ad or lies over another button's
// picture, one ad shows at a time, and the eating screen's rating passes the gate.
TEST_P(ChildLayout, AdsNeverLieOverAControl) {
    test_support::ServerProcess server{
        {"--config", GetParam().configDir, "--media", SC_ASSETS_DIR "/server"}};
    options_.settings.mediationBaseUrl = server.baseUrl();
    if (GetParam().bundle) {
        options_.settings.bundleId = GetParam().bundle;
    }
    GameSession session(options_);
    AutoplayRoad road;
    road.askConsent = false;
    road.shrunkScreens = true;
    road.rewardPrompt = true;
    road.adSeconds = options_.settings.adCountdownSeconds;
    auto full = InputScript::Parse(road.Script(), nullptr);
    ASSERT_TRUE(full);
    InputScript upToHome;
    for (const ScriptCommand& c : full->commands) {
        if (c.kind == ScriptCommand::Kind::Click && c.argument == "HomeBtn") {
            break;
        }
        upToHome.commands.push_back(c);
    }
    std::set<std::string> adsSeen;
    int screens = 0;
    auto check = [&](const std::string& screen) {
        ++screens;
        std::vector<LaidOut> layout = ScreenLayout(session.world());
        int ads = 0;
        for (const LaidOut& ad : layout) {
            if (!ad.ad) {
                continue;
            }
            ++ads;
            adsSeen.insert(ad.name);
            for (const LaidOut& control : layout) {
                EXPECT_TRUE(control.ad || !Overlap(control.rect, ad.rect))
                    << screen << ": " << control.name << " lies under " << ad.name << "\n"
                    << FormatLayout(layout);
            }
        }
        EXPECT_LE(ads, 1) << screen << "\n" << FormatLayout(layout);
        // A control drawn over another button's picture (one that has done its work, too) hides it; a
        // pop-up's shade, which keeps taps from the screen below, is meant to. A button drawn under a banner
        // is not even a control, the banner takes its taps (a full-screen ad covers the game while it plays).
        const bool fullScreenAd = session.ads().shownAd() != nullptr;
        for (const LaidOut& picture : ButtonPictures(session.world())) {
            for (const LaidOut& ad : layout) {
                EXPECT_TRUE(fullScreenAd || !ad.ad || !Overlap(picture.rect, ad.rect))
                    << screen << ": the picture of " << picture.name << " lies under " << ad.name << "\n"
                    << FormatLayout(layout);
            }
            for (const LaidOut& control : layout) {
                EXPECT_TRUE(control.ad || control.name == picture.name || control.name == "Shade" ||
                            !Overlap(control.rect, picture.rect))
                    << screen << ": " << control.name << " lies over the picture of " << picture.name << "\n"
                    << FormatLayout(layout);
            }
        }
        if (session.ads().shownAd()) {
            // The way out of a full-screen ad is no smaller than the game's own screen buttons.
            engine::GameObject* close = session.world().Find("Close");
            EXPECT_NE(close, nullptr) << screen;
            if (!close) {
                return;
            }
            const auto corners = close->GetComponent<engine::UIWidget>()->worldCorners();
            EXPECT_GE(corners[2].x - corners[0].x, kGameButtonSize) << screen;
            EXPECT_GE(corners[2].y - corners[0].y, kGameButtonSize) << screen;
        }
    };
    ScriptRunner::Hooks hooks;
    hooks.saveFrame = [&](const std::filesystem::path& file, std::string&) {
        check(file.stem().string());
        return true;
    };
    session.Play(std::move(upToHome), data_.path() / "shots", hooks);
    while (!session.runner()->finished()) {
        session.Step();
    }
    EXPECT_EQ(session.runner()->failures(), 0);
    EXPECT_GE(screens, 12);
    EXPECT_TRUE(adsSeen.count(GetParam().promotion)) << "the promotion never showed";
    EXPECT_TRUE(adsSeen.count("FullScreenAd")) << "no full-screen ad on the road";
    ExpectGated(session, "RateBtn", "market://details?id=" + options_.settings.bundleId);
    // The screens the road does not visit, each shown over the road's last one and left again.
    for (const ScreenStop& stop : road.Stops()) {
        if (!stop.push) {
            continue;
        }
        test_support::ShowOffRoadScreen(stop);
        Run(session, 1);
        EXPECT_EQ(GameNavigationController::Instance()->NavigationStackPeek(), stop.screen);
        check(stop.label);
        GameNavigationController::Instance()->PopMenu();
        Run(session, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Promotions, ChildLayout,
    ::testing::Values(LayoutCase{"AtTheEndPoints", SAMPLE_CONFIG_DIR, nullptr, "BannerBottom"},
                      LayoutCase{"OnEveryScreen", CONSISTENT_PROMO_CONFIG_DIR, nullptr, "BannerBottom"},
                      LayoutCase{"VideoOnEveryScreen", SAMPLE_CONFIG_DIR, "video", "CrossPromoVideoHolder"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct StartCase {
    const char* name;
    bool childDirected;
    std::optional<int> storedConsent;  // an earlier run's consent and "old enough", if any
    bool consentQuestion;
    int consentAfterStart;
    const char* childFlag;  // what both networks are told before they start; nullptr: nothing
};

class ChildStart : public ChildDirected, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ChildStart, TheNetworksLearnTheUserIsAChildBeforeTheyStart) {
    const StartCase& c = GetParam();
    options_.settings.childDirected = c.childDirected;
    {
        engine::PrefsStore store(engine::Application::persistentDataPath() / "prefs.sqlite");
        if (c.storedConsent) {
            store.SetInt("PLAYERCANCONSENT", *c.storedConsent);
            store.SetInt("USERCONSENT", *c.storedConsent);
        }
        store.Flush();
    }
    GameSession session(options_);
    Run(session, 0.5);
    engine::GameObject* popUp = session.world().Find("ConsentPopUpLandscape");
    EXPECT_EQ(popUp != nullptr, c.consentQuestion);
    if (popUp) {
        ASSERT_TRUE(Tap(session, "ConsentDecline"));
    }
    EXPECT_EQ(session.store().GetInt("USERCONSENT", -1), c.consentAfterStart);
    EXPECT_EQ(session.world().Find("QLLogToggle") != nullptr, !c.childDirected)
        << "a child's tap in the corner opens the developer log";
    Run(session, 8);
    sdk::IronSource& ironSource = session.ads().StandIn<sdk::IronSource>();
    sdk::VantorAds& vantor = session.ads().StandIn<sdk::VantorAds>();
    ASSERT_TRUE(ironSource.initialized());
    ASSERT_TRUE(vantor.initialized());
    const auto& isFlags = ironSource.metaDataAtInit();
    const auto privacy = vantor.metaDataAtInitialize().find("privacy");
    if (!c.childFlag) {
        EXPECT_TRUE(isFlags.empty());
        EXPECT_EQ(privacy, vantor.metaDataAtInitialize().end());
    } else {
        for (std::string_view key : {sdk::IronSource::kChildDirectedKey, sdk::IronSource::kUnderAgeKey}) {
            auto it = isFlags.find(std::string(key));
            ASSERT_NE(it, isFlags.end()) << key;
            EXPECT_EQ(it->second, c.childFlag) << key;
        }
        ASSERT_NE(privacy, vantor.metaDataAtInitialize().end());
        EXPECT_EQ(privacy->second.Get(std::string(sdk::VantorAds::kChildDirectedKey)), c.childFlag);
        EXPECT_EQ(privacy->second.Get(std::string(sdk::VantorAds::kUnderAgeKey)), c.childFlag);
    }
    const bool child = c.childFlag && std::string(c.childFlag) == "true";
    EXPECT_EQ(ironSource.consent(), std::optional<bool>(c.consentAfterStart == 1));
    EXPECT_EQ(vantor.metaDataAtInitialize().at("gdpr").Get("consent"),
              c.consentAfterStart == 1 ? "true" : "false");
    EXPECT_EQ(ironSource.personalised(), !child);
    EXPECT_EQ(vantor.personalised(), !child);
    // What the player then sees of an ad says so.
    ASSERT_TRUE(ironSource.IsRewardedVideoAvailable());
    ironSource.ShowRewardedVideo();
    ASSERT_NE(session.ads().shownAd(), nullptr);
    EXPECT_EQ(session.ads().shownAd()->personalised(), !child);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ChildStart,
    ::testing::Values(StartCase{"ModeOffAsksTheConsentQuestion", false, std::nullopt, true, 0, nullptr},
                      StartCase{"ModeOffKeepsAnEarlierConsent", false, 1, false, 1, nullptr},
                      StartCase{"ModeOnAsksNothingAndFlagsAChild", true, std::nullopt, false, 0, "true"},
                      StartCase{"ModeOnClearsAnEarlierRunsConsent", true, 1, false, 0, "true"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

// A parent who passes the gate and flips every switch there is, twice over, still gets only
// non-personalised ads for the child at the next start.
TEST_F(ChildDirected, NoSwitchInTheParentsAreaMakesAdsPersonalised) {
    {
        GameSession session(options_);
        Run(session, 0.5);
        OpenParentsArea(session);
        engine::GameObject* area = session.world().Find("ParentsAreaPopUp");
        ASSERT_NE(area, nullptr);
        std::vector<std::string> switches;
        for (const auto& c : engine::UIEventSystem::ClickableObjects(session.world())) {
            if (c.object->name.ends_with("Switch") && c.object->IsChildOf(area)) {
                switches.push_back(c.object->name);
            }
        }
        EXPECT_EQ(switches, (std::vector<std::string>{"MusicSwitch", "SoundSwitch"}));
        for (int round = 0; round < 3; ++round) {
            for (const std::string& name : switches) {
                ASSERT_TRUE(Tap(session, name)) << name;
            }
        }
        EXPECT_EQ(session.store().GetInt("USERCONSENT", 0), 0);
    }
    GameSession session(options_);
    Run(session, 8.5);
    ASSERT_TRUE(session.ads().StandIn<sdk::IronSource>().initialized());
    EXPECT_EQ(session.ads().StandIn<sdk::IronSource>().consent(), std::optional<bool>(false));
    EXPECT_FALSE(session.ads().StandIn<sdk::IronSource>().personalised());
    EXPECT_FALSE(session.ads().StandIn<sdk::VantorAds>().personalised());
}

TEST_F(ChildDirected, TheMusicAndSoundSwitchesSurviveARestart) {
    {
        GameSession session(options_);
        Run(session, 0.5);
        OpenParentsArea(session);
        ASSERT_TRUE(Tap(session, "MusicSwitch"));
        ASSERT_TRUE(Tap(session, "SoundSwitch"));
        SoundManager* sound = session.world().FindObjectOfType<SoundManager>();
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->musicOn());
        EXPECT_FALSE(sound->effectsOn());
    }
    GameSession session(options_);
    Run(session, 0.5);
    SoundManager* sound = session.world().FindObjectOfType<SoundManager>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->musicOn());
    EXPECT_FALSE(sound->effectsOn());
    OpenParentsArea(session);
    ASSERT_TRUE(Tap(session, "MusicSwitch"));
    EXPECT_TRUE(sound->musicOn()) << "what is switched off there can be switched on there";
    EXPECT_FALSE(sound->effectsOn());
}

}  // namespace
