#include "app/StoreLinks.h"

#include <array>
#include <string_view>
#include <utility>

std::string DesktopAddressFor(const std::string& address) {
    static const std::array<std::pair<std::string_view, std::string_view>, 3> kStores = {{
        {"market://details?id=", "https://play.google.com/store/apps/details?id="},
        {"market://search?q=", "https://play.google.com/store/search?q="},
        {"amzn://apps/android?p=", "https://www.amazon.com/gp/mas/dl/android?p="},
    }};
    for (const auto& [prefix, web] : kStores) {
        if (address.starts_with(prefix)) {
            return std::string(web) + address.substr(prefix.size());
        }
    }
    return address;
}
