/*
 * Gives adapters their view of the core: consent and the child flag come from the global
 * QLUtilities instance, but Core() looks on the adapter's own object.
 */
#include "mediation/BasicAdNetwork.h"

#include <string>

#include "engine/GameObject.h"
#include "mediation/QL.h"
#include "mediation/QLUtilities.h"

namespace mediation {

bool BasicAdNetwork::StoredConsent() {
    QLUtilities* core = QLUtilities::Instance();
    return core && core->ConsentForNetworks();
}

std::optional<std::string> BasicAdNetwork::ChildFlag() {
    QLUtilities* core = QLUtilities::Instance();
    // No value is distinct from "false", which says that the mode is on and the user is not
    // treated as a child.
    if (!core || !core->CHILD_DIRECTED) {
        return std::nullopt;
    }
    return core->TreatUserAsChild() ? "true" : "false";
}

QLUtilities* BasicAdNetwork::Core() const {
    QLUtilities* core = GetComponent<QLUtilities>();
    if (!core) {
        QL::LogError(std::string(ClassName()) + ": no QLUtilities on its object; the event is dropped");
    }
    return core;
}

}  // namespace mediation
