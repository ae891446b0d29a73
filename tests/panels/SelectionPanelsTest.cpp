/*
 * Drives the main menu, bread and meat shape panels in a small engine world and checks what a
 * click does to the navigation stack, the chosen names, the ads and the stored locks. A click on
 * an open item stores its button name and moves on. A click on a locked one asks for a rewarded
 * video, whose completion writes the unlock to PlayerPrefs. Panels start in the frame after they
 * are shown, so the tests step the world before they look at locks or ad requests. One fixture
 * uses scene objects, the other templates copied at each display, and the last plain test calls
 * the lock code directly.
 */
#include <gtest/gtest.h>

#include "PanelScene.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "panels/BreadSelection.h"
#include "panels/MainMenuPanel.h"
#include "panels/MeatSelection.h"

using namespace core;
using namespace mediation;
using namespace panels;

using engine::GameObject;
using engine::Ref;

namespace {

// Main menu, bread and meat shape panels with four buttons each, in Objects mode.
class SelectionPanels : public PanelScene {
  protected:
    void SetUp() override {
        // The callback fills the three panel pointers, so they can be used only once Build has run
        // it.
        Build([this](engine::World& w, GameObject* camera) {
            GameObject* menuObject = w.CreateObject("MainMenuPanel", camera);
            menu = menuObject->AddComponent<MainMenuPanel>();
            // This identifier comes back in the "details" and "apps" links that the store test
            // expects.
            menu->storeBundleIdentifier = "com.example.stackchomp";
            Register(menu);

            GameObject* breadObject = w.CreateObject("BreadSelection", camera);
            bread = breadObject->AddComponent<BreadSelection>();
            // The buttons are named "01" to "04" in list order, so index 2 is the item "03".
            bread->breads = MakeItemButtons(w, breadObject, 4);
            Register(bread);

            GameObject* meatObject = w.CreateObject("MeatSelection", camera);
            meat = meatObject->AddComponent<MeatSelection>();
            meat->shapes = MakeItemButtons(w, meatObject, 4);
            Register(meat);

            // Stands in for the frying panel, the target of a picked shape.
            GameObject* fryingObject = w.CreateObject("Frying", camera);
            fryingObject->AddComponent<BasePanel>()->state = GameState::Frying;
            Register(fryingObject->GetComponent<BasePanel>());
        });
    }

    // Play from the main menu; the meat panel starts in the next frame.
    void OpenMeatSelection() {
        // The click only puts the panel on the stack. Its lock overlays and its interstitial
        // request come with its start, so every check on them relies on the step that follows.
        menu->PlayBtnClicked();
        world->Step();
    }

    MainMenuPanel* menu = nullptr;
    BreadSelection* bread = nullptr;
    MeatSelection* meat = nullptr;
};

}  // namespace

TEST_F(SelectionPanels, PlayGoesStraightToMeatSelection) {
    ASSERT_EQ(Stack(), std::vector<GameState>{GameState::MainMenu});
    world->Step();  // the menu starts in the frame after it was shown
    EXPECT_FALSE(CrossPromoShown()) << "the main menu hides the cross-promotion";
    // The menu has already hidden the banner. Showing it again makes the next check prove that the
    // meat panel hides it too, and not just that it stayed hidden.
    banner->SetActive(true);
    OpenMeatSelection();
    EXPECT_FALSE(CrossPromoShown()) << "so does the meat shape panel";
    EXPECT_EQ(ClickSounds(), 1);
    // The menu stays on the stack beneath the meat panel, which is what the back button returns
    // to, but only the top panel is visible.
    EXPECT_EQ(Stack(), (std::vector<GameState>{GameState::MainMenu, GameState::MeatSelection}));
    EXPECT_EQ(VisiblePanels(), std::vector<GameState>{GameState::MeatSelection});
}

