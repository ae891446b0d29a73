#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Values given with the build: store identity, mediation server, publisher pages, ad keys, the simulated
// ad service. Shipped as app/settings.toml; a --settings file overrides any subset of it. The keys a file
// may hold, and how each is checked, are one table in BuildSettings.cpp: a new setting is a field here and
// one row there.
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
    // The players are small children: a parental gate before every way out, no consent question and no
    // personalised ads, ads kept off the game's controls. Off: the library and the screens as they were.
    bool childDirected = false;
    unsigned gateSeed = 0;  // the parental gate's questions; 0: from the system
    bool debugLog = false;  // the developer's on-screen log (--debug)
    std::string sandwichName = "01";
    std::string meatName = "01";

    // Reads `file` over the current values. An unknown section or key, a value of the wrong type or out of
    // range, or a folder refuses the whole file: false, nothing changed, and `error` holds one line naming
    // the file, the line and the key (with the nearest known key for an unknown one).
    bool Merge(const std::filesystem::path& file, std::string* error);
};
