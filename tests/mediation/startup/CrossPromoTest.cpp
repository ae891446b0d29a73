// Downloading, placing, showing and tapping the cross-promotion, against the real mediation server on
// 127.0.0.1.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MediationServerSuite.h"
#include "engine/GameObject.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLCrossPromoBannerCanvasScript.h"
#include "mediation/QLCrossPromoPlacement.h"

using namespace mediation;

namespace {

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                files.push_back(std::filesystem::relative(entry.path(), folder).string());
            }
        }
    }
    return files;
}

class CrossPromoTest : public MediationServerSuite {
  protected:
    // A scene whose second stage has run, without a server request.
    StartupScene& Started() {
        StartupScene& s = Build("");
        s.Advance(1.1);
        return s;
    }

    // Configures one promoted game as a reply would and starts its download.
    static std::shared_ptr<CrossPromoGame> Promote(StartupScene& s, CrossPromoAdType type, bool consistent,
                                                   const std::string& image = "banner.png",
                                                   const std::string& video = "promo.mp4") {
        auto game = std::make_shared<CrossPromoGame>();
        game->Name = "Taco Tumble";
        game->Bundle = "com.brackel.tacotumble";
        game->ImageURL = image;
        game->videoName = video;
        s.q->Games = QLUtilities::CrossPromoGameList{game};
        s.q->fetchedGameCrossPromoAdType = type;
        s.q->local_isConsistent = consistent;
        s.q->FetchImages(type, consistent);
        return game;
    }
};

TEST_F(CrossPromoTest, ServerReplyBannerIsPlacedFourSecondsAfterItsDownload) {
    struct Case {
        bool consistent;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.consistent);
        Serve("banner", With(FullReply(), "isConsistent", c.consistent ? "1" : "0"));
        StartupScene& s = Build("banner");
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitReal([&] { return s.q->crossPromoImage != nullptr; }));
        const engine::TexturePtr picture = s.q->crossPromoImage;
        EXPECT_EQ(s.q->Games->front()->Image, picture);
        ASSERT_EQ(picture->width(), kBannerWidth);
        ASSERT_EQ(picture->height(), kBannerHeight);
        EXPECT_EQ(picture->GetPixel32(5, 3), BannerPixel(5, 3));

        engine::GameObject* bottom = s.Placement(CrossPromoAdType::BannerBottom);
        s.Advance(3.9);
        EXPECT_FALSE(bottom->activeSelf());
        EXPECT_TRUE(s.bannerCanvas->activeSelf());
        s.Advance(0.2);
        EXPECT_TRUE(bottom->activeSelf());
        EXPECT_EQ(bottom->GetComponent<engine::UITexture>()->mainTexture, picture);
        EXPECT_FALSE(s.Placement(CrossPromoAdType::BannerTop)->activeSelf());
        // Without consistency the canvas waits for ShowCrossPromo; with it the canvas keeps its state.
        EXPECT_EQ(s.bannerCanvas->activeSelf(), c.consistent);

        s.q->ShowCrossPromo();
        EXPECT_TRUE(s.bannerCanvas->activeSelf());
        EXPECT_TRUE(s.log.Contains("setting banner canvas on", engine::LogLevel::Info));
        s.q->HideCrossPromo();
        EXPECT_EQ(s.bannerCanvas->activeSelf(), c.consistent);
    }
}

