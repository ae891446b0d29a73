#pragma once

#include <string>
#include <string_view>
#include <thread>

#include "tests/support/TempFolder.h"
#include "tools/mediation-server/MediationServer.h"

// The local mediation server on a thread of the fuzzing process, for the whole run. Its reply file is
// replaced by every input; it also serves a 4 x 2 banner "promo-banner.png" and a playable 64 x 48 video
// "promo-video.mp4" (made with the ffmpeg tool), the names the seeds promote.
class LocalMediationServer {
  public:
    // The run's server, made by the first input. It goes at exit before anything made earlier, the
    // libraries' own data among it: stopping joins the thread, which first finishes every request in flight,
    // so no request is served while the process ends.
    static LocalMediationServer& Shared();

    LocalMediationServer();
    ~LocalMediationServer();
    LocalMediationServer(const LocalMediationServer&) = delete;
    LocalMediationServer& operator=(const LocalMediationServer&) = delete;

    void Reply(std::string_view text) const { config_.Write("replies/default.xml", text); }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    test_support::TempFolder config_;
    mediation_server::MediationServer server_;
    int port_ = 0;
    std::thread thread_;
};
