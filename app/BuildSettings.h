#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Values given with the build: store identity, mediation server, publisher pages, ad keys, the simulated
// ad service. Shipped as assets/settings.toml; a --settings file overrides any subset of it.
struct BuildSettings {
    std::string bundleId;
    std::string storeTarget = "GooglePlay";  // or "Amazon"
    std::string domain;
    std::string mediationBaseUrl;  // ends in "/"
    std::string caFile;            // extra trusted certificates for the mediation server, if any
    std::map<std::string, std::string> privacyPolicyPages;  // publisher name -> page address
    std::vector<std::string> testDeviceIds;
    std::string ironSourceAppKey;
    std::string vantorGameId;
    bool adsTestMode = true;
    bool editorTesting = false;
    bool retryFailedLoads = true;  // ask the ad networks again, with a growing pause, after all have failed
    double adFillRate = 1.0;
    double adFillLatencySeconds = 0.5;
    double adFailureRate = 0.0;
    double adCountdownSeconds = 5.0;
    unsigned adSeed = 0;  // 0: seeded from the clock
    std::string sandwichName = "01";
    std::string meatName = "01";

    // Reads `file` over the current values; returns false and sets `error` when it cannot.
    bool Merge(const std::filesystem::path& file, std::string* error);
};
