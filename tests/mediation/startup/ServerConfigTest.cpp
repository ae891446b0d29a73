// The configuration request, the reply table and the start of the ad networks, against the real mediation
// server on 127.0.0.1.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MediationServerSuite.h"

using namespace mediation;

namespace {

// A missing list and an empty one both give no names, so tests that need the difference look at
// the optional itself. An empty entry shows up as "(none)" instead of being dereferenced.
std::vector<std::string> ClassNames(const std::optional<QLUtilities::AdNetworkList>& list) {
    std::vector<std::string> names;
    for (const auto& adapter : list.value_or(QLUtilities::AdNetworkList{})) {
        names.emplace_back(adapter ? adapter->ClassName() : "(none)");
    }
    return names;
}

// The two orders are opposites, so the order of a list alone tells whether the built-in defaults
// or the server's reply filled it.
const std::vector<std::string> kDefaultOrder = {"QLIronSourceImplementation", "QLVantorAdsImplementation"};
const std::vector<std::string> kReplyOrder = {"QLVantorAdsImplementation", "QLIronSourceImplementation"};

// A loopback port on which nothing listens.
int ClosedPort() {
    // Binding to port 0 lets the system choose a free port, getsockname reads the choice back, and
    // closing the socket leaves the port without a listener. The number is in network byte order
    // until ntohs converts it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// The tests share one timetable: the scene asks the server after one second, and a fallback timer
// starts the networks about six seconds later. Advancing by 1.0 and then by 6.1 therefore gives a
// look at the state before the timer and another after it.
class ServerConfigTest : public MediationServerSuite {};

TEST_F(ServerConfigTest, ReplyFirstAppliesTheReplyAndStartsTheNetworksOnce) {
    Serve("replyfirst", FullReply());
    StartupScene& s = Build("replyfirst");
    s.Advance(1.0);  // a later run waits a second before asking
    ASSERT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
    // Shows that the reply started the networks while the timer was still running.
    EXPECT_LT(s.world->time().time, 6.0);
    EXPECT_EQ(s.Logged("URL = " + server().baseUrl() + "ADN/Seladn.php"), 1);

    const std::string request = server().LastRequest();
    EXPECT_NE(request.find("content-type application/x-www-form-urlencoded"), std::string::npos) << request;
    EXPECT_NE(request.find("body bundle=replyfirst&platform=Android&domain=Brackel\n"), std::string::npos)
        << request;

    EXPECT_EQ(s.q->INTERSTITIALRATE, 3);
    EXPECT_EQ(s.q->ADMOBTESTIDS, (std::vector<std::string>{"AAAA1111", "bbbb2222"}));
    EXPECT_EQ(s.q->BANNERNETWORK.get(), s.ironSource);
    EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), kReplyOrder);
    EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), kReplyOrder);
    // The class names must follow the heading directly, one line each, with the highest priority
    // first.
    int heading = s.LogIndex("LIVE INTERSTITIAL PRIORITIES ARE ---");
    ASSERT_GE(heading, 0);
    EXPECT_EQ(s.LogIndex("QLVantorAdsImplementation", heading), heading + 1);
    EXPECT_EQ(s.LogIndex("QLIronSourceImplementation", heading), heading + 2);
    EXPECT_GE(s.LogIndex("LIVE VIDEO PRIORITIES ---"), 0);

    ASSERT_TRUE(s.q->Games);
    ASSERT_EQ(s.q->Games->size(), 1u);
    const CrossPromoGame& game = *s.q->Games->front();
    EXPECT_EQ(game.Name, "Taco Tumble");
    EXPECT_EQ(game.Bundle, "com.brackel.tacotumble");
    EXPECT_EQ(game.appID, "1000000001");
    EXPECT_EQ(game.ImageURL, "banner.png");
    EXPECT_EQ(game.videoName, "promo.mp4");
    EXPECT_EQ(s.q->fetchedGameCrossPromoAdType, CrossPromoAdType::BannerBottom);
    EXPECT_FALSE(s.q->local_isConsistent);

    // The networks started from the reply; the fallback timer later finds them started.
    EXPECT_TRUE(s.vantor->IsInterstitialRequested() || s.vantor->IsInterstitialLoaded());
    // Takes the clock past the fallback timer, which must not initialise the networks a second
    // time.
    s.Advance(6.5);
    EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), 0);
    EXPECT_EQ(s.Logged("Following AdNetworks Are Initializing:"), 1);
}

