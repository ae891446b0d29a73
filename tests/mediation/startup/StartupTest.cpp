// The first and second start-up stages, the consent question, the lifecycle and the small services of
// QLUtilities.

#include <string>
#include <vector>

#include "MediationServerSuite.h"
#include "engine/GameObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Collider.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLGame.h"

using namespace mediation;

namespace {

// The tests share one pattern. Build starts a scene after its callback has changed the fields
// under test, Advance moves the scene on by a number of seconds, and the outcome is read from the
// log, the store and the objects.
class StartupTest : public MediationServerSuite {
  protected:
    // Counting this log line with Logged gives the number of requests sent to the server. The text
    // is put together at call time from the base URL of the server this fixture runs, so it has to
    // match what the library logs letter for letter.
    std::string RequestLine() const { return "URL = " + server().baseUrl() + "ADN/Seladn.php"; }
};

TEST_F(StartupTest, FirstRunAsksForConsentWithGameTimeFrozenUntilTheAnswer) {
    struct Case {
        QLUtilities::AppOrientation orientation;
        bool answer;
    };
    // Two passes are enough for both pop-ups and both answers, because each orientation is paired
    // with a different answer.
    for (const Case& c : {Case{QLUtilities::AppOrientation::portrait, false},
                          Case{QLUtilities::AppOrientation::landscape, true}}) {
        SCOPED_TRACE(c.answer);
        Serve("consent", FullReply());
        StartupScene& s =
            Build("consent", false, [&](StartupScene& scene) { scene.q->orientation = c.orientation; });
        const bool portrait = c.orientation == QLUtilities::AppOrientation::portrait;
        EXPECT_EQ(s.consentPortrait->activeSelf(), portrait);
        EXPECT_EQ(s.consentLandscape->activeSelf(), !portrait);
        // With the time scale at 0 the ten seconds below add nothing to the game time, so nothing
        // that waits on that clock can come due before the player answers.
        EXPECT_EQ(s.world->time().timeScale, 0);
        s.Advance(10);
        EXPECT_EQ(s.world->time().time, 0);
        EXPECT_EQ(s.Logged(RequestLine()), 0);
        EXPECT_FALSE(s.store.HasKey("USERCONSENT"));

        s.q->ConsentReceived(c.answer);
        EXPECT_FALSE(s.consentPortrait->activeSelf());
        EXPECT_FALSE(s.consentLandscape->activeSelf());
        // The default of -1 tells a missing key from a stored refusal, which is 0.
        EXPECT_EQ(s.store.GetInt("USERCONSENT", -1), c.answer ? 1 : 0);
        EXPECT_EQ(s.q->USERCONSENT(), c.answer);
        EXPECT_EQ(s.world->time().timeScale, 1);
        EXPECT_EQ(s.Logged(RequestLine()), 1) << "the request goes out at once after the answer";
        // Waiting here lets the fetch finish before the next pass serves a reply and builds a
        // scene under the same name.
        ASSERT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
    }
}

// A stored refusal (0) is an answer too: the question does not come up again, game time runs, and
// the server is still asked. The request falls between 0.95 and 1.05 seconds.
TEST_F(StartupTest, LaterRunsAskTheServerOneSecondAfterStartUp) {
    Serve("later", FullReply());
    StartupScene& s = Build("later", true, [](StartupScene& scene) { scene.store.SetInt("USERCONSENT", 0); });
    EXPECT_FALSE(s.consentPortrait->activeSelf());
    EXPECT_EQ(s.world->time().timeScale, 1);
    s.Advance(0.95);
    EXPECT_EQ(s.Logged(RequestLine()), 0);
    EXPECT_TRUE(s.shareCanvas->activeSelf()) << "the second stage has not run yet";
    s.Advance(0.1);
    EXPECT_EQ(s.Logged(RequestLine()), 1);
    EXPECT_FALSE(s.q->USERCONSENT());
}

// Without a pop-up no answer can arrive, so game time must keep running at scale 1; a frozen clock
// would never be released. Both references are null in both passes, so the error text shows which
// one the orientation selected.
TEST_F(StartupTest, AMissingConsentPopUpLeavesTheLibraryInactive) {
    struct Case {
        QLUtilities::AppOrientation orientation;
        std::string error;
    };
    // The texts are compared with the log, so they repeat the library's spelling exactly.
    const Case cases[] = {
        {QLUtilities::AppOrientation::portrait,
         "Consent Pop Up Portrait Reference Is Null! QLUtilities Not Initialized!"},
        {QLUtilities::AppOrientation::landscape,
         "Consent Pop Up Landsacape Reference Is Null! QLUtilities Not Initialized!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        StartupScene& s = Build("nopopup", false, [&](StartupScene& scene) {
            scene.q->orientation = c.orientation;
            scene.q->consentPopUpPortrait = nullptr;
            scene.q->consentPopUpLandscape = nullptr;
        });
        EXPECT_TRUE(s.LoggedError(c.error));
        EXPECT_EQ(s.world->time().timeScale, 1);
        // Eight seconds go well past the one-second mark at which a normal start sends its
        // request, so a late request would be counted too.
        s.Advance(8);
        EXPECT_EQ(s.Logged(RequestLine()), 0);
        EXPECT_FALSE(s.q->ADNETWORKSTARTED);
    }
}

