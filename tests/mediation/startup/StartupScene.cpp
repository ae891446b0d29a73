/*
 * Builds server replies as XML and sets up the QLUtilities object tree in a world whose time the
 * test controls. The constructor installs process-wide hooks (preferences, data path, URL opener),
 * then creates the world, the services and the scene; the destructor undoes this in a set order.
 * Tests move on with Advance for game time or WaitReal for downloads, then read the outcome from
 * the captured log. Only one scene should exist at a time, because the hooks are shared.
 */
#include "StartupScene.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLCrossPromoBannerCanvasScript.h"

using namespace mediation;

Reply FullReply() {
    return {
        {"submissionMode", "0"},
        {"AdmobTestDevices", "AAAA1111,bbbb2222"},
        {"bannerPriorityPattern", "QLIronSource"},
        {"interstitialRateGameOver", "3"},
        {"interstitialPriorityPattern", "QLVantorAds,QLIronSource"},
        {"forcedVideoAdTemplate", "0"},
        {"videoPriorityPattern", "QLVantorAds,QLIronSource"},
        {"showCrossPromo", "1"},
        {"crossPromoAdType", "BannerBottom"},
        {"crossPromoGameName", "Taco Tumble"},
        {"crossPromoGameBundle", "com.brackel.tacotumble"},
        {"crossPromoGameIOSID", "1000000001"},
        {"isConsistent", "0"},
        {"crossPromoBannerImageName", "banner.png"},
        {"promoVideoName", "promo.mp4"},
    };
}

// Works on its own copy, so the caller's reply stays intact. Every row with that name goes; an
// unknown name leaves the reply as it was.
Reply Without(Reply reply, const std::string& element) {
    std::erase_if(reply, [&](const ReplyRow& row) { return row.element == element; });
    return reply;
}

// Replaces the text in each matching row but never adds one: an element taken out with Without
// can't be put back this way.
Reply With(Reply reply, const std::string& element, const std::string& text) {
    for (ReplyRow& row : reply) {
        if (row.element == element) {
            row.text = text;
        }
    }
    return reply;
}

// Names and texts are inserted unescaped, so an ampersand or angle bracket in a row reaches the
// document as markup. An empty reply still gives the root element.
std::string ToXml(const Reply& reply) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<AdNetwork>\n";
    for (const ReplyRow& row : reply) {
        xml += "  <" + row.element + ">" + row.text + "</" + row.element + ">\n";
    }
    return xml + "</AdNetwork>\n";
}

const std::vector<std::string>& BuiltInTestIds() {
    static const std::vector<std::string> ids = {
        "3F2A9C0B7D4E4A1B9C8D7E6F5A4B3C2D", "A1B2C3D4E5F60718293A4B5C6D7E8F90",
        "0F1E2D3C4B5A69788796A5B4C3D2E1F0", "9c8b7a6f5e4d3c2b1a0f9e8d7c6b5a49",
        "5a4b3c2d1e0f9a8b7c6d5e4f3a2b1c0d", "e1d2c3b4a5f60718293a4b5c6d7e8f9a",
        "7E6D5C4B3A2918F7E6D5C4B3A2918F7E",
    };
    return ids;
}

namespace {

sdk::AdServiceSettings QuietAds() {
    sdk::AdServiceSettings s;
    s.fillRate = 1;
    s.fillLatencySeconds = 0.5;
    s.seed = 5;
    return s;
}

}  // namespace