TEST_F(SelectionPanels, StoreButtonsOpenTheirPagesAndStayOnTheMenu) {
    // Holds the click-sound count at the moment each link opens, which shows the order of sound
    // and link and not merely that both happened.
    std::vector<int> clicksWhenOpened;
    engine::Application::SetUrlOpener([&](const std::string& url) {
        clicksWhenOpened.push_back(ClickSounds());
        openedUrls.push_back(url);
    });
    struct Case {
        QLUtilities::AndroidTarget target;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {QLUtilities::AndroidTarget::GooglePlay,
         {"market://details?id=com.example.stackchomp", "market://search?q=pub:Brackel"}},
        {QLUtilities::AndroidTarget::Amazon,
         {"amzn://apps/android?p=com.example.stackchomp", "amzn://apps/android?s=Brackel"}},
    };
    // The sound count runs on from case to case, hence the baseline: the first target starts at 0
    // and expects 1 and 2, the second starts at 2 and expects 3 and 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.target));
        mediation->androidTarget = c.target;
        openedUrls.clear();
        clicksWhenOpened.clear();
        const int clicksBefore = ClickSounds();
        // The wait is needed at the head of each round as well, because the round before ended
        // with a click that opened a link.
        world->StepSeconds(1.1);  // the fastest links open
        menu->RateUsBtnClicked();
        world->StepSeconds(1.1);
        menu->MorefunBtnClicked();
        EXPECT_EQ(clicksWhenOpened, (std::vector<int>{clicksBefore + 1, clicksBefore + 2}))
            << "the click sounds before each link opens";
        EXPECT_EQ(openedUrls, c.links);
    }
    EXPECT_EQ(Stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_EQ(VisiblePanels(), std::vector<GameState>{GameState::MainMenu});
}

TEST_F(SelectionPanels, FreshInstallShowsLocksOnItemsThreeAndFourOnly) {
    OpenMeatSelection();
    // Indexes 0 and 1 are open, 2 and 3 locked. The key joins the button name and the kind, for
    // example "03_shape", and is the name the unlock is stored under.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Overlay(meat->shapes[i])->activeSelf(), i >= 2) << "shape " << i + 1;
        EXPECT_EQ(meat->shapes[i]->GetComponent<LockUnlockItems>()->LockKey(),
                  meat->shapes[i]->name + "_shape");
    }
}

TEST_F(SelectionPanels, MeatSelectionAsksForARateControlledInterstitialAtStart) {
    OpenMeatSelection();
    // No interstitial is queued, so the core asks the top network for one.
    EXPECT_EQ(ads->interstitialRequests, 1);
}

TEST_F(SelectionPanels, LockedShapeOffersTheVideoAndChangesNothingElse) {
    OpenMeatSelection();
    MakeVideoReady();
    const std::string meatBefore = game->meatName;
    // Drops the sound of the Play click, so that the zero below speaks for the locked shape alone.
    ClearSounds();
    meat->ItemClicked(meat->shapes[2]);
    EXPECT_EQ(ClickSounds(), 0);
    EXPECT_EQ(ads->videoShows, 1);
    // The panel remembers the clicked item here, because the reward arrives later and carries no
    // button of its own.
    EXPECT_EQ(meat->itemToUnlock.get(), meat->shapes[2]->GetComponent<LockUnlockItems>());
    EXPECT_EQ(game->meatName, meatBefore);
    EXPECT_EQ(Stack().back(), GameState::MeatSelection);
}

TEST_F(SelectionPanels, CompletedVideoUnlocksTheShapeForGoodAndTheNextClickSelectsIt) {
    OpenMeatSelection();
    MakeVideoReady();
    meat->ItemClicked(meat->shapes[3]);
    CompleteVideo();
    // The reward is stored as the text "True" under the item's lock key, and the overlay goes at
    // once, without showing the panel again.
    EXPECT_EQ(engine::PlayerPrefs::GetString("04_shape"), "True");
    EXPECT_FALSE(Overlay(meat->shapes[3])->activeSelf());
    EXPECT_EQ(Stack().back(), GameState::MeatSelection) << "the reward does not select the shape";

    ClearSounds();
    meat->ItemClicked(meat->shapes[3]);
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_EQ(game->meatName, "04") << "the button's object name, not the record name";
    EXPECT_EQ(Stack().back(), GameState::Frying);
}

