#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StartupScene.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"

// Test suites against the real mediation server on 127.0.0.1, started once per suite with its own
// configuration folder: replies per bundle, an 8 x 4 banner picture "banner.png", an undecodable
// "broken.png", an empty "empty.png", a playable video of about 400 KB "promo.mp4" and, for the faults a
// publisher makes, an HTML page "page.mp4" and a valid 16400 x 16 MJPEG "absurd.mp4" (videos made with the
// ffmpeg tool).
class MediationServerSuite : public ::testing::Test {
  protected:
    static constexpr int kBannerWidth = 8;
    static constexpr int kBannerHeight = 4;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override { server().Reset(); }
    void TearDown() override { scene.reset(); }

    static test_support::ServerProcess& server() { return *server_; }
    static const std::string& videoBytes();
    // Another playable video, which the server does not have.
    static const std::string& otherVideoBytes();
    static engine::Color32 BannerPixel(int x, int y);

    // Makes the server answer `reply` to the bundle (for both store platforms).
    static void Serve(const std::string& bundle, const std::string& replyText);
    static void Serve(const std::string& bundle, const Reply& reply) { Serve(bundle, ToXml(reply)); }

    // A scene for `bundle` against the server.
    StartupScene& Build(const std::string& bundle, bool consentStored = true,
                        std::function<void(StartupScene&)> configure = {});

    std::unique_ptr<StartupScene> scene;

  private:
    static test_support::TempFolder* config_;
    static test_support::ServerProcess* server_;
};
