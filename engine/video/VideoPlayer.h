#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/MediaWorker.h"
#include "engine/render/Texture2D.h"

namespace engine {

class UITexture;

// Plays a local MP4 or QuickTime file (`url`: a path or a "file://" address) with FFmpeg into `texture()` at
// the video's own pace (real time), shown on the `target` widget. The file is opened, decoded and scaled
// down to the widget's size on the player's own thread; a frame only hands over the time passed and takes
// the newest due frame, which is the only one converted. A video whose widget is hidden is not decoded. A
// file that does not open or decode leaves the widget empty, logs one line and plays nothing; so does a
// video larger than kMaxSide on either side, and a frame of such a size later in the stream ends playback.
class VideoPlayer : public Component {
    ENGINE_COMPONENT(VideoPlayer)
  public:
    static constexpr int kMaxSide = 4096;

    // Why the file cannot be played, or empty when it can: it must be MP4 or QuickTime, reading no other
    // file or address, with exactly one video stream of at most kMaxSide x kMaxSide, whose first frame
    // decodes and converts within `budget`. FFmpeg's complaints go to the debug log on the main thread, to
    // the job on the media worker.
    static std::string Probe(const std::string& path, const MediaBudget& budget = MediaBudget::StartingNow());
    // Probe on the media worker; FinishProbe (main thread) logs what FFmpeg said and gives the outcome.
    // `first`, when given, runs before it there (to write the file, say); a reason it gives is the outcome.
    static std::shared_ptr<MediaWorker::Job> ProbeInBackground(std::string path,
                                                               std::function<std::string()> first = {});
    static std::string FinishProbe(MediaWorker::Job& job);

    VideoPlayer();
    // A copy shares the settings, not the open file.
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    Ref<UITexture> target;
    // Run once when the end is reached without looping.
    Action loopPointReached;

    // Starts opening the file on the player's thread; false (logged) when there is no address.
    bool Prepare();
    void Play();
    void Pause();
    // Stops and closes the file; the texture keeps the last frame shown.
    void Stop();
    // Waits up to `seconds` until the player's thread has done what it was asked and shows its result,
    // for tests and tools that look at every frame; false when it is still at work.
    bool CatchUp(double seconds = 10);

    // True once the first frame is in the texture.
    bool isPrepared() const;
    bool isPlaying() const { return playing_; }
    double time() const { return clock_; }  // seconds of video played
    // Frames converted and shown since the file was opened.
    std::uint64_t frame() const { return framesShown_; }
    int width() const;
    int height() const;
    TexturePtr texture() const { return texture_; }

    void VisitRefs(RefVisitor& v) override;

  protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Decoder;
    class Playback;
    void Show();
    // Not playing, nothing shown yet: as a file that has just been opened.
    void ResetPlayState();
    // Takes what the player's thread has done: its log lines, a new frame, the end or a failure.
    void Collect();

    std::unique_ptr<Playback> playback_;
    TexturePtr texture_;
    bool playing_ = false;
    bool prepared_ = false;
    double clock_ = 0;
    std::uint64_t framesShown_ = 0;
    std::string openedUrl_;                 // the address `playback_` has open
    std::optional<std::string> failedUrl_;  // the address whose failure was logged last
};

}  // namespace engine