TEST_F(StartupTest, ASecondQLUtilitiesDestroysItsOwnObject) {
    StartupScene& s = Build("");
    // The new scene brings its own QLUtilities with a child, as a scene that carries its own copy
    // of the object would. The load must remove that copy and keep the first object.
    s.world->LoadScene([](engine::World& w) {
        engine::GameObject* second = w.CreateObject("QLUtilities (second scene)");
        second->AddComponent<QLUtilities>();
        w.CreateObject("QLCrossPromoBannerCanvas", second);
    });
    // The checks wait for one step, so that the second object has had its start-up and its
    // destruction has taken effect before Find looks for it.
    s.world->Step();
    EXPECT_EQ(QLUtilities::Instance(), s.q);
    EXPECT_EQ(s.world->Find("QLUtilities (second scene)"), nullptr);
    EXPECT_EQ(s.world->FindObjectsOfType<QLUtilities>().size(), 1u);
    EXPECT_EQ(s.world->Find("QLUtilities"), s.root) << "the first survives the scene load";
}

TEST_F(StartupTest, SecondStageStoresTheChildrenAndHidesTheShareCanvasAndPreLoader) {
    StartupScene& s = Build("", true, [](StartupScene& scene) {
        // The picture is written to the scene's data folder before start-up, because the second
        // stage looks for the share texture there. It is encoded from a real 2 x 2 texture, so the
        // file is a valid PNG.
        engine::Texture2D picture(2, 2);
        const std::vector<std::uint8_t> png = picture.EncodeToPNG();
        scene.data.Write("assets/QLResources/socialShareTexture.png", std::string(png.begin(), png.end()));
    });
    // This is just past the one-second mark at which the second stage runs.
    s.Advance(1.1);
    EXPECT_EQ(s.q->bannerCanvas.get(), s.bannerCanvas);
    EXPECT_EQ(s.q->crossPromoVideoHolder.get(), s.videoHolder);
    EXPECT_EQ(s.q->crossPromoVideoPlayer.get(), s.videoPlayerObject->GetComponent<engine::VideoPlayer>());
    EXPECT_EQ(s.q->socialSharePanel.get(), s.shareCanvas);
    EXPECT_EQ(s.q->qlPreLoaderCanvas.get(), s.preLoader);
    EXPECT_EQ(s.q->qlBannerAdCanvas.get(), s.root->FindChild("QLBannerAdCanvas"));
    EXPECT_FALSE(s.shareCanvas->activeSelf());
    EXPECT_FALSE(s.preLoader->activeSelf());
    ASSERT_TRUE(s.q->socialShareTexture);
    // This compares the texture object itself, so a second copy of the same picture on the image
    // would fail.
    EXPECT_EQ(s.shareImage->GetComponent<engine::UIImage>()->sprite, s.q->socialShareTexture);
    EXPECT_TRUE(s.log.Contains("QLERROR - \"Game Bundle Not Set\"", engine::LogLevel::Error));
    // Together with the 1.1 seconds above this makes 8.1 seconds, long enough for a delayed
    // network start to show.
    s.Advance(7);
    EXPECT_FALSE(s.q->ADNETWORKSTARTED) << "no bundle: no network is ever started";
}

