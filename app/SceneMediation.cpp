#include <array>

#include "app/AdStrip.h"
#include "app/Scene.h"
#include "app/SceneKit.h"
#include "engine/Log.h"
#include "engine/render/Collider.h"
#include "engine/ui/UIImage.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/CrossPromoAdType.h"
#include "mediation/QLCrossPromoBannerCanvasScript.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLLogScrollViewScript.h"
#include "mediation/QLMessagePanel.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLVantorAdsImplementation.h"
#include "panels/Rotate.h"

using namespace mediation;
using namespace panels;

using engine::Action;
using engine::GameObject;

namespace scene {
namespace {

// The library's canvases draw over every screen.
constexpr int kBannerDepth = 50;
// Pop-ups cover the banner canvases at 50. The log view takes 10 less and the message panel 10
// more, so they stack as log 190, consent 200, message 210.
constexpr int kPopUpDepth = 200;
// Over the eating canvas and the buttons drawn over it.
constexpr int kLibraryQueue = 3200;
// The cross-promotion banner in the ad strip keeps the server picture's 4:1 shape.
constexpr int kStripBannerWidth = 320;

// The canvases below are made through this helper so that they share one render queue; a panel
// made with PanelRoot alone would not get it.
engine::UIPanel* LibraryPanel(GameObject* parent, const std::string& name, int depth, bool active = true) {
    engine::UIPanel* panel = PanelRoot(parent, name, depth, active);
    panel->renderQueue = kLibraryQueue;
    return panel;
}

// The small "Ad" mark in the top-left corner of an ad of `width` x `height`.
void AdTag(GameObject* ad, float width, float height, int depth) {
    // The offsets run from the ad's centre to the tag's centre: for an ad 320 wide, x is -160 + 24
    // = -136.
    Picture(ad, "AdTag", "ads/ad_tag", {-width / 2 + 24, height / 2 - 16}, depth);
}

// The nine placements differ only in name and position and share one script on the canvas. They
// start hidden, and nothing here shows them.
GameObject* CrossPromoBanner(GameObject* root, bool childDirected) {
    engine::UIPanel* canvas = LibraryPanel(root, "QLCrossPromoBannerCanvas", kBannerDepth);
    GameObject* o = canvas->gameObject();
    auto* script = o->AddComponent<QLCrossPromoBannerCanvasScript>();
    // One child per placement, named as the placement, with the picture the server's banner goes on.
    const std::array<std::pair<CrossPromoAdType, engine::Vec2>, 9> placements = {{
        {CrossPromoAdType::BannerTopLeft, {-330, 280}},
        {CrossPromoAdType::BannerTop, {0, 280}},
        {CrossPromoAdType::BannerTopRight, {330, 280}},
        {CrossPromoAdType::BannerLeft, {-330, 0}},
        {CrossPromoAdType::BannerCenter, {0, 0}},
        {CrossPromoAdType::BannerRight, {330, 0}},
        {CrossPromoAdType::BannerBottomLeft, {-330, -225}},
        {CrossPromoAdType::BannerBottom, {0, -225}},
        {CrossPromoAdType::BannerBottomRight, {330, -225}},
    }};
    for (const auto& [type, position] : placements) {
        // For children every placement is the ad strip below the game, whatever the server chose.
        GameObject* child = Node(o, std::string(CrossPromoAdTypeName(type)),
                                 childDirected ? ad_strip::kCentre : position, false);
        child->tag = sdk::AdLayout::kAdTag;
        auto* picture = child->AddComponent<engine::UITexture>();
        picture->width = childDirected ? kStripBannerWidth : 600;
        // 600 x 150 is 4:1 as well. In the strip the height comes from ad_strip, so
        // kStripBannerWidth must stay four times kHeight to keep that shape.
        picture->height = childDirected ? static_cast<int>(ad_strip::kHeight) : 150;
        picture->depth = 1;
        if (childDirected) {
            AdTag(child, static_cast<float>(picture->width), static_cast<float>(picture->height), 2);
        }
        child->AddComponent<engine::BoxCollider>();
        child->AddComponent<engine::UIButton>()->onClick.push_back(
            Action::Bind<&QLCrossPromoBannerCanvasScript::BannerClicked>(script));
    }
    return o;
}

GameObject* CrossPromoVideo(GameObject* root, bool childDirected) {
    GameObject* canvas = LibraryPanel(root, "QLCrossPromoVideoCanvas", kBannerDepth)->gameObject();
    // Without the strip, at the top in the middle: the one place that no screen puts a control.
    GameObject* holder = Node(canvas, "CrossPromoVideoHolder",
                              childDirected ? ad_strip::kCentre : engine::Vec2{0, 240}, false);
    holder->tag = sdk::AdLayout::kAdTag;
    auto* screen = holder->AddComponent<engine::UITexture>();
    if (childDirected) {
        // 16:9 in the strip, the name beside it.
        screen->height = static_cast<int>(ad_strip::kHeight);
        screen->width = screen->height * 16 / 9;
        screen->depth = 1;
        AdTag(holder, static_cast<float>(screen->width), static_cast<float>(screen->height), 2);
        Label(holder, "Text_Label_Name", "", 22, {static_cast<float>(screen->width), 0}, 2, {1, 1, 1, 1});
    } else {
        screen->width = 320;
        screen->height = 180;
        screen->depth = 1;
        Label(holder, "Text_Label_Name", "", 22, {0, -108}, 2, {0.29f, 0.17f, 0.11f, 1});
    }
    GameObject* playerObject = Node(canvas, "CrossPromoVideoPlayer");
    auto* player = playerObject->AddComponent<engine::VideoPlayer>();
    player->isLooping = true;
    player->target = screen;
    return canvas;
}

GameObject* ConsentPopUp(GameObject* root, const std::string& name, const std::string& picture,
                         QLUtilities* ql) {
    GameObject* popUp = LibraryPanel(root, name, kPopUpDepth, false)->gameObject();
    // A full-screen shade that also keeps taps away from the game below.
    engine::UITexture* shade = Solid(popUp, "Shade", 1280, 720, {0.1f, 0.06f, 0.04f, 0.55f}, {0, 0}, 0);
    shade->gameObject()->AddComponent<engine::BoxCollider>();
    Picture(popUp, "Panel", picture, {0, 0}, 1);
    // The picture carries the header and a shield; the question for the grown-up goes below the shield.
    Label(popUp, "Message",
          "We show ads to keep the game free.\nMay our partners use your data to choose them?", 26, {0, -45},
          2, {0.29f, 0.17f, 0.11f, 1});
    engine::Ref<QLUtilities> target = ql;
    PictureButton(popUp, "ConsentAccept", "ql/button_accept", {-150, -165}, 2, Action([target] {
                      if (target) {
                          target->ConsentReceived(true);
                      }
                  }));
    PictureButton(popUp, "ConsentDecline", "ql/button_decline", {150, -165}, 2, Action([target] {
                      if (target) {
                          target->ConsentReceived(false);
                      }
                  }));
    PictureButton(popUp, "PrivacyPolicy", "ql/button_log", {380, 200}, 2,
                  Action::Bind<&QLUtilities::Button_PrivacyPolicyLinkClicked>(ql));
    for (const char* button : {"ConsentAccept", "ConsentDecline", "PrivacyPolicy"}) {
        FingerSized(popUp->FindChild(button));
    }
    return popUp;
}

void LogView(GameObject* root) {
    engine::UIPanel* view = LibraryPanel(root, "QLLogScrollView", kPopUpDepth - 10);
    view->clipping = engine::UIPanel::Clipping::Clip;
    // Narrow enough to leave the screen entirely when the toggle moves it 1000 px to the right.
    view->baseClipRegion = {0, 0, 540, 560};
    GameObject* content = Node(view->gameObject(), "Content", {0, 0});
    // The library writes into the first child of the view's first child.
    Label(content, "Text", "", 16, {0, 0}, 2, {1, 1, 0.6f, 1});
    Solid(content, "Backdrop", 540, 560, {0, 0, 0, 0.7f}, {0, 0}, 1);
    // An invisible tap area at the top edge, for developers: away from every control and promotion, where a
    // child aiming at one does not open the log by chance.
    GameObject* toggle = Solid(root, "QLLogToggle", 60, 60, {1, 1, 1, 0}, {-400, 330}, 1)->gameObject();
    toggle->AddComponent<engine::BoxCollider>();
    auto* button = toggle->AddComponent<engine::UIButton>();
    auto* script = toggle->AddComponent<QLLogScrollViewScript>();
    script->scrollview = view->gameObject();
    button->onClick.push_back(Action::Bind<&QLLogScrollViewScript::Button_ShowHideLogClicked>(script));
}

GameObject* MessagePanel(GameObject* root) {
    GameObject* o = LibraryPanel(root, "QLMessagePanel", kPopUpDepth + 10, false)->gameObject();
    auto* panel = o->AddComponent<Quillon::UI::QLMessagePanel>();
    Picture(o, "Panel", "ql/message_panel", {0, 0}, 1);
    panel->text_title = Label(o, "Title", "", 34, {0, 130}, 2, {0.29f, 0.17f, 0.11f, 1});
    panel->text_message = Label(o, "Message", "", 24, {0, 20}, 2, {0.29f, 0.17f, 0.11f, 1});
    FingerSized(PictureButton(o, "OkBtn", "ql/button_ok", {0, -140}, 2,
                              Action::Bind<&Quillon::UI::QLMessagePanel::Button_OkayClicked>(panel))
                    ->gameObject());
    return o;
}

}  // namespace

void BuildMediation(engine::World& world, const BuildSettings& settings) {
    GameObject* root = world.CreateObject("QLUtilities");
    // Adapters first: the library finds them on its own object.
    auto* ironSource = root->AddComponent<QLIronSourceImplementation>();
    // Both key fields get the same key.
    ironSource->appKeyAndroid = settings.ironSourceAppKey;
    ironSource->appKey = settings.ironSourceAppKey;
    auto* vantor = root->AddComponent<QLVantorAdsImplementation>();
    vantor->ANDROIDID = settings.vantorGameId;
    vantor->TEST_MODE = settings.adsTestMode;

    auto* ql = root->AddComponent<QLUtilities>();
    // The match is exact, so an empty or differently spelled store target falls back to Google
    // Play.
    ql->androidTarget = settings.storeTarget == "Amazon" ? QLUtilities::AndroidTarget::Amazon
                                                         : QLUtilities::AndroidTarget::GooglePlay;
    ql->gameBundle = settings.bundleId;
    ql->domain = settings.domain;
    ql->baseUrl = settings.mediationBaseUrl;
    ql->orientation = QLUtilities::AppOrientation::landscape;
    ql->ENABLE_EDITOR_TESTING = settings.editorTesting;
    ql->CHILD_DIRECTED = settings.childDirected;
    ql->retryFailedLoads = settings.retryFailedLoads;
    // Pages are merged in: a publisher named in the settings replaces its entry, and other entries
    // already in the map stay.
    for (const auto& [publisher, page] : settings.privacyPolicyPages) {
        ql->privacyPolicyPages[publisher] = page;
    }
    ql->builtInTestDeviceIds = settings.testDeviceIds;

    LibraryPanel(root, "QLBannerAdCanvas", kBannerDepth);
    CrossPromoBanner(root, settings.childDirected);
    CrossPromoVideo(root, settings.childDirected);
    GameObject* share = LibraryPanel(root, "QLSocialShareCanvas", kPopUpDepth)->gameObject();
    GameObject* sharePanel = Node(share, "SocialSharePanel");
    Node(sharePanel, "Image_SocialShareTexture")->AddComponent<engine::UIImage>()->depth = 1;
    GameObject* preloader = LibraryPanel(root, "QLPreLoaderCanvas", kPopUpDepth)->gameObject();
    Picture(preloader, "Spinner", "ql/preloader", {0, 0}, 1)->gameObject()->AddComponent<Rotate>()->speed =
        -240;
    // A child's stray tap in the corner must not open a page of raw server replies.
    if (!settings.childDirected || settings.debugLog || settings.editorTesting) {
        // Built whenever the game is not child-directed; a child-directed one gets it only with
        // debugLog or editorTesting on.
        LogView(root);
    }
    ql->qlMessagePanel = MessagePanel(root);
    // Both orientations are built although the app is set to landscape above. This step needs ql
    // on both sides: the buttons call it, and it keeps the pop-ups returned here.
    ql->consentPopUpLandscape = ConsentPopUp(root, "ConsentPopUpLandscape", "ql/consent_landscape", ql);
    ql->consentPopUpPortrait = ConsentPopUp(root, "ConsentPopUpPortrait", "ql/consent_portrait", ql);
}

}  // namespace scene
