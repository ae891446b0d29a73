#include "app/BuildSettings.h"

#include <toml++/toml.h>

namespace {

template <class T>
void Read(const toml::table& t, std::string_view section, std::string_view key, T& out) {
    if (auto v = t[section][key].value<T>()) {
        out = *v;
    }
}

}  // namespace

bool BuildSettings::Merge(const std::filesystem::path& file, std::string* error) {
    toml::table t;
    try {
        t = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        if (error) {
            *error = "settings file '" + file.string() + "': " + std::string(e.description());
        }
        return false;
    }
    Read(t, "store", "bundle_id", bundleId);
    Read(t, "store", "target", storeTarget);
    Read(t, "store", "domain", domain);
    Read(t, "mediation", "base_url", mediationBaseUrl);
    Read(t, "mediation", "ca_file", caFile);
    Read(t, "mediation", "editor_testing", editorTesting);
    Read(t, "mediation", "retry_failed_loads", retryFailedLoads);
    if (auto* pages = t["privacy_policy"].as_table()) {
        for (auto& [name, page] : *pages) {
            if (auto s = page.value<std::string>()) {
                privacyPolicyPages[std::string(name.str())] = *s;
            }
        }
    }
    if (auto* ids = t["mediation"]["test_device_ids"].as_array()) {
        testDeviceIds.clear();
        for (auto& id : *ids) {
            if (auto s = id.value<std::string>()) {
                testDeviceIds.push_back(*s);
            }
        }
    }
    Read(t, "ads", "ironsource_app_key", ironSourceAppKey);
    Read(t, "ads", "vantor_game_id", vantorGameId);
    Read(t, "ads", "test_mode", adsTestMode);
    Read(t, "ads", "fill_rate", adFillRate);
    Read(t, "ads", "fill_latency_seconds", adFillLatencySeconds);
    Read(t, "ads", "failure_rate", adFailureRate);
    Read(t, "ads", "countdown_seconds", adCountdownSeconds);
    if (auto seed = t["ads"]["seed"].value<int64_t>()) {
        adSeed = static_cast<unsigned>(*seed);
    }
    Read(t, "game", "sandwich_name", sandwichName);
    Read(t, "game", "meat_name", meatName);
    if (storeTarget != "GooglePlay" && storeTarget != "Amazon") {
        if (error) {
            *error = "settings file '" + file.string() +
                     "': store.target must be GooglePlay or Amazon, not '" + storeTarget + "'";
        }
        return false;
    }
    return true;
}