TEST_F(CrossPromoTest, FailedBannerDownloadsPlaceNoBanner) {
    struct Case {
        std::string image;
        std::string fault;
        std::string error;  // part of the logged reason
    };
    const Case cases[] = {
        {"missing.png", "", "status 404"},
        {"banner.png", "status=500", "500"},
        {"banner.png", "status=204", "status 204"},
        {"empty.png", "", "empty body"},
        {"broken.png", "", "broken.png"},
        {"banner.png", "drop=20", "banner.png"},
        {"a b?.png", "", "ADN/PromoImages/a%20b%3F.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image + " " + c.fault);
        StartupScene& s = Started();
        server().Reset();
        if (!c.fault.empty()) {
            server().SetFault(c.fault);
        }
        auto game = Promote(s, CrossPromoAdType::BannerBottom, false, c.image);
        ASSERT_TRUE(s.WaitReal([&] {
            return s.log.Contains(c.error, engine::LogLevel::Error) ||
                   s.log.Contains(c.error, engine::LogLevel::Warning);
        })) << c.error;
        server().Reset();
        s.Advance(5);
        EXPECT_EQ(s.q->crossPromoImage, nullptr);
        EXPECT_EQ(game->Image, nullptr);
        EXPECT_FALSE(s.Placement(CrossPromoAdType::BannerBottom)->activeSelf());
        EXPECT_TRUE(s.bannerCanvas->activeSelf()) << "nothing touched the canvas";
    }
}

TEST_F(CrossPromoTest, MissingBannerCanvasIsLookedForEveryTwoSeconds) {
    StartupScene& s = Started();
    s.q->bannerCanvas = nullptr;
    s.bannerCanvas->SetActive(false);  // invisible to a search by name
    Promote(s, CrossPromoAdType::BannerRight, false);
    ASSERT_TRUE(s.WaitReal([&] { return s.q->crossPromoImage != nullptr; }));
    s.Advance(4.1 + 6);
    EXPECT_FALSE(s.q->bannerCanvas);
    EXPECT_FALSE(s.Placement(CrossPromoAdType::BannerRight)->activeSelf());

    s.bannerCanvas->SetActive(true);
    s.Advance(2.1);
    EXPECT_EQ(s.q->bannerCanvas.get(), s.bannerCanvas);
    EXPECT_TRUE(s.Placement(CrossPromoAdType::BannerRight)->activeSelf());
    EXPECT_FALSE(s.bannerCanvas->activeSelf()) << "found, then hidden until ShowCrossPromo";
}

TEST_F(CrossPromoTest, CachedVideoIsShownWithoutADownload) {
    StartupScene& s = Started();
    s.data.Write("data/promo.mp4", otherVideoBytes());
    server().SetFault("status=500");  // a download would fail
    Promote(s, CrossPromoAdType::Video, true);
    // No wait at all: the cached file is used in the same call.
    EXPECT_EQ(s.holderLabel->text, "Taco Tumble");
    EXPECT_EQ(s.q->crossPromoVideoPlayer->url, (s.cacheFolder() / "promo.mp4").string());
    EXPECT_TRUE(s.videoHolder->activeSelf()) << "consistent: shown at once";
    EXPECT_TRUE(ReadFile(s.cacheFolder() / "promo.mp4") == otherVideoBytes());

    s.q->HideCrossPromo();
    EXPECT_TRUE(s.videoHolder->activeSelf()) << "a consistent promotion is never hidden";
}

TEST_F(CrossPromoTest, DownloadedVideoIsCachedWholeAndShown) {
    engine::GameObject* extra = nullptr;
    StartupScene& s = Build("", true, [&](StartupScene& scene) {
        extra = scene.world->CreateObject("MoreVideo");
        engine::GameObject* frame = scene.world->CreateObject("Frame", extra);
        scene.world->CreateObject("Text_Label_Name", frame)->AddComponent<engine::UILabel>();
        scene.q->customVideoCrossPromoObjects.emplace_back(extra);
    });
    EXPECT_FALSE(extra->activeSelf()) << "hidden at creation";
    s.Advance(1.1);
    Promote(s, CrossPromoAdType::Video, false);
    const std::filesystem::path cached = s.cacheFolder() / "promo.mp4";
    ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; }));
    EXPECT_EQ(ReadFile(cached), videoBytes());
    EXPECT_EQ(FilesBelow(s.cacheFolder()), std::vector<std::string>{"promo.mp4"})
        << "no partial file is left";
    EXPECT_EQ(s.q->crossPromoVideoPlayer->url, cached.string());
    EXPECT_FALSE(s.videoHolder->activeSelf()) << "not consistent: waits for ShowCrossPromo";
    EXPECT_TRUE(extra->activeSelf());
    EXPECT_EQ(extra->FindChild("Frame/Text_Label_Name")->GetComponent<engine::UILabel>()->text,
              "Taco Tumble");

    s.q->ShowCrossPromo();
    EXPECT_TRUE(s.videoHolder->activeSelf());
    s.q->HideCrossPromo();
    EXPECT_FALSE(s.videoHolder->activeSelf());
}

