/*
 * Builds one tree of UI widgets, then switches, moves and relabels its parts to match what Sync is
 * told is on screen. Sync finds the parts by object name, so the names given in Build and the
 * paths used in Sync must change together. Positions start as AdLayout rectangles in screen pixels
 * and are converted to offsets from the screen's centre. The close button is only drawn here:
 * AdService tests taps against the same rectangle, while a banner tap is handled by a button in
 * the tree.
 */
#include "sdk/AdOverlay.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/render/Collider.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "sdk/AdLayout.h"
#include "sdk/AdService.h"
#include "sdk/FullScreenAd.h"

namespace sdk {

namespace {

constexpr engine::Color kCover{0.07f, 0.08f, 0.12f, 1};
constexpr engine::Color kCloseButton{0.92f, 0.92f, 0.92f, 1};
constexpr engine::Color kCloseMark{0.1f, 0.1f, 0.1f, 1};
constexpr engine::Color kTitle{1, 0.82f, 0.2f, 1};
constexpr engine::Color kText{1, 1, 1, 1};
constexpr engine::Color kBanner{0.12f, 0.38f, 0.78f, 1};
constexpr engine::Color kPicture{0.16f, 0.5f, 0.46f, 1};
constexpr float kMarkInset = 28;
// A full-screen ad covers the banner.
constexpr int kAdDepth = 10;

// A screen rectangle (origin bottom-left) as the centre of a UI object (origin at the screen's centre).
engine::Vec3 UiCentre(engine::Rect r) {
    // The default close button has its corner at (1184, 624) and a side of 72, so its centre is
    // (1220, 660) on screen and (580, 300) here.
    engine::Rect screen = AdLayout::Screen();
    return {r.x + r.width / 2 - screen.width / 2, r.y + r.height / 2 - screen.height / 2, 0};
}

engine::GameObject* Child(engine::World& world, engine::GameObject* parent, std::string name,
                          engine::Vec3 at) {
    engine::GameObject* o = world.CreateObject(std::move(name), parent);
    o->transform.localPosition = at;
    return o;
}

engine::UITexture* Fill(engine::GameObject* o, const engine::TexturePtr& white, engine::Rect r,
                        engine::Color color, int depth) {
    // One white pixel is stretched to the rectangle's size and tinted, so every plain area shares
    // a single texture. Fractions of a pixel are cut off by the casts.
    auto* t = o->AddComponent<engine::UITexture>();
    t->mainTexture = white;
    t->width = static_cast<int>(r.width);
    t->height = static_cast<int>(r.height);
    t->color = color;
    t->depth = depth;
    return t;
}

engine::UILabel* Label(engine::World& world, engine::GameObject* parent, std::string name, engine::Vec3 at,
                       int fontSize, engine::Color color, int depth) {
    auto* l = Child(world, parent, std::move(name), at)->AddComponent<engine::UILabel>();
    l->fontSize = fontSize;
    l->color = color;
    l->depth = depth;
    return l;
}

// Gives null when the path or its label is missing. Sync uses the result directly, so each path it
// passes must exist in the tree from Build.
engine::UILabel* LabelAt(engine::GameObject* root, std::string_view path) {
    engine::GameObject* o = root->FindChild(path);
    return o ? o->GetComponent<engine::UILabel>() : nullptr;
}

}  // namespace

// The root is kept across scene loads, so no scene change removes it and the overlay destroys it
// here. This needs the world to be still alive. An overlay that never showed anything has no root.
AdOverlay::~AdOverlay() {
    if (root_) {
        world_.Destroy(root_.get());
    }
}

void AdOverlay::Build() {
    white_ = std::make_shared<engine::Texture2D>(1, 1);
    white_->name = "ad-overlay-white";
    white_->filterMode = engine::FilterMode::Point;
    white_->SetPixel32(0, 0, {255, 255, 255, 255});
    white_->Apply();

    engine::GameObject* root = world_.CreateObject("AdServiceOverlay");
    auto* panel = root->AddComponent<engine::UIPanel>();
    panel->depth = kPanelDepth;
    panel->renderQueue = kRenderQueue;
    world_.DontDestroyOnLoad(root);
    root_ = root;

    // Widget colours multiply down the hierarchy, so every coloured part is a leaf of its own.
    engine::Rect screen = AdLayout::Screen();
    engine::GameObject* ad = Child(world_, root, "FullScreenAd", {});
    ad->tag = AdLayout::kAdTag;
    // The cover is a click area too, so that the UI sends no tap through the ad to the game.
    engine::GameObject* cover = Child(world_, ad, "Cover", {});
    Fill(cover, white_, screen, kCover, kAdDepth);
    // The collider has no button: it only takes the tap. The parts above it have higher depths.
    cover->AddComponent<engine::BoxCollider>();
    const engine::Rect picture = AdLayout::AdvertiserPicture();
    engine::GameObject* pictureObject = Child(world_, ad, "AdvertiserPicture", UiCentre(picture));
    Fill(pictureObject, white_, picture, kPicture, kAdDepth + 1);
    if (clickThrough_) {
        pictureObject
            ->AddComponent<engine::BoxCollider>();  // where a script's "click AdvertiserPicture" taps
    }
    Mark(ad, {screen.width / 2, screen.height / 2}, kAdDepth + 4);
    // Heights are offsets from the screen's centre. The picture covers -20 to 240, so the network
    // and title lie over it, and the countdown and caption lie below.
    Label(world_, ad, "Network", {0, 170, 0}, 64, kText, kAdDepth + 1);
    Label(world_, ad, "Title", {0, 70, 0}, 44, kTitle, kAdDepth + 1);
    Label(world_, ad, "Countdown", {0, -70, 0}, 96, kText, kAdDepth + 1);
    Label(world_, ad, "Caption", {0, -170, 0}, 28, kText, kAdDepth + 1);
    engine::Rect closeRect = AdLayout::CloseButton(closeButtonSize_);
    engine::GameObject* close = Child(world_, ad, "Close", UiCentre(closeRect));
    Fill(close, white_, closeRect, kCloseButton, kAdDepth + 2);
    close->AddComponent<engine::BoxCollider>();
    // The mark is a sibling of the button, not its child, so the button's colour does not tint it.
    // Its font grows with the button: 44 at the default size of 72, 22 at 36.
    Label(world_, ad, "CloseMark", UiCentre(closeRect),
          static_cast<int>(closeRect.height * 44 / AdLayout::kCloseButtonSize), kCloseMark, kAdDepth + 3)
        ->text = "X";

    engine::GameObject* banner = Child(world_, root, "Banner", {});
    banner->tag = AdLayout::kAdTag;
    // Only the size of this rectangle is used, and it is the same for both edges. The strip stays
    // centred on the banner object, which Sync moves to the wanted edge.
    const engine::Rect strip = AdLayout::Banner(BannerEdge::Bottom);
    engine::GameObject* stripObject = Child(world_, banner, "Strip", {});
    Fill(stripObject, white_, strip, kBanner, 0);
    if (clickThrough_) {
        stripObject->AddComponent<engine::BoxCollider>();
        stripObject->AddComponent<engine::UIButton>()->onClick.push_back(
            engine::Action([this] { BannerClicked(); }));
    }
    Label(world_, banner, "Text", {}, 28, kText, 1);
    // The banner uses depths 0 to 2, all below kAdDepth.
    Mark(banner, {strip.width / 2, strip.height / 2}, 2);
}

// Without a mark path the ad simply goes unmarked. The widget must take the picture's size before
// its width and height are read for the position.
void AdOverlay::Mark(engine::GameObject* ad, engine::Vec2 halfSize, int depth) {
    if (adMark_.empty()) {
        return;
    }
    auto* mark = Child(world_, ad, "AdMark", {})->AddComponent<engine::UITexture>();
    const engine::TexturePtr picture = engine::Texture2D::Load(adMark_);
    mark->SetTexture(picture);
    mark->MakePixelPerfect();
    mark->depth = depth;
    // In the top-left corner, clear of the close button at the top right.
    const float w = static_cast<float>(mark->width), h = static_cast<float>(mark->height);
    // The top inset shrinks on low ads. A full-screen ad has a half height of 360, so the inset
    // stays 28; the banner's is 40, so it drops to 10, and a mark 60 high then sits exactly in the
    // middle of the strip.
    mark->gameObject()->transform.localPosition = {
        -halfSize.x + kMarkInset + w / 2, halfSize.y - std::min(kMarkInset, halfSize.y / 4) - h / 2, 0};
}

void AdOverlay::BannerClicked() {
    if (!bannerNetwork_.empty()) {
        // Through the application's link guard, like every way out of the game.
        engine::Application::OpenURL(FullScreenAd::AdvertiserPage(bannerNetwork_));
    }
}

// Safe to repeat with the same arguments, as everything is set from them anew. As long as there is
// neither ad nor banner, no objects are made.
void AdOverlay::Sync(const FullScreenAd* ad, const std::optional<BannerAd>& banner) {
    if (!root_) {
        if (!ad && !banner) {
            return;
        }
        Build();
    }
    engine::GameObject* root = root_.get();
    engine::GameObject* adObject = root->FindChild("FullScreenAd");
    adObject->SetActive(ad != nullptr);
    if (ad) {
        LabelAt(root, "FullScreenAd/Network")->text = ad->network();
        LabelAt(root, "FullScreenAd/Title")->text = std::string(ad->title());
        LabelAt(root, "FullScreenAd/Countdown")->text = ad->CountdownText();
        std::string caption;
        // An interstitial leaves the caption empty, which also clears the text of a rewarded video
        // shown earlier.
        if (ad->format() == AdFormat::RewardedVideo) {
            caption = ad->countdownOver() ? "Reward earned" : "Watch to the end to earn the reward";
        }
        LabelAt(root, "FullScreenAd/Caption")->text = caption;
    }

    engine::GameObject* bannerObject = root->FindChild("Banner");
    // A full-screen ad covers the whole frame, the banner with it.
    bannerObject->SetActive(banner.has_value() && !ad);
    // Kept up to date even while a full-screen ad covers the banner, and emptied when there is
    // none, which makes BannerClicked do nothing.
    bannerNetwork_ = banner ? banner->network : std::string();
    if (banner) {
        // The banner's centre lands at y -320 for the bottom edge and 320 for the top.
        bannerObject->transform.localPosition = UiCentre(AdLayout::Banner(banner->edge));
        LabelAt(root, "Banner/Text")->text =
            banner->network + " - " + std::string(FullScreenAd::TitleFor(banner->personalised));
    }
}

}  // namespace sdk
