// Downloading, placing, showing and tapping the cross-promotion, against the real mediation server on
// 127.0.0.1.

#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MediationServerSuite.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QLCrossPromoBannerCanvasScript.h"
#include "mediation/QLCrossPromoPlacement.h"
#include "mediation/QLVideoCache.h"

using namespace mediation;

namespace {

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which then fails a comparison with real contents.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files below `folder`, but the video cache's list of what it wrote.
std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
    // Paths come back relative to the folder, as in "videos/promo.mp4", and a missing folder gives
    // an empty list. Directory order is unspecified, so callers that expect several files sort
    // first. Hidden files are included, which is how leftover partial downloads are noticed.
    std::vector<std::string> files;
    if (std::filesystem::exists(folder)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().filename() != QLVideoCache::kListName) {
                files.push_back(std::filesystem::relative(entry.path(), folder).string());
            }
        }
    }
    return files;
}

// The helpers put a started scene into the state a server reply or an earlier run would leave, so
// a test can begin at the step it is about. Two clocks matter throughout: Advance moves game time,
// while WaitReal waits for downloads and the media worker, which take real time.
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
        // The list holds this same shared object, so a test can read the downloaded Image from the
        // returned pointer or change the Bundle after the call.
        auto game = std::make_shared<CrossPromoGame>();
        game->Name = "Taco Tumble";
        game->Bundle = "com.brackel.tacotumble";
        game->ImageURL = image;
        game->videoName = video;
        s.q->Games = QLUtilities::CrossPromoGameList{game};
        s.q->fetchedGameCrossPromoAdType = type;
        s.q->local_isConsistent = consistent;
        // Comes last, because the game, the type and the consistency flag have to be in place
        // before the download starts.
        s.q->FetchImages(type, consistent);
        return game;
    }

    // A video in the cache as an earlier run of the game left it.
    static void Cached(StartupScene& s, const std::string& name, const std::string& bytes) {
        // The claim enters the name in the cache's list, and that entry is what makes the file
        // count as the game's own. Writing the file without it gives a player's file, which the
        // cache leaves alone.
        ASSERT_TRUE(QLVideoCache::Claim(name));
        s.data.Write("data/videos/" + name, bytes);
    }
};

// Runs the whole path from a server reply to the visible banner, once for each value of the
// consistency flag. The flag decides whether the canvas is hidden after placing and whether
// HideCrossPromo has any effect.
TEST_F(CrossPromoTest, ServerReplyBannerIsPlacedFourSecondsAfterItsDownload) {
    struct Case {
        bool consistent;
    };
    for (const Case& c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.consistent);
        Serve("banner", With(FullReply(), "isConsistent", c.consistent ? "1" : "0"));
        StartupScene& s = Build("banner");
        s.Advance(1.0);
        // The download runs in real time, so the wait does too; the four seconds before placing
        // are game time and are advanced by hand below.
        ASSERT_TRUE(s.WaitReal([&] { return s.q->crossPromoImage != nullptr; }));
        const engine::TexturePtr picture = s.q->crossPromoImage;
        EXPECT_EQ(s.q->Games->front()->Image, picture);
        ASSERT_EQ(picture->width(), kBannerWidth);
        ASSERT_EQ(picture->height(), kBannerHeight);
        // One pixel away from the corner shows that the picture was decoded with its contents in
        // place and not merely with the right size.
        EXPECT_EQ(picture->GetPixel32(5, 3), BannerPixel(5, 3));

        engine::GameObject* bottom = s.Placement(CrossPromoAdType::BannerBottom);
        // 3.9 s and then 0.2 s more put the two checks on either side of the four-second mark.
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

// Covers a missing file, error and empty answers, a file that is no picture, a broken transfer and
// a name that needs encoding. In each case no picture is kept and the canvas stays as it was.
TEST_F(CrossPromoTest, FailedBannerDownloadsPlaceNoBanner) {
    struct Case {
        std::string image;
        std::string fault;
        std::string error;  // part of the logged reason
    };
    // The last row checks the address itself: the space becomes %20 and the question mark %3F,
    // which would otherwise begin a query and cut the name short.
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
        // Clears a fault left by the previous case before this one sets its own.
        server().Reset();
        if (!c.fault.empty()) {
            server().SetFault(c.fault);
        }
        auto game = Promote(s, CrossPromoAdType::BannerBottom, false, c.image);
        // The reason may be logged as an error or as a warning depending on the case, so either
        // level ends the wait.
        ASSERT_TRUE(s.WaitReal([&] {
            return s.log.Contains(c.error, engine::LogLevel::Error) ||
                   s.log.Contains(c.error, engine::LogLevel::Warning);
        })) << c.error;
        server().Reset();
        // Goes past the four seconds after which a downloaded banner would have been placed, so an
        // absent banner here is a real result and not an early look.
        s.Advance(5);
        EXPECT_EQ(s.q->crossPromoImage, nullptr);
        EXPECT_EQ(game->Image, nullptr);
        EXPECT_FALSE(s.Placement(CrossPromoAdType::BannerBottom)->activeSelf());
        EXPECT_TRUE(s.bannerCanvas->activeSelf()) << "nothing touched the canvas";
    }
}