TEST_F(CrossPromoTest, FailedVideoDownloadsWriteNoCacheFile) {
    struct Case {
        std::string video;
        std::string fault;
        std::string error;
    };
    const Case cases[] = {
        {"missing.mp4", "", "status 404"},
        {"promo.mp4", "status=500", "500"},
        {"promo.mp4", "body=", "empty body"},
        {"promo.mp4", "drop=100000", "promo.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + " " + c.fault);
        StartupScene& s = Started();
        server().Reset();
        if (!c.fault.empty()) {
            server().SetFault(c.fault);
        }
        Promote(s, CrossPromoAdType::Video, true, "banner.png", c.video);
        ASSERT_TRUE(s.WaitReal([&] { return s.LoggedError("Cross-promotion video download failed"); }));
        EXPECT_TRUE(s.LoggedError(c.error));
        server().Reset();
        EXPECT_EQ(FilesBelow(s.cacheFolder()), std::vector<std::string>{});
        EXPECT_EQ(s.holderLabel->text, "");
        EXPECT_FALSE(s.videoHolder->activeSelf());
    }
}

// A publisher's mistake (an HTML page or a video of absurd size under a video name) never enters the cache.
TEST_F(CrossPromoTest, DownloadedVideosThePlayerCannotShowAreDeleted) {
    const struct {
        const char* video;
        const char* problem;
    } cases[] = {
        {"page.mp4", "page.mp4"},
        {"absurd.mp4", "16400x16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.video);
        StartupScene& s = Started();
        Promote(s, CrossPromoAdType::Video, true, "banner.png", c.video);
        ASSERT_TRUE(s.WaitReal([&] { return s.LoggedError("Cross-promotion video refused and deleted"); }));
        EXPECT_TRUE(s.LoggedError(c.problem));
        EXPECT_EQ(FilesBelow(s.cacheFolder()), std::vector<std::string>{});
        EXPECT_EQ(s.holderLabel->text, "");
        EXPECT_FALSE(s.videoHolder->activeSelf());
    }
}

// A cached file that does not open (an HTML page kept by an earlier run, a file cut short) is deleted and
// downloaded again.
TEST_F(CrossPromoTest, CachedVideoThatDoesNotOpenIsFetchedAgain) {
    for (const std::string& cached : {std::string("<html>Moved</html>"), videoBytes().substr(0, 2000)}) {
        StartupScene& s = Started();
        s.data.Write("data/promo.mp4", cached);
        Promote(s, CrossPromoAdType::Video, true);
        ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; })) << s.LogText();
        EXPECT_TRUE(s.log.Contains("Cached cross-promotion video deleted", engine::LogLevel::Warning));
        EXPECT_TRUE(ReadFile(s.cacheFolder() / "promo.mp4") == videoBytes());
        EXPECT_TRUE(s.videoHolder->activeSelf());
    }
}

// Once the reply is applied the cache holds only the video it names; the player's other files stay.
TEST_F(CrossPromoTest, TheCacheKeepsOnlyTheVideoTheConfigurationNames) {
    const struct {
        const char* name;
        Reply reply;
        std::vector<std::string> kept;
        int removed;
    } cases[] = {
        {"video promoted",
         With(With(FullReply(), "crossPromoAdType", "Video"), "isConsistent", "1"),
         {"notes.txt", "prefs.sqlite", "promo.mp4"},
         4},
        {"no promotion", With(FullReply(), "showCrossPromo", "0"), {"notes.txt", "prefs.sqlite"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve("prune", c.reply);
        StartupScene& s = Build("prune");
        for (const char* stale : {"data/a.mp4", "data/b.webm", "data/.c.mp4.part", "data/.promo.mp4.part"}) {
            s.data.Write(stale, otherVideoBytes());
        }
        s.data.Write("data/promo.mp4", otherVideoBytes());
        s.data.Write("data/prefs.sqlite", "saved");
        s.data.Write("data/notes.txt", "kept");
        s.Advance(1.0);
        ASSERT_TRUE(s.WaitReal([&] { return s.q->ADNETWORKSTARTED; }));
        std::vector<std::string> files = FilesBelow(s.cacheFolder());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.kept);
        EXPECT_EQ(s.log.Count("Removed the cross-promotion video"), c.removed);
    }
}

TEST_F(CrossPromoTest, VideoNamesThatLeaveTheCacheFolderAreRefused) {
    for (const std::string name : {"../escape.mp4", "sub/promo.mp4", "..", "", ".hidden.mp4", "a\\b.mp4",
                                   "prefs.sqlite", "promo.mp4/"}) {
        SCOPED_TRACE(name);
        StartupScene& s = Started();
        Promote(s, CrossPromoAdType::Video, true, "banner.png", name);
        EXPECT_TRUE(s.LoggedError("refused the cross-promotion video name"));
        s.WaitReal([] { return false; }, 0.1);
        EXPECT_EQ(FilesBelow(s.data.path()), std::vector<std::string>{}) << "nothing written anywhere";
        EXPECT_EQ(s.holderLabel->text, "");
    }
}

TEST_F(CrossPromoTest, TapOnTheBannerOpensThePromotedGameInTheBuildsStore) {
    struct Case {
        QLUtilities::AndroidTarget target;
        bool configured;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {QLUtilities::AndroidTarget::GooglePlay, true, {"market://details?id=com.brackel.tacotumble"}},
        {QLUtilities::AndroidTarget::Amazon, true, {"amzn://apps/android?p=com.brackel.tacotumble"}},
        {static_cast<QLUtilities::AndroidTarget>(2), true, {}},
        {QLUtilities::AndroidTarget::GooglePlay, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.target) << c.configured);
        StartupScene& s = Started();
        s.q->androidTarget = c.target;
        if (c.configured) {
            Promote(s, CrossPromoAdType::BannerBottom, false);
        }
        s.bannerCanvas->GetComponent<QLCrossPromoBannerCanvasScript>()->BannerClicked();
        EXPECT_EQ(s.opened, c.opened);
    }
}

