// The child-directed mode over the whole game, against the local mediation server: the parental gate before
// every way out, the ads kept off the game's controls, the consent question replaced by child flags for both
// ad networks, and the parents' sound switches kept across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
#include "panels/ParentalGate.h"
#include "panels/ParentsArea.h"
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

    // Taps the object named `name` at the centre of its click area, as a player would once the pop-up or
    // screen it is on has settled; false when no such object can be tapped now.
    static bool Tap(GameSession& session, const std::string& name) {
        for (const auto& c : engine::UIEventSystem::ClickableObjects(session.world())) {
            if (c.object->name == name) {
                for (int frame = 0; frame < 60 && !session.display().events().Hears(session.world(), c.object,
                                                                                    c.screenPosition);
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

struct LayoutCase {
    const char* name;
    const char* configDir;
};

class ChildLayout : public ChildDirected, public ::testing::WithParamInterface<LayoutCase> {};

// On every screen of the game no control a player can tap meets an ad or lies over another button's
// picture, one ad shows at a time, and the eating screen's rating passes the gate.
TEST_P(ChildLayout, AdsNeverLieOverAControl) {
    test_support::ServerProcess server{
        {"--config", GetParam().configDir, "--media", SC_ASSETS_DIR "/server"}};
    options_.settings.mediationBaseUrl = server.baseUrl();
    GameSession session(options_);
    AutoplayRoad road;
    road.askConsent = false;
    road.shrunkScreens = true;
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
        // A control drawn over another button's picture (one that has done its work, too) hides it.
        for (const LaidOut& picture : ButtonPictures(session.world())) {
            for (const LaidOut& control : layout) {
                EXPECT_TRUE(control.ad || control.name == picture.name ||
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
    EXPECT_TRUE(adsSeen.count("BannerBottom")) << "the promotion never showed";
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

INSTANTIATE_TEST_SUITE_P(Promotions, ChildLayout,
                         ::testing::Values(LayoutCase{"AtTheEndPoints", SAMPLE_CONFIG_DIR},
                                           LayoutCase{"OnEveryScreen", CONSISTENT_PROMO_CONFIG_DIR}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

struct StartCase {
    const char* name;
    bool childDirected;
    std::optional<int> playerCanConsent;  // a parent's earlier word, if any
    bool consentQuestion;
    const char* childFlag;  // what both networks are told before they start; nullptr: nothing
};

class ChildStart : public ChildDirected, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ChildStart, TheNetworksLearnTheUserIsAChildBeforeTheyStart) {
    const StartCase& c = GetParam();
    options_.settings.childDirected = c.childDirected;
    {
        engine::PrefsStore store(engine::Application::persistentDataPath() / "prefs.sqlite");
        if (c.playerCanConsent) {
            store.SetInt("PLAYERCANCONSENT", *c.playerCanConsent);
            store.SetInt("USERCONSENT", 0);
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
    EXPECT_EQ(session.store().GetInt("USERCONSENT", -1), 0);
    EXPECT_EQ(session.world().Find("QLLogToggle") != nullptr, !c.childDirected)
        << "a child's tap in the corner opens the developer log";
    Run(session, 8);
    sdk::IronSource& ironSource = session.ads().ironSource();
    sdk::VantorAds& vantor = session.ads().vantor();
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
    ::testing::Values(StartCase{"ModeOffAsksTheConsentQuestion", false, std::nullopt, true, nullptr},
                      StartCase{"ModeOnAsksNothingAndFlagsAChild", true, std::nullopt, false, "true"},
                      StartCase{"AParentSaidOldEnough", true, 1, false, "false"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST_F(ChildDirected, ThePersonalisedChoiceIsOfferedOnlyForAnOldEnoughPlayer) {
    GameSession session(options_);
    Run(session, 0.5);
    OpenParentsArea(session);
    EXPECT_FALSE(Tap(session, "PersonalisedSwitch"));
    ASSERT_TRUE(Tap(session, "OldEnoughSwitch"));
    ASSERT_TRUE(Tap(session, "PersonalisedSwitch"));
    EXPECT_EQ(session.store().GetInt("USERCONSENT"), 1);
    ASSERT_TRUE(Tap(session, "OldEnoughSwitch"));
    EXPECT_EQ(session.store().GetInt("USERCONSENT"), 0) << "a child's choice does not stand";
    EXPECT_FALSE(Tap(session, "PersonalisedSwitch"));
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
