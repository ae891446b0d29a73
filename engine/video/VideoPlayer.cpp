#include "engine/video/VideoPlayer.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "engine/video/Ffmpeg.h"

namespace engine {

namespace {

// The one demuxer a promotion may use: MP4 and QuickTime, as the shipped promotion is. Chosen by name, so
// that no file is read as a playlist, a concatenation script or anything else FFmpeg would guess.
constexpr const char* kDemuxer = "mp4";
constexpr const char* kDemuxerNames = "mov,mp4,m4a,3gp,3g2,mj2";
// The decoders a promotion may need, FFmpeg's most tried ones: H.264 (what promotions are made in), MPEG-4
// Part 2 and Motion JPEG. No other decoder, not even an audio one while the streams are probed, sees the
// file.
constexpr const char* kDecoderNames = "h264,mpeg4,mjpeg";
// Frames a decoder may hold at once (references and reordering), for the memory a stream needs.
constexpr std::uint64_t kDecoderFrames = 8;
// The probe converts its first frame into a picture no larger than this.
constexpr int kProbeSide = 256;

// A loop opens the file again. Where opening it again costs more CPU, all loops together, than a little at
// first and then this share of the time played, the clip stops instead of keeping a core busy.
constexpr double kFreeLoopCpu = 0.05;
constexpr double kLoopCostShare = 0.1;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool FitsTexture(int width, int height) {
    return width > 0 && height > 0 && width <= VideoPlayer::kMaxSide && height <= VideoPlayer::kMaxSide;
}

// Where FFmpeg's lines go on a thread other than the main one, which alone writes the debug log.
thread_local std::function<void(std::string)> offMainLog;

// FFmpeg's own errors go to the debug log, where their text (which may quote the file) is escaped like any
// other; its chatter below error level is dropped.
void LogFfmpegLine(void* context, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) {
        return;
    }
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, arguments);
    Ffmpeg::Get()->av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    pending += line;
    if (!pending.empty() && pending.back() == '\n') {
        pending.pop_back();
        if (offMainLog) {
            offMainLog("FFmpeg: " + pending);
        } else {
            Log::Warning("FFmpeg: " + pending);
        }
        pending.clear();
    }
}

void RouteFfmpegLog(const Ffmpeg& ff) {
    // The static's initialiser runs once, so later calls do nothing.
    static const bool routed = [&] {
        ff.av_log_set_callback(LogFfmpegLine);
        return true;
    }();
    static_cast<void>(routed);
}

}  // namespace

// The FFmpeg side of one open file; used by one thread at a time.
struct VideoPlayer::Decoder {
    const Ffmpeg* ff = Ffmpeg::Get();
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;  // decoded, not yet due
    AVFrame* due = nullptr;    // the newest due frame, not yet converted
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    double clock = 0;       // seconds played
    double shownPts = -1;   // presentation time of the frame converted last
    double pendingPts = 0;  // presentation time of `frame`
    double duePts = 0;
    bool hasPending = false;
    bool hasDue = false;
    bool flushed = false;
    MediaBudget budget;
    const std::atomic<bool>* stop = nullptr;

    ~Decoder() {
        if (!ff) {
            return;  // nothing was opened
        }
        ff->sws_freeContext(scaler);
        ff->av_frame_free(&frame);
        ff->av_frame_free(&due);
        ff->av_packet_free(&packet);
        ff->avcodec_free_context(&codec);
        ff->avformat_close_input(&format);
    }

    // FFmpeg asks between reads whether to give up.
    static int Interrupted(void* opaque) {
        const auto* self = static_cast<const Decoder*>(opaque);
        return (self->stop && self->stop->load()) || self->budget.expired() ? 1 : 0;
    }

    // Opens the file; an error text on failure.
    std::string Open(const std::string& path, const MediaBudget& withBudget) {
        if (!ff) {
            return "FFmpeg is not available";
        }
        RouteFfmpegLog(*ff);
        if (std::string problem = OpenFile(path, withBudget); !problem.empty()) {
            return problem;
        }
        frame = ff->av_frame_alloc();
        due = ff->av_frame_alloc();
        packet = ff->av_packet_alloc();
        if (!frame || !due || !packet) {
            return "out of memory";
        }
        return {};
    }

