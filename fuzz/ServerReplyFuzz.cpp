// The mediation server's reply from the text on the wire to the applied configuration: each input is
// served by the local mediation server as the reply, and the start-up scene asks for it, applies it and
// starts the networks. Whatever the text, the networks start exactly once (at once from a usable reply,
// by the fallback timer otherwise), the priority lists hold only the two adapters, at most one game is
// promoted, and a text that is not XML applies nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/XmlDocument.h"
#include "fuzz/LocalMediationServer.h"
#include "tests/mediation/startup/StartupScene.h"

using namespace mediation;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "server reply: %s\n", what);
        std::abort();
    }
}

// Mediation log lines that are exactly `text`; the reply is logged too, and may contain any of them.
int ExactLines(const StartupScene& s, const std::string& text) {
    const std::string line = "<color=yellow>QLINFO - \"" + text + "\"</color>";
    int count = 0;
    for (const auto& entry : s.log.entries()) {
        count += entry.message == line ? 1 : 0;
    }
    return count;
}

bool OnlyKnownAdapters(const StartupScene& s, const std::optional<QLUtilities::AdNetworkList>& list) {
    if (!list) {
        return false;
    }
    for (const auto& adapter : *list) {
        if (adapter.get() != s.ironSource && adapter.get() != s.vantor) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LocalMediationServer& server = LocalMediationServer::Shared();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    server.Reply(text);

    StartupScene s(SceneOptions{server.baseUrl(), "fuzz", true, {}});
    s.Advance(1.0);  // the second stage starts the request and the fallback timer
    Require(s.WaitReal([&] { return s.log.Count("Xml Text = ") > 0; }, 10), "the request never ended");
    const bool fromReply = s.q->ADNETWORKSTARTED;
    s.Advance(6.5);  // past the fallback timer and the banner's placement delay

    Require(s.q->ADNETWORKSTARTED, "the networks never started");
    Require(ExactLines(s, "Following AdNetworks Are Initializing:") == 1,
            "the networks started more than once");
    Require(ExactLines(s, "ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH") == (fromReply ? 1 : 0),
            "started from the reply without saying so");
    Require(ExactLines(s, "ADNETWORK INITIALIZED FROM TIME EXPIRATION") == (fromReply ? 0 : 1),
            "the fallback timer did not start the networks");
    Require(OnlyKnownAdapters(s, s.q->interstitialImplementsPrioritized), "interstitial list broken");
    Require(OnlyKnownAdapters(s, s.q->videoAdImplementsPrioritized), "video list broken");
    Require(!s.q->Games || s.q->Games->size() == 1, "more than one promoted game");

    engine::XmlDocument document;
    if (!document.Parse(text)) {
        Require(!fromReply, "a text that is not XML started the networks");
        Require(!s.q->Games && s.q->INTERSTITIALRATE == 5 && s.q->ADMOBTESTIDS == BuiltInTestIds(),
                "a text that is not XML changed the configuration");
    }
    return 0;
}
