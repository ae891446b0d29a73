// The game as a web page's program. The page (index.html, stackchomp-page.js) mounts the persistent store
// folder, loads it from the browser's storage before main() runs and hands over the command line; each of
// the browser's animation frames then runs one frame of the game.

#include <emscripten.h>
#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/GameStart.h"
#include "app/StoreLinks.h"
#include "app/Version.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"

// clang-format off
// Writes the store folder back to the browser's storage; a write still under way is followed by one more.
EM_JS(void, sc_page_save_store, (), { Module.scSaveStore(); });
// Tells the page that the game has ended, with its exit status.
EM_JS(void, sc_page_ended, (int status), { Module.scEnded(status); });
// Counts a frame for the page's benchmark: frames run, and of them those drawn again and shown.
EM_JS(void, sc_page_frame, (double repainted, double presented), {
    if (Module.scFrames++ === 0) Module.scFirstFrameAt = performance.now();
    Module.scRepainted = repainted;
    Module.scPresented = presented;
});
// A new tab, without a way back into this page.
EM_JS(void, sc_page_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
// clang-format on

namespace {

// The shipped folder as the page's file system holds it: /game/assets and /game/settings.toml.
constexpr const char* kProgramFolder = "/game/app";

struct Page {
    std::unique_ptr<GameSession> session;
    std::filesystem::path storeFile;
    // When the store file was last seen written; none at first, so that what the start itself flushed (a
    // first run's marks) is written back on the first frame, not only when the page is hidden.
    timespec storeWritten{};
    bool paced = false;  // real time: a frame is stepped only as often as the world allows
    double lastStepMs = 0;
    bool ended = false;
};

Page& page() {
    static Page p;
    return p;
}

// The store's file changed since it was last written back: SQLite wrote a flush into it.
bool StoreChanged() {
    struct stat info {};
    if (stat(page().storeFile.c_str(), &info) != 0) {
        return false;
    }
    const timespec written = info.st_mtim;
    const bool changed =
        written.tv_sec != page().storeWritten.tv_sec || written.tv_nsec != page().storeWritten.tv_nsec;
    page().storeWritten = written;
    return changed;
}

void End() {
    Page& p = page();
    const bool failed = p.session->runner() && p.session->runner()->failures() > 0;
    p.session->Quit();
    p.ended = true;
    emscripten_cancel_main_loop();
    sc_page_save_store();
    sc_page_ended(failed ? 1 : 0);
}

// Whether this animation frame steps the game: always at the full rate, else once the world's slower rate
// allows (an idle hint, say), to within half an animation frame.
bool DueNow() {
    Page& p = page();
    if (!p.paced) {
        return true;
    }
    const double now = emscripten_get_now();
    const int rate = p.session->world().targetFrameRate();
    if (rate < engine::World::kFrameRate && p.lastStepMs > 0 &&
        now - p.lastStepMs < 1000.0 / rate - 500.0 / engine::World::kFrameRate) {
        return false;
    }
    p.lastStepMs = now;
    return true;
}

void Frame() {
    Page& p = page();
    if (!DueNow()) {
        return;
    }
    p.session->Step();
    sc_page_frame(static_cast<double>(p.session->display().framesRepainted()),
                  static_cast<double>(p.session->display().framesPresented()));
    if (p.session->world().quitRequested()) {
        End();
        return;
    }
    if (StoreChanged()) {
        sc_page_save_store();
    }
}

int Start(const std::vector<std::string>& args) {
    std::string error;
    auto cl = CommandLine::Parse(args, &error);
    if (!cl) {
        std::cerr << "stackchomp: " << error << "\n";
        return 2;
    }
    engine::Log::Info(std::string("Stack & Chomp ") + kGameVersion + " (commit " + kGameCommit +
                      ") in a browser");
    engine::Application::SetUrlOpener([](const std::string& address) {
        const std::string tab = DesktopAddressFor(address);
        engine::Log::Info("Open URL: " + tab);
        sc_page_open_tab(tab.c_str());
    });
    GameStart start;
    start.programFolder = kProgramFolder;
    // The page mounts the browser's storage there; no account's home is looked up.
    start.dataDir = "/data";
    start.paceFrames = false;
    start.screenshotDir = "/shots";
    Page& p = page();
    p.session = StartGame(*cl, start, &error);
    if (!p.session) {
        std::cerr << "stackchomp: " << error << "\n";
        return 2;
    }
    p.storeFile = engine::Application::persistentDataPath() / "prefs.sqlite";
    p.paced = !cl->fixedStep;
    // 0: at the browser's own frame rate, through requestAnimationFrame.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

}  // namespace

// The page is being hidden (another tab, the home screen, a closing tab): the store is written now, since
// the page may never run again.
extern "C" EMSCRIPTEN_KEEPALIVE void sc_page_hidden() {
    Page& p = page();
    if (p.session && !p.ended) {
        p.session->store().Flush();
        StoreChanged();
        sc_page_save_store();
    }
}

int main(int argc, char** argv) {
    const int status = Start(std::vector<std::string>(argv + 1, argv + argc));
    if (status != 0) {
        sc_page_ended(status);
    }
    return status;
}