    // Closes the file and opens it again at its start. Looping this way runs only what opened the file
    // before, never the demuxer's seeking, which a small hostile file can keep busy for seconds a seek
    // without once asking whether to give up.
    bool Rewind(const std::string& path) {
        ff->avcodec_free_context(&codec);
        ff->avformat_close_input(&format);
        if (!OpenFile(path, MediaBudget()).empty()) {
            return false;
        }
        flushed = false;
        hasPending = false;
        clock = 0;
        shownPts = -1;
        duePts = 0;
        return true;
    }

    // The demuxer and the decoder of the file's video stream.
    std::string OpenFile(const std::string& path, const MediaBudget& withBudget) {
        budget = withBudget;
        format = ff->avformat_alloc_context();
        if (!format) {
            return "out of memory";
        }
        format->interrupt_callback.callback = &Decoder::Interrupted;
        format->interrupt_callback.opaque = this;
        // The file itself and nothing it names: no other protocol, no external data references.
        AVDictionary* options = nullptr;
        ff->av_dict_set(&options, "protocol_whitelist", "file", 0);
        ff->av_dict_set(&options, "format_whitelist", kDemuxerNames, 0);
        ff->av_dict_set(&options, "enable_drefs", "0", 0);
        ff->av_dict_set(&options, "codec_whitelist", kDecoderNames, 0);
        const std::string address = "file:" + path;
        const int opened =
            ff->avformat_open_input(&format, address.c_str(), ff->av_find_input_format(kDemuxer), &options);
        ff->av_dict_free(&options);
        if (opened < 0) {
            return budget.expired() ? MediaBudget::TimeProblem() : "cannot open as MP4 or QuickTime";
        }
        if (ff->avformat_find_stream_info(format, nullptr) < 0) {
            return budget.expired() ? MediaBudget::TimeProblem() : "no stream information";
        }
        const AVCodec* decoder = nullptr;
        stream = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            return "no video stream";
        }
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        if (!FitsTexture(parameters->width, parameters->height)) {
            return "video of " + std::to_string(parameters->width) + "x" +
                   std::to_string(parameters->height) + " pixels";
        }
        const std::uint64_t frameBytes = static_cast<std::uint64_t>(parameters->width) *
                                         static_cast<std::uint64_t>(parameters->height) * 3 / 2;
        if (std::string problem = MediaBudget::MemoryProblem(frameBytes * kDecoderFrames); !problem.empty()) {
            return problem;
        }
        codec = ff->avcodec_alloc_context3(decoder);
        if (!codec || ff->avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) {
            return "no decoder";
        }
        // One thread per file: the game's frames keep the other cores.
        codec->thread_count = 1;
        AVDictionary* decoderOptions = nullptr;
        ff->av_dict_set(&decoderOptions, "codec_whitelist", kDecoderNames, 0);
        const int decoderOpened = ff->avcodec_open2(codec, decoder, &decoderOptions);
        ff->av_dict_free(&decoderOptions);
        if (decoderOpened < 0) {
            return std::string("no decoder for ") + decoder->name;
        }
        timeBase = av_q2d(format->streams[stream]->time_base);
        return {};
    }

    // Decodes the next frame into `frame`; false at the end of the stream or on an error.
    bool DecodeNext() {
        for (;;) {
            int r = ff->avcodec_receive_frame(codec, frame);
            if (r == 0) {
                std::int64_t pts = frame->best_effort_timestamp;
                pendingPts = pts == AV_NOPTS_VALUE ? std::max(shownPts, duePts) + 1.0 / 25 : pts * timeBase;
                hasPending = true;
                return true;
            }
            if (r != AVERROR(EAGAIN) || flushed || Interrupted(this)) {
                return false;
            }
            r = ff->av_read_frame(format, packet);
            if (r < 0) {
                flushed = true;
                ff->avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                ff->avcodec_send_packet(codec, packet);
            }
            ff->av_packet_unref(packet);
        }
    }

    // The decoded frame becomes the newest due one; an older due frame is dropped unconverted.
    void TakeDue() {
        ff->av_frame_unref(due);
        ff->av_frame_move_ref(due, frame);
        duePts = pendingPts;
        hasPending = false;
        hasDue = true;
    }

    // Converts the due frame into bottom-up RGBA, scaled down on each side larger than maxWidth or
    // maxHeight (0: no limit).
    bool ConvertDue(int maxWidth, int maxHeight, std::vector<std::uint8_t>& rgba, int& width, int& height) {
        const int w = due->width, h = due->height;
        // A stream may change its size mid-way; the header's size was checked when it opened.
        if (!hasDue || !FitsTexture(w, h)) {
            return false;
        }
        width = maxWidth > 0 ? std::min(w, maxWidth) : w;
        height = maxHeight > 0 ? std::min(h, maxHeight) : h;
        scaler = ff->sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(due->format), width,
                                          height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        rgba.resize(row * static_cast<std::size_t>(height));
        // Written from the last row up: textures keep their bottom row first.
        std::uint8_t* dst[4] = {rgba.data() + row * static_cast<std::size_t>(height - 1), nullptr, nullptr,
                                nullptr};
        int dstStride[4] = {-static_cast<int>(row), 0, 0, 0};
        ff->sws_scale(scaler, due->data, due->linesize, 0, h, dst, dstStride);
        shownPts = duePts;
        hasDue = false;
        ff->av_frame_unref(due);
        return true;
    }
};

