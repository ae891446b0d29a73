/*
 * Keeps the clock of one full-screen ad: the caller feeds time to Advance, which reports true on
 * the single step that reaches zero.
 */
#include "sdk/FullScreenAd.h"

#include <cctype>
#include <cmath>

namespace sdk {

std::string FullScreenAd::AdvertiserPage(std::string_view network) {
    std::string page = "https://advertiser.example/test-ad?network=";
    for (char c : network) {
        // Letters and digits are lowercased and the rest become dashes, so "Vantor Ads" gives
        // "vantor-ads".
        page += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '-';
    }
    return page;
}

// Zero or negative seconds start the countdown already over, so Advance never reports its end.
FullScreenAd::FullScreenAd(std::string network, AdFormat format, double seconds, bool personalised)
    : network_(std::move(network)),
      format_(format),
      remaining_(seconds > 0 ? seconds : 0),
      personalised_(personalised) {}

std::string FullScreenAd::CountdownText() const {
    if (countdownOver()) {
        return {};
    }
    // Rounding up shows 5 for 4.2 seconds left.
    return std::to_string(static_cast<long long>(std::ceil(remaining_)));
}

bool FullScreenAd::Advance(double seconds) {
    if (closed_ || countdownOver() || seconds <= 0) {
        return false;
    }
    remaining_ -= seconds;
    // Frame steps rarely add up exactly; a few nanoseconds short still ends the countdown.
    if (remaining_ <= 1e-9) {
        remaining_ = 0;
        return true;
    }
    return false;
}

}  // namespace sdk
