#pragma once

#include <string>
#include <string_view>

#include "engine/Routine.h"

namespace mediation {

class QLUtilities;

// Start-up and consent behind QLUtilities: the first stage (the single instance, the consent question or
// the stored answer), the second stage that finds the library's canvases and asks the mediation server,
// the stored consent answers, and the small user-facing services around them (pre-loader, Facebook-connect
// screen, privacy-policy link, store links, rating prompt).
class QLStartup {
  public:
    void Awake(QLUtilities& ql);
    void ConsentReceived(QLUtilities& ql, bool consent);
    engine::Routine InitializeHeavyFunctions(QLUtilities& ql, bool wait);

    static bool UserConsent();
    static void SetUserConsent(bool consent);
    // Child-directed: clears a consent or a parent's "old enough" kept from an earlier run.
    static void ForgetConsentForChild();

    void ShowPreLoader(QLUtilities& ql);
    void HidePreLoader(QLUtilities& ql);
    void ShowFacebookConnectScreen(QLUtilities& ql);
    engine::Routine HideWithDelay(QLUtilities& ql);
    void Button_PrivacyPolicyLinkClicked(const QLUtilities& ql);
    std::string StoreLink(const QLUtilities& ql, std::string_view bundle) const;
    std::string PublisherGamesLink(const QLUtilities& ql, std::string_view publisher) const;
    void RateGame(QLUtilities& ql, bool rateControlled);
    void ShowRateGameDialogue(QLUtilities& ql);
    // Turns the adapters on for the store of `ql.androidTarget`.
    void EnableNetworksForTarget(QLUtilities& ql);
};

}  // namespace mediation