// Placement must survive a canvas that is not there yet: the picture is kept, the search repeats,
// and the banner appears once the canvas can be found.
TEST_F(CrossPromoTest, MissingBannerCanvasIsLookedForEveryTwoSeconds) {
    StartupScene& s = Started();
    s.q->bannerCanvas = nullptr;
    s.bannerCanvas->SetActive(false);  // invisible to a search by name
    Promote(s, CrossPromoAdType::BannerRight, false);
    ASSERT_TRUE(s.WaitReal([&] { return s.q->crossPromoImage != nullptr; }));
    // The first 4.1 s reach the moment of placing, and the other 6 s cover about three searches
    // that must all come back empty.
    s.Advance(4.1 + 6);
    EXPECT_FALSE(s.q->bannerCanvas);
    EXPECT_FALSE(s.Placement(CrossPromoAdType::BannerRight)->activeSelf());

    s.bannerCanvas->SetActive(true);
    // Slightly more than one search interval, so the next search is sure to fall inside it.
    s.Advance(2.1);
    EXPECT_EQ(s.q->bannerCanvas.get(), s.bannerCanvas);
    EXPECT_TRUE(s.Placement(CrossPromoAdType::BannerRight)->activeSelf());
    EXPECT_FALSE(s.bannerCanvas->activeSelf()) << "found, then hidden until ShowCrossPromo";
}

TEST_F(CrossPromoTest, CachedVideoIsShownWithoutADownload) {
    StartupScene& s = Started();
    // The cached bytes differ from those the server would send, so the final comparison tells a
    // cached file from a downloaded one.
    Cached(s, "promo.mp4", otherVideoBytes());
    server().SetFault("status=500");  // a download would fail
    Promote(s, CrossPromoAdType::Video, true);
    // No download: the cached file is used once the media worker has checked it again.
    ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; }));
    EXPECT_EQ(s.q->crossPromoVideoPlayer->url, (s.videoFolder() / "promo.mp4").string());
    EXPECT_TRUE(s.videoHolder->activeSelf()) << "consistent: shown at once";
    // Compares inside EXPECT_TRUE because EXPECT_EQ would print both videos byte by byte on a
    // failure.
    EXPECT_TRUE(ReadFile(s.videoFolder() / "promo.mp4") == otherVideoBytes());

    s.q->HideCrossPromo();
    EXPECT_TRUE(s.videoHolder->activeSelf()) << "a consistent promotion is never hidden";
}

// Follows a download to the finished file, the player's address and the labels. The extra object
// stands for a custom video frame a scene may add: it gets the game's name too, and is shown even
// while the main holder waits.
TEST_F(CrossPromoTest, DownloadedVideoIsCachedWholeAndShown) {
    engine::GameObject* extra = nullptr;
    // The callback adds the object and lists it while the scene is being built, early enough for
    // the startup code to hide it.
    StartupScene& s = Build("", true, [&](StartupScene& scene) {
        extra = scene.world->CreateObject("MoreVideo");
        engine::GameObject* frame = scene.world->CreateObject("Frame", extra);
        scene.world->CreateObject("Text_Label_Name", frame)->AddComponent<engine::UILabel>();
        scene.q->customVideoCrossPromoObjects.emplace_back(extra);
    });
    EXPECT_FALSE(extra->activeSelf()) << "hidden at creation";
    s.Advance(1.1);
    Promote(s, CrossPromoAdType::Video, false);
    const std::filesystem::path cached = s.videoFolder() / "promo.mp4";
    ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; }));
    EXPECT_EQ(ReadFile(cached), videoBytes());
    // Looks through the whole cache folder, so a partial file beside the finished one would make
    // the list longer.
    EXPECT_EQ(FilesBelow(s.cacheFolder()), std::vector<std::string>{"videos/promo.mp4"})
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

