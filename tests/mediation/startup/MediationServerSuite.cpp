/*
 * Runs one real server process per test suite over a temporary folder of pictures, videos and
 * replies, and points scenes at it. Suite setup writes the media before starting the process; a
 * test then uses Serve to store replies for a bundle and Build to make a scene that uses that
 * bundle. Folder and process are static and shared by the suite's tests.
 */
#include "MediationServerSuite.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Texture2D.h"
#include "tests/support/TestVideo.h"

test_support::TempFolder* MediationServerSuite::config_ = nullptr;
test_support::ServerProcess* MediationServerSuite::server_ = nullptr;

namespace {

// An encoding failure is recorded without stopping the test, and the caller gets an empty string.
// The folder outlives the read because `in`, declared later, is destroyed first.
std::string VideoBytes(const std::string& source, int frames, const std::string& codec = "mpeg4") {
    test_support::TempFolder folder;
    const std::filesystem::path file = folder.path() / "clip.mp4";
    if (!test_support::MakeTestVideo(file, source, frames, codec)) {
        ADD_FAILURE() << "ffmpeg could not make " << source;
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const std::string& MediationServerSuite::videoBytes() {
    // Noise keeps it large enough for a connection cut to fall inside it.
    static const std::string bytes = VideoBytes("testsrc=size=320x240:rate=10,noise=alls=40:allf=t", 10);
    return bytes;
}

const std::string& MediationServerSuite::otherVideoBytes() {
    static const std::string bytes = VideoBytes("testsrc=size=64x48:rate=10", 3);
    return bytes;
}

// No two banner pixels share a colour. Pixel (5, 2) gives 150, 120, 200; the far corner (7, 3)
// gives 210 and 180, still within a byte.
engine::Color32 MediationServerSuite::BannerPixel(int x, int y) {
    return {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 60), 200, 255};
}

void MediationServerSuite::SetUpTestSuite() {
    config_ = new test_support::TempFolder();
    engine::Texture2D banner(kBannerWidth, kBannerHeight);
    for (int y = 0; y < kBannerHeight; ++y) {
        for (int x = 0; x < kBannerWidth; ++x) {
            banner.SetPixel32(x, y, BannerPixel(x, y));
        }
    }
    const std::vector<std::uint8_t> png = banner.EncodeToPNG();
    config_->Write("PromoImages/banner.png", std::string(png.begin(), png.end()));
    config_->Write("PromoImages/broken.png", "\x89PNG but not really");
    config_->Write("PromoImages/empty.png", "");
    config_->Write("PromoVideos/promo.mp4", videoBytes());
    config_->Write("PromoVideos/page.mp4", "<!DOCTYPE html><html><body>Moved</body></html>");
    config_->Write("PromoVideos/absurd.mp4", VideoBytes("testsrc=size=16400x16:rate=10", 3, "mjpeg"));
    server_ = new test_support::ServerProcess({"--config", config_->path().string()});
}

void MediationServerSuite::TearDownTestSuite() {
    // The process was started on this folder's path, so it goes first.
    delete server_;
    delete config_;
    server_ = nullptr;
    config_ = nullptr;
}

void MediationServerSuite::Serve(const std::string& bundle, const std::string& replyText) {
    for (const char* platform : {"Android", "Amazon"}) {
        config_->Write("replies/" + bundle + "/" + platform + "/default.xml", replyText);
    }
}

StartupScene& MediationServerSuite::Build(const std::string& bundle, bool consentStored,
                                          std::function<void(StartupScene&)> configure) {
    // Destroy the old scene before constructing the next: its destructor clears the process-wide
    // store and URL opener, and would otherwise wipe what the new constructor had just installed.
    scene.reset();
    scene = std::make_unique<StartupScene>(
        SceneOptions{server().baseUrl(), bundle, consentStored, configure, {}});
    return *scene;
}
