// A server reply through the whole start-up of the game into drawn frames: each input is served by the local
// mediation server as the reply to a later run of the game (consent already given), with the on-screen log
// in sight and the cross-promotion shown. Whatever the text, the frames at the end of each stage are drawn,
// every label's picture stays within its bound with a matching pixel buffer, the networks start, and no log
// line carries a raw control character.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "app/GameSession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/net/HttpService.h"
#include "engine/ui/UILabel.h"
#include "engine/video/VideoPlayer.h"
#include "fuzz/LocalMediationServer.h"
#include "mediation/QLLogScrollViewScript.h"
#include "mediation/QLUtilities.h"
#include "tests/support/TempFolder.h"

using namespace mediation;

namespace {

// Game time of one frame: long enough that the start-up's timers pass in a few dozen frames.
constexpr double kFrameSeconds = 0.25;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "game start: %s\n", what);
        std::abort();
    }
}

void RequireBoundedLabels(engine::World& world) {
    for (const engine::UILabel* label : world.FindObjectsOfType<engine::UILabel>()) {
        const engine::Texture2D* picture = label->picture();
        if (!picture) {
            continue;
        }
        Require(picture->width() <= engine::UILabel::kMaxPictureSide &&
                    picture->height() <= engine::UILabel::kMaxPictureSide,
                "a label picture beyond its bound");
        Require(picture->pixels().size() == static_cast<std::size_t>(picture->width()) *
                                                static_cast<std::size_t>(picture->height()) * 4,
                "a label picture whose buffer does not match its size");
    }
}

// Frames run without drawing: drawing is most of a frame's cost, and the checks read only the frames
// DrawAndCheck draws at the end of each stage.
void Frames(GameSession& session, int frames) {
    for (int i = 0; i < frames; ++i) {
        session.Step();
    }
}

void DrawAndCheck(GameSession& session) {
    session.display().RenderFrame();
    RequireBoundedLabels(session.world());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Resources::SetRoot(SC_DEFAULT_ASSETS_DIR);
    engine::Application::SetUrlOpener([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LocalMediationServer& server = LocalMediationServer::Shared();
    static BuildSettings* shipped = [] {
        auto* settings = new BuildSettings();
        std::string error;
        Require(settings->Merge(SC_SHIPPED_SETTINGS, &error), "the shipped settings do not load");
        return settings;
    }();
    server.Reply(std::string_view(reinterpret_cast<const char*>(data), size));

    test_support::TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.path());
    {
        engine::PrefsStore store(folder.path() / "prefs.sqlite");
        store.SetInt("USERCONSENT", 1);  // a later run: no consent question
        Require(store.Flush(), "the store cannot be written");
    }
    engine::LogCapture log;
    {
        GameSession::Options options;
        options.settings = *shipped;
        options.settings.mediationBaseUrl = server.baseUrl();
        options.settings.debugLog = true;  // the developers' log view exists only then
        options.frameSeconds = kFrameSeconds;
        GameSession session(options);
        session.world().RemoveFrameListener(&session.display());
        Frames(session, 1);
        // The developers' log view in sight, so that every logged line is drawn.
        for (QLLogScrollViewScript* toggle : session.world().FindObjectsOfType<QLLogScrollViewScript>()) {
            if (!toggle->visible) {
                toggle->Button_ShowHideLogClicked();
            }
        }
        // The second stage asks the server after one second; the reply arrives in real time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (log.Count("Xml Text = ") == 0 && std::chrono::steady_clock::now() < deadline) {
            Frames(session, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Require(log.Count("Xml Text = ") > 0, "the request never ended");
        DrawAndCheck(session);
        // Past the fallback timer and the banner's placement delay; a frame waits a little only while a
        // download is under way.
        for (int i = 0; i < 48; ++i) {
            Frames(session, 1);
            if (engine::HttpService::Current()->client().activeCount() > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        DrawAndCheck(session);
        QLUtilities* ql = session.world().FindObjectOfType<QLUtilities>();
        Require(ql && ql->ADNETWORKSTARTED, "the networks never started");
        ql->ShowCrossPromo();
        Frames(session, 8);
        DrawAndCheck(session);
        for (const engine::VideoPlayer* player : session.world().FindObjectsOfType<engine::VideoPlayer>()) {
            Require(player->width() <= engine::VideoPlayer::kMaxSide &&
                        player->height() <= engine::VideoPlayer::kMaxSide,
                    "a video texture beyond its bound");
        }
    }
    for (const engine::LogEntry& entry : log.entries()) {
        Require(entry.message.find_first_of("\n\r\x1b") == std::string::npos,
                "a raw control character was logged");
    }
    engine::Application::SetPersistentDataPath({});
    return 0;
}
