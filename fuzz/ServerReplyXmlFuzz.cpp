// The mediation server's reply text read as an XML document by the paths the configuration uses. Any text
// must parse or be refused without crashing, a refused text must select nothing, and reading the same text
// twice must select the same values.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/XmlDocument.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "server reply xml: %s\n", what);
        std::abort();
    }
}

const std::string kReplyPaths[] = {
    "/AdNetwork/submissionMode",
    "/AdNetwork/AdmobTestDevices",
    "/AdNetwork/bannerPriorityPattern",
    "/AdNetwork/interstitialRateGameOver",
    "/AdNetwork/interstitialPriorityPattern",
    "/AdNetwork/forcedVideoAdTemplate",
    "/AdNetwork/videoPriorityPattern",
    "/AdNetwork/showCrossPromo",
    "/AdNetwork/crossPromoAdType",
    "/AdNetwork/crossPromoGameName",
    "/AdNetwork/crossPromoGameBundle",
    "/AdNetwork/crossPromoGameIOSID",
    "/AdNetwork/isConsistent",
    "/AdNetwork/crossPromoBannerImageName",
    "/AdNetwork/promoVideoName",
};

std::vector<std::optional<std::string>> SelectAll(const engine::XmlDocument& document) {
    std::vector<std::optional<std::string>> values;
    for (const std::string& path : kReplyPaths) {
        values.push_back(document.SelectText(path));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::XmlDocument document;
    const bool parsed = document.Parse(text);
    Require(parsed == document.isParsed(), "isParsed disagrees with Parse");
    Require(parsed == document.error().empty(), "an error is reported exactly when parsing fails");
    const auto values = SelectAll(document);
    if (!parsed) {
        for (const auto& value : values) {
            Require(!value, "a refused text selected a value");
        }
    }

    // The same document object reused, as a second reply would be.
    Require(document.Parse(text) == parsed, "the same text parsed differently the second time");
    Require(SelectAll(document) == values, "the same text selected different values the second time");
    return 0;
}
