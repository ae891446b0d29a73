/*
 * Rewrites store addresses by swapping a known prefix for its web counterpart and keeping the
 * rest.
 */
#include "app/StoreLinks.h"

#include <array>
#include <string_view>
#include <utility>

std::string DesktopAddressFor(const std::string& address) {
    static const std::array<std::pair<std::string_view, std::string_view>, 4> kStores = {{
        {"market://details?id=", "https://play.google.com/store/apps/details?id="},
        {"market://search?q=", "https://play.google.com/store/search?q="},
        {"amzn://apps/android?p=", "https://www.amazon.com/gp/mas/dl/android?p="},
        {"amzn://apps/android?s=", "https://www.amazon.com/s?i=mobile-apps&k="},
    }};
    // No prefix in the table begins another, so at most one can match and their order does not
    // matter.
    for (const auto& [prefix, web] : kStores) {
        if (address.starts_with(prefix)) {
            // The id or search text after the prefix is carried over as it stands, without
            // re-encoding.
            return std::string(web) + address.substr(prefix.size());
        }
    }
    return address;
}