TEST_F(CrossPromoTest, TheServersBundleIsEncodedIntoTheStoreLink) {
    StartupScene& s = Started();
    Promote(s, CrossPromoAdType::BannerBottom, false)->Bundle = "com.x&id=evil #frag\n--help";
    s.bannerCanvas->GetComponent<QLCrossPromoBannerCanvasScript>()->BannerClicked();
    EXPECT_EQ(s.opened, std::vector<std::string>{"market://details?id=com.x%26id%3Devil%20%23frag%0A--help"});
}

TEST_F(CrossPromoTest, ScreensShowAndHideTheUnconfiguredBannerCanvas) {
    engine::GameObject* screen = nullptr;
    StartupScene& s = Build("", true, [&](StartupScene& scene) {
        screen = scene.world->CreateObject("Screen");
        screen->AddComponent<QLCrossPromoPlacement>();
        screen->SetActive(false);
    });
    s.Advance(1.1);
    s.bannerCanvas->SetActive(false);
    screen->SetActive(true);
    EXPECT_TRUE(s.bannerCanvas->activeSelf());
    EXPECT_TRUE(s.log.Contains("setting banner canvas on", engine::LogLevel::Info));
    screen->SetActive(false);
    EXPECT_FALSE(s.bannerCanvas->activeSelf());
}

TEST_F(CrossPromoTest, ASecondBannerCanvasDestroysItself) {
    StartupScene& s = Started();
    engine::GameObject* second = s.world->CreateObject("QLCrossPromoBannerCanvas");
    second->AddComponent<QLCrossPromoBannerCanvasScript>();
    s.world->Step();
    EXPECT_EQ(s.world->FindObjectsOfType<QLCrossPromoBannerCanvasScript>().size(), 1u);
    EXPECT_EQ(s.bannerCanvas->GetComponent<QLCrossPromoBannerCanvasScript>(),
              s.world->FindObjectOfType<QLCrossPromoBannerCanvasScript>());
}

}  // namespace

namespace {

TEST(CrossPromoRecordsTest, PlacementNamesMatchExactly) {
    for (int value = 0; value <= static_cast<int>(CrossPromoAdType::Video); ++value) {
        const auto type = static_cast<CrossPromoAdType>(value);
        EXPECT_EQ(CrossPromoAdTypeFromName(CrossPromoAdTypeName(type)), type);
    }
    EXPECT_EQ(CrossPromoAdTypeName(CrossPromoAdType::BannerBottomRight), "BannerBottomRight");
    for (const char* other : {"bannerTop", "BannerTop ", "", "video", "10"}) {
        EXPECT_EQ(CrossPromoAdTypeFromName(other), std::nullopt) << other;
    }
}

TEST(CrossPromoRecordsTest, GameItemKeepsItsColumnsAndReadsShowCrossPromoAsOne) {
    struct Case {
        std::string showCrossPromo;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{" 1", false}, Case{"true", false}}) {
        SCOPED_TRACE(c.showCrossPromo);
        const GameItem item(4, "Stack & Chomp", "com.stackchomp.burger", "Android", "ignored",
                            c.showCrossPromo, 9, "Taco Tumble", "com.brackel.tacotumble", "1000000001",
                            "banner.png", "Brackel", "Android", "landscape", "BannerBottom", 1, 3, 1);
        EXPECT_EQ(item.showCrossPromo, c.expected);
        EXPECT_EQ(item.id, 4);
        EXPECT_EQ(item.platform, "Android");
        EXPECT_EQ(item.crossPromoGameID, 9);
        EXPECT_EQ(item.crossPromoGameIOSID, "1000000001");
        EXPECT_EQ(item.crossPromoGameOwnership, "Brackel");
        EXPECT_EQ(item.crossPromoAdType, "BannerBottom");
        EXPECT_EQ(item.isConsistent, 1);
        EXPECT_EQ(item.gameRank, 3);
        EXPECT_EQ(item.isTopGame, 1);
        EXPECT_EQ(item.updatedToLatestCrossPromo, 0);
        EXPECT_EQ(item.icon, nullptr);
    }
}

}  // namespace