TEST_F(ServerConfigTest, TheStoreTargetChoosesThePlatformField) {
    struct Case {
        QLUtilities::AndroidTarget target;
        std::string platform;
    };
    for (const Case& c : {Case{QLUtilities::AndroidTarget::GooglePlay, "Android"},
                          Case{QLUtilities::AndroidTarget::Amazon, "Amazon"}}) {
        SCOPED_TRACE(c.platform);
        server().Reset();
        Serve("target", FullReply());
        // The target is set in the callback, before the scene derives the platform text from it.
        StartupScene& s =
            Build("target", true, [&](StartupScene& scene) { scene.q->androidTarget = c.target; });
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
        EXPECT_EQ(s.q->platform, c.platform);
        EXPECT_NE(server().LastRequest().find("field platform " + c.platform + "\n"), std::string::npos);
    }
}

TEST_F(ServerConfigTest, FormFieldsAreUrlEncoded) {
    StartupScene& s =
        Build("encoded", true, [](StartupScene& scene) { scene.q->domain = "Brackel & Co=1+1"; });
    s.Advance(1.0);
    // This line is logged when the request has ended, whether or not the answer was of use, so the
    // server's record of the last request is complete.
    ASSERT_TRUE(s.WaitForLog("Xml Text = "));
    const std::string request = server().LastRequest();
    // The raw body is checked first: the space is %20, the ampersand %26, the equals sign %3D and
    // the plus %2B. Unescaped, the ampersand would begin a new field and the plus would be read as
    // a space.
    EXPECT_NE(request.find("body bundle=encoded&platform=Android&domain=Brackel%20%26%20Co%3D1%2B1\n"),
              std::string::npos)
        << request;
    // The same field after the server has decoded it, which must give back the original text.
    EXPECT_NE(request.find("field domain Brackel & Co=1+1\n"), std::string::npos) << request;
}

TEST_F(ServerConfigTest, TimerFirstStartsTheDefaultsAndALateReplyStillSetsRateAndCrossPromotion) {
    Serve("late", FullReply());
    StartupScene& s = Build("late");
    // Holds the answer back in real time while the scene's clock runs ahead, so the timer comes
    // first.
    server().SetFault("delay=3");
    s.Advance(1.0 + 6.1);
    EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), 1);
    EXPECT_EQ(s.Logged("Xml Text = "), 0) << "the server answered before the timer; the test proves nothing";
    EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), kDefaultOrder);
    EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), kDefaultOrder);
    EXPECT_EQ(s.q->ADMOBTESTIDS, BuiltInTestIds());
    EXPECT_EQ(s.q->INTERSTITIALRATE, 5);
    EXPECT_EQ(s.Logged("Default Interstitial Template Loaded"), 1);
    EXPECT_EQ(s.Logged("Default Video Ad Template Loaded"), 1);

    // Games is filled after the rate and the test ids, so once it has a value those two have been
    // applied as well.
    ASSERT_TRUE(s.WaitReal([&] { return s.q->Games.has_value(); }));
    server().Reset();
    EXPECT_EQ(s.q->INTERSTITIALRATE, 3);
    EXPECT_EQ(s.q->ADMOBTESTIDS, (std::vector<std::string>{"AAAA1111", "bbbb2222"}));
    EXPECT_EQ(s.q->Games->front()->Bundle, "com.brackel.tacotumble");
    // The networks have already started with the default lists, so the late reply must not reorder
    // them.
    EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), kDefaultOrder);
    EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), kDefaultOrder);
    EXPECT_EQ(s.Logged("LIVE INTERSTITIAL PRIORITIES ARE ---"), 0);
    EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"), 0);
    EXPECT_EQ(s.Logged("Following AdNetworks Are Initializing:"), 1);
}