TEST_F(SelectionPanels, VideoForTheFirstLockedItemUnlocksTheItemClickedLast) {
    OpenMeatSelection();
    MakeVideoReady();
    meat->ItemClicked(meat->shapes[2]);
    // This second click comes before the first video has been completed. It replaces the
    // remembered item, so the single reward goes to "04" and "03" stays locked.
    meat->ItemClicked(meat->shapes[3]);
    CompleteVideo();
    EXPECT_NE(engine::PlayerPrefs::GetString("03_shape"), "True");
    EXPECT_EQ(engine::PlayerPrefs::GetString("04_shape"), "True");
    EXPECT_TRUE(Overlay(meat->shapes[2])->activeSelf());
    EXPECT_FALSE(Overlay(meat->shapes[3])->activeSelf());
}

TEST_F(SelectionPanels, WithoutAReadyVideoALockedClickHasNoVisibleEffect) {
    OpenMeatSelection();
    meat->ItemClicked(meat->shapes[2]);
    EXPECT_EQ(ads->videoShows, 0);
    // With nothing ready to show, the click leads to a request for a video instead, so a later
    // click may find one.
    EXPECT_EQ(ads->videoRequests, 1);
    EXPECT_TRUE(Overlay(meat->shapes[2])->activeSelf());
    EXPECT_EQ(Stack().back(), GameState::MeatSelection);
}

TEST_F(SelectionPanels, MeatBackButtonReturnsToTheMainMenu) {
    OpenMeatSelection();
    meat->ItemClicked(meat->shapes[0]);
    ASSERT_EQ(Stack().back(), GameState::Frying);
    // The stack goes from menu, meat, frying to menu, meat here, and the back button then takes
    // off the meat panel as well.
    navigation->PopMenuToState(GameState::MeatSelection);
    meat->PrevBtnClicked();
    EXPECT_EQ(Stack(), std::vector<GameState>{GameState::MainMenu});
    EXPECT_EQ(VisiblePanels(), std::vector<GameState>{GameState::MainMenu});
}

TEST_F(SelectionPanels, BreadPanelStoresTheButtonNameAndMovesOnOnlyForUnlockedBreads) {
    // Pushed directly, since Play leads to the meat panel and never passes the bread panel.
    navigation->PushPanel(GameState::BreadSelection);
    world->Step();
    EXPECT_FALSE(Overlay(bread->breads[1])->activeSelf());
    EXPECT_TRUE(Overlay(bread->breads[2])->activeSelf());

    ClearSounds();
    bread->ItemClicked(bread->breads[2]);
    EXPECT_EQ(ClickSounds(), 0);
    // The locked third bread leaves the earlier name in place; had it been selected, this would
    // read "03".
    EXPECT_EQ(game->sandwichName, "01");
    EXPECT_EQ(bread->itemToUnlock.get(), bread->breads[2]->GetComponent<LockUnlockItems>());
    EXPECT_EQ(Stack().back(), GameState::BreadSelection);

    bread->ItemClicked(bread->breads[1]);
    EXPECT_EQ(ClickSounds(), 1);
    EXPECT_EQ(game->sandwichName, "02");
    EXPECT_EQ(Stack().back(), GameState::MeatSelection);
}

TEST_F(SelectionPanels, BreadRewardUnlocksTheBreadClickedLast) {
    navigation->PushPanel(GameState::BreadSelection);
    world->Step();
    MakeVideoReady();
    bread->ItemClicked(bread->breads[3]);
    CompleteVideo();
    EXPECT_EQ(engine::PlayerPrefs::GetString("04_bread"), "True");
    EXPECT_FALSE(Overlay(bread->breads[3])->activeSelf());
    // The reward only unlocks, so it takes a second click to store the name.
    bread->ItemClicked(bread->breads[3]);
    EXPECT_EQ(game->sandwichName, "04");
}

