/*
 * Answers lookups over a table of kinds, read through the span inUse, which starts at
 * kCatalogueKinds and which Use can redirect. Find and StackingKinds hand out pointers and
 * references into that table, not copies.
 */
#include "core/Catalogue.h"

#include <algorithm>
#include <cctype>

namespace core {

namespace {
#include "core/CatalogueData.inc"

std::span<const CatalogueKind> inUse = kCatalogueKinds;
}  // namespace

namespace catalogue {

std::span<const CatalogueKind> Kinds() {
    return inUse;
}

const CatalogueKind* Find(std::string_view kind) {
    auto found = std::ranges::find(inUse, kind, &CatalogueKind::kind);
    return found == inUse.end() ? nullptr : &*found;
}

std::vector<std::reference_wrapper<const CatalogueKind>> StackingKinds() {
    std::vector<std::reference_wrapper<const CatalogueKind>> kinds;
    for (const CatalogueKind& k : Kinds()) {
        if (k.layer.stacks) {
            kinds.emplace_back(k);
        }
    }
    return kinds;
}

std::string Capitalised(std::string_view kind) {
    std::string word(kind);
    if (!word.empty()) {
        // The cast matters because toupper is undefined for a negative char.
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    }
    return word;
}

// Only the span is stored, so the caller's array must outlive the lookups that follow.
void Use(std::span<const CatalogueKind> kinds) {
    inUse = kinds.empty() ? std::span<const CatalogueKind>(kCatalogueKinds) : kinds;
}

}  // namespace catalogue

}  // namespace core
