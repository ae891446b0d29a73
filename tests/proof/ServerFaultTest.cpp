// The mediation server failing in every way it can while the game starts: down, slow, answering 500,
// garbage or 50 MB, cutting the reply or a download short, serving 50 MB media, or media built to stall or
// to reach further (playlists, a JPEG of thousands of scans, a PNG of a thousand compressed chunks, a
// 4096 x 4096 video). Each time the frames keep coming with little work of their own on the main thread,
// the networks start (by the fallback timer unless the reply itself came through), no banner is placed and
// no cached video is left unless whole and playable, and the peak memory grows by a bounded amount.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MediaWorker.h"
#include "engine/render/Texture2D.h"
#include "mediation/QLVideoCache.h"
#include "tests/mediation/startup/StartupScene.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestVideo.h"
#include "tests/tools/ServerProcess.h"

using namespace mediation;

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr std::size_t kHugeBytes = 50 * 1000 * 1000;
// Game time runs this many times faster than real time, so the 6-second timer does not cost 6 seconds.
constexpr double kGameSpeed = 8;
constexpr double kFallbackStart = 1 + 6;  // second stage after 1 s, fallback 6 s later
// AddressSanitizer holds freed memory back before reusing it (its quarantine, 256 MB unless told
// otherwise), so a case that frees large frames in turn peaks higher under it by up to that much.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kHeldBackFreedMegabytes = 256;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kHeldBackFreedMegabytes = 256;
#else
constexpr double kHeldBackFreedMegabytes = 0;
#endif
#else
constexpr double kHeldBackFreedMegabytes = 0;
#endif

int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::size_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stoul(line.substr(std::string_view(field).size()));
        }
    }
    return 0;
}

// CPU time of the calling thread: what a frame itself cost the main thread, however busy the machine.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Resets the kernel's peak resident size to the current one.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 64 x 64 PNG with 1088 zTXt chunks before its pixels, each inflating to 6 MB (a little over 6 MB in
// all, within a banner download's limit).
std::string PngOfTextChunks() {
    engine::Texture2D picture(64, 64);
    const std::vector<std::uint8_t> png = picture.EncodeToPNG();
    const std::vector<std::uint8_t> zeros(6 << 20, 0);
    uLongf packedSize = compressBound(zeros.size());
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, zeros.data(), zeros.size(), 9);
    std::string data = std::string("Comment") + '\0' + '\0' +
                       std::string(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>(data.size() >> shift);
    }
    const std::string body = "zTXt" + data;
    chunk += body;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>(crc >> shift);
    }
    std::string out(png.begin(), png.begin() + 33);  // signature and header
    for (int i = 0; i < 1088; ++i) {
        out += chunk;
    }
    return out + std::string(png.begin() + 33, png.end());
}

// A 4096 x 4096 progressive JPEG of one grey (made with ImageMagick) whose last scan, some thirty bytes,
// is repeated 20,000 times: libjpeg goes over the whole picture for each. Empty without ImageMagick.
std::string JpegOfManyScans(const fs::path& folder) {
    const fs::path file = folder / "flat.jpg";
    const std::string command =
        "convert -size 4096x4096 xc:gray -interlace JPEG -quality 50 '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    const std::string jpeg = ReadFile(file);
    const std::size_t last = jpeg.rfind("\xff\xda"), end = jpeg.size() - 2;
    std::string out = jpeg.substr(0, end);
    for (int i = 0; i < 20000; ++i) {
        out += jpeg.substr(last, end - last);
    }
    return out + jpeg.substr(end);
}

std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The first logged problem with the server or a download, to show in the figures how each fault was met.
std::string FirstProblem(const StartupScene& s) {
    for (const auto& entry : s.log.entries()) {
        for (const char* about : {"Mediation server", "download failed", "could not be decoded", "refused"}) {
            if (entry.level != engine::LogLevel::Info && entry.message.find(about) != std::string::npos) {
                return entry.message.substr(0, 100);
            }
        }
    }
    return "no problem logged";
}

enum class Media { Banner, Video };