// Whatever ends the download, nothing may stay on disk, not even the part already received, or a
// later run could take it for a cached video.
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
        // Waits for the general message first; the particular reason is checked once that has been
        // logged.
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
    // Here the transfer itself succeeds and the file is refused afterwards, when it is examined.
    // The second row names the picture size that has to appear in the logged reason.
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
    // One file is no video at all, and the other is the first 2000 bytes of a real one, which
    // begins correctly but ends too soon.
    for (const std::string& cached : {std::string("<html>Moved</html>"), videoBytes().substr(0, 2000)}) {
        StartupScene& s = Started();
        // Cached claims the name, so the game may delete and replace this file. An unclaimed file
        // with the same contents would have to stay.
        Cached(s, "promo.mp4", cached);
        Promote(s, CrossPromoAdType::Video, true);
        ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; })) << s.LogText();
        EXPECT_TRUE(s.log.Contains("Cached cross-promotion video deleted", engine::LogLevel::Warning));
        EXPECT_TRUE(ReadFile(s.videoFolder() / "promo.mp4") == videoBytes());
        EXPECT_TRUE(s.videoHolder->activeSelf());
    }
}

// Once the reply is applied the cache holds only the video it names. Only what the game wrote there goes:
// the player's own videos, in the data folder or in the cache's, stay whatever their names.
TEST_F(CrossPromoTest, TheCacheKeepsOnlyTheVideoTheConfigurationNames) {
    // Chosen to tempt a clean-up that goes by name or place: several have video extensions in
    // mixed case, and two lie inside the cache's own folder. None is claimed, so all must remain.
    const std::vector<std::string> players = {"Family.MP4",   "holiday.mov",     "notes.txt",
                                              "prefs.sqlite", "videos/Home.MOV", "videos/mine.mp4"};
    // The removed column counts finished videos. With a promotion a.mp4 and B.WEBM go and
    // promo.mp4 stays, which makes 2; without one all three go. The partial files must vanish too
    // but are not part of this count.
    const struct {
        const char* name;
        Reply reply;
        std::vector<std::string> cacheKeeps;
        int removed;
    } cases[] = {
        {"video promoted",
         With(With(FullReply(), "crossPromoAdType", "Video"), "isConsistent", "1"),
         {"videos/promo.mp4"},
         2},
        {"no promotion", With(FullReply(), "showCrossPromo", "0"), {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Serve("prune", c.reply);
        StartupScene& s = Build("prune");
        for (const char* written : {"a.mp4", "B.WEBM", "promo.mp4"}) {
            Cached(s, written, otherVideoBytes());
        }
        // Imitates downloads cut off in an earlier run, one of them for the promoted video itself,
        // whose finished file stays while its partial file goes.
        for (const char* partial : {"c.mp4", "promo.mp4"}) {
            ASSERT_TRUE(QLVideoCache::Claim(partial));
            s.data.Write("data/videos/." + std::string(partial) + ".part", otherVideoBytes());
        }
        for (const std::string& file : players) {
            s.data.Write("data/" + file, otherVideoBytes());
        }
        s.Advance(1.0);
        // The networks start after the reply has been applied, so by then the clean-up is expected
        // to be done.
        ASSERT_TRUE(s.WaitReal([&] { return s.q->ADNETWORKSTARTED; }));
        std::vector<std::string> expected = players;
        expected.insert(expected.end(), c.cacheKeeps.begin(), c.cacheKeeps.end());
        // Both lists are sorted because a directory walk has no fixed order.
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> files = FilesBelow(s.cacheFolder());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, expected);
        EXPECT_EQ(s.log.Count("Removed the cross-promotion video"), c.removed);
        for (const std::string& file : players) {
            EXPECT_TRUE(ReadFile(s.cacheFolder() / file) == otherVideoBytes()) << file;
        }
    }
}

// A file of the promoted name that the game did not write is neither played, replaced nor deleted.
TEST_F(CrossPromoTest, APlayersFileUnderThePromotedNameIsLeftAlone) {
    // Tries a playable video and a file that is none, since the refusal must depend on who wrote
    // the file and not on whether it opens.
    for (const std::string& players : {otherVideoBytes(), std::string("<html>not a video</html>")}) {
        StartupScene& s = Started();
        // Written without a claim, which is what marks it as the player's.
        s.data.Write("data/videos/promo.mp4", players);
        Promote(s, CrossPromoAdType::Video, true);
        EXPECT_TRUE(s.LoggedError("is not a video the game wrote")) << s.LogText();
        // The condition never holds, so this simply lets 0.2 s of real time pass in which a
        // download or deletion started in the background would become visible.
        s.WaitReal([] { return false; }, 0.2);
        EXPECT_TRUE(ReadFile(s.videoFolder() / "promo.mp4") == players);
        EXPECT_EQ(FilesBelow(s.videoFolder()), std::vector<std::string>{"promo.mp4"});
        EXPECT_EQ(s.holderLabel->text, "");
        EXPECT_EQ(s.q->crossPromoVideoPlayer->url, "");
    }
}

// Earlier versions kept the promotion video in the data folder itself: the first time, that one file (by
// the name the configuration gives) moves into the cache and plays from there; later, nothing is moved.
TEST_F(CrossPromoTest, AnEarlierVersionsPromotionFileMovesIntoTheCacheOnceByName) {
    // The reply has to name a video promotion, because the name in it decides which old file is
    // moved.
    Serve("earlier", With(With(FullReply(), "crossPromoAdType", "Video"), "isConsistent", "1"));
    StartupScene& s = Build("earlier");
    s.data.Write("data/promo.mp4", otherVideoBytes());
    // Has a video extension but not the configured name, so it must stay where it is.
    s.data.Write("data/other.mp4", otherVideoBytes());
    s.Advance(1.0);
    ASSERT_TRUE(s.WaitReal([&] { return s.holderLabel->text == "Taco Tumble"; })) << s.LogText();
    EXPECT_EQ(s.q->crossPromoVideoPlayer->url, (s.videoFolder() / "promo.mp4").string());
    std::vector<std::string> files = FilesBelow(s.cacheFolder());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"other.mp4", "videos/promo.mp4"}));
    // The server's promo.mp4 has other contents, so finding these bytes in the cache means the old
    // file was moved.
    EXPECT_TRUE(ReadFile(s.videoFolder() / "promo.mp4") == otherVideoBytes()) << "downloaded, not moved";

    // A new file under the same name in the data folder now belongs to the player. Pruning again
    // must neither move it nor overwrite the cached video.
    s.data.Write("data/promo.mp4", "the player's own, made later");
    QLUtilities::PruneVideoCache("promo.mp4");
    EXPECT_EQ(ReadFile(s.cacheFolder() / "promo.mp4"), "the player's own, made later");
    EXPECT_TRUE(ReadFile(s.videoFolder() / "promo.mp4") == otherVideoBytes());
}

