/*
 * Keeps a stock of one ad for each configured placement and shows it on request. Initialize
 * freezes the metadata and starts a fetch per placement; a fetch that does not fill tries again by
 * itself. Show spends a ready ad, and a new fetch follows when it fails to play or is closed.
 * Results go back through Report, which queues the callback on the service.
 */
#include "sdk/VantorAds.h"

#include "engine/Assert.h"
#include "engine/Log.h"
#include "sdk/AdService.h"

namespace sdk {

VantorAds::VantorAds(AdService& service) : service_(service) {}

VantorAds& VantorAds::Service() {
    return AdService::Current().StandIn<VantorAds>();
}

void VantorAds::SetMetaData(const VantorMetaData& metaData) {
    // The first metadata of a category is stored whole; later ones are merged key by key. Setting
    // childDirected and then underAge in two calls keeps both.
    auto [it, inserted] = metaData_.try_emplace(metaData.category(), metaData);
    if (!inserted) {
        for (const auto& [key, value] : metaData.entries()) {
            it->second.Set(key, value);
        }
    }
}

void VantorAds::Initialize(const std::string& gameId, bool testMode) {
    if (!SC_CHECK_LINE(!initialized_, engine::LogLevel::Warning,
                       "Vantor Ads: already initialised; Initialize ignored")) {
        return;
    }
    if (!SC_CHECK_LINE(!gameId.empty(), engine::LogLevel::Error, "Vantor Ads: Initialize needs a game id")) {
        return;
    }
    gameId_ = gameId;
    testMode_ = testMode;
    initialized_ = true;
    metaDataAtInitialize_ = metaData_;
    for (const VantorPlacementSetting& p : service_.settings().vantorPlacements) {
        // The format is set first because Show later reads it from the placement; Fetch touches
        // only the state.
        placements_[p.id].format = p.format;
        Fetch(p.id);
    }
}

bool VantorAds::IsReady(const std::string& placementId) {
    // find keeps a question about an unknown id from creating a placement, and such questions are
    // not counted.
    auto it = placements_.find(placementId);
    if (it == placements_.end()) {
        return false;
    }
    ++it->second.readyQueries;
    return it->second.state == State::Ready;
}

bool VantorAds::treatsUserAsChild() const {
    auto privacy = metaDataAtInitialize_.find(std::string(kPrivacyCategory));
    if (privacy == metaDataAtInitialize_.end()) {
        return false;
    }
    return privacy->second.Get(std::string(kChildDirectedKey)) == "true" ||
           privacy->second.Get(std::string(kUnderAgeKey)) == "true";
}

int VantorAds::readyQueryCount(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it == placements_.end() ? 0 : it->second.readyQueries;
}

void VantorAds::Show(const std::string& placementId, ResultCallback resultCallback) {
    auto it = placements_.find(placementId);
    // An unknown id, an ad not ready and another ad on screen all give Failed. None of them uses
    // up a ready ad or starts a fetch.
    if (it == placements_.end() || it->second.state != State::Ready || service_.shownAd()) {
        Report(std::move(resultCallback), VantorShowResult::Failed);
        return;
    }
    Placement& placement = it->second;
    // Must be Empty before either Fetch below, which returns at once in any other state.
    placement.state = State::Empty;
    if (service_.DrawShowFailure()) {
        Report(std::move(resultCallback), VantorShowResult::Failed);
        Fetch(placementId);
        return;
    }
    FullScreenAdHandlers handlers;
    handlers.closed = [this, placementId, callback = std::move(resultCallback)](const FullScreenAd& ad) {
        // An ad closed with time left on its countdown gives Skipped; one closed after it gives
        // Finished.
        Report(callback, ad.skipped() ? VantorShowResult::Skipped : VantorShowResult::Finished);
        Fetch(placementId);
    };
    service_.ShowFullScreen(std::string(kNetworkName), placement.format, std::move(handlers), personalised());
}

void VantorAds::Fetch(const std::string& placementId) {
    Placement& placement = placements_[placementId];
    if (placement.state != State::Empty) {
        return;
    }
    placement.state = State::Loading;
    service_.After(service_.fillLatency(), [this, placementId] {
        Placement& p = placements_[placementId];
        if (service_.DrawFill()) {
            p.state = State::Ready;
            return;
        }
        p.state = State::Empty;
        // Retries go on at this interval until the placement fills.
        service_.After(service_.refetchDelay(), [this, placementId] { Fetch(placementId); });
    });
}

void VantorAds::Report(ResultCallback callback, VantorShowResult result) {
    // Show may be called without a callback, and calling an empty std::function would throw.
    if (callback) {
        service_.Post([callback = std::move(callback), result] { callback(result); });
    }
}

}  // namespace sdk