struct FaultCase {
    const char* name;
    std::string bundle;
    std::string fault;            // form body for the server's fault control; empty: none
    bool serverDown = false;      // a closed port instead of the server
    bool fromReply = false;       // the reply itself is usable
    Media media = Media::Banner;  // what the reply promotes
    bool mediaArrives = false;    // the banner is placed or the video cached
    double realLimit = 20;        // seconds
    double memoryBoundMegabytes = 48;
    // The HTTP client's limit for the whole request; the game's own is 30 s.
    std::chrono::milliseconds requestLimit{30000};
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// A server whose folder holds the replies of every bundle and the media of the case's own: the 50 MB files
// and the videos take a while to make, so each case makes only its own.
class ServerFaults : public ::testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        const std::string& bundle = GetParam().bundle;
        // A banner large enough (about 256 KB) for a connection cut to fall inside it.
        engine::Texture2D banner(256, 256);
        const std::string noise = test_support::PseudoRandomBytes(banner.pixels().size(), 7);
        std::copy(noise.begin(), noise.end(), banner.pixels().begin());
        const std::vector<std::uint8_t> png = banner.EncodeToPNG();
        if (bundle == "banner") {
            config_.Write("PromoImages/banner.png", std::string(png.begin(), png.end()));
        } else if (bundle == "garbagebanner") {
            config_.Write("PromoImages/garbage.png", test_support::PseudoRandomBytes(4096, 8));
        } else if (bundle == "hugebanner") {
            config_.Write("PromoImages/huge.png",
                          std::string(png.begin(), png.begin() + 33) + std::string(kHugeBytes, '\0'));
        } else if (bundle == "video") {
            // Playable videos (only those enter the cache), with noise so that they do not compress: about
            // 400 KB, and about 50 MB of 1.3 MB frames.
            MakeVideo("PromoVideos/promo.mp4", "testsrc=size=320x240:rate=10,noise=alls=40:allf=t", 10,
                      "mpeg4");
        } else if (bundle == "hugevideo") {
            MakeVideo("PromoVideos/huge.mp4", "testsrc=size=1280x720:rate=25,noise=alls=100:allf=t",
                      static_cast<int>(kHugeBytes / (1300 * 1024)), "mjpeg -q:v 1");
        } else if (bundle == "largevideo") {
            // Legal but large: 4096 x 4096 at 60 frames a second.
            MakeVideo("PromoVideos/large.mp4", "testsrc=size=4096x4096:rate=60", 30, "mpeg4 -q:v 20");
        } else if (bundle == "localvideo") {
            // Named like a video, read by FFmpeg as a playlist naming a playable local file (an MPEG-TS
            // clip, as a playlist's parts are).
            MakeVideo("local/clip.ts", "testsrc=size=320x240:rate=10", 10, "mpeg2video");
            config_.Write("PromoVideos/local.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" +
                                                       (config_.path() / "local/clip.ts").string() +
                                                       "\n#EXT-X-ENDLIST\n");
        } else if (bundle == "textbanner") {
            config_.Write("PromoImages/textchunks.png", PngOfTextChunks());
        } else if (bundle == "scansbanner") {
            const std::string scans = JpegOfManyScans(config_.path());
            ASSERT_FALSE(scans.empty()) << "ImageMagick could not make the JPEG";
            config_.Write("PromoImages/scans.jpg", scans);
        }

        const Reply banner_reply = With(FullReply(), "crossPromoBannerImageName", "banner.png");
        const Reply video_reply = With(With(FullReply(), "crossPromoAdType", "Video"), "isConsistent", "1");
        Serve("banner", banner_reply);
        Serve("garbagebanner", With(banner_reply, "crossPromoBannerImageName", "garbage.png"));
        Serve("hugebanner", With(banner_reply, "crossPromoBannerImageName", "huge.png"));
        Serve("video", With(video_reply, "promoVideoName", "promo.mp4"));
        Serve("hugevideo", With(video_reply, "promoVideoName", "huge.mp4"));
        Serve("largevideo", With(video_reply, "promoVideoName", "large.mp4"));
        Serve("localvideo", With(video_reply, "promoVideoName", "local.mp4"));
        Serve("loopvideo", With(video_reply, "promoVideoName", "loop.mp4"));
        Serve("textbanner", With(banner_reply, "crossPromoBannerImageName", "textchunks.png"));
        Serve("scansbanner", With(banner_reply, "crossPromoBannerImageName", "scans.jpg"));
        server_.emplace(std::vector<std::string>{"--config", config_.path().string()});
        if (bundle == "loopvideo") {
            // A playlist naming itself on the server again and again.
            std::string loop = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
            for (int i = 0; i < 50; ++i) {
                loop += "#EXTINF:1,\n" + server_->baseUrl() + "ADN/PromoVideos/loop.mp4\n";
            }
            config_.Write("PromoVideos/loop.mp4", loop);
        }
    }
    void MakeVideo(const std::string& relative, const std::string& source, int frames,
                   const std::string& codec) {
        const fs::path file = config_.path() / relative;
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(test_support::MakeTestVideo(file, source, frames, codec))
            << "ffmpeg could not make " << relative;
    }
    void Serve(const std::string& bundle, const Reply& reply) {
        for (const char* platform : {"Android", "Amazon"}) {
            config_.Write("replies/" + bundle + "/" + platform + "/default.xml", ToXml(reply));
        }
    }

    test_support::TempFolder config_;
    std::optional<test_support::ServerProcess> server_;
};

