#include "MediationServerSuite.h"

#include "engine/render/Texture2D.h"

test_support::TempFolder* MediationServerSuite::config_ = nullptr;
test_support::ServerProcess* MediationServerSuite::server_ = nullptr;

const std::string& MediationServerSuite::videoBytes() {
    static const std::string bytes = test_support::PseudoRandomBytes(300 * 1024, 3);
    return bytes;
}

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
    server_ = new test_support::ServerProcess({"--config", config_->path().string()});
}

void MediationServerSuite::TearDownTestSuite() {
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
    scene.reset();
    scene =
        std::make_unique<StartupScene>(SceneOptions{server().baseUrl(), bundle, consentStored, configure});
    return *scene;
}
