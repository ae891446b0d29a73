#pragma once

#include <string>

#include "sdk/SdkEvent.h"

namespace sdk {

struct IronSourceError {
    int code = 0;
    std::string description;
};

// What a rewarded video pays out.
struct IronSourcePlacement {
    std::string name;
    std::string rewardName;
    int rewardAmount = 0;
};

// The IronSource SDK's event hub. Every event reaches its subscribers at a frame start.
struct IronSourceEvents {
    SdkEvent<> interstitialReady;
    SdkEvent<IronSourceError> interstitialLoadFailed;
    SdkEvent<> interstitialShowSucceeded;
    SdkEvent<IronSourceError> interstitialShowFailed;
    SdkEvent<> interstitialClicked;
    SdkEvent<> interstitialOpened;
    SdkEvent<> interstitialClosed;
    SdkEvent<> rewardedVideoOpened;
    SdkEvent<> rewardedVideoClosed;
    SdkEvent<bool> rewardedVideoAvailabilityChanged;
    SdkEvent<> rewardedVideoStarted;
    SdkEvent<> rewardedVideoEnded;
    SdkEvent<IronSourcePlacement> rewardedVideoRewarded;
    SdkEvent<IronSourceError> rewardedVideoShowFailed;
};

}  // namespace sdk
