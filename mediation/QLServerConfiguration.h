#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace mediation {

class AdNetworkRegistry;
class BasicAdNetwork;
class QLUtilities;
class QLWaterfall;

// The server configuration behind QLUtilities: asks the mediation server which networks to use in which
// order (and what to cross-promote), applies the reply to QLUtilities' settings, and starts the ad networks
// once, from the reply or from the fallback timer when the server does not answer in time.
class QLServerConfiguration {
  public:
    engine::Routine SelectAdNetwork(QLUtilities& ql);
    engine::Routine StartAdNetworkAfterDelay(QLUtilities& ql);
    // Initialises the adapters and places the first requests, once per run; `str` is logged at the end.
    void StartAdNetwork(QLUtilities& ql, QLWaterfall& waterfall, std::string_view str);

  private:
    using AdNetworkList = std::vector<engine::Ref<BasicAdNetwork>>;

    // Applies the reply table; false when processing stopped at a row (then the fallback timer starts the
    // networks).
    bool ApplyServerReply(QLUtilities& ql, const std::string& xmlText);
    // The adapters on the QLUtilities object, by key.
    static AdNetworkRegistry Networks(const QLUtilities& ql);
    static AdNetworkList BuildPriorityList(const QLUtilities& ql, std::string_view pattern);
    static AdNetworkList DefaultPriorityList(const QLUtilities& ql);
};

}  // namespace mediation
