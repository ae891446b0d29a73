#include "core/Catalogue.h"

#include <algorithm>

namespace core {

namespace {
#include "core/CatalogueData.inc"
}  // namespace

namespace catalogue {

std::span<const CatalogueKind> Kinds() {
    return kCatalogueKinds;
}

const CatalogueKind* Find(std::string_view kind) {
    auto found = std::ranges::find(kCatalogueKinds, kind, &CatalogueKind::kind);
    return found == std::end(kCatalogueKinds) ? nullptr : &*found;
}

}  // namespace catalogue

}  // namespace core
