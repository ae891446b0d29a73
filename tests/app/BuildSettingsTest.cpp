#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/BuildSettings.h"

namespace fs = std::filesystem;

TEST(BuildSettings, ShippedFileIsCompleteAndAnOverrideChangesOnlyItsKeys) {
    BuildSettings s;
    std::string error;
    ASSERT_TRUE(s.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
    EXPECT_FALSE(s.bundleId.empty());
    EXPECT_EQ(s.privacyPolicyPages.size(), 7u);
    ASSERT_EQ(s.testDeviceIds.size(), 7u);
    for (const auto& id : s.testDeviceIds) {
        EXPECT_EQ(id.size(), 32u);
    }
    EXPECT_EQ(s.mediationBaseUrl.back(), '/');
    EXPECT_TRUE(s.retryFailedLoads);

    fs::path local = fs::temp_directory_path() / ("sc-settings-" + std::to_string(getpid()) + ".toml");
    std::ofstream(local) << "[mediation]\nbase_url = \"http://127.0.0.1:8080/\"\nretry_failed_loads = false\n"
                            "[ads]\nseed = 7\n";
    std::string bundle = s.bundleId;
    ASSERT_TRUE(s.Merge(local, &error)) << error;
    EXPECT_EQ(s.mediationBaseUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(s.adSeed, 7u);
    EXPECT_FALSE(s.retryFailedLoads);
    EXPECT_EQ(s.bundleId, bundle);

    std::ofstream(local) << "[store]\ntarget = \"Nowhere\"\n";
    EXPECT_FALSE(s.Merge(local, &error));
    EXPECT_NE(error.find("GooglePlay or Amazon"), std::string::npos);
    std::ofstream(local) << "[store\n";
    EXPECT_FALSE(s.Merge(local, &error));
    fs::remove(local);
}
