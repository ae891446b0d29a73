/*
 * Pins down how a command line turns into server settings, and which names may serve as a single
 * path component. The settings tests cover defaults, overrides, the starting fault and refusals;
 * the name tests cover permitted characters and the length limit. Everything runs in the test
 * process, with no server started.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/mediation-server/SafeName.h"
#include "tools/mediation-server/ServerSettings.h"

namespace {

using mediation_server::IsSafeName;
using mediation_server::ParseCommandLine;

TEST(ServerSettings, MediaFolderDefaultsAndOverrides) {
    auto defaults = ParseCommandLine({"--config", "cfg"});
    EXPECT_EQ(defaults.port, 0);
    EXPECT_EQ(defaults.imagesDir, "cfg/PromoImages");
    EXPECT_EQ(defaults.videosDir, "cfg/PromoVideos");

    // The media folder replaces both defaults although it comes before the configuration folder,
    // so the order of options must not matter.
    auto media = ParseCommandLine({"--media", "build/assets/server", "--config", "cfg", "--port", "8080"});
    EXPECT_EQ(media.port, 8080);
    EXPECT_EQ(media.imagesDir, "build/assets/server");
    EXPECT_EQ(media.videosDir, "build/assets/server");

    // The videos option wins over the media folder for videos alone; images keep "m".
    auto split = ParseCommandLine({"--config", "cfg", "--media", "m", "--videos", "v"});
    EXPECT_EQ(split.imagesDir, "m");
    EXPECT_EQ(split.videosDir, "v");
}

TEST(ServerSettings, FaultOptionsBecomeTheStartingFault) {
    auto settings = ParseCommandLine({"--config", "c", "--delay", "1.5", "--status", "500", "--body", "a b",
                                      "--huge", "10", "--chunked", "--drop", "4"});
    EXPECT_DOUBLE_EQ(settings.fault.delaySeconds, 1.5);
    EXPECT_EQ(settings.fault.status, 500);
    EXPECT_EQ(settings.fault.body, "a b");
    EXPECT_EQ(settings.fault.hugeBytes, 10u);
    EXPECT_TRUE(settings.fault.chunked);
    EXPECT_EQ(settings.fault.dropAfterBytes, 4u);
}

TEST(ServerSettings, RefusesCommandLinesItCannotHonour) {
    // Covers a missing configuration folder, a port one above 65535, trailing characters, an
    // option without its value, a certificate without a key, and delay and status values out of
    // range.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--port", "1"},
        {"--config", "c", "--port", "65536"},
        {"--config", "c", "--port", "80x"},
        {"--config", "c", "--port"},
        {"--config", "c", "--tls-cert", "cert.pem"},
        {"--config", "c", "--delay", "-1"},
        {"--config", "c", "--delay", "nan"},
        {"--config", "c", "--status", "1000"},
        {"--config", "c", "--bind", "0.0.0.0"},
    };
    for (const auto& arguments : cases) {
        std::string joined;
        for (const auto& argument : arguments) {
            joined += argument + " ";
        }
        SCOPED_TRACE(joined);
        EXPECT_THROW(ParseCommandLine(arguments), std::invalid_argument);
    }
}

TEST(SafeName, AcceptsOnlySinglePlainComponents) {
    for (const char* name : {"com.brackel.stackandchomp", "Android", "Brackel.xml", "banner_1-a.png"}) {
        EXPECT_TRUE(IsSafeName(name)) << name;
    }
    for (const char* name : {"", ".", "..", ".hidden", "a/b", "a\\b", "../x", "a b", "a:b", "ä"}) {
        EXPECT_FALSE(IsSafeName(name)) << name;
    }
    // The explicit length keeps the embedded null character; without it the string would end after
    // "a".
    EXPECT_FALSE(IsSafeName(std::string("a\0b", 3)));
    // 128 characters is the longest accepted name.
    EXPECT_TRUE(IsSafeName(std::string(128, 'a')));
    EXPECT_FALSE(IsSafeName(std::string(129, 'a')));
}

}  // namespace
