#include "engine/video/VideoPlayer.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UITexture.h"
#include "engine/video/Ffmpeg.h"

namespace engine {

namespace {

bool FitsTexture(int width, int height) {
    return width > 0 && height > 0 && width <= VideoPlayer::kMaxSide && height <= VideoPlayer::kMaxSide;
}

// FFmpeg's own errors go to the debug log, where their text (which may quote the file) is escaped like any
// other; its chatter below error level is dropped. Decoding runs on the main thread only.
void LogFfmpegLine(void* context, int level, const char* format, va_list arguments) {
    if (level > AV_LOG_ERROR) {
        return;
    }
    static std::string pending;
    static int printPrefix = 1;
    char line[1024];
    va_list copy;
    va_copy(copy, arguments);
    Ffmpeg::Get()->av_log_format_line2(context, level, format, copy, line, sizeof line, &printPrefix);
    va_end(copy);
    pending += line;
    if (!pending.empty() && pending.back() == '\n') {
        pending.pop_back();
        Log::Warning("FFmpeg: " + pending);
        pending.clear();
    }
}

void RouteFfmpegLog(const Ffmpeg& ff) {
    static const bool routed = [&] {
        ff.av_log_set_callback(LogFfmpegLine);
        return true;
    }();
    static_cast<void>(routed);
}

}  // namespace

struct VideoPlayer::Decoder {
    const Ffmpeg* ff = Ffmpeg::Get();
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    double timeBase = 0;
    double clock = 0;       // seconds played
    double shownPts = -1;   // presentation time of the frame in the texture
    double pendingPts = 0;  // presentation time of the decoded frame not shown yet
    bool hasPending = false;
    bool flushed = false;
    std::uint64_t framesShown = 0;
    std::vector<std::uint8_t> rgba;

    ~Decoder() {
        if (!ff) {
            return;  // nothing was opened
        }
        ff->sws_freeContext(scaler);
        ff->av_frame_free(&frame);
        ff->av_packet_free(&packet);
        ff->avcodec_free_context(&codec);
        ff->avformat_close_input(&format);
    }