// The player's own thread: opens the file, then, each time the game hands over the time passed, decodes
// every frame due by then and converts only the newest.
class VideoPlayer::Playback {
  public:
    enum class State { Opening, Playing, Ended, Failed };

    Playback(std::string path, int maxWidth, int maxHeight)
        : path_(std::move(path)), maxWidth_(maxWidth), maxHeight_(maxHeight), thread_([this] {
              Run();
              // The decoder's large buffers come back to this thread's heap, which keeps them from the
              // system unless told.
              decoder_.reset();
              malloc_trim(0);
          }) {}

    ~Playback() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_ = true;
        work_.notify_all();
        thread_.join();
    }

    void Advance(double seconds, bool looping) {
        {
            std::lock_guard lock(mutex_);
            pendingSeconds_ += seconds;
            looping_ = looping;
        }
        work_.notify_one();
    }

    bool WaitIdle(double seconds) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return !busy_ && pendingSeconds_ == 0; });
    }

    // What the main thread takes each frame.
    struct Outcome {
        State state = State::Opening;
        std::string error;
        std::vector<std::string> logLines;
        bool newFrame = false;
        double clock = 0;
    };

    // The state now; a new frame, when there is one, goes into `texture`.
    Outcome Take(Texture2D& texture) {
        std::lock_guard lock(mutex_);
        Outcome o;
        o.state = state_;
        o.error = error_;
        o.logLines = std::move(logLines_);
        o.clock = clock_;
        if (readySequence_ != takenSequence_) {
            takenSequence_ = readySequence_;
            if ((texture.width() == readyWidth_ && texture.height() == readyHeight_) ||
                texture.Reinitialize(readyWidth_, readyHeight_)) {
                std::copy(ready_.begin(), ready_.end(), texture.pixels().begin());
                texture.Apply();
                o.newFrame = true;
            }
        }
        return o;
    }

  private:
    void Run() {
        offMainLog = [this](std::string line) {
            std::lock_guard lock(mutex_);
            logLines_.push_back(std::move(line));
        };
        decoder_->stop = &stop_;
        std::string error = decoder_->Open(path_, MediaBudget());
        if (error.empty() && !decoder_->DecodeNext()) {
            error = "no frame decodes";
        }
        if (error.empty()) {
            decoder_->TakeDue();
            if (!Convert()) {
                error = "frame does not convert";
            }
        }
        std::unique_lock lock(mutex_);
        if (!error.empty()) {
            Finish(State::Failed, error);
            return;
        }
        Publish(State::Playing);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || pendingSeconds_ > 0; });
            if (stopping_) {
                return;
            }
            decoder_->clock += pendingSeconds_;
            played_ += pendingSeconds_;
            pendingSeconds_ = 0;
            const bool looping = looping_;
            busy_ = true;
            lock.unlock();
            const State next = DecodeDueFrames(looping);
            const bool converted = decoder_->hasDue && Convert();
            const bool unconverted = decoder_->hasDue && !converted;
            lock.lock();
            if (unconverted) {
                Finish(State::Failed, "a frame does not convert; playback ends");
                return;
            }
            if (next == State::Failed) {
                Finish(State::Failed, "opening the clip again costs too much to loop it; playback ends");
                return;
            }
            if (converted) {
                Publish(next);
            } else {
                state_ = next;
            }
            clock_ = decoder_->clock;
            busy_ = false;
            idle_.notify_all();
            if (next == State::Ended) {
                return;
            }
        }
    }

    // Decodes up to the clock; the newest due frame stays in the decoder.
    State DecodeDueFrames(bool looping) {
        bool rewound = false;
        for (;;) {
            if (stop_) {
                return State::Playing;
            }
            if (!decoder_->hasPending && !decoder_->DecodeNext()) {
                // At most one rewind per hand-over, so that a stream that yields nothing after it cannot
                // spin.
                if (looping && !rewound) {
                    const double cpuBefore = ThreadCpuSeconds();
                    if (!decoder_->Rewind(path_)) {
                        return State::Ended;
                    }
                    reopeningCpu_ += ThreadCpuSeconds() - cpuBefore;
                    if (reopeningCpu_ > kFreeLoopCpu + kLoopCostShare * played_) {
                        return State::Failed;
                    }
                    rewound = true;
                    continue;
                }
                return State::Ended;
            }
            if (decoder_->pendingPts > decoder_->clock) {
                return State::Playing;
            }
            decoder_->TakeDue();
        }
    }

    bool Convert() { return decoder_->ConvertDue(maxWidth_, maxHeight_, back_, backWidth_, backHeight_); }

    // Under the lock: the converted frame becomes the one to take.
    void Publish(State state) {
        std::swap(ready_, back_);
        readyWidth_ = backWidth_;
        readyHeight_ = backHeight_;
        ++readySequence_;
        state_ = state;
        clock_ = decoder_->clock;
        busy_ = false;
        idle_.notify_all();
    }

    void Finish(State state, std::string error) {
        state_ = state;
        error_ = std::move(error);
        busy_ = false;
        idle_.notify_all();
    }

    const std::string path_;
    const int maxWidth_, maxHeight_;
    std::unique_ptr<Decoder> decoder_ = std::make_unique<Decoder>();  // this thread's alone
    std::vector<std::uint8_t> back_;
    int backWidth_ = 0, backHeight_ = 0;
    std::atomic<bool> stop_{false};
    double played_ = 0;        // seconds handed over since the file was first opened
    double reopeningCpu_ = 0;  // this thread's CPU seconds spent opening the file again to loop

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    double pendingSeconds_ = 0;
    bool looping_ = false;
    bool stopping_ = false;
    bool busy_ = true;
    State state_ = State::Opening;
    std::string error_;
    std::vector<std::string> logLines_;
    std::vector<std::uint8_t> ready_;
    int readyWidth_ = 0, readyHeight_ = 0;
    std::uint64_t readySequence_ = 0, takenSequence_ = 0;
    double clock_ = 0;

    std::thread thread_;  // last: it starts once everything above is set
};