TEST_F(ServerConfigTest, ProcessingStopsAtAMissingOrUnparsableRequiredRow) {
    struct Case {
        std::string name;
        Reply reply;
        bool rateApplied;  // the row stopped at comes after interstitialRateGameOver
    };
    const Reply full = FullReply();
    // The rate fails in three ways: missing, a word, and digits that do not fit a 32-bit integer.
    // In all three the built-in rate of 5 stays.
    std::vector<Case> cases = {
        {"norate", Without(full, "interstitialRateGameOver"), false},
        {"wordrate", With(full, "interstitialRateGameOver", "often"), false},
        {"hugerate", With(full, "interstitialRateGameOver", "99999999999"), false},
    };
    // These rows are read after the rate and the priority lists, so leaving one out keeps both
    // applied and stops before Games is filled.
    for (const char* row :
         {"showCrossPromo", "crossPromoAdType", "crossPromoGameName", "crossPromoGameBundle",
          "crossPromoGameIOSID", "isConsistent", "crossPromoBannerImageName", "promoVideoName"}) {
        cases.push_back({std::string("no") + row, Without(full, row), true});
    }
    cases.push_back({"wordconsistent", With(full, "isConsistent", "yes"), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve(c.name, c.reply);
        StartupScene& s = Build(c.name);
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitForLog("Xml Text = "));
        EXPECT_TRUE(s.log.Contains("Mediation server reply", engine::LogLevel::Error));
        // Everything before the row stays applied ...
        EXPECT_EQ(s.q->ADMOBTESTIDS, (std::vector<std::string>{"AAAA1111", "bbbb2222"}));
        EXPECT_EQ(s.q->BANNERNETWORK.get(), s.ironSource);
        EXPECT_EQ(s.q->INTERSTITIALRATE, c.rateApplied ? 3 : 5);
        // The lists are read after the rate, so a failure at the rate leaves them unset, which
        // appears here as no names.
        EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized),
                  c.rateApplied ? kReplyOrder : std::vector<std::string>{});
        // ... nothing after it is, and the timer starts the networks.
        EXPECT_FALSE(s.q->Games);
        EXPECT_FALSE(s.q->ADNETWORKSTARTED);
        s.Advance(6.1);
        EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), 1);
        // The timer fills in only what is missing: lists that came from the reply keep their
        // order, and unset ones get the defaults.
        EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), c.rateApplied ? kReplyOrder : kDefaultOrder);
    }
}

TEST_F(ServerConfigTest, UnusableRepliesApplyNothingAndTheTimerStartsTheDefaults) {
    struct Case {
        std::string name;
        std::string fault;    // server fault during the request
        std::string baseUrl;  // empty: the server
    };
    // A complete, valid reply is sent with the 500 status and over the cut connection, so those
    // cases can be rejected only for the way the reply arrived.
    const std::string fullXml = ToXml(FullReply());
    // The malformed text contains a whole rate element of 3 before it breaks off. The rate must
    // still be 5 afterwards, which shows that a document is not applied up to its error.
    const Case cases[] = {
        {"emptybody", "body=", ""},
        {"status500", "status=500&body=" + engine::HttpClient::Escape(fullXml), ""},
        {"status404", "status=404", ""},
        {"malformed", "body=" + engine::HttpClient::Escape("<AdNetwork><interstitialRateGameOver>3</AdNet"),
         ""},
        {"notxml", "body=interstitialRateGameOver%3D3", ""},
        {"megabytes", "huge=5000000", ""},
        {"dropped", "body=" + engine::HttpClient::Escape(fullXml) + "&drop=40", ""},
        {"refused", "", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().Reset();
        // A usable reply is stored for each case, so without the fault or the changed address it
        // would be applied and the checks would fail.
        Serve(c.name, FullReply());
        if (!c.fault.empty()) {
            server().SetFault(c.fault);
        }
        StartupScene& s = Build(c.name, true, [&](StartupScene& scene) {
            if (!c.baseUrl.empty()) {
                scene.q->baseUrl = c.baseUrl;
            }
        });
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitForLog("Xml Text = "));
        // The values must be unset and not merely empty, because the timer puts the defaults into
        // unset ones.
        EXPECT_FALSE(s.q->ADMOBTESTIDS);
        EXPECT_FALSE(s.q->interstitialImplementsPrioritized);
        EXPECT_FALSE(s.q->Games);
        EXPECT_EQ(s.q->INTERSTITIALRATE, 5);
        EXPECT_FALSE(s.q->ADNETWORKSTARTED);
        s.Advance(6.1);
        EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), 1);
        EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), kDefaultOrder);
        EXPECT_EQ(s.q->ADMOBTESTIDS, BuiltInTestIds());
    }
}

