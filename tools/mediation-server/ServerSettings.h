#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mediation-server/Fault.h"

namespace mediation_server {

struct ServerSettings {
    int port = 0;  // 0 picks a free port
    std::filesystem::path configDir;
    std::filesystem::path imagesDir;       // served below /ADN/PromoImages/
    std::filesystem::path videosDir;       // served below /ADN/PromoVideos/
    std::filesystem::path tlsCertificate;  // both set: serve HTTPS
    std::filesystem::path tlsPrivateKey;
    Fault fault;  // in force from the start
};

extern const char* const kUsage;

// Reads the command line (without the program name). Throws std::invalid_argument with a message for the
// user on anything it does not understand.
ServerSettings ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace mediation_server
