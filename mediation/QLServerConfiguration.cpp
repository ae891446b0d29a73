/*
 * Fetches the network order from the mediation server, writes it into QLUtilities' settings and
 * starts the ad networks with whatever is set by then. Two coroutines race: SelectAdNetwork posts
 * the request and hands the reply to ApplyServerReply, while StartAdNetworkAfterDelay waits for
 * its timer. The reply goes row by row straight into the shared fields, so one that stops halfway
 * leaves its earlier rows in force. StartAdNetwork fills settings still unset with defaults,
 * initialises the adapters and places the first requests. ADNETWORKSTARTED makes the coroutine
 * that comes second leave the networks alone, although a late reply can still change other
 * settings.
 */
#include "mediation/QLServerConfiguration.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assert.h"
#include "engine/Log.h"
#include "engine/net/HttpService.h"
#include "engine/net/XmlDocument.h"
#include "mediation/AdNetworkRegistry.h"
#include "mediation/QL.h"
#include "mediation/QLConstants.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLWaterfall.h"

namespace mediation {

namespace {

// Seconds the server has before the networks start without it. A usable reply after 4 seconds
// starts them and the timer then does nothing; one after 9 seconds finds them already started.
constexpr double kFallbackSeconds = 6;
// The reply is a few hundred bytes; anything far larger is refused before it is logged or parsed.
constexpr std::size_t kMaxReplyBytes = 256 * 1024;

// Pieces between every ",", empty ones included ("a,,b" gives three, "" gives one).
std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // For the last piece comma is npos, so the count is far too large and substr cuts it at
        // the end of the text. A trailing comma leaves start equal to the size, which substr
        // accepts and turns into an empty piece.
        pieces.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

// A decimal 32-bit integer with an optional sign, white space around it allowed.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars takes a minus sign but no plus, so the plus is dropped first: "+5" gives 5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects numbers outside 32 bits, which set the error, and text left over after the digits:
    // "12x" stops at the "x". A lone "+" leaves nothing to parse and fails too.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Reads the reply's elements by absolute path; a missing required one is logged as the reason processing
// stops.
class ReplyReader {
  public:
    explicit ReplyReader(const engine::XmlDocument& document) : document_(document) {}

    std::optional<std::string> Optional(const std::string& path) const { return document_.SelectText(path); }

    std::optional<std::string> Required(const std::string& path) const {
        std::optional<std::string> text = document_.SelectText(path);
        if (!text) {
            engine::Log::Error("Mediation server reply has no " + path + "; the rest of it is not applied");
        }
        return text;
    }

    // An empty result covers both a missing element and text that is not a number. The log line
    // tells them apart, so callers just stop.
    std::optional<std::int32_t> RequiredInt(const std::string& path) const {
        std::optional<std::string> text = Required(path);
        if (!text) {
            return std::nullopt;
        }
        std::optional<std::int32_t> value = ParseInt32(*text);
        if (!value) {
            engine::Log::Error("Mediation server reply: " + path + " is not a number: \"" + *text +
                               "\"; the rest of it is not applied");
        }
        return value;
    }

