#include <emscripten.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "engine/video/VideoPlayer.h"

// VideoPlayer on the browser's own video element: the browser decodes (in hardware where it can) what it
// plays anyway, and the page ships no video decoder of its own. The file is handed over from the page's
// file system as a blob; each game frame copies the element's newest picture into the texture. Opening is
// asynchronous there, as the desktop's player thread opens it: Prepare() succeeds for a file that exists,
// and a file the browser then cannot play is logged once and closed, leaving the player unprepared.

// clang-format off
EM_JS(int, sc_video_open, (const char* path, int loop), {
    const table = Module.scVideo || (Module.scVideo = {next: 1, players: {}});
    const id = table.next++;
    const bytes = Module.FS.readFile(UTF8ToString(path));
    const video = document.createElement("video");
    const player = {video: video, url: URL.createObjectURL(new Blob([bytes])), ready: false, failed: "",
                    ended: false, frames: 0, shown: -1, canvas: document.createElement("canvas")};
    video.muted = true;
    video.playsInline = true;
    video.loop = !!loop;
    video.preload = "auto";
    video.addEventListener("loadeddata", () => { player.ready = true; });
    video.addEventListener("error", () => { player.failed = "the browser cannot play it"; });
    video.addEventListener("ended", () => { player.ended = true; });
    if (video.requestVideoFrameCallback) {
        const count = () => { player.frames++; video.requestVideoFrameCallback(count); };
        video.requestVideoFrameCallback(count);
    }
    video.src = player.url;
    table.players[id] = player;
    return id;
});
EM_JS(void, sc_video_close, (int id), {
    const player = Module.scVideo.players[id];
    player.video.pause();
    player.video.removeAttribute("src");
    player.video.load();
    URL.revokeObjectURL(player.url);
    delete Module.scVideo.players[id];
});
EM_JS(void, sc_video_play, (int id, int play), {
    const video = Module.scVideo.players[id].video;
    if (play) video.play().catch(() => {}); else video.pause();
});
// 0 while loading, 1 when a picture can be read, -1 when the browser cannot play the file.
EM_JS(int, sc_video_state, (int id), {
    const player = Module.scVideo.players[id];
    return player.failed ? -1 : player.ready ? 1 : 0;
});
EM_JS(int, sc_video_ended, (int id), {
    const player = Module.scVideo.players[id];
    const ended = player.ended;
    player.ended = false;
    return ended ? 1 : 0;
});
EM_JS(double, sc_video_time, (int id), { return Module.scVideo.players[id].video.currentTime; });
EM_JS(int, sc_video_width, (int id), { return Module.scVideo.players[id].video.videoWidth; });
EM_JS(int, sc_video_height, (int id), { return Module.scVideo.players[id].video.videoHeight; });
// Copies the element's picture as RGBA, top row first, into `out` when it is a new one; 1 when it did.
EM_JS(int, sc_video_copy_new_picture, (int id, unsigned char* out), {
    const player = Module.scVideo.players[id];
    const video = player.video;
    const mark = video.requestVideoFrameCallback ? player.frames : video.currentTime;
    if (mark === player.shown) return 0;
    player.shown = mark;
    const canvas = player.canvas;
    canvas.width = video.videoWidth;
    canvas.height = video.videoHeight;
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.drawImage(video, 0, 0);
    HEAPU8.set(context.getImageData(0, 0, canvas.width, canvas.height).data, out);
    return 1;
});
// clang-format on

namespace engine {

namespace {

bool FitsTexture(int width, int height) {
    return width > 0 && height > 0 && width <= VideoPlayer::kMaxSide && height <= VideoPlayer::kMaxSide;
}

std::string PathOf(const std::string& url) {
    return url.rfind("file://", 0) == 0 ? url.substr(7) : url;
}

}  // namespace

// One file open in a video element of the page.
class VideoPlayer::Playback {
  public:
    explicit Playback(const std::string& path, bool looping)
        : id_(sc_video_open(path.c_str(), looping ? 1 : 0)) {}
    ~Playback() { sc_video_close(id_); }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // 0 while loading, 1 when a picture can be read, -1 when the browser cannot play the file.
    int state() const { return sc_video_state(id_); }
    bool TakeEnded() { return sc_video_ended(id_) != 0; }
    double time() const { return sc_video_time(id_); }
    // Why a loaded file is not played: its pictures are larger than the player takes (as the desktop's
    // probe refuses them); empty when they fit.
    std::string SizeProblem() const {
        const int w = sc_video_width(id_), h = sc_video_height(id_);
        return FitsTexture(w, h) ? std::string()
                                 : "video of " + std::to_string(w) + "x" + std::to_string(h) + " pixels";
    }

