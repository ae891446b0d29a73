#pragma once

namespace sdk {

// Base of an ad network's SDK stand-in over the simulated ad service. The service keeps one of each under
// the network's name (the stand-in's kNetworkName) and makes it when it is first asked for, so a new
// network's stand-in is its own files.
class SdkStandIn {
  public:
    virtual ~SdkStandIn() = default;
};

}  // namespace sdk
