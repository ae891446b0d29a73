#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_support {

// Makes a video file with the ffmpeg tool from a lavfi source description ("testsrc=size=64x48:rate=10"),
// `frames` frames encoded with `codec`; extra output options (such as a second -map) go in `options`. False
// when ffmpeg is missing or fails.
inline bool MakeTestVideo(const std::filesystem::path& file, const std::string& source, int frames = 5,
                          const std::string& codec = "mpeg4", const std::string& options = "") {
    const std::string command = "ffmpeg -loglevel error -y -f lavfi -i '" + source + "' " + options +
                                " -frames:v " + std::to_string(frames) + " -c:v " + codec + " '" +
                                file.string() + "'";
    return std::system(command.c_str()) == 0 && std::filesystem::is_regular_file(file);
}

}  // namespace test_support
