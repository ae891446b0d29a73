/*
 * Fills a temporary folder with a small banner and video, then serves it over HTTP from a
 * background thread until destruction.
 */
#include "fuzz/LocalMediationServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/render/Texture2D.h"
#include "tests/support/TestVideo.h"

namespace {

mediation_server::ServerSettings Settings(const test_support::TempFolder& config) {
    mediation_server::ServerSettings settings;
    settings.configDir = config.path();
    settings.imagesDir = config.path() / "PromoImages";
    settings.videosDir = config.path() / "PromoVideos";
    return settings;
}

}  // namespace

LocalMediationServer& LocalMediationServer::Shared() {
    static LocalMediationServer server;
    return server;
}

// config_ is declared before server_, so its folder path is ready when Settings reads it.
LocalMediationServer::LocalMediationServer() : server_(Settings(config_)) {
    engine::Texture2D banner(4, 2);
    const auto png = banner.EncodeToPNG();
    config_.Write("PromoImages/promo-banner.png", std::string(png.begin(), png.end()));
    // ffmpeg does not create missing folders for its output.
    std::filesystem::create_directories(config_.path() / "PromoVideos");
    if (!test_support::MakeTestVideo(config_.path() / "PromoVideos/promo-video.mp4",
                                     "testsrc=size=64x48:rate=10", 5)) {
        std::fprintf(stderr, "local mediation server: ffmpeg could not make the promotion video\n");
        std::abort();
    }
    // Binding before the thread starts means port_ is set before baseUrl() can be called.
    port_ = server_.Bind();
    thread_ = std::thread([this] { server_.Listen(); });
}

LocalMediationServer::~LocalMediationServer() {
    // join() would wait forever if Listen() were still running.
    server_.Stop();
    thread_.join();
}