    void Run(bool run) {
        if (run != running_) {
            running_ = run;
            sc_video_play(id_, run ? 1 : 0);
        }
    }

    // Copies a new picture of the element into `texture`, bottom row first; false when there is none.
    bool Convert(Texture2D& texture) {
        const int w = sc_video_width(id_), h = sc_video_height(id_);
        if (!FitsTexture(w, h)) {
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        rgba_.resize(row * static_cast<std::size_t>(h));
        if (!sc_video_copy_new_picture(id_, rgba_.data())) {
            return false;
        }
        if ((texture.width() != w || texture.height() != h) && !texture.Reinitialize(w, h)) {
            return false;
        }
        auto& px = texture.pixels();
        for (int y = 0; y < h; ++y) {
            std::memcpy(px.data() + static_cast<std::size_t>(h - 1 - y) * row,
                        rgba_.data() + static_cast<std::size_t>(y) * row, row);
        }
        texture.Apply();
        return true;
    }

  private:
    const int id_;
    bool running_ = false;
    std::vector<std::uint8_t> rgba_;
};

std::string VideoPlayer::Probe(const std::string& path, const MediaBudget&) {
    // Whether the browser plays it shows only once it has loaded; here the file must at least be there.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return !ec && size > 0 ? std::string() : "cannot open";
}

std::shared_ptr<MediaWorker::Job> VideoPlayer::ProbeInBackground(std::string path,
                                                                 std::function<std::string()> first) {
    return MediaWorker::Shared().Start(
        [path = std::move(path), first = std::move(first)](const MediaBudget& budget) {
            if (first) {
                if (std::string problem = first(); !problem.empty()) {
                    return problem;
                }
            }
            return Probe(path, budget);
        });
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      target(other.target),
      loopPointReached(other.loopPointReached) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Prepare() {
    if (playback_ && openedUrl_ == url) {
        return true;
    }
    // A new address replaces the open file.
    playback_.reset();
    ResetPlayState();
    const std::string path = PathOf(url);
    if (url.empty() || !Probe(path).empty()) {
        if (failedUrl_ != url) {
            Log::Warning(std::string("VideoPlayer: ") + (url.empty() ? "no address" : "cannot open") +
                         ": \"" + url + "\"");
            failedUrl_ = url;
        }
        return false;
    }
    playback_ = std::make_unique<Playback>(path, isLooping);
    openedUrl_ = url;
    return true;
}

void VideoPlayer::Pause() {
    playing_ = false;
    if (playback_) {
        playback_->Run(false);
    }
}

void VideoPlayer::Stop() {
    playing_ = false;
    prepared_ = false;
    playback_.reset();
}

bool VideoPlayer::CatchUp(double) {
    // The browser loads and plays between the program's frames, so there is nothing to wait for here.
    Collect();
    return !playback_ || playback_->state() != 0;
}

void VideoPlayer::Collect() {
    if (!playback_) {
        return;
    }
    const int state = playback_->state();
    const std::string problem = state < 0   ? "the browser cannot play it"
                                : state > 0 ? playback_->SizeProblem()
                                            : std::string();
    if (!problem.empty()) {
        if (failedUrl_ != url) {
            Log::Warning("VideoPlayer: refused: " + problem + ": \"" + url + "\"");
            failedUrl_ = url;
        }
        Stop();
        return;
    }
    if (!texture_) {
        texture_ = std::make_shared<Texture2D>(0, 0);
    }
    if (state == 1 && playback_->Convert(*texture_)) {
        ++framesShown_;
        prepared_ = true;
        texture_->name = openedUrl_;
        failedUrl_.reset();
        Show();
    }
    clock_ = playback_->time();
    if (playback_->TakeEnded() && playing_) {
        playing_ = false;
        loopPointReached();
    }
}

void VideoPlayer::Update() {
    Collect();
    if (!playback_) {
        return;
    }
    // A video nobody sees is not played; it goes on where it was when it is shown again.
    const bool seen = !target || target->gameObject()->activeInHierarchy();
    playback_->Run(playing_ && seen);
    if (playing_ && seen) {
        // A playing video needs every frame, whatever an idle screen would allow.
        world().KeepFullFrameRate();
    }
}

}  // namespace engine