VideoPlayer::VideoPlayer() = default;

std::string VideoPlayer::Probe(const std::string& path, const MediaBudget& budget) {
    Decoder decoder;
    std::string error = decoder.Open(path, budget);
    if (!error.empty()) {
        return error;
    }
    int videoStreams = 0;
    for (unsigned i = 0; i < decoder.format->nb_streams; ++i) {
        videoStreams += decoder.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
    }
    if (videoStreams != 1) {
        return std::to_string(videoStreams) + " video streams";
    }
    if (!decoder.DecodeNext()) {
        return budget.expired() ? MediaBudget::TimeProblem() : "no frame decodes";
    }
    decoder.TakeDue();
    std::vector<std::uint8_t> picture;
    int width = 0, height = 0;
    if (!decoder.ConvertDue(kProbeSide, kProbeSide, picture, width, height)) {
        return "frame does not convert";
    }
    return budget.expired() ? MediaBudget::TimeProblem() : std::string();
}

std::shared_ptr<MediaWorker::Job> VideoPlayer::ProbeInBackground(std::string path,
                                                                 std::function<std::string()> first) {
    // FFmpeg's libraries are loaded here, on the main thread: some of them keep per-thread data from their
    // start-up that a worker thread would leave behind when it ends.
    Ffmpeg::Get();
    return MediaWorker::Shared().Start(
        [path = std::move(path), first = std::move(first)](const MediaBudget& budget) {
            if (first) {
                if (std::string problem = first(); !problem.empty()) {
                    return problem;
                }
            }
            MediaWorker::Job* job = MediaWorker::CurrentJob();
            offMainLog = [job](std::string line) { job->AddLogLine(std::move(line)); };
            std::string problem = Probe(path, budget);
            offMainLog = nullptr;
            return problem;
        });
}