  private:
    // Held by reference, so the document must outlive the reader.
    const engine::XmlDocument& document_;
};

void LogPriorities(std::string_view heading, const QLUtilities::AdNetworkList& list) {
    QL::Log(heading);
    for (const engine::Ref<BasicAdNetwork>& adapter : list) {
        if (adapter) {
            QL::Log(adapter->ClassName());
        }
    }
}

}  // namespace

AdNetworkRegistry QLServerConfiguration::Networks(const QLUtilities& ql) {
    return AdNetworkRegistry(*ql.gameObject());
}

// Keeps the order of the pattern, drops keys that match no adapter and leaves repeats in. Pieces
// are looked up untrimmed: "a, b" asks for "a" and " b". When no key matches, the list is empty
// but still counts as set, so StartAdNetwork does not replace it with the defaults.
QLServerConfiguration::AdNetworkList QLServerConfiguration::BuildPriorityList(const QLUtilities& ql,
                                                                              std::string_view pattern) {
    const AdNetworkRegistry networks = Networks(ql);
    AdNetworkList list;
    for (const std::string& piece : SplitAtCommas(pattern)) {
        if (BasicAdNetwork* adapter = networks.Find(piece)) {
            list.emplace_back(adapter);
        }
    }
    return list;
}

QLServerConfiguration::AdNetworkList QLServerConfiguration::DefaultPriorityList(const QLUtilities& ql) {
    std::vector<BasicAdNetwork*> adapters = Networks(ql).DefaultPriorityList();
    return AdNetworkList(adapters.begin(), adapters.end());
}

engine::Routine QLServerConfiguration::SelectAdNetwork(QLUtilities& ql) {
    engine::HttpService* http = engine::HttpService::Current();
    if (!http) {
        engine::Log::Error("QLUtilities: no HTTP service; the mediation server is not asked");
        co_return;
    }
    // A target other than these two leaves the platform as it was.
    if (ql.androidTarget == QLUtilities::AndroidTarget::GooglePlay) {
        ql.platform = "Android";
    } else if (ql.androidTarget == QLUtilities::AndroidTarget::Amazon) {
        ql.platform = "Amazon";
    }
    const std::string url = ql.baseUrl + "ADN/Seladn.php";
    QL::Log("URL = " + url);
    engine::HttpOptions options = http->defaults();
    // The smaller limit wins, so this can tighten the service's own limit but not loosen it.
    options.maxBodyBytes = std::min(options.maxBodyBytes, kMaxReplyBytes);
    auto request = http->client().PostForm(
        url, {{"bundle", ql.gameBundle}, {"platform", ql.platform}, {"domain", ql.domain}}, options);
    // Named: g++ 12 destroys a temporary awaitable holding a std::function twice.
    engine::WaitUntil downloaded{[request] { return request->isDone(); }};
    // Suspends until the request is done, whether it succeeded or failed. The fallback timer may
    // start the networks in the meantime.
    co_await downloaded;

    QL::Log("Xml Text = " + request->text());
    if (!request->succeeded()) {
        // An error page is no configuration, even when it parses.
        engine::Log::Error("Mediation server request failed: " + request->error());
        co_return;
    }
    // An empty body configures nothing. As with the other early returns, starting the networks is
    // left to the fallback timer.
    if (request->text().empty()) {
        co_return;
    }
    // False can mean that part of the reply was applied. The timer's start then uses those rows
    // and fills the gaps with defaults.
    if (!ApplyServerReply(ql, request->text())) {
        co_return;
    }
    ql.StartAdNetwork("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH");
}

// Absent optional rows are passed over, while the first missing or malformed required row ends
// processing with false. The order of the reads therefore decides what a partial reply still
// changes: without interstitialRateGameOver, the test devices and the banner network are taken
// over but the priority lists are not.
bool QLServerConfiguration::ApplyServerReply(QLUtilities& ql, const std::string& xmlText) {
    engine::XmlDocument document;
    if (!SC_CHECK_LINE(document.Parse(xmlText), engine::LogLevel::Error,
                       "Mediation server reply is not well-formed XML: " + document.error())) {
        return false;
    }
    const ReplyReader reply(document);

    if (auto ids = reply.Optional("/AdNetwork/AdmobTestDevices")) {
        ql.ADMOBTESTIDS = SplitAtCommas(*ids);
        QL::Log("ADMOB TEST IDs ---");
        for (const std::string& id : *ql.ADMOBTESTIDS) {
            QL::Log(id);
        }
    }
    if (auto banner = reply.Optional("/AdNetwork/bannerPriorityPattern")) {
        const AdNetworkRegistry networks = Networks(ql);
        for (const std::string& piece : SplitAtCommas(*banner)) {
            // An unknown key, or an adapter that shows no banners, leaves BANNERNETWORK as it was.
            // If it stays unset, StartAdNetwork takes the default banner adapter.
            if (BasicAdNetwork* adapter = networks.Find(piece); adapter && adapter->ShowsBanners()) {
                ql.BANNERNETWORK = adapter;
            }
            if (ql.BANNERNETWORK) {
                QL::Log("BANNER PRIORITY ---");
                QL::Log(ql.BANNERNETWORK->ClassName());
            }
        }
    }
    std::optional<std::int32_t> rate = reply.RequiredInt("/AdNetwork/interstitialRateGameOver");
    if (!rate) {
        return false;
    }
    ql.INTERSTITIALRATE = *rate;

    // Filled only while unset: once the timer's start has put the defaults in, a late reply does
    // not swap the list under a running waterfall.
    if (!ql.interstitialImplementsPrioritized) {
        if (auto pattern = reply.Optional("/AdNetwork/interstitialPriorityPattern")) {
            ql.interstitialImplementsPrioritized = BuildPriorityList(ql, *pattern);
            LogPriorities("LIVE INTERSTITIAL PRIORITIES ARE ---", *ql.interstitialImplementsPrioritized);
            ql.LogEvent(QLConstants::QLADNETWORK, QLConstants::INTERSTITIAL,
                        QLConstants::INTERSTITIALPRIORITYFETCHED);
        } else {
            // An absent pattern is no error. The defaults are settled here, so StartAdNetwork
            // finds the list set.
            ql.interstitialImplementsPrioritized = DefaultPriorityList(ql);
            QL::Log("Default Interstitial Template Loaded");
            ql.LogEvent(QLConstants::QLADNETWORK, QLConstants::INTERSTITIAL,
                        QLConstants::DEFAULTINTERSTITIALTEMPLATEDLOADED);
        }
    }
    // Decided separately from the interstitial list, so a reply may order one kind of ad and leave
    // the other to the defaults.
    if (!ql.videoAdImplementsPrioritized) {
        if (auto pattern = reply.Optional("/AdNetwork/videoPriorityPattern")) {
            ql.videoAdImplementsPrioritized = BuildPriorityList(ql, *pattern);
            LogPriorities("LIVE VIDEO PRIORITIES ---", *ql.videoAdImplementsPrioritized);
            ql.LogEvent(QLConstants::QLADNETWORK, QLConstants::REWARDEDVIDEO,
                        QLConstants::REWARDEDVIDEOPRIORITYFETCHED);
        } else {
            ql.videoAdImplementsPrioritized = DefaultPriorityList(ql);
            QL::Log("Default Video Ad Template Loaded");
            ql.LogEvent(QLConstants::QLADNETWORK, QLConstants::REWARDEDVIDEO,
                        QLConstants::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED);
        }
    }

    std::optional<std::string> showCrossPromo = reply.Required("/AdNetwork/showCrossPromo");
    if (!showCrossPromo) {
        return false;
    }
    // Compared as text, so "true" or "01" also turns cross-promotion off. That is still a complete
    // reply: the result is true and the networks start.
    if (*showCrossPromo != "1") {
        QLUtilities::PruneVideoCache({});
        return true;
    }
    // Filled out of sight and put into ql.Games after the last required row, so a reply that
    // breaks off leaves the current game list alone.
    auto game = std::make_shared<CrossPromoGame>();
    std::optional<std::string> adType = reply.Required("/AdNetwork/crossPromoAdType");
    if (!adType) {
        return false;
    }
    struct TextRow {
        const char* path;
        std::string* target;
    };
    // The targets point into the game, which the shared pointer keeps alive through both loops.
    // Rows are read in table order, so the log names the first missing one.
    const TextRow gameRows[] = {
        {"/AdNetwork/crossPromoGameName", &game->Name},
        {"/AdNetwork/crossPromoGameBundle", &game->Bundle},
        {"/AdNetwork/crossPromoGameIOSID", &game->appID},
    };
    for (const TextRow& row : gameRows) {
        std::optional<std::string> text = reply.Required(row.path);
        if (!text) {
            return false;
        }
        *row.target = std::move(*text);
    }
    std::optional<std::int32_t> isConsistent = reply.RequiredInt("/AdNetwork/isConsistent");
    if (!isConsistent) {
        return false;
    }
    const TextRow mediaRows[] = {
        {"/AdNetwork/crossPromoBannerImageName", &game->ImageURL},
        {"/AdNetwork/promoVideoName", &game->videoName},
    };
    for (const TextRow& row : mediaRows) {
        std::optional<std::string> text = reply.Required(row.path);
        if (!text) {
            return false;
        }
        *row.target = std::move(*text);
    }

    // Just the number 1 means true; 0 and 2 both give false.
    ql.local_isConsistent = *isConsistent == 1;
    // An unrecognised type name falls back to the bottom banner instead of rejecting the reply.
    ql.fetchedGameCrossPromoAdType =
        CrossPromoAdTypeFromName(*adType).value_or(CrossPromoAdType::BannerBottom);
    // Replaces the whole list with this one game. It has to be in place before FetchImages,
    // because the cross-promotion takes the game list from QLUtilities' fields.
    ql.Games = QLUtilities::CrossPromoGameList{game};
    QLUtilities::PruneVideoCache(game->videoName);
    ql.FetchImages(ql.fetchedGameCrossPromoAdType, ql.local_isConsistent);
    return true;
}

engine::Routine QLServerConfiguration::StartAdNetworkAfterDelay(QLUtilities& ql) {
    co_await engine::WaitForSeconds{kFallbackSeconds};
    // A flag already set means the reply came first, and the timer ends without effect.
    if (!ql.ADNETWORKSTARTED) {
        ql.StartAdNetwork("ADNETWORK INITIALIZED FROM TIME EXPIRATION");
    }
}

// The first call does the work and later ones return at once. The gaps are filled before anything
// else because both lists are dereferenced below and decide which adapters get initialised.
void QLServerConfiguration::StartAdNetwork(QLUtilities& ql, QLWaterfall& waterfall, std::string_view str) {
    if (ql.ADNETWORKSTARTED) {
        return;
    }
    if (!ql.ADMOBTESTIDS) {
        ql.ADMOBTESTIDS = ql.builtInTestDeviceIds;
    }
    if (!ql.BANNERNETWORK) {
        ql.BANNERNETWORK = Networks(ql).DefaultBanner();
    }
    if (!ql.interstitialImplementsPrioritized) {
        ql.interstitialImplementsPrioritized = DefaultPriorityList(ql);
        QL::Log("Default Interstitial Template Loaded");
    }
    if (!ql.videoAdImplementsPrioritized) {
        ql.videoAdImplementsPrioritized = DefaultPriorityList(ql);
        QL::Log("Default Video Ad Template Loaded");
    }

    // Each adapter class is initialised once, although it may head several lists.
    std::vector<BasicAdNetwork*> toInitialize;
    auto collect = [&toInitialize](BasicAdNetwork* adapter) {
        // Compares classes, not pointers, and skips null. With banner B, interstitials A, B and
        // videos B, C, the adapters are initialised in the order B, A, C.
        if (adapter && std::none_of(toInitialize.begin(), toInitialize.end(),
                                    [adapter](BasicAdNetwork* c) { return c->IsSameClassAs(*adapter); })) {
            toInitialize.push_back(adapter);
        }
    };
    collect(ql.BANNERNETWORK);
    for (const engine::Ref<BasicAdNetwork>& adapter : *ql.interstitialImplementsPrioritized) {
        collect(adapter);
    }
    for (const engine::Ref<BasicAdNetwork>& adapter : *ql.videoAdImplementsPrioritized) {
        collect(adapter);
    }
    QL::Log("Following AdNetworks Are Initializing:");
    for (BasicAdNetwork* adapter : toInitialize) {
        QL::Log(adapter->ClassName());
        adapter->InitializeAdNetwork();
    }

    // The first requests follow the loop above, so the listed adapters have had their
    // InitializeAdNetwork call before an ad is asked of them.
    waterfall.StartBanner(ql);
    waterfall.RequestTopPriorityInterstitial(ql);
    QL::Log("Top Priority Int Requested in the start");
    waterfall.RequestTopPriorityVideoAd(ql);
    QL::Log("Top Priority Video Requested in the start");
    // Set after the first requests, so code running during the initialisation above still reads
    // false.
    ql.ADNETWORKSTARTED = true;
    ql.LogEvent(QLConstants::QLADNETWORK);
    QL::Log(str);
}

}  // namespace mediation