// Slots the scene left empty, too few buttons, or buttons without an item: logged and skipped.
TEST(LockStateApplication, SkipsEmptySlotsMissingButtonsAndButtonsWithoutItems) {
    engine::PrefsStore store("");
    engine::PlayerPrefs::Use(&store);
    engine::World world;
    std::vector<LockUnlockItems> records;
    for (const char* id : {"01", "02", "03", "04"}) {
        records.emplace_back(id, "salad", id, 0, true);
    }
    // Must be stored before the lock state is applied, since the first button's unlocked state is
    // read from it.
    engine::PlayerPrefs::SetString("01_salad", "True");
    // Three slots face four records: a proper button for "01", an empty slot for "02", an object
    // without the component for "03", and no slot at all for "04".
    std::vector<Ref<GameObject>> buttons = PanelScene::MakeItemButtons(world, nullptr, 1);
    buttons.emplace_back(nullptr);
    buttons.emplace_back(world.CreateObject("plain"));

    // Has to exist before the call, as it can count only the messages logged while it is there.
    engine::LogCapture log;
    ItemSelectionPanel::applyGameStateOnDecorationList(buttons, records);
    auto* first = buttons[0]->GetComponent<LockUnlockItems>();
    EXPECT_EQ(first->id, "01");
    EXPECT_FALSE(first->isLocked);
    EXPECT_FALSE(first->lock_image->activeSelf());
    EXPECT_EQ(log.Count("has no LockUnlockItems"), 1);
    EXPECT_EQ(log.Count("no button for catalogue item 04_salad"), 1);
}

namespace {

// Main menu and meat shape panels as templates (Prefabs mode): every display is a fresh copy.
class SelectionTemplates : public PanelScene {
  protected:
    void SetUp() override {
        Build(
            [this](engine::World& w, GameObject*) {
                Register(w.CreateObject("MainMenuPanel")->AddComponent<MainMenuPanel>());
                GameObject* meatObject = w.CreateObject("MeatSelection");
                meatTemplate = meatObject->AddComponent<MeatSelection>();
                meatTemplate->shapes = MakeItemButtons(w, meatObject, 4);
                Register(meatTemplate);
            },
            GameNavigationController::Mode::Prefabs);
    }

    // The registered template, kept only to check that the displayed panel is a different object.
    MeatSelection* meatTemplate = nullptr;
};

}  // namespace

TEST_F(SelectionTemplates, EveryVisitOfAFreshCopyReadsLocksAndAsksForAnInterstitialAgain) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        navigation->PushPanel(GameState::MeatSelection);
        world->Step();
        auto* copy = navigation->createdPanels.at(GameState::MeatSelection)->GetComponent<MeatSelection>();
        ASSERT_NE(copy, meatTemplate);
        ASSERT_EQ(copy->shapes.size(), 4u);
        // A copy that still pointed at the template's buttons would show and change the wrong
        // overlays, so the list must refer to children of the copy.
        EXPECT_TRUE(copy->shapes[3]->IsChildOf(copy->gameObject())) << "the copy's own buttons";
        EXPECT_TRUE(Overlay(copy->shapes[3])->activeSelf());
        EXPECT_FALSE(Overlay(copy->shapes[0])->activeSelf());
        // The total grows by one with each visit: 1 after the first and 2 after the second, since
        // each copy runs its own start.
        EXPECT_EQ(ads->interstitialRequests, visit);
        copy->PrevBtnClicked();
        world->Step();
    }
}

TEST_F(SelectionTemplates, TheShapeScreensInterstitialKeepsTheFiftySecondPacing) {
    // Visits at these game times, each with an interstitial ready; shown once at least 50 s have passed
    // since the last one that was shown (the first gap counts from the start of the game).
    struct Visit {
        double at;
        int showsSoFar;
    };
    // At 50.5 the first gap is over 50 s, so one is shown. At 100 only 49.5 s have passed since
    // then, so the total stays 1; at 101 it is 50.5 s and the second one shows.
    const Visit visits[] = {{5, 0}, {30, 0}, {50.5, 1}, {80, 1}, {100, 1}, {101, 2}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.at);
        // StepSeconds takes a length, not a target time, so the frames already stepped in the
        // round before are taken off.
        world->StepSeconds(v.at - world->time().time);
        // Having an ad loaded before every visit leaves the pacing as the only reason for not
        // showing one.
        mediation->InterstitialLoadSuccess(ads);
        navigation->PushPanel(GameState::MeatSelection);
        world->Step();
        EXPECT_EQ(ads->interstitialShows, v.showsSoFar);
        navigation->createdPanels.at(GameState::MeatSelection)
            ->GetComponent<MeatSelection>()
            ->PrevBtnClicked();
        world->Step();
    }
}