// What one start-up under a fault looked like.
struct StartupRun {
    double networksStartedAt = -1;      // game time
    double longestFrameSeconds = 0;     // real time, a figure only: other processes share the machine
    double longestFrameCpuSeconds = 0;  // the game thread's own work in one frame
    double peakGrowthMegabytes = 0;
    bool settled = false;
};

// Steps the scene like a running game, game time following real time, until `settled` holds and game time
// has passed `untilGameTime`, or `realLimit` seconds pass.
StartupRun RunGame(StartupScene& s, const std::function<bool()>& settled, double untilGameTime,
                   double realLimit) {
    StartupRun run;
    ResetPeakMemory();
    const std::size_t before = StatusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::duration<double>(realLimit)) {
            break;
        }
        s.clock->SetStep(std::min(0.1, std::chrono::duration<double>(now - last).count() * kGameSpeed));
        last = now;
        const double cpuBefore = ThreadCpuSeconds();
        s.world->Step();
        run.longestFrameCpuSeconds = std::max(run.longestFrameCpuSeconds, ThreadCpuSeconds() - cpuBefore);
        run.longestFrameSeconds =
            std::max(run.longestFrameSeconds,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count());
        if (run.networksStartedAt < 0 && s.q->ADNETWORKSTARTED) {
            run.networksStartedAt = s.world->time().time;
        }
        if (s.world->time().time >= untilGameTime && settled()) {
            run.settled = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::size_t peak = StatusKilobytes("VmHWM:");
    run.peakGrowthMegabytes = peak > before ? static_cast<double>(peak - before) / 1024 : 0;
    return run;
}

}  // namespace