// Each pass renames one child so that the lookup by path misses it. A missing required child must
// log an error with its path and end the stage there; a missing optional one must let the stage
// run through to the request.
TEST_F(StartupTest, SecondStageEndsAtAMissingRequiredChild) {
    struct Case {
        std::string path;  // renamed away before start-up
        bool required;
    };
    const Case cases[] = {
        {"QLCrossPromoBannerCanvas", true},
        {"QLCrossPromoVideoCanvas/CrossPromoVideoHolder", true},
        {"QLCrossPromoVideoCanvas/CrossPromoVideoPlayer", true},
        {"QLSocialShareCanvas", true},
        {"QLSocialShareCanvas/SocialSharePanel/Image_SocialShareTexture", true},
        {"QLBannerAdCanvas", false},
        {"QLPreLoaderCanvas", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Serve("children", FullReply());
        // The callback below fills this in. The button belongs to the world of its own pass, so it
        // is set again each time.
        engine::UIButton* button = nullptr;
        StartupScene& s = Build("children", true, [&](StartupScene& scene) {
            // This runs before start-up, so the second stage already sees the new name. Renaming
            // QLSocialShareCanvas also breaks the longer path that leads through it.
            scene.root->FindChild(c.path)->name = "Renamed";
            engine::GameObject* buttonObject = scene.world->CreateObject("InterstitialButton");
            buttonObject->AddComponent<engine::BoxCollider>();
            button = buttonObject->AddComponent<engine::UIButton>();
            scene.q->interstitialAdButtons.emplace_back(button);
        });
        s.Advance(1.1);
        // The comparison works both ways: an optional child that is missing must not be reported
        // as an error.
        EXPECT_EQ(s.LoggedError(c.path), c.required);
        EXPECT_EQ(s.Logged(RequestLine()), c.required ? 0 : 1);
        // The stage disables the buttons as its last act, so a button that is still enabled proves
        // that the stage stopped earlier.
        EXPECT_EQ(button->isEnabled(), c.required) << "the buttons are made unusable at the end of the stage";
        s.Advance(6);
        EXPECT_EQ(s.q->ADNETWORKSTARTED, !c.required);
    }
}

// The domain is matched with its capital letters: the first domain opens its page, while the same
// word in lower case opens nothing.
TEST_F(StartupTest, PrivacyPolicyLinkOpensThePageOfTheExactDomain) {
    struct Case {
        std::string domain;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"Quillon", {"https://quillon.test/privacy"}},
        {"Zumbra", {"https://zumbra.test/privacy"}},
        {"quillon", {}},
        {"Acme", {}},
        {"Hexmoor", {}},  // a publisher whose page the build does not give
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.domain);
        StartupScene& s = Build("", true, [&](StartupScene& scene) { scene.q->domain = c.domain; });
        s.q->Button_PrivacyPolicyLinkClicked();
        // The whole list is compared, so a page opened twice or an extra page would fail as well.
        EXPECT_EQ(s.opened, c.opened);
    }
}

