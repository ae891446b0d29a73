#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Action.h"
#include "engine/Component.h"
#include "engine/render/Texture2D.h"

namespace engine {

class UITexture;

// Plays a local video file (`url`: a path or a "file://" address) with FFmpeg, decoding on the main thread
// into `texture()` at the video's own pace (real time) and showing it on the `target` widget. A file that
// does not open or decode leaves the widget empty, logs one line and plays nothing; so does a video larger
// than kMaxSide on either side, and a frame of such a size later in the stream ends playback.
class VideoPlayer : public Component {
    ENGINE_COMPONENT(VideoPlayer)
  public:
    static constexpr int kMaxSide = 4096;

    // Why the file cannot be played, or empty when it can: it must hold exactly one video stream, of at most
    // kMaxSide x kMaxSide, whose first frame decodes and converts.
    static std::string Probe(const std::string& path);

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

    // Opens the file and decodes its first frame; false (logged) when it cannot.
    bool Prepare();
    void Play();
    void Pause();
    // Stops and closes the file; the texture keeps the last frame shown.
    void Stop();

    bool isPrepared() const;
    bool isPlaying() const { return playing_; }
    double time() const;  // seconds of video shown
    std::uint64_t frame() const;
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
    void Show();

    std::unique_ptr<Decoder> decoder_;
    TexturePtr texture_;
    bool playing_ = false;
    std::string openedUrl_;                 // the address `decoder_` has open
    std::optional<std::string> failedUrl_;  // the address whose failure was logged last
};

}  // namespace engine