// A small file system mounted over a folder for one test, where the test may mount one (as root).
class SmallFileSystem {
  public:
    // The folder has to exist before something can be mounted on it. A refused mount is only
    // recorded, so the test can ask mounted() and skip.
    SmallFileSystem(const std::filesystem::path& folder, const char* options) : folder_(folder) {
        std::filesystem::create_directories(folder);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
    }
    // Unmounts only what was mounted here. MNT_DETACH takes the mount out of the tree at once even
    // if a file on it is still open, where a plain unmount would report it busy.
    ~SmallFileSystem() {
        if (mounted_) {
            umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

// A video is cached only where it leaves room for the player's progress: else it is not written and
// nothing is shown.
TEST_F(CrossPromoTest, AVideoThatWouldLeaveTooLittleRoomIsNotCached) {
    // Each row runs short of one thing: the first has 24 MB in all, the second ample space but
    // only 40 inodes. The logged reason must name the right shortage.
    const struct {
        const char* name;
        const char* options;
        const char* why;
    } cases[] = {
        {"little space", "size=24m", "MB for the player's progress"},
        {"few inodes", "size=256m,nr_inodes=40", "free inodes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupScene& s = Started();
        // Mounted after the scene has started and before the download begins. It is released at
        // the end of each pass, so the next case starts with an ordinary folder.
        SmallFileSystem small(s.cacheFolder(), c.options);
        if (!small.mounted()) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
        Promote(s, CrossPromoAdType::Video, true);
        ASSERT_TRUE(s.WaitReal([&] { return s.log.Contains("not cached and not shown"); })) << s.LogText();
        EXPECT_TRUE(s.log.Contains(c.why, engine::LogLevel::Warning)) << s.LogText();
        EXPECT_EQ(FilesBelow(s.cacheFolder()), std::vector<std::string>{});
        EXPECT_EQ(s.holderLabel->text, "");
        EXPECT_FALSE(s.videoHolder->activeSelf());
    }
}

// The extension must come last and include its dot: "MP4" alone and "promo.mp4.txt" are refused,
// while "PROMO.MP4" and "x.MKV" pass.
TEST(VideoNames, ExtensionsMatchWhateverTheirCase) {
    const struct {
        const char* name;
        bool video;
    } cases[] = {
        {"promo.mp4", true},  {"PROMO.MP4", true}, {"Holiday.Mov", true},    {"clip.WebM", true},
        {"promo.mp3", false}, {"MP4", false},      {"promo.mp4.txt", false}, {"x.MKV", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCacheableVideoName(c.name), c.video) << c.name;
    }
    // The ending is given once in lower and once in upper case, because case must be ignored on
    // both sides of the comparison.
    EXPECT_TRUE(EndsWithIgnoringCase("Family.MP4", ".mp4"));
    EXPECT_TRUE(EndsWithIgnoringCase("family.mp4", ".MP4"));
    EXPECT_FALSE(EndsWithIgnoringCase("family.mp5", ".MP4"));
}

TEST_F(CrossPromoTest, VideoNamesThatLeaveTheCacheFolderAreRefused) {
    // The names try parent and child folders, an empty name, a leading dot, a backslash, an
    // extension that is no video's and a trailing slash.
    for (const std::string name : {"../escape.mp4", "sub/promo.mp4", "..", "", ".hidden.mp4", "a\\b.mp4",
                                   "prefs.sqlite", "promo.mp4/"}) {
        SCOPED_TRACE(name);
        StartupScene& s = Started();
        Promote(s, CrossPromoAdType::Video, true, "banner.png", name);
        EXPECT_TRUE(s.LoggedError("refused the cross-promotion video name"));
        s.WaitReal([] { return false; }, 0.1);
        // Searches from the root of the test's data and not just the cache, so a file that
        // "../escape.mp4" placed one level up would be found as well.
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
    // The third row uses a target that is neither store, and the fourth has no promoted game; a
    // tap must then open nothing at all.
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
    // Changing the bundle after Promote takes effect because the list shares the object and the
    // link is built at the tap.
    Promote(s, CrossPromoAdType::BannerBottom, false)->Bundle = "com.x&id=evil #frag\n--help";
    s.bannerCanvas->GetComponent<QLCrossPromoBannerCanvasScript>()->BannerClicked();
    // The ampersand, equals sign, space, hash and newline become %26, %3D, %20, %23 and %0A, so
    // the bundle stays one value and cannot add a parameter or end the link early. Hyphens and
    // dots need no encoding.
    EXPECT_EQ(s.opened, std::vector<std::string>{"market://details?id=com.x%26id%3Devil%20%23frag%0A--help"});
}

// A placement on a screen turns the canvas on when the screen is enabled and off when it is
// disabled, even with no promotion configured.
TEST_F(CrossPromoTest, ScreensShowAndHideTheUnconfiguredBannerCanvas) {
    engine::GameObject* screen = nullptr;
    StartupScene& s = Build("", true, [&](StartupScene& scene) {
        screen = scene.world->CreateObject("Screen");
        screen->AddComponent<QLCrossPromoPlacement>();
        // Starts inactive so that enabling it later in the test is what switches the canvas on.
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
    // Gives the second canvas a frame in which to remove itself; the count is meaningful only
    // after that. The survivor must be the one the scene began with.
    s.world->Step();
    EXPECT_EQ(s.world->FindObjectsOfType<QLCrossPromoBannerCanvasScript>().size(), 1u);
    EXPECT_EQ(s.bannerCanvas->GetComponent<QLCrossPromoBannerCanvasScript>(),
              s.world->FindObjectOfType<QLCrossPromoBannerCanvasScript>());
}

}  // namespace

namespace {

// Turning each value into its name and back must return the same value. The loop relies on the
// values running without gaps from 0 to Video.
TEST(CrossPromoRecordsTest, PlacementNamesMatchExactly) {
    for (int value = 0; value <= static_cast<int>(CrossPromoAdType::Video); ++value) {
        const auto type = static_cast<CrossPromoAdType>(value);
        EXPECT_EQ(CrossPromoAdTypeFromName(CrossPromoAdTypeName(type)), type);
    }
    // One name is spelled out because the round trip alone would also pass if both directions
    // shared a wrong spelling.
    EXPECT_EQ(CrossPromoAdTypeName(CrossPromoAdType::BannerBottomRight), "BannerBottomRight");
    // Another case, a trailing space, an empty text and a number written as text must give no
    // value, since the match is exact.
    for (const char* other : {"bannerTop", "BannerTop ", "", "video", "10"}) {
        EXPECT_EQ(CrossPromoAdTypeFromName(other), std::nullopt) << other;
    }
}

// The constructor takes a long row of columns by position, so the values are mostly different from
// each other to expose two that were swapped. Only the exact text "1" turns the promotion on; " 1"
// and "true" do not.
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
        // Neither this field nor the icon is given to the constructor, so both must hold their
        // defaults.
        EXPECT_EQ(item.updatedToLatestCrossPromo, 0);
        EXPECT_EQ(item.icon, nullptr);
    }
}

}  // namespace
