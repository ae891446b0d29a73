// QLUtilities: downloading the promoted game's banner or video, placing it on the cross-promotion canvas,
// showing and hiding it, and the tap through to the promoted game's store page.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpService.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QL.h"
#include "mediation/QLConstants.h"
#include "mediation/QLUtilities.h"

namespace {

// The wait between a banner's arrival and its placement; FetchSingleImage sleeps this long before
// it starts SetBannerOnCanvas.
constexpr double kBannerPlacementDelaySeconds = 4;
// The pause before each new search for the banner canvas, used by SetBannerOnCanvas as long as
// bannerCanvas is null.
constexpr double kBannerCanvasRetrySeconds = 2;
// 64 MiB, or 67108864 bytes, the largest body a video download may have. The banner download does
// not use it and keeps the client's own options.
constexpr std::size_t kMaxVideoBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxVideoNameLength = 128;
// Entries must be lower case, since EndsWithIgnoringCase lowers only the name and not the suffix
// it compares with.
constexpr std::string_view kVideoExtensions[] = {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv"};

// Only `text` is lowered, so `suffix` must already be lower case: "Promo.MP4" matches ".mp4", but
// nothing would ever match ".MP4". The size test comes first because text.end() minus a longer
// suffix would point before the start of the text.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// A server-given name may only ever name a video file directly inside the cache folder: plain characters,
// no separator, no "..", not hidden, and a video extension, since the folder also holds the player's saved
// data.
bool IsCacheableVideoName(std::string_view name) {
    // "promo-1.mp4" passes, while ".promo.mp4" fails on the leading dot and "a..mp4" on the double
    // dot. Refusing the leading dot also keeps server names apart from the hidden files
    // PartialPath makes.
    if (name.empty() || name.size() > kMaxVideoNameLength || name.front() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    // A slash or backslash fails here, so "saves/a.mp4" is refused and the name cannot lead into
    // another folder. The cast to unsigned char is needed because std::isalnum is undefined for
    // negative char values.
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
    return plain && std::any_of(std::begin(kVideoExtensions), std::end(kVideoExtensions),
                                [name](std::string_view ext) { return EndsWithIgnoringCase(name, ext); });
}

// Why a finished download cannot be used, or empty when it can: it must have come with status 200 and a
// body.
std::string DownloadProblem(const engine::HttpRequest& request) {
    // The order matters: a request that did not succeed is explained by its own error text, and
    // the status and body are looked at only after that. A 404 therefore gives "status 404" even
    // when it came with a body.
    if (!request.succeeded()) {
        return request.error();
    }
    if (request.status() != 200) {
        return "status " + std::to_string(request.status());
    }
    if (request.bytes().empty()) {
        return "empty body";
    }
    return {};
}

// The hidden file a download is written to before it is checked and renamed into place, so that an
// interrupted write or a refused video never lies under the cached name.
std::filesystem::path PartialPath(const std::filesystem::path& target) {
    // "promo.mp4" becomes ".promo.mp4.part" in the same folder, which keeps the later rename
    // within one directory. PruneVideoCache undoes exactly this form, one character in front and
    // five behind, so the two must change together.
    return target.parent_path() / ("." + target.filename().string() + ".part");
}

// Writes a downloaded video to the cache: only a file the player can play is renamed into place; anything
// else is deleted and logged.
bool CacheVideo(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                const std::string& url) {
    const std::filesystem::path partial = PartialPath(target);
    std::error_code ignored;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test flushes what is still buffered, so a full disk shows up in the
        // stream's state here. A failed open ends in the same branch. The file is also closed
        // before the player probes it and before it is renamed.
        out.close();
        if (!out) {
            engine::Log::Error("Could not write the cross-promotion video to " + partial.string());
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    // Probe answers with the reason a file cannot be played; an empty text means it can.
    if (std::string problem = engine::VideoPlayer::Probe(partial.string()); !problem.empty()) {
        engine::Log::Error("Cross-promotion video refused and deleted: " + url + ": " + problem);
        std::filesystem::remove(partial, ignored);
        return false;
    }
    std::error_code error;
    // On success the file takes the cached name in one step, replacing a file that already has it.
    // On failure the partial file is removed, so each way out of this function leaves no partial
    // file behind unless the removal itself fails.
    std::filesystem::rename(partial, target, error);
    if (error) {
        engine::Log::Error("Could not move the cross-promotion video to " + target.string() + ": " +
                           error.message());
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

// Returns null, after logging, both when the child is absent and when it carries no label
// component. Callers must test the result; SetVideoOnCanvas stops at that point.
engine::UILabel* NameLabelBelow(const engine::GameObject& object) {
    engine::GameObject* labelObject = object.FindChild("Text_Label_Name");
    engine::UILabel* label = labelObject ? labelObject->GetComponent<engine::UILabel>() : nullptr;
    if (!label) {
        engine::Log::Error("QLUtilities: \"" + object.name + "\" has no \"Text_Label_Name\" label");
    }
    return label;
}

}  // namespace

// Joins the name to the folder without checking it, so a name with separators could lead
// elsewhere. FetchSingleImage calls IsCacheableVideoName before it comes here, and a new caller
// with a server-given name must do the same.
std::filesystem::path QLUtilities::VideoCachePath(std::string_view videoName) {
    return engine::Application::persistentDataPath() / std::string(videoName);
}

// Deletes cached videos other than `kept`, and partial files even when they belong to `kept`. With
// "b.mp4" kept and a folder holding "a.mp4", "b.mp4", ".b.mp4.part" and "save.dat", the first and
// third go. An empty `kept` matches no cacheable name, so then each cached video goes.
void QLUtilities::PruneVideoCache(std::string_view kept) {
    const std::filesystem::path folder = engine::Application::persistentDataPath();
    std::error_code error;
    // Paths are collected first and removed after the loop, because it is unspecified whether a
    // directory iterator still reports entries that change while it runs.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        // More than six characters leaves at least one between the leading dot and ".part". For
        // ".a.mp4.part", 11 characters long, substr(1, 5) gives back "a.mp4", which then has to
        // pass the same name check as a finished video.
        const bool partial = name.size() > 6 && name.front() == '.' && name.ends_with(".part");
        const std::string video = partial ? name.substr(1, name.size() - 6) : name;
        // Only files the cache itself makes: the folder also holds the player's saved data.
        if (IsCacheableVideoName(video) && (partial || video != kept) && entry.is_regular_file(error)) {
            stale.push_back(entry.path());
        }
    }
    for (const std::filesystem::path& file : stale) {
        if (std::filesystem::remove(file, error)) {
            engine::Log::Info("Removed the cross-promotion video " + file.string() +
                              ": the configuration no longer names it");
        }
    }
}

// Starts one coroutine per game without waiting for it, so the downloads overlap and may finish in
// any order. The ad type passed along only picks the placement on the banner canvas; whether a
// video or a picture is fetched depends on fetchedGameCrossPromoAdType.
void QLUtilities::FetchImages(CrossPromoAdType p_cpat, bool p_isCons) {
    if (!Games) {
        return;
    }
    std::int32_t index = 0;
    for (const std::shared_ptr<CrossPromoGame>& game : *Games) {
        StartCoroutine(FetchSingleImage(Param(game, index, p_cpat, p_isCons)));
        ++index;
    }
}

// Takes the parameters by value because they must outlive the caller across the waits. The video
// path checks the name, uses a playable cached file or downloads one, and ends in
// SetVideoOnCanvas. The banner path downloads and decodes a picture, then hands over to
// SetBannerOnCanvas. A failure on either path ends the coroutine and leaves the canvas untouched.
engine::Routine QLUtilities::FetchSingleImage(Param p) {
    engine::HttpService* http = engine::HttpService::Current();
    if (!http) {
        engine::Log::Error("QLUtilities: no HTTP service; the cross-promotion is not downloaded");
        co_return;
    }
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        // This has to come before the name is turned into a path, since that path is read, deleted
        // and written below.
        if (!IsCacheableVideoName(p.game->videoName)) {
            engine::Log::Error("QLUtilities: refused the cross-promotion video name \"" + p.game->videoName +
                               "\"; it must name a video file in the cache folder");
            co_return;
        }
        const std::filesystem::path cached = VideoCachePath(p.game->videoName);
        if (std::filesystem::is_regular_file(cached)) {
            // A cached file is probed again on each use. If it no longer plays it is deleted, and
            // control falls through to the download as if it had never been there.
            const std::string problem = engine::VideoPlayer::Probe(cached.string());
            if (problem.empty()) {
                SetVideoOnCanvas(*p.game, p.isConsistent);
                co_return;
            }
            engine::Log::Warning("Cached cross-promotion video deleted, fetched again: " + cached.string() +
                                 ": " + problem);
            std::error_code ignored;
            std::filesystem::remove(cached, ignored);
        }
        const std::string url = baseUrl + "ADN/PromoVideos/" + engine::HttpClient::Escape(p.game->videoName);
        // A local copy of the client's options, so the larger or smaller body limit applies to
        // this request alone.
        engine::HttpOptions options = http->defaults();
        options.maxBodyBytes = kMaxVideoBytes;
        auto request = http->client().Get(url, options);
        // Named: g++ 12 destroys a temporary awaitable holding a std::function twice.
        engine::WaitUntil downloaded{[request] { return request->isDone(); }};
        co_await downloaded;
        if (std::string problem = DownloadProblem(*request); !problem.empty()) {
            engine::Log::Error("Cross-promotion video download failed: " + url + ": " + problem);
            co_return;
        }
        std::error_code ignored;
        // The error is dropped here because a folder that could not be made shows up at once as a
        // failed write in CacheVideo.
        std::filesystem::create_directories(cached.parent_path(), ignored);
        if (!CacheVideo(cached, request->bytes(), url)) {
            co_return;
        }
        SetVideoOnCanvas(*p.game, p.isConsistent);
        co_return;
    }

    const std::string url = baseUrl + "ADN/PromoImages/" + engine::HttpClient::Escape(p.game->ImageURL);
    auto request = http->client().Get(url);
    // Named: g++ 12 destroys a temporary awaitable holding a std::function twice.
    engine::WaitUntil downloaded{[request] { return request->isDone(); }};
    co_await downloaded;
    if (std::string problem = DownloadProblem(*request); !problem.empty()) {
        engine::Log::Error("Cross-promotion banner download failed: " + url + ": " + problem);
        co_return;
    }
    engine::TexturePtr picture = engine::Texture2D::FromImageBytes(request->bytes(), p.game->ImageURL);
    if (!picture) {
        co_return;  // logged by the decoder
    }
    p.game->Image = picture;
    // One field shared by the fetches: SetBannerOnCanvas takes its texture from here and not from
    // game->Image, so it shows whichever picture was stored last when it runs.
    crossPromoImage = picture;
    co_await engine::WaitForSeconds{kBannerPlacementDelaySeconds};
    StartCoroutine(SetBannerOnCanvas(p.game, p.crossPromoAdType, p.isConsistent));
}

// Finds the canvas child named after the ad type, switches it on and gives it the downloaded
// picture. The early exits for a missing placement or a missing image component are logged and
// leave the ad strip as it was.
engine::Routine QLUtilities::SetBannerOnCanvas(std::shared_ptr<CrossPromoGame> game, CrossPromoAdType p_cpat,
                                               bool p_isCons) {
    if (!bannerCanvas) {
        co_await engine::WaitForSeconds{kBannerCanvasRetrySeconds};
        bannerCanvas = world().Find("QLCrossPromoBannerCanvas");
        // Starts a fresh run of this coroutine whether or not the search found the canvas; the new
        // run tests again and, if needed, waits another 2 seconds. Moving `game` is fine because
        // this run ends on the next line.
        StartCoroutine(SetBannerOnCanvas(std::move(game), p_cpat, p_isCons));
        co_return;
    }
    // A consistent promotion leaves the canvas in the state it had; any other is prepared out of
    // sight.
    if (!p_isCons) {
        bannerCanvas->SetActive(false);  // ShowCrossPromo shows it
    }
    const std::string placementName(CrossPromoAdTypeName(p_cpat));
    engine::GameObject* placement = bannerCanvas->FindChild(placementName);
    if (!placement) {
        engine::Log::Error("QLUtilities: the banner canvas has no placement \"" + placementName + "\"");
        co_return;
    }
    // CrossPromoOnScreen counts the canvas as a visible promotion only if at least one direct
    // child is active, so without this step the ad banner would not give way.
    placement->SetActive(true);
    auto* picture = placement->GetComponent<engine::UITexture>();
    if (!picture) {
        engine::Log::Error("QLUtilities: the placement \"" + placementName + "\" has no raw image");
        co_return;
    }
    picture->SetTexture(crossPromoImage);
    // Comes last because it reads the active states set above.
    ShareAdStrip();
}

// Puts the promoted game's name and video on the holder and on the custom objects. Without a
// holder nothing happens, and without the holder's label it stops before ShowCrossPromo, so the
// promotion stays hidden.
void QLUtilities::SetVideoOnCanvas(const CrossPromoGame& p_game, bool p_isCons) {
    if (!crossPromoVideoHolder) {
        return;
    }
    if (crossPromoVideoPlayer) {
        // The address must be set before the Play calls, which come from ShowCrossPromo and from
        // the loop below.
        crossPromoVideoPlayer->url = VideoCachePath(p_game.videoName).string();
    }
    engine::UILabel* holderLabel = NameLabelBelow(*crossPromoVideoHolder);
    if (!holderLabel) {
        return;
    }
    holderLabel->text = p_game.Name;
    if (p_isCons) {
        ShowCrossPromo();
    }
    // Awake switched these objects off; each one is switched on once its name is filled in. An
    // empty reference is skipped, but an object lacking a child or label ends the whole loop. If
    // the second of three has no child, the first is shown and the third stays hidden.
    for (const engine::Ref<engine::GameObject>& object : customVideoCrossPromoObjects) {
        if (!object) {
            continue;
        }
        if (crossPromoVideoPlayer) {
            crossPromoVideoPlayer->Play();
        }
        if (object->childCount() == 0) {
            engine::Log::Error("QLUtilities: \"" + object->name + "\" has no child for the game's name");
            return;
        }
        // The label is searched below the object's first child, so the order of children in the
        // scene matters.
        engine::UILabel* label = NameLabelBelow(*object->GetChild(0));
        if (!label) {
            return;
        }
        label->text = p_game.Name;
        object->SetActive(true);
    }
}

void QLUtilities::ShowCrossPromo() {
    LogEvent(QLConstants::CROSSPROMO, QLConstants::CROSSPROMO, QLConstants::SHOWN);
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        if (crossPromoVideoHolder) {
            crossPromoVideoHolder->SetActive(true);
            if (crossPromoVideoPlayer) {
                crossPromoVideoPlayer->Play();
            }
        }
        // The video path ends here and does not reach ShareAdStrip; only the banner path goes on
        // to it.
        return;
    }
    if (bannerCanvas) {
        engine::Log::Info("setting banner canvas on");
        bannerCanvas->SetActive(true);
    }
    ShareAdStrip();
}

void QLUtilities::HideCrossPromo() {
    // A consistent promotion stays on screen: the call returns before the event and before any
    // canvas is touched.
    if (local_isConsistent) {
        return;
    }
    LogEvent(QLConstants::CROSSPROMO, QLConstants::CROSSPROMO, QLConstants::HIDDEN);
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        // Playback goes on; the holder only leaves the screen.
        if (crossPromoVideoHolder) {
            crossPromoVideoHolder->SetActive(false);
        }
        return;
    }
    if (bannerCanvas) {
        bannerCanvas->SetActive(false);
    }
    ShareAdStrip();
}

// Answers from the actual state of the objects and not from a remembered flag. The video counts
// when its holder is active together with its parents. The banner needs an active canvas and also
// an active child.
bool QLUtilities::CrossPromoOnScreen() const {
    if (fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        return crossPromoVideoHolder && crossPromoVideoHolder->activeInHierarchy();
    }
    if (!bannerCanvas || !bannerCanvas->activeInHierarchy()) {
        return false;
    }
    for (std::size_t i = 0; i < bannerCanvas->childCount(); ++i) {
        // activeSelf is enough for the child because the canvas was already found active in the
        // hierarchy. A canvas switched on before any placement has been filled has no active child
        // and gives false.
        if (bannerCanvas->GetChild(i)->activeSelf()) {
            return true;
        }
    }
    return false;
}

// Acts only on a change, which bannerGaveWayToCrossPromo_ remembers. Two calls with the promotion
// visible and then one with it hidden lead to one DestroyBannerAd and at most one RequestBanner.
// Outside child-directed mode both may share the screen and nothing is done.
void QLUtilities::ShareAdStrip() {
    if (!CHILD_DIRECTED) {
        return;
    }
    const bool promotion = CrossPromoOnScreen();
    if (promotion && !bannerGaveWayToCrossPromo_) {
        bannerGaveWayToCrossPromo_ = true;
        QL::Log("Child-directed: the banner waits while the cross-promotion is shown");
        DestroyBannerAd();
    } else if (!promotion && bannerGaveWayToCrossPromo_) {
        bannerGaveWayToCrossPromo_ = false;
        // The flag is cleared even if no network has started or none is chosen; in that case no
        // banner is requested from here.
        if (ADNETWORKSTARTED && BANNERNETWORK) {
            BANNERNETWORK->RequestBanner();
        }
    }
}

// Always opens the first game in the list, whichever one is displayed. A missing list, an empty
// one or a null first entry makes the tap do nothing.
void QLUtilities::ItemClicked() {
    if (!Games || Games->empty() || !Games->front()) {
        return;
    }
    const std::string link = StoreLink(Games->front()->Bundle);
    // StoreLink gives an empty text for a target that is neither Google Play nor Amazon; then no
    // event is sent and nothing is opened.
    if (link.empty()) {
        return;
    }
    LogEvent(QLConstants::CROSSPROMO, QLConstants::BANNERCLICKED, Games->front()->Bundle);
    engine::Application::OpenURL(link);
}