TEST_F(ServerConfigTest, PriorityPatternsBuildTheListsFromKnownKeys) {
    struct Case {
        std::string name;
        std::optional<std::string> pattern;  // none: the element is missing
        std::vector<std::string> expected;
    };
    // The pattern is split at the commas without trimming: in "QLIronSource, QLVantorAds" the
    // second key begins with a space, is unknown and is dropped. Case matters, and a repeated key
    // gives a repeated entry. A missing element brings the defaults, whereas one with nothing but
    // unknown keys gives an empty list that stays empty.
    const Case cases[] = {
        {"reversed", "QLVantorAds,QLIronSource", kReplyOrder},
        {"spaced", "QLIronSource, QLVantorAds", {"QLIronSourceImplementation"}},
        {"twice", "QLIronSource,QLIronSource", {"QLIronSourceImplementation", "QLIronSourceImplementation"}},
        {"unknown", "Admob,qlironsource", {}},
        {"missing", std::nullopt, kDefaultOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply = FullReply();
        reply = c.pattern ? With(With(reply, "interstitialPriorityPattern", *c.pattern),
                                 "videoPriorityPattern", *c.pattern)
                          : Without(Without(reply, "interstitialPriorityPattern"), "videoPriorityPattern");
        Serve("pattern" + c.name, reply);
        StartupScene& s = Build("pattern" + c.name);
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
        EXPECT_EQ(ClassNames(s.q->interstitialImplementsPrioritized), c.expected);
        EXPECT_EQ(ClassNames(s.q->videoAdImplementsPrioritized), c.expected);
        if (c.pattern) {
            for (const char* heading :
                 {"LIVE INTERSTITIAL PRIORITIES ARE ---", "LIVE VIDEO PRIORITIES ---"}) {
                int at = s.LogIndex(heading);
                ASSERT_GE(at, 0) << heading;
                // Entry i of the list stands i + 1 lines below the heading, so a skipped or
                // additional line in between fails the comparison.
                for (std::size_t i = 0; i < c.expected.size(); ++i) {
                    EXPECT_EQ(s.log.entries()[at + 1 + i].message,
                              "<color=yellow>QLINFO - \"" + c.expected[i] + "\"</color>");
                }
            }
        } else {
            EXPECT_EQ(s.Logged("Default Interstitial Template Loaded"), 1);
            EXPECT_EQ(s.Logged("Default Video Ad Template Loaded"), 1);
        }
        // An empty list is never asked for an ad.
        s.Advance(1.0);
        // An ad may have finished loading within the second, so a loaded one counts as requested
        // too.
        const bool anyRequested = s.ironSource->IsInterstitialRequested() ||
                                  s.ironSource->IsInterstitialLoaded() ||
                                  s.vantor->IsInterstitialRequested() || s.vantor->IsInterstitialLoaded();
        EXPECT_EQ(anyRequested, !c.expected.empty()) << s.LogText();
    }
}

TEST_F(ServerConfigTest, CrossPromotionRowsOfTheReply) {
    struct Case {
        std::string name;
        Reply reply;
        bool configured;
        CrossPromoAdType placement;
        bool consistent;
    };
    const Reply full = FullReply();
    // A placement that is unknown or in the wrong case falls back to BannerBottom and does not
    // stop the processing. A consistency of 2 can be read as a number but means no, since only 1
    // means yes. With the promotion off, the placement stays at BannerTopLeft, the value of the
    // field when no row has been applied.
    const Case cases[] = {
        {"top", With(full, "crossPromoAdType", "BannerTop"), true, CrossPromoAdType::BannerTop, false},
        {"lowertop", With(full, "crossPromoAdType", "bannerTop"), true, CrossPromoAdType::BannerBottom,
         false},
        {"unknownplace", With(full, "crossPromoAdType", "Nowhere"), true, CrossPromoAdType::BannerBottom,
         false},
        {"video", With(full, "crossPromoAdType", "Video"), true, CrossPromoAdType::Video, false},
        {"consistent", With(full, "isConsistent", "1"), true, CrossPromoAdType::BannerBottom, true},
        {"consistent2", With(full, "isConsistent", "2"), true, CrossPromoAdType::BannerBottom, false},
        {"off", With(full, "showCrossPromo", "0"), false, CrossPromoAdType::BannerTopLeft, false},
        {"spacedon", With(full, "showCrossPromo", " 1"), false, CrossPromoAdType::BannerTopLeft, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Serve("promo" + c.name, c.reply);
        StartupScene& s = Build("promo" + c.name);
        s.Advance(1.0);
        // Cross-promotion or not, the networks start from the reply at once.
        ASSERT_TRUE(s.WaitForLog("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"));
        // Games is set only when a promotion is configured, so its presence separates the last two
        // cases from the others.
        EXPECT_EQ(s.q->Games.has_value(), c.configured);
        EXPECT_EQ(s.q->fetchedGameCrossPromoAdType, c.placement);
        EXPECT_EQ(s.q->local_isConsistent, c.consistent);
    }
}

TEST_F(ServerConfigTest, StartAdNetworkInitialisesEachAdapterOnceAndTakesEffectOnce) {
    StartupScene& s = Build("", true);  // no bundle: nothing else starts the networks
    s.Advance(1.5);
    s.q->StartAdNetwork("FIRST");
    EXPECT_TRUE(s.q->ADNETWORKSTARTED);
    EXPECT_EQ(s.q->ADMOBTESTIDS, BuiltInTestIds());
    EXPECT_EQ(s.q->BANNERNETWORK.get(), s.ironSource);
    // The adapters are looked for from this heading on, which proves that their names are logged
    // after it and in priority order.
    const int heading = s.LogIndex("Following AdNetworks Are Initializing:");
    ASSERT_GE(heading, 0);
    EXPECT_EQ(s.Logged("QLIronSourceImplementation"), 1);
    EXPECT_EQ(s.Logged("QLVantorAdsImplementation"), 1);
    EXPECT_GT(s.LogIndex("QLIronSourceImplementation", heading), heading);
    EXPECT_GT(s.LogIndex("QLVantorAdsImplementation", heading),
              s.LogIndex("QLIronSourceImplementation", heading));
    // The interstitial is requested before the video, and the caller's own text is logged after
    // both.
    const int requested = s.LogIndex("Top Priority Int Requested in the start");
    EXPECT_LT(requested, s.LogIndex("Top Priority Video Requested in the start"));
    EXPECT_LT(s.LogIndex("Top Priority Video Requested in the start"), s.LogIndex("FIRST"));
    EXPECT_TRUE(s.ironSource->IsInterstitialRequested());
    s.Advance(1.0);
    EXPECT_TRUE(s.ads->banner().has_value()) << s.LogText();

    // The log serves as the measure: a second start that did its work again would add lines, so an
    // unchanged length shows that the call had no effect.
    const std::size_t lines = s.log.entries().size();
    s.q->StartAdNetwork("SECOND");
    EXPECT_EQ(s.log.entries().size(), lines);
}

}  // namespace
