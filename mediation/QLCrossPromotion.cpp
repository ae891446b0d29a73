/*
 * Downloads the promoted games' pictures or video, puts them into the scene, and shows, hides and
 * opens the promotion. FetchImages starts one coroutine per game, and
 * ql.fetchedGameCrossPromoAdType, which must be set by then, picks its path. A video passes
 * through the cache and a probe before SetVideoOnCanvas gives its path to the player; a picture is
 * decoded, held back for a moment and placed by SetBannerOnCanvas. The state lives in QLUtilities
 * and is shared by these routines and the show, hide and click calls. Showing or hiding is
 * followed by ShareAdStrip on the waterfall.
 */
#include "mediation/QLCrossPromotion.h"

#include <algorithm>
#include <fstream>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Application.h"
#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/net/HttpService.h"
#include "engine/render/DownloadedPicture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"
#include "mediation/QL.h"
#include "mediation/QLConstants.h"
#include "mediation/QLUtilities.h"
#include "mediation/QLVideoCache.h"
#include "mediation/QLWaterfall.h"

namespace mediation {

namespace {

// Wait between a decoded picture and the routine that places it.
constexpr double kBannerPlacementDelaySeconds = 4;
// Wait before each new look for a banner canvas that is not known yet.
constexpr double kBannerCanvasRetrySeconds = 2;
// 64 MiB, or 67,108,864 bytes; set on the video request alone.
constexpr std::size_t kMaxVideoBytes = 64 * 1024 * 1024;

// Why a finished download cannot be used, or empty when it can: it must have come with status 200 and a
// body.
std::string DownloadProblem(const engine::HttpRequest& request) {
    if (!request.succeeded()) {
        return request.error();
    }
    // Other success codes are refused too: a 206 gives "status 206", as part of a file is of no
    // use here.
    if (request.status() != 200) {
        return "status " + std::to_string(request.status());
    }
    if (request.bytes().empty()) {
        return "empty body";
    }
    return {};
}

// Writes a downloaded video beside its place in the cache, to be checked before it is moved in; on the
// media worker, so it logs nothing.
bool WritePartialVideo(const std::filesystem::path& partial, std::span<const std::uint8_t> bytes) {
    std::error_code ignored;
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a disk that fills up at the very end also shows
    // in the stream state tested next. A file that could not be opened is caught by the same test.
    out.close();
    if (!out) {
        std::filesystem::remove(partial, ignored);
        return false;
    }
    return true;
}

// Moves a checked video into the cache; only a file the player can play ever lies under the cached name.
bool CacheVideo(std::string_view name) {
    const std::filesystem::path target = QLVideoCache::PathOf(name);
    std::error_code error;
    // A rename rather than a copy, so a half-written file never appears under the cached name.
    std::filesystem::rename(QLVideoCache::PartialPathOf(name), target, error);
    if (error) {
        engine::Log::Error("Could not move the cross-promotion video to " + target.string() + ": " +
                           error.message());
        QLVideoCache::Remove(name);
        return false;
    }
    return true;
}

// The largest size a banner is drawn at: its placements on the banner canvas, or the screen before the
// canvas is found.
std::pair<int, int> BannerDrawnSize(QLUtilities& ql) {
    // Prefers the canvas already stored and otherwise looks it up without storing it;
    // SetBannerOnCanvas does the storing.
    engine::GameObject* canvas =
        ql.bannerCanvas ? ql.bannerCanvas.get() : ql.world().Find("QLCrossPromoBannerCanvas");
    if (!canvas) {
        return {engine::Screen::width(), engine::Screen::height()};
    }
    // Starting at 1 keeps the size usable for a canvas without pictures. Each side takes its own
    // maximum, so placements of 320x50 and 300x250 give 320x250, a size that neither of them has.
    int width = 1, height = 1;
    for (std::size_t i = 0; i < canvas->childCount(); ++i) {
        if (const auto* picture = canvas->GetChild(i)->GetComponent<engine::UITexture>()) {
            width = std::max(width, picture->width);
            height = std::max(height, picture->height);
        }
    }
    return {width, height};
}

// Gives null, after an error line, both when the child is missing and when it carries no label, so
// callers need only stop.
engine::UILabel* NameLabelBelow(const engine::GameObject& object) {
    engine::GameObject* labelObject = object.FindChild("Text_Label_Name");
    engine::UILabel* label = labelObject ? labelObject->GetComponent<engine::UILabel>() : nullptr;
    if (!label) {
        engine::Log::Error("QLUtilities: \"" + object.name + "\" has no \"Text_Label_Name\" label");
    }
    return label;
}

}  // namespace

std::filesystem::path QLCrossPromotion::VideoCachePath(std::string_view videoName) {
    return QLVideoCache::PathOf(videoName);
}

void QLCrossPromotion::PruneVideoCache(std::string_view kept) {
    QLVideoCache::AdoptEarlierCopy(kept);
    QLVideoCache::Prune(kept);
}

void QLCrossPromotion::FetchImages(QLUtilities& ql, QLWaterfall& display, CrossPromoAdType adType,
                                   bool isConsistent) {
    if (!ql.Games) {
        return;
    }
    std::int32_t index = 0;
    for (const std::shared_ptr<CrossPromoGame>& game : *ql.Games) {
        // Param carries a share of the game, so the game stays alive for its routine even if
        // ql.Games is replaced during the download.
        ql.StartCoroutine(FetchSingleImage(ql, display, Param(game, index, adType, isConsistent)));
        ++index;
    }
}

// ql and display are held by reference across every co_await, so both must outlive the routine; p
// is taken by value and lives in the coroutine itself. Each failure ends the routine without
// another try.
engine::Routine QLCrossPromotion::FetchSingleImage(QLUtilities& ql, QLWaterfall& display, Param p) {
    engine::HttpService* http = engine::HttpService::Current();
    if (!http) {
        engine::Log::Error("QLUtilities: no HTTP service; the cross-promotion is not downloaded");
        co_return;
    }
    // The branch follows the type fetched for this game, not p.crossPromoAdType, which is used
    // further down to name the banner's placement.
    if (ql.fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        // The name becomes part of a file path, so it is checked before the first path is built
        // from it.
        if (!IsCacheableVideoName(p.game->videoName)) {
            engine::Log::Error("QLUtilities: refused the cross-promotion video name \"" + p.game->videoName +
                               "\"; it must name a video file in the cache folder");
            co_return;
        }
        const std::filesystem::path cached = VideoCachePath(p.game->videoName);
        // Has to come before the steps below, which delete or replace the file of this name: a
        // file the game did not write must survive them.
        if (QLVideoCache::Foreign(p.game->videoName)) {
            engine::Log::Error("QLUtilities: " + cached.string() +
                               " is not a video the game wrote; it is left alone and no video is shown");
            co_return;
        }
        // A cached file is probed again, since it may have been damaged after it was stored. A
        // playable one ends the routine with no request sent; a bad one is deleted and control
        // falls through to the download.
        if (QLVideoCache::Holds(p.game->videoName)) {
            auto probe = engine::VideoPlayer::ProbeInBackground(cached.string());
            engine::WaitUntil probed{[probe] { return probe->isDone(); }};
            co_await probed;
            const std::string problem = engine::VideoPlayer::FinishProbe(*probe);
            if (problem.empty()) {
                SetVideoOnCanvas(ql, *p.game, p.isConsistent);
                co_return;
            }
            engine::Log::Warning("Cached cross-promotion video deleted, fetched again: " + cached.string() +
                                 ": " + problem);
            QLVideoCache::Remove(p.game->videoName);
        }
        const std::string url =
            ql.baseUrl + "ADN/PromoVideos/" + engine::HttpClient::Escape(p.game->videoName);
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
        // Nothing is written where that would leave the disk without its margin.
        if (std::string problem = QLVideoCache::RoomProblem(request->bytes().size()); !problem.empty()) {
            engine::Log::Warning("Cross-promotion video not cached and not shown: " + url + ": " + problem);
            co_return;
        }
        // The claim precedes the write: when it is refused, the routine stops before writing the
        // partial file.
        if (!QLVideoCache::Claim(p.game->videoName)) {
            co_return;
        }
        const std::filesystem::path partial = QLVideoCache::PartialPathOf(p.game->videoName);
        // Written, opened and decoded on the media worker, within its budget: the frames go on meanwhile.
        constexpr const char* kNotWritten = "not written";
        // The lambda captures by value because the worker uses the request's bytes and the path
        // while this routine is suspended. An empty result lets the probe go on to the written
        // file; the kNotWritten text comes back from FinishProbe, which tells a failed write from
        // a video the player refuses.
        auto probe = engine::VideoPlayer::ProbeInBackground(partial.string(), [request, partial] {
            return WritePartialVideo(partial, request->bytes()) ? std::string() : std::string(kNotWritten);
        });
        engine::WaitUntil probed{[probe] { return probe->isDone(); }};
        co_await probed;
        if (std::string problem = engine::VideoPlayer::FinishProbe(*probe); problem == kNotWritten) {
            engine::Log::Error("Could not write the cross-promotion video to " + partial.string());
            QLVideoCache::Remove(p.game->videoName);
            co_return;
        } else if (!problem.empty()) {
            engine::Log::Error("Cross-promotion video refused and deleted: " + url + ": " + problem);
            QLVideoCache::Remove(p.game->videoName);
            co_return;
        }
        // Only a probed file gets this far. If the move fails nothing is shown, since
        // SetVideoOnCanvas gives the player the cached path and not the partial one.
        if (!CacheVideo(p.game->videoName)) {
            co_return;
        }
        SetVideoOnCanvas(ql, *p.game, p.isConsistent);
        co_return;
    }

    const std::string url = ql.baseUrl + "ADN/PromoImages/" + engine::HttpClient::Escape(p.game->ImageURL);
    auto request = http->client().Get(url);
    // Named: g++ 12 destroys a temporary awaitable holding a std::function twice.
    engine::WaitUntil downloaded{[request] { return request->isDone(); }};
    co_await downloaded;
    if (std::string problem = DownloadProblem(*request); !problem.empty()) {
        engine::Log::Error("Cross-promotion banner download failed: " + url + ": " + problem);
        co_return;
    }
    // Measured after the download rather than before it, so a canvas found in the meantime is
    // taken into account.
    const auto [maxWidth, maxHeight] = BannerDrawnSize(ql);
    auto decoding = engine::DownloadedPicture::Start({request->bytes().begin(), request->bytes().end()},
                                                     p.game->ImageURL, maxWidth, maxHeight);
    engine::WaitUntil decoded{[decoding] { return decoding->isDone(); }};
    co_await decoded;
    engine::TexturePtr picture = decoding->Take();
    if (!picture) {
        co_return;  // logged by the decoder
    }
    p.game->Image = picture;
    // SetBannerOnCanvas reads this shared field and not the game's own Image, so it must be set
    // before that routine starts.
    ql.crossPromoImage = picture;
    co_await engine::WaitForSeconds{kBannerPlacementDelaySeconds};
    ql.StartCoroutine(SetBannerOnCanvas(ql, display, p.game, p.crossPromoAdType, p.isConsistent));
}

engine::Routine QLCrossPromotion::SetBannerOnCanvas(QLUtilities& ql, QLWaterfall& display,
                                                    std::shared_ptr<CrossPromoGame> game,
                                                    CrossPromoAdType adType, bool isConsistent) {
    // Without a canvas the routine waits, looks once and hands over to a fresh copy of itself,
    // until one is found. A canvas that appears 5 seconds after the first call is found by the
    // third look, at 6 seconds.
    if (!ql.bannerCanvas) {
        co_await engine::WaitForSeconds{kBannerCanvasRetrySeconds};
        ql.bannerCanvas = ql.world().Find("QLCrossPromoBannerCanvas");
        ql.StartCoroutine(SetBannerOnCanvas(ql, display, std::move(game), adType, isConsistent));
        co_return;
    }
    // Switched off before the placement is switched on, so the new picture stays unseen until it
    // is asked for. A consistent promotion leaves the canvas as it is.
    if (!isConsistent) {
        ql.bannerCanvas->SetActive(false);  // ShowCrossPromo shows it
    }
    const std::string placementName(CrossPromoAdTypeName(adType));
    engine::GameObject* placement = ql.bannerCanvas->FindChild(placementName);
    if (!placement) {
        engine::Log::Error("QLUtilities: the banner canvas has no placement \"" + placementName + "\"");
        co_return;
    }
    // Needed besides an active canvas: CrossPromoOnScreen counts a banner only when one of the
    // canvas's children is switched on.
    placement->SetActive(true);
    auto* picture = placement->GetComponent<engine::UITexture>();
    if (!picture) {
        engine::Log::Error("QLUtilities: the placement \"" + placementName + "\" has no raw image");
        co_return;
    }
    picture->SetTexture(ql.crossPromoImage);
    display.ShareAdStrip(ql);
}

// Points the player at the cached file and writes the game's name on the holder, then on each
// custom object. Without a holder nothing happens, for the custom objects either. An early return
// undoes nothing: the address set before a missing label stays set.
void QLCrossPromotion::SetVideoOnCanvas(QLUtilities& ql, const CrossPromoGame& game, bool isConsistent) {
    if (!ql.crossPromoVideoHolder) {
        return;
    }
    if (ql.crossPromoVideoPlayer) {
        ql.crossPromoVideoPlayer->url = VideoCachePath(game.videoName).string();
    }
    engine::UILabel* holderLabel = NameLabelBelow(*ql.crossPromoVideoHolder);
    if (!holderLabel) {
        return;
    }
    holderLabel->text = game.Name;
    // Comes after the address and the label, so the holder does not appear with an earlier video
    // or name. A promotion that is not consistent waits for a later ShowCrossPromo.
    if (isConsistent) {
        ql.ShowCrossPromo();
    }
    for (const engine::Ref<engine::GameObject>& object : ql.customVideoCrossPromoObjects) {
        // An empty entry is skipped, whereas an object without a child or a name label ends the
        // loop and leaves the later entries untouched.
        if (!object) {
            continue;
        }
        if (ql.crossPromoVideoPlayer) {
            ql.crossPromoVideoPlayer->Play();
        }
        // The name label is looked for below the object's first child, so GetChild(0) needs at
        // least one.
        if (!SC_CHECK_LINE(object->childCount() != 0, engine::LogLevel::Error,
                           "QLUtilities: \"" + object->name + "\" has no child for the game's name")) {
            return;
        }
        engine::UILabel* label = NameLabelBelow(*object->GetChild(0));
        if (!label) {
            return;
        }
        label->text = game.Name;
        object->SetActive(true);
    }
}

// Switches on the whole holder or canvas; which placement is seen was settled by
// SetBannerOnCanvas. A missing holder, player or canvas is passed over without an error line, and
// the strip is shared out in either case.
void QLCrossPromotion::ShowCrossPromo(QLUtilities& ql, QLWaterfall& display) {
    ql.LogEvent(QLConstants::CROSSPROMO, QLConstants::CROSSPROMO, QLConstants::SHOWN);
    if (ql.fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        if (ql.crossPromoVideoHolder) {
            ql.crossPromoVideoHolder->SetActive(true);
            if (ql.crossPromoVideoPlayer) {
                ql.crossPromoVideoPlayer->Play();
            }
        }
        display.ShareAdStrip(ql);
        return;
    }
    if (ql.bannerCanvas) {
        engine::Log::Info("setting banner canvas on");
        ql.bannerCanvas->SetActive(true);
    }
    display.ShareAdStrip(ql);
}

void QLCrossPromotion::HideCrossPromo(QLUtilities& ql, QLWaterfall& display) {
    // A consistent promotion stays up: the call ends before the event is logged and before the
    // strip is shared out again.
    if (ql.local_isConsistent) {
        return;
    }
    ql.LogEvent(QLConstants::CROSSPROMO, QLConstants::CROSSPROMO, QLConstants::HIDDEN);
    if (ql.fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        // Playback goes on; the holder only leaves the screen.
        if (ql.crossPromoVideoHolder) {
            ql.crossPromoVideoHolder->SetActive(false);
        }
        display.ShareAdStrip(ql);
        return;
    }
    if (ql.bannerCanvas) {
        ql.bannerCanvas->SetActive(false);
    }
    display.ShareAdStrip(ql);
}

// Answers from the scene's present state and not from a flag kept by the show and hide calls, so a
// holder or canvas under an inactive parent counts as not on screen.
bool QLCrossPromotion::CrossPromoOnScreen(const QLUtilities& ql) const {
    if (ql.fetchedGameCrossPromoAdType == CrossPromoAdType::Video) {
        return ql.crossPromoVideoHolder && ql.crossPromoVideoHolder->activeInHierarchy();
    }
    if (!ql.bannerCanvas || !ql.bannerCanvas->activeInHierarchy()) {
        return false;
    }
    for (std::size_t i = 0; i < ql.bannerCanvas->childCount(); ++i) {
        // The child's own switch is enough here, because the canvas above it was found active
        // already. An active canvas with every child off shows nothing and gives false.
        if (ql.bannerCanvas->GetChild(i)->activeSelf()) {
            return true;
        }
    }
    return false;
}

// Opens the store page of the first game in the list. A missing or empty list, a null first entry
// or a bundle without a store link makes the tap do nothing, and no click is logged.
void QLCrossPromotion::ItemClicked(QLUtilities& ql) {
    if (!ql.Games || ql.Games->empty() || !ql.Games->front()) {
        return;
    }
    const std::string link = ql.StoreLink(ql.Games->front()->Bundle);
    if (link.empty()) {
        return;
    }
    // Logged before the page opens, as opening it may take the player out of the game.
    ql.LogEvent(QLConstants::CROSSPROMO, QLConstants::BANNERCLICKED, ql.Games->front()->Bundle);
    engine::Application::OpenURL(link);
}

}  // namespace mediation
