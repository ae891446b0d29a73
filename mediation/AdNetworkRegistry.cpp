/*
 * Takes one snapshot of an object's keyed adapters and answers every look-up from it. The pointers
 * are borrowed, and an adapter added to the object later is not seen.
 */
#include "mediation/AdNetworkRegistry.h"
#include "engine/GameObject.h"

#include <algorithm>

namespace mediation {

AdNetworkRegistry::AdNetworkRegistry(const engine::GameObject& owner) {
    for (BasicAdNetwork* adapter : owner.GetComponents<BasicAdNetwork>()) {
        if (!adapter->Key().empty()) {
            adapters_.push_back(adapter);
        }
    }
}

BasicAdNetwork* AdNetworkRegistry::Find(std::string_view key) const {
    auto found = std::ranges::find_if(adapters_, [key](BasicAdNetwork* a) { return a->Key() == key; });
    return found == adapters_.end() ? nullptr : *found;
}

std::vector<BasicAdNetwork*> AdNetworkRegistry::DefaultPriorityList() const {
    std::vector<BasicAdNetwork*> list;
    std::ranges::copy_if(adapters_, std::back_inserter(list),
                         [](BasicAdNetwork* a) { return a->DefaultPriority() > 0; });
    // Stable, so adapters of equal priority keep the order in which the object listed them: A=2,
    // B=0, C=1, D=2 gives C, A, D.
    std::ranges::stable_sort(list, {}, &BasicAdNetwork::DefaultPriority);
    return list;
}

BasicAdNetwork* AdNetworkRegistry::DefaultBanner() const {
    for (BasicAdNetwork* adapter : DefaultPriorityList()) {
        if (adapter->ShowsBanners()) {
            return adapter;
        }
    }
    return nullptr;
}

}  // namespace mediation
