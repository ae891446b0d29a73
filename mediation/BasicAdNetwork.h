#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/Component.h"

namespace mediation {

class QLUtilities;

// Base of every ad-network adapter. Adapters are components on the QLUtilities object; QLUtilities drives
// them only through these operations and learns their results through its own load and completion
// callbacks. Every operation has a harmless default, so a plain BasicAdNetwork is a valid adapter that
// never loads anything.
//
// Per ad kind an adapter is idle (neither flag), requested (a load is under way) or loaded (an ad is
// ready), reported by the four Is... queries.
//
// An adapter takes part in mediation by being on the QLUtilities object with a key: the server's priority
// patterns name adapters by key (see AdNetworkRegistry), so adding a network touches no core code.
class BasicAdNetwork : public engine::Component {
    ENGINE_COMPONENT(BasicAdNetwork)

  public:
    BasicAdNetwork() = default;

    virtual void InitializeAdNetwork() {}
    virtual void RequestBanner() {}
    virtual void DestroyBanner() {}
    // Take a shown banner off the screen and put it back, without unloading it.
    virtual void HideBanner() {}
    virtual void DisplayBanner() {}
    virtual void RequestInterstitial() {}
    virtual void RequestVideoAd() {}
    virtual void ShowInterstitialAd() {}
    virtual void ShowVideoAd() {}
    virtual void ShowForcedInterstitial() {}
    virtual void ShowForcedVideoAd() {}
    virtual bool IsInterstitialRequested() const { return false; }
    virtual bool IsInterstitialLoaded() const { return false; }
    virtual bool IsVideoAdRequested() const { return false; }
    virtual bool IsVideoAdLoaded() const { return false; }

    // The name the server's priority patterns use for this network ("QLIronSource"); empty for an adapter
    // that no pattern can name.
    virtual std::string_view Key() const { return {}; }
    // Where the network stands in the default priority lists used without a server reply: 1 first, 2
    // second, ...; 0 keeps it out of them.
    virtual int DefaultPriority() const { return 0; }
    // Whether the network can show the banner: the banner pattern and the default banner choose only these.
    virtual bool ShowsBanners() const { return false; }

    // Adapters are told apart by their concrete class, never by object identity: one scene object carries
    // at most one adapter of each class.
    bool IsSameClassAs(const BasicAdNetwork& other) const { return typeid(*this) == typeid(other); }
    std::string_view ClassName() const { return TypeName(); }

  protected:
    // The consent the networks are told: the stored answer, never in the child-directed mode; without the
    // core's instance there is no answer, and no answer is no consent.
    static bool StoredConsent();
    // In the child-directed mode, "true" or "false" for the networks' child-directed and under-age flags
    // (told before they start); nothing with the mode off.
    static std::optional<std::string> ChildFlag();
    // The QLUtilities on this adapter's object, which its callbacks go to; logs and gives null without one.
    QLUtilities* Core() const;
};

}  // namespace mediation