// Controlled calls are counted: calls 1 to 9 open nothing, the tenth opens the page once and the
// counter returns to 0. After the player has rated, controlled calls open nothing, while
// uncontrolled ones still open the page each time, ten times in ten calls.
TEST_F(StartupTest, RateGameOpensTheStorePageEveryRateRateControlledCalls) {
    struct Case {
        QLUtilities::AndroidTarget target;
        bool rateClicked;
        bool controlled;
        std::vector<std::string> opened;  // after ten calls
    };
    const std::string google = "market://details?id=com.stackchomp.test";
    const std::string amazon = "amzn://apps/android?p=com.stackchomp.test";
    const Case cases[] = {
        {QLUtilities::AndroidTarget::GooglePlay, false, true, {google}},
        {QLUtilities::AndroidTarget::Amazon, false, true, {amazon}},
        {QLUtilities::AndroidTarget::GooglePlay, true, true, {}},
        {QLUtilities::AndroidTarget::GooglePlay, true, false, std::vector<std::string>(10, google)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rateClicked << c.controlled << c.opened.size());
        StartupScene& s = Build("", true, [&](StartupScene& scene) {
            scene.q->gameBundle = "com.stackchomp.test";
            scene.q->androidTarget = c.target;
        });
        // QLGame is reached through a shared instance, so the flag is set in every pass and no
        // case depends on what the one before it left behind.
        QLGame::Instance().SetRateClicked(c.rateClicked);
        for (int call = 1; call <= 10; ++call) {
            s.Advance(1.1);  // taps over a second apart, the fastest links open
            s.q->RateGame(c.controlled);
            if (c.controlled && call == 9) {
                EXPECT_TRUE(s.opened.empty()) << "only the tenth call opens";
            }
        }
        EXPECT_EQ(s.opened, c.opened);
        EXPECT_EQ(s.q->RATECOUNTER, 0);
    }
}

TEST_F(StartupTest, ApplicationPauseMutesAllAudioAfterTheDelayAndResumeUnmutes) {
    StartupScene& s = Build("");
    // The listener's pause state is static and outlives a single test, so the test first puts it
    // into a known state.
    engine::AudioListener::SetPaused(false);
    s.world->SetApplicationPaused(true);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    s.Advance(0.05);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    s.world->SetApplicationPaused(false);
    // Resuming is delayed like pausing: the sound is still muted right after the call and comes
    // back within the next 0.05 seconds.
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    s.Advance(0.05);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
}

TEST_F(StartupTest, SocialConnectScreenHidesTwoSecondsAfterTheRequest) {
    engine::GameObject* screen = nullptr;
    StartupScene& s = Build("", true, [&](StartupScene& scene) {
        screen = scene.world->CreateObject("FacebookConnect", scene.root);
        screen->SetActive(false);
        scene.q->facebookConnectCanvas = screen;
    });
    s.q->ShowFacebookConnectScreen();
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(s.q->showingFacebookConnect);
    // The call merely starts the delay. The screen is still there after 1.9 seconds and gone after
    // 2.1, and the flag is cleared by then.
    s.q->HideFacebookConnectScreen();
    s.Advance(1.9);
    EXPECT_TRUE(screen->activeSelf());
    s.Advance(0.2);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(s.q->showingFacebookConnect);
}

TEST_F(StartupTest, EditorSettingsSwitchTheAdaptersWithTheStore) {
    StartupScene& s = Build("");
    // Choosing Amazon switches both adapters off and choosing Google Play switches them on again,
    // so the setting can be changed back and forth.
    s.q->SetEditorSettings(QLUtilities::AndroidTarget::Amazon);
    EXPECT_EQ(s.q->androidTarget, QLUtilities::AndroidTarget::Amazon);
    EXPECT_FALSE(s.ironSource->enabled());
    EXPECT_FALSE(s.vantor->enabled());
    s.q->SetEditorSettings(QLUtilities::AndroidTarget::GooglePlay);
    EXPECT_TRUE(s.ironSource->enabled());
    EXPECT_TRUE(s.vantor->enabled());

    // Passing false stops the game time and passing true lets it run again.
    s.q->OnHideVantor(false);
    EXPECT_EQ(s.world->time().timeScale, 0);
    s.q->OnHideVantor(true);
    EXPECT_EQ(s.world->time().timeScale, 1);
}

}  // namespace
