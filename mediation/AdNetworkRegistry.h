#pragma once

#include <string_view>
#include <vector>

#include "mediation/BasicAdNetwork.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace mediation {

// The ad networks the mediation core can name: the adapters on its object that carry a key. The core finds
// an adapter by the key the server's patterns use and builds its default lists from the adapters' own
// default priorities, so it never names an adapter class.
class AdNetworkRegistry {
  public:
    explicit AdNetworkRegistry(const engine::GameObject& owner);

    // The adapter registered under `key`, or null.
    BasicAdNetwork* Find(std::string_view key) const;
    // The adapters with a default priority, in its order: the list used without a server reply.
    std::vector<BasicAdNetwork*> DefaultPriorityList() const;
    // The first adapter of the default list that shows banners, or null.
    BasicAdNetwork* DefaultBanner() const;

  private:
    std::vector<BasicAdNetwork*> adapters_;
};

}  // namespace mediation