StartupScene::StartupScene(SceneOptions options) {
    engine::PlayerPrefs::Use(&store);
    // Without stored consent the key is left unset rather than written as 0. This happens before
    // the scene loads, so components find the answer already there.
    if (options.consentStored) {
        store.SetInt("USERCONSENT", 1);
    }
    engine::Application::SetPersistentDataPath(cacheFolder());
    engine::Resources::SetRoot(data.path() / "assets");
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });

    auto ownedClock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
    // The world takes ownership of the clock, so this plain pointer must be taken before the move
    // and is valid only while the world lives.
    clock = ownedClock.get();
    world = std::make_unique<engine::World>(std::move(ownedClock));
    ads = std::make_unique<sdk::AdService>(*world, QuietAds());
    http = std::make_unique<engine::HttpService>(*world, options.http);

    world->LoadScene([&](engine::World& w) {
        root = w.CreateObject("QLUtilities");
        q = root->AddComponent<QLUtilities>();
        ironSource = root->AddComponent<QLIronSourceImplementation>();
        vantor = root->AddComponent<QLVantorAdsImplementation>();
        ironSource->appKeyAndroid = "startup-test-key";
        vantor->ANDROIDID = "7654321";
        q->gameBundle = options.bundle;
        q->domain = "Brackel";
        q->baseUrl = options.baseUrl;
        q->builtInTestDeviceIds = BuiltInTestIds();
        q->privacyPolicyPages = {{"Quillon", "https://quillon.test/privacy"},
                                 {"Zumbra", "https://zumbra.test/privacy"},
                                 {"Brackel", "https://brackel.test/privacy"}};

        w.CreateObject("QLBannerAdCanvas", root);
        bannerCanvas = w.CreateObject("QLCrossPromoBannerCanvas", root);
        bannerCanvas->AddComponent<QLCrossPromoBannerCanvasScript>();
        // Relies on the enum values running from 0 without gaps up to BannerBottomRight; a type
        // added after that one would get no placement. Each child is named after its type, which
        // is how Placement finds it again.
        for (int type = 0; type <= static_cast<int>(CrossPromoAdType::BannerBottomRight); ++type) {
            engine::GameObject* placement = w.CreateObject(
                std::string(CrossPromoAdTypeName(static_cast<CrossPromoAdType>(type))), bannerCanvas);
            placement->AddComponent<engine::UITexture>();
            placement->SetActive(false);
        }
        engine::GameObject* videoCanvas = w.CreateObject("QLCrossPromoVideoCanvas", root);
        videoHolder = w.CreateObject("CrossPromoVideoHolder", videoCanvas);
        holderLabel = w.CreateObject("Text_Label_Name", videoHolder)->AddComponent<engine::UILabel>();
        videoHolder->SetActive(false);
        videoPlayerObject = w.CreateObject("CrossPromoVideoPlayer", videoCanvas);
        videoPlayerObject->AddComponent<engine::VideoPlayer>();
        shareCanvas = w.CreateObject("QLSocialShareCanvas", root);
        shareImage =
            w.CreateObject("Image_SocialShareTexture", w.CreateObject("SocialSharePanel", shareCanvas));
        shareImage->AddComponent<engine::UIImage>();
        preLoader = w.CreateObject("QLPreLoaderCanvas", root);
        consentPortrait = w.CreateObject("ConsentPopUpPortrait", root);
        consentPortrait->SetActive(false);
        consentLandscape = w.CreateObject("ConsentPopUpLandscape", root);
        consentLandscape->SetActive(false);
        q->consentPopUpPortrait = consentPortrait;
        q->consentPopUpLandscape = consentLandscape;
        // Runs last so that it can override any setting above and reach every object through the
        // members already filled in.
        if (options.configure) {
            options.configure(*this);
        }
    });
}

StartupScene::~StartupScene() {
    // The services were built on the world, so they go before it. Resetting all three here, rather
    // than leaving them to member destruction, means they are torn down while the store and URL
    // opener are still installed. The hooks are cleared afterwards because they refer to this
    // object.
    http.reset();
    ads.reset();
    world.reset();
    QLUtilities::SetInstance(nullptr);
    engine::Application::SetUrlOpener({});
    engine::PlayerPrefs::Use(nullptr);
}

void StartupScene::Advance(double seconds) {
    // WaitReal leaves the step at zero, so it has to be restored before game time can move.
    clock->SetStep(1.0 / 60.0);
    // Adding 0.5 rounds to the nearest frame: 0.51 seconds is 30.6 frames and runs 31. Less than
    // half a frame runs none.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
        world->Step();
    }
}

// The condition is tested before the first step and again before each deadline check, so one that
// already holds returns true without a frame, and one met by the last step still counts. The short
// sleep keeps the loop from spinning while downloads proceed.
bool StartupScene::WaitReal(const std::function<bool()>& done, double seconds) {
    clock->SetStep(0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        world->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The closing quote is left out of the search text, which is what makes this a prefix match. A
// line logged before the call also satisfies it, at once.
bool StartupScene::WaitForLog(const std::string& start, double seconds) {
    return WaitReal([&] { return log.Contains("QLINFO - \"" + start); }, seconds);
}

// With both quotes in the search text, a longer line that merely begins with `text` is not
// counted.
int StartupScene::Logged(const std::string& text) const {
    return log.Count("QLINFO - \"" + text + "\"");
}

bool StartupScene::LoggedError(const std::string& part) const {
    return log.Contains(part, engine::LogLevel::Error);
}

// Compares the whole message, colour markup included. With matches at 4 and 9, `from` 0 gives 4, 5
// gives 9 and 10 gives -1, so passing the last result plus one finds the next occurrence. A
// negative `from` counts as 0.
int StartupScene::LogIndex(const std::string& text, int from) const {
    const std::string line = "<color=yellow>QLINFO - \"" + text + "\"</color>";
    const auto& entries = log.entries();
    for (int i = std::max(from, 0); i < static_cast<int>(entries.size()); ++i) {
        if (entries[i].message == line) {
            return i;
        }
    }
    return -1;
}

engine::GameObject* StartupScene::Placement(CrossPromoAdType type) const {
    return bannerCanvas->FindChild(CrossPromoAdTypeName(type));
}

std::string StartupScene::LogText() const {
    std::string text;
    for (const engine::LogEntry& entry : log.entries()) {
        text += std::string(engine::Log::LevelName(entry.level)) + " " + entry.message + "\n";
    }
    return text;
}
