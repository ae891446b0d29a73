#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/World.h"
#include "engine/net/HttpService.h"
#include "engine/ui/UILabel.h"
#include "mediation/QLIronSourceImplementation.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLVantorAdsImplementation.h"
#include "sdk/AdService.h"
#include "tests/support/TempFolder.h"

// One element of a mediation server reply, in document order.
struct ReplyRow {
    std::string element;
    std::string text;
};
using Reply = std::vector<ReplyRow>;

// A reply with every row: banner at the bottom, not consistent, rate 3, Vantor Ads before IronSource.
Reply FullReply();
Reply Without(Reply reply, const std::string& element);
Reply With(Reply reply, const std::string& element, const std::string& text);
std::string ToXml(const Reply& reply);

const std::vector<std::string>& BuiltInTestIds();

struct SceneOptions {
    std::string baseUrl;
    std::string bundle = "startup";
    bool consentStored = true;  // a later run: no consent question
    // Runs after the scene is built and before any awake: change settings, rename children away.
    std::function<void(class StartupScene&)> configure;
};

// The QLUtilities object as the app builds it (both adapters, every child the start-up looks up, the nine
// banner placements), with the simulated ad service, the HTTP service, an in-memory store, a temporary
// persistent data folder, recorded URL openings and a captured log. Game time moves only when told.
class StartupScene {
  public:
    explicit StartupScene(SceneOptions options);
    ~StartupScene();
    StartupScene(const StartupScene&) = delete;
    StartupScene& operator=(const StartupScene&) = delete;

    // Moves game time on by `seconds` at 60 frames per second.
    void Advance(double seconds);
    // Steps frames without moving game time until `done` (downloads go on in real time); false when
    // `seconds` of real time pass first.
    bool WaitReal(const std::function<bool()>& done, double seconds = 15);
    // Until a line of the mediation log starting with `start` has been written.
    bool WaitForLog(const std::string& start, double seconds = 15);

    // How many mediation log lines carried exactly `text`.
    int Logged(const std::string& text) const;
    bool LoggedError(const std::string& part) const;
    // Position of the first mediation log line with exactly `text` at or after `from`; -1 when none.
    int LogIndex(const std::string& text, int from = 0) const;

    // Every captured line, for failure messages.
    std::string LogText() const;

    // The persistent data folder, and the video cache in it.
    std::filesystem::path cacheFolder() const { return data.path() / "data"; }
    std::filesystem::path videoFolder() const { return cacheFolder() / "videos"; }
    engine::GameObject* Placement(mediation::CrossPromoAdType type) const;

    engine::LogCapture log;
    engine::PrefsStore store{""};
    test_support::TempFolder data;
    std::vector<std::string> opened;
    engine::FixedStepClock* clock = nullptr;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<sdk::AdService> ads;
    std::unique_ptr<engine::HttpService> http;

    engine::GameObject* root = nullptr;
    mediation::QLUtilities* q = nullptr;
    mediation::QLIronSourceImplementation* ironSource = nullptr;
    mediation::QLVantorAdsImplementation* vantor = nullptr;
    engine::GameObject* bannerCanvas = nullptr;
    engine::GameObject* videoHolder = nullptr;
    engine::UILabel* holderLabel = nullptr;
    engine::GameObject* videoPlayerObject = nullptr;
    engine::GameObject* shareCanvas = nullptr;
    engine::GameObject* shareImage = nullptr;
    engine::GameObject* preLoader = nullptr;
    engine::GameObject* consentPortrait = nullptr;
    engine::GameObject* consentLandscape = nullptr;
};
