#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UILabel.h"
#include "mediation/QLMessagePanel.h"
#include "mediation/QLUtilities.h"
#include "mediation/SocialSharing.h"

using namespace mediation;

namespace {

class MessagePopUpTest : public ::testing::Test {
  protected:
    MessagePopUpTest() {
        utilities = world.CreateObject("QLUtilities")->AddComponent<QLUtilities>();
        QLUtilities::SetInstance(utilities);
        engine::GameObject* panelObject = world.CreateObject("QLMessagePanel");
        panel = panelObject->AddComponent<Quillon::UI::QLMessagePanel>();
        panel->text_title = world.CreateObject("Title", panelObject)->AddComponent<engine::UILabel>();
        panel->text_message = world.CreateObject("Message", panelObject)->AddComponent<engine::UILabel>();
        // The panel starts hidden, so the first test can tell that showing the pop-up is what
        // activates it.
        panelObject->SetActive(false);
        utilities->qlMessagePanel = panelObject;
    }
    // The instance pointer is global while the object belongs to this fixture's world, so it is
    // cleared before the world goes away.
    ~MessagePopUpTest() override { QLUtilities::SetInstance(nullptr); }

    engine::LogCapture log;
    engine::World world;
    QLUtilities* utilities = nullptr;
    Quillon::UI::QLMessagePanel* panel = nullptr;
};

TEST_F(MessagePopUpTest, ShowFillsTheTextsAndOkayHidesThePanel) {
    utilities->ShowMessagePopUp("No video", "Try again later");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->text_title->text, "No video");
    EXPECT_EQ(panel->text_message->text, "Try again later");

    panel->Button_OkayClicked();
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    utilities->ShowMessagePopUp("Again", "Shown twice");
    // Hiding through the utilities only deactivates the panel: the title from the last show is
    // still there afterwards.
    utilities->HideMessagePopUp();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->text_title->text, "Again");
}

TEST_F(MessagePopUpTest, MissingPanelIsReportedNotFollowed) {
    // The panel object still exists, only the link to it is gone, so the untouched title below
    // shows that nothing was written to it.
    utilities->qlMessagePanel = nullptr;
    utilities->ShowMessagePopUp("t", "m");
    utilities->HideMessagePopUp();
    // Two calls are made but one report is expected, so only one of show and hide may log it.
    EXPECT_EQ(log.Count("no message panel"), 1);
    EXPECT_EQ(panel->text_title->text, "");
}

TEST(SocialSharingTest, ShareResultIsLoggedAndRunsTheCallbackWhateverItSays) {
    engine::LogCapture log;
    engine::World world;
    SocialSharing* sharing = SocialSharing::Instance();
    ASSERT_NE(sharing, nullptr);
    // A second call must return the same object and not create another.
    EXPECT_EQ(SocialSharing::Instance(), sharing);

    int callbacks = 0;
    // No callback is set yet: the result is still logged and nothing is run.
    sharing->HandleOnShareIntentCallback(true, "com.example.chat");
    EXPECT_EQ(log.Count("CallBack , [HandleOnShareIntentCallback] True com.example.chat\""), 1);
    EXPECT_EQ(callbacks, 0);

    sharing->socialSharingSuccessCallback = engine::Action([&] { ++callbacks; });
    sharing->HandleOnShareIntentCallback(true, "com.example.chat");
    sharing->HandleOnShareIntentCallback(false, "");
    // The empty second argument leaves a blank between `False` and the closing quote of the log
    // line.
    EXPECT_EQ(log.Count("CallBack , [HandleOnShareIntentCallback] False \""), 1);
    // One run for the success and one for the failure; the call made before the callback was set
    // is not made up for.
    EXPECT_EQ(callbacks, 2);
}

TEST(SocialSharingTest, ASceneInstanceIsTheOneReturned) {
    engine::World world;
    // Placed before `Instance` is first called in this world, so the lookup has to find this
    // component.
    auto* placed = world.CreateObject("Share")->AddComponent<SocialSharing>();
    EXPECT_EQ(SocialSharing::Instance(), placed);
}

}  // namespace
