/*
 * Turns the command line into a ServerSettings, or throws with a message for the user. One pass
 * over the arguments stores plain values and collects the fault options as text. Checks and
 * defaults that depend on several options wait until the pass is over, so the options may come in
 * any order. ParseFault then reads the collected fault options in one go.
 */
#include "tools/mediation-server/ServerSettings.h"

#include <charconv>
#include <map>
#include <stdexcept>

namespace mediation_server {

const char* const kUsage =
    "usage: mediation-server --config DIR [--port N] [--media DIR] [--images DIR] [--videos DIR]\n"
    "                        [--tls-cert FILE --tls-key FILE]\n"
    "                        [--delay SECONDS] [--status CODE] [--body TEXT] [--huge BYTES] [--chunked]\n"
    "                        [--drop BYTES] [--location URL]\n"
    "Serves 127.0.0.1 only. --port 0 (the default) picks a free port; the first line on stdout is\n"
    "\"listening on 127.0.0.1:PORT\". Replies come from DIR/replies/<bundle>/<platform>/<domain>.xml, else\n"
    "DIR/replies/<bundle>/<platform>/default.xml, else DIR/replies/default.xml. Pictures and videos come "
    "from\n"
    "--images and --videos (--media sets both; defaults DIR/PromoImages and DIR/PromoVideos).\n"
    "The fault options apply to every /ADN/ request; POST /control/fault changes them while running.\n";

ServerSettings ParseCommandLine(const std::vector<std::string>& arguments) {
    ServerSettings settings;
    std::multimap<std::string, std::string> fault;
    std::filesystem::path media;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // The one option without a value, so it is handled before the next argument is taken;
        // further down it would swallow the option after it.
        if (option == "--chunked") {
            fault.emplace("chunked", "1");
            continue;
        }
        if (i + 1 >= arguments.size()) {
            throw std::invalid_argument("missing value after " + option);
        }
        const std::string& value = arguments[++i];
        if (option == "--port") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), settings.port);
            // from_chars stops at the first character that does not fit, so "80x" leaves end short
            // of the text's end and is refused. A number too large for int sets error; "-1" parses
            // and fails the range check.
            if (error != std::errc() || end != value.data() + value.size() || settings.port < 0 ||
                settings.port > 65535) {
                throw std::invalid_argument("not a port: " + value);
            }
        } else if (option == "--config") {
            settings.configDir = value;
        } else if (option == "--media") {
            media = value;
        } else if (option == "--images") {
            settings.imagesDir = value;
        } else if (option == "--videos") {
            settings.videosDir = value;
        } else if (option == "--tls-cert") {
            settings.tlsCertificate = value;
        } else if (option == "--tls-key") {
            settings.tlsPrivateKey = value;
        } else if (option == "--delay" || option == "--status" || option == "--body" || option == "--huge" ||
                   option == "--drop" || option == "--location") {
            // Stored without the leading dashes, so "--delay" becomes the key "delay". A repeated
            // fault option stays as a second entry, while a repeated plain option overwrites the
            // earlier value.
            fault.emplace(option.substr(2), value);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (settings.configDir.empty()) {
        throw std::invalid_argument("--config is required");
    }
    if (settings.tlsCertificate.empty() != settings.tlsPrivateKey.empty()) {
        throw std::invalid_argument("--tls-cert and --tls-key go together");
    }
    // A folder's own option wins over --media, which wins over the default below configDir.
    // "--media m --images i" gives images from i and videos from m.
    if (settings.imagesDir.empty()) {
        settings.imagesDir = media.empty() ? settings.configDir / "PromoImages" : media;
    }
    if (settings.videosDir.empty()) {
        settings.videosDir = media.empty() ? settings.configDir / "PromoVideos" : media;
    }
    settings.fault = ParseFault(fault);
    return settings;
}

}  // namespace mediation_server