    // Opens the file; an error text on failure.
    std::string Open(const std::string& path) {
        if (!ff) {
            return "FFmpeg is not available";
        }
        RouteFfmpegLog(*ff);
        if (ff->avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
            return "cannot open";
        }
        if (ff->avformat_find_stream_info(format, nullptr) < 0) {
            return "no stream information";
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
        codec = ff->avcodec_alloc_context3(decoder);
        if (!codec || ff->avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0) {
            return "no decoder";
        }
        // Everything runs on the main thread.
        codec->thread_count = 1;
        if (ff->avcodec_open2(codec, decoder, nullptr) < 0) {
            return "decoder does not open";
        }
        timeBase = av_q2d(format->streams[stream]->time_base);
        frame = ff->av_frame_alloc();
        packet = ff->av_packet_alloc();
        if (!frame || !packet) {
            return "out of memory";
        }
        return {};
    }

    // Decodes the next frame into `frame`; false at the end of the stream or on an error.
    bool DecodeNext() {
        for (;;) {
            int r = ff->avcodec_receive_frame(codec, frame);
            if (r == 0) {
                std::int64_t pts = frame->best_effort_timestamp;
                pendingPts = pts == AV_NOPTS_VALUE ? shownPts + 1.0 / 25 : pts * timeBase;
                hasPending = true;
                return true;
            }
            if (r != AVERROR(EAGAIN)) {
                return false;
            }
            if (flushed) {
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

    bool Rewind() {
        if (ff->av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD) < 0) {
            return false;
        }
        ff->avcodec_flush_buffers(codec);
        flushed = false;
        hasPending = false;
        clock = 0;
        shownPts = -1;
        return true;
    }

    // Converts the pending frame into bottom-up RGBA in `texture`.
    bool Convert(Texture2D& texture) {
        int w = frame->width, h = frame->height;
        // A stream may change its size mid-way; the header's size was checked when it opened.
        if (!FitsTexture(w, h)) {
            return false;
        }
        scaler = ff->sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) {
            return false;
        }
        std::size_t row = static_cast<std::size_t>(w) * 4;
        rgba.resize(row * static_cast<std::size_t>(h));
        std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {static_cast<int>(row), 0, 0, 0};
        ff->sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride);
        if ((texture.width() != w || texture.height() != h) && !texture.Reinitialize(w, h)) {
            return false;
        }
        auto& px = texture.pixels();
        for (int y = 0; y < h; ++y) {
            std::memcpy(px.data() + static_cast<std::size_t>(h - 1 - y) * row,
                        rgba.data() + static_cast<std::size_t>(y) * row, row);
        }
        texture.Apply();
        shownPts = pendingPts;
        hasPending = false;
        ++framesShown;
        return true;
    }
};

VideoPlayer::VideoPlayer() = default;

std::string VideoPlayer::Probe(const std::string& path) {
    Decoder decoder;
    std::string error = decoder.Open(path);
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
        return "no frame decodes";
    }
    Texture2D picture(0, 0);
    return decoder.Convert(picture) ? std::string() : "frame does not convert";
}

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      isLooping(other.isLooping),
      playOnAwake(other.playOnAwake),
      target(other.target),
      loopPointReached(other.loopPointReached) {}

VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Prepare() {
    if (decoder_ && openedUrl_ == url) {
        return true;
    }
    // A new address replaces the open file.
    decoder_.reset();
    playing_ = false;
    std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
    auto decoder = std::make_unique<Decoder>();
    std::string error = path.empty() ? "no address" : decoder->Open(path);
    if (error.empty() && !decoder->DecodeNext()) {
        error = "no frame decodes";
    }
    if (error.empty()) {
        auto picture = texture_ ? texture_ : std::make_shared<Texture2D>(0, 0);
        if (!decoder->Convert(*picture)) {
            error = "frame does not convert";
        } else {
            picture->name = path;
            texture_ = picture;
        }
    }
    if (!error.empty()) {
        // One line per address, however often the game retries it.
        if (failedUrl_ != url) {
            Log::Warning("VideoPlayer: " + error + ": \"" + url + "\"");
            failedUrl_ = url;
        }
        return false;
    }
    failedUrl_.reset();
    openedUrl_ = url;
    decoder_ = std::move(decoder);
    Show();
    return true;
}

void VideoPlayer::Play() {
    if (!Prepare()) {
        playing_ = false;
        return;
    }
    playing_ = true;
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    decoder_.reset();
}

bool VideoPlayer::isPrepared() const {
    return decoder_ != nullptr;
}

double VideoPlayer::time() const {
    return decoder_ ? decoder_->clock : 0;
}

std::uint64_t VideoPlayer::frame() const {
    return decoder_ ? decoder_->framesShown : 0;
}

int VideoPlayer::width() const {
    return texture_ ? texture_->width() : 0;
}

int VideoPlayer::height() const {
    return texture_ ? texture_->height() : 0;
}

void VideoPlayer::VisitRefs(RefVisitor& v) {
    v(target);
    loopPointReached.VisitRefs(v);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !playing_) {
        Play();
    }
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Show() {
    if (target && texture_) {
        target->SetTexture(texture_);
    }
}

void VideoPlayer::Update() {
    if (!playing_ || !decoder_) {
        return;
    }
    world().KeepFullFrameRate();
    Decoder& d = *decoder_;
    d.clock += world().time().unscaledDeltaTime;
    // Show the latest frame that is due; skip frames when the game runs slower than the video.
    bool shown = false;
    bool rewound = false;
    for (;;) {
        if (!d.hasPending && !d.DecodeNext()) {
            // At most one rewind per frame, so that a stream that yields nothing after a seek cannot spin.
            if (isLooping && !rewound && d.Rewind()) {
                rewound = true;
                continue;
            }
            playing_ = false;
            loopPointReached();
            break;
        }
        if (d.pendingPts > d.clock) {
            break;
        }
        if (!d.Convert(*texture_)) {
            // The frame stays pending; without stopping here the loop would retry it forever.
            Log::Warning("VideoPlayer: a frame does not convert; playback ends: \"" + url + "\"");
            playing_ = false;
            break;
        }
        shown = true;
    }
    if (shown) {
        Show();
    }
}

}  // namespace engine