TEST_P(ServerFaults, GameStartsAndKeepsNoBrokenMedia) {
    const FaultCase& c = GetParam();
    if (!c.fault.empty()) {
        server_->SetFault(c.fault);
    }
    const std::string baseUrl =
        c.serverDown ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/" : server_->baseUrl();
    SceneOptions options{baseUrl, c.bundle, true, {}, {}};
    options.http.timeout = c.requestLimit;
    auto scene = std::make_unique<StartupScene>(options);
    StartupScene& s = *scene;
    const std::string videoName = c.bundle == "hugevideo"    ? "huge.mp4"
                                  : c.bundle == "largevideo" ? "large.mp4"
                                                             : "promo.mp4";

    auto mediaSettled = [&] {
        if (!c.fromReply) {
            return true;
        }
        if (c.media == Media::Video) {
            return s.holderLabel->text == "Taco Tumble" ||
                   s.LoggedError("Cross-promotion video download failed") ||
                   s.LoggedError("Cross-promotion video refused and deleted");
        }
        return s.Placement(CrossPromoAdType::BannerBottom)->activeSelf() ||
               s.LoggedError("Cross-promotion banner download failed") ||
               s.log.Contains("could not be decoded", engine::LogLevel::Warning);
    };
    auto settled = [&] { return s.log.Count("Xml Text = ") > 0 && mediaSettled(); };
    // Past the fallback moment and, for a placed banner, its four seconds of delay.
    const StartupRun run = RunGame(s, settled, kFallbackStart + 5, c.realLimit);
    std::printf(
        "%-30s networks at %5.2f s game time, longest frame %6.1f ms (%5.1f ms CPU), peak memory +%6.1f MB; "
        "%s\n",
        c.name, run.networksStartedAt, run.longestFrameSeconds * 1000, run.longestFrameCpuSeconds * 1000,
        run.peakGrowthMegabytes, FirstProblem(s).c_str());

    EXPECT_TRUE(run.settled) << "the request or download never ended";
    // The main thread's own work in a frame, which a busy machine does not stretch: decoding, probing and
    // scaling are the media worker's.
    EXPECT_LT(run.longestFrameCpuSeconds, 0.25) << "a frame did a file's work on the main thread";
    EXPECT_LT(run.peakGrowthMegabytes, c.memoryBoundMegabytes);
    ASSERT_TRUE(s.q->ADNETWORKSTARTED);
    if (c.fromReply) {
        EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"), 1);
        EXPECT_LT(run.networksStartedAt, kFallbackStart);
    } else {
        EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM TIME EXPIRATION"), 1);
        EXPECT_EQ(s.Logged("ADNETWORK INITIALIZED FROM SUCCESSFUL FETCH"), 0);
        EXPECT_GE(run.networksStartedAt, kFallbackStart - 1e-6);
        EXPECT_LT(run.networksStartedAt, kFallbackStart + 0.5);
    }
    EXPECT_EQ(s.Logged("Following AdNetworks Are Initializing:"), 1);

    const bool bannerPlaced = s.Placement(CrossPromoAdType::BannerBottom)->activeSelf();
    EXPECT_EQ(bannerPlaced, c.media == Media::Banner && c.mediaArrives);
    if (!bannerPlaced) {
        EXPECT_EQ(s.q->crossPromoImage, nullptr);
    }
    std::vector<std::string> cached = FilesBelow(s.videoFolder());
    std::erase(cached, mediation::QLVideoCache::kListName);
    if (c.media == Media::Video && c.mediaArrives) {
        ASSERT_EQ(cached, std::vector<std::string>{videoName});
        EXPECT_TRUE(ReadFile(s.videoFolder() / videoName) ==
                    ReadFile(config_.path() / "PromoVideos" / videoName))
            << "the cached video differs from the served one";
    } else {
        EXPECT_EQ(cached, std::vector<std::string>{}) << "a partial or broken file was left";
    }
}

namespace {

const std::string kFullXml = ToXml(FullReply());

const FaultCase kFaults[] = {
    // Controls: the same checks see a healthy banner and video arrive.
    {"HealthyBanner", "banner", "", false, true, Media::Banner, true},
    {"HealthyVideo", "video", "", false, true, Media::Video, true},
    {"ServerDown", "banner", "", true},
    // Past the request's limit, which is made short here so that the case takes seconds, not the game's 30.
    {"AnswerAfterTheRequestLimit", "banner", "delay=30", false, false, Media::Banner, false, 20, 48,
     std::chrono::milliseconds(3000)},
    {"Status500", "banner", "status=500&body=" + engine::HttpClient::Escape(kFullXml)},
    {"Garbage", "banner", "body=" + engine::HttpClient::Escape(test_support::PseudoRandomBytes(2000, 11))},
    {"Reply50MB", "banner", "huge=" + std::to_string(kHugeBytes)},
    {"Reply50MBWithoutALength", "banner", "huge=" + std::to_string(kHugeBytes) + "&chunked=1"},
    {"ReplyCutShort", "banner", "drop=100"},
    {"BannerCutShort", "banner", "drop=50000", false, true},
    {"VideoCutShort", "video", "drop=50000", false, true, Media::Video},
    {"GarbageBanner", "garbagebanner", "", false, true},
    {"Banner50MB", "hugebanner", "", false, true},
    // Within the video limit (64 MB): cached whole, with its bytes held once in memory on the way.
    {"Video50MB", "hugevideo", "", false, true, Media::Video, true, 30, 192 + kHeldBackFreedMegabytes},
    // Decoded within the media budget, its bytes held once on the way.
    {"Video4096Square60Fps", "largevideo", "", false, true, Media::Video, true, 30,
     static_cast<double>(engine::MediaBudget::kBytes >> 20) + 64 + kHeldBackFreedMegabytes},
    {"PlaylistOfALocalFile", "localvideo", "", false, true, Media::Video},
    {"PlaylistOfItself", "loopvideo", "", false, true, Media::Video},
    {"PngOf1088TextChunks", "textbanner", "", false, true},
    {"JpegOf20000Scans", "scansbanner", "", false, true},
};

INSTANTIATE_TEST_SUITE_P(EveryFault, ServerFaults, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