// Copies the settings only. The copy has no decoder, texture or playing state and opens the file
// for itself.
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
    if (url.empty()) {
        if (failedUrl_ != url) {
            Log::Warning("VideoPlayer: no address: \"\"");
            failedUrl_ = url;
        }
        return false;
    }
    const std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    // Frames are made at the size the widget draws them, at most.
    const int maxWidth = target ? target->width : 0, maxHeight = target ? target->height : 0;
    Ffmpeg::Get();  // loaded on the main thread, as for ProbeInBackground
    playback_ = std::make_unique<Playback>(path, maxWidth, maxHeight);
    openedUrl_ = url;
    return true;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    prepared_ = false;
    playback_.reset();
}

bool VideoPlayer::CatchUp(double seconds) {
    if (!playback_) {
        return true;
    }
    const bool idle = playback_->WaitIdle(seconds);
    Collect();
    return idle;
}

void VideoPlayer::Collect() {
    if (!playback_) {
        return;
    }
    if (!texture_) {
        texture_ = std::make_shared<Texture2D>(0, 0);
    }
    const Playback::Outcome o = playback_->Take(*texture_);
    for (const std::string& line : o.logLines) {
        Log::Warning(line);
    }
    clock_ = o.clock;
    if (o.newFrame) {
        ++framesShown_;
        prepared_ = true;
        texture_->name = openedUrl_;
        Show();
    }
    switch (o.state) {
        case Playback::State::Opening:
        case Playback::State::Playing:
            break;
        case Playback::State::Ended:
            if (playing_) {
                playing_ = false;
                loopPointReached();
            }
            break;
        case Playback::State::Failed:
            if (!prepared_) {
                // One line per address, however often the game retries it.
                if (failedUrl_ != url) {
                    Log::Warning("VideoPlayer: " + o.error + ": \"" + url + "\"");
                    failedUrl_ = url;
                }
                playback_.reset();
                playing_ = false;
                return;
            }
            if (playing_) {
                Log::Warning("VideoPlayer: " + o.error + ": \"" + url + "\"");
                playing_ = false;
            }
            break;
    }
    if (prepared_) {
        failedUrl_.reset();
    }
}

void VideoPlayer::Update() {
    Collect();
    if (!playing_ || !playback_) {
        return;
    }
    // A video nobody sees is not decoded; it goes on where it was when it is shown again.
    if (target && !target->gameObject()->activeInHierarchy()) {
        return;
    }
    // A playing video needs every frame, whatever an idle screen would allow.
    world().KeepFullFrameRate();
    playback_->Advance(world().time().unscaledDeltaTime, isLooping);
}

}  // namespace engine
