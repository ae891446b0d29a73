#include "engine/video/Ffmpeg.h"

#include <dlfcn.h>

#include <optional>
#include <string>

#include "engine/Assert.h"
#include "engine/Log.h"

namespace engine {
namespace {

// Two steps are needed because # does not expand its argument: the outer macro first turns a
// version macro into its number, say 60, and this one then makes it "60".
#define SC_STRINGIFY_VALUE(x) #x
#define SC_STRINGIFY(x) SC_STRINGIFY_VALUE(x)

// The libraries of the FFmpeg the player was built against, by their run-time names; each one's own
// dependencies come with it.
constexpr const char* kLibraries[] = {
    "libavutil.so." SC_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." SC_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." SC_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." SC_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

// The most FFmpeg may ask for at once. A plane of the largest frame played (4096x4096) takes 16 MB; a hostile
// file's demuxer otherwise grows one table to gigabytes, copying it at every step.
constexpr std::size_t kLargestAllocation = 64u << 20;

std::optional<Ffmpeg> Load() {
    void* handles[std::size(kLibraries)] = {};
    for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
        // Kept loaded for the rest of the process.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!SC_CHECK_LINE(handles[i], LogLevel::Error,
                           std::string("FFmpeg cannot be loaded: ") + dlerror() + "; videos do not play")) {
            return std::nullopt;
        }
    }
    Ffmpeg f{};
    bool complete = true;
    const auto find = [&](auto& function, const char* name) {
        for (void* handle : handles) {
            if (void* symbol = dlsym(handle, name)) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
                return;
            }
        }
        Log::Error(std::string("FFmpeg lacks ") + name + "; videos do not play");
        complete = false;
    };
#define SC_FIND(name) find(f.name, #name)
    SC_FIND(av_log_set_callback);
    SC_FIND(av_log_format_line2);
    SC_FIND(av_max_alloc);
    SC_FIND(av_dict_set);
    SC_FIND(av_dict_free);
    SC_FIND(av_frame_alloc);
    SC_FIND(av_frame_free);
    SC_FIND(av_frame_unref);
    SC_FIND(av_frame_move_ref);
    SC_FIND(av_packet_alloc);
    SC_FIND(av_packet_free);
    SC_FIND(av_packet_unref);
    SC_FIND(avcodec_alloc_context3);
    SC_FIND(avcodec_free_context);
    SC_FIND(avcodec_parameters_to_context);
    SC_FIND(avcodec_open2);
    SC_FIND(avcodec_send_packet);
    SC_FIND(avcodec_receive_frame);
    SC_FIND(avformat_alloc_context);
    SC_FIND(av_find_input_format);
    SC_FIND(avformat_open_input);
    SC_FIND(avformat_find_stream_info);
    SC_FIND(avformat_close_input);
    SC_FIND(av_find_best_stream);
    SC_FIND(av_read_frame);
    SC_FIND(sws_getCachedContext);
    SC_FIND(sws_scale);
    SC_FIND(sws_freeContext);
#undef SC_FIND
    if (!complete) {
        return std::nullopt;
    }
    f.av_max_alloc(kLargestAllocation);
    return f;
}

}  // namespace

const Ffmpeg* Ffmpeg::Get() {
    // A failed load is remembered too and is not tried again in this process.
    static const std::optional<Ffmpeg> loaded = Load();
    return loaded ? &*loaded : nullptr;
}

}  // namespace engine
