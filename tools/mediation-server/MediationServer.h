#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>

#include "tools/mediation-server/Fault.h"
#include "tools/mediation-server/ServerSettings.h"

namespace mediation_server {

// The local stand-in for the maker's mediation server, on 127.0.0.1 only:
//   POST /ADN/Seladn.php      form fields bundle, platform, domain -> the configured XML reply
//   GET  /ADN/PromoImages/<f> GET /ADN/PromoVideos/<f>            -> promotion files
//   POST /control/fault       form fields as in ParseFault        -> replaces the fault in force
//   POST /control/reset                                           -> no fault, no recorded request
//   GET  /control/last-request                                    -> the last Seladn.php request, described
class MediationServer {
  public:
    // Throws std::runtime_error when the TLS certificate or key cannot be loaded.
    explicit MediationServer(ServerSettings settings);

    // Binds 127.0.0.1 at the configured port (0: any free one) and returns the port; throws on failure.
    int Bind();
    // Serves until Stop(); call after Bind().
    void Listen();
    // Callable from any thread; also cuts short replies that are being delayed.
    void Stop();

  private:
    struct ReplySelection;

    void AnswerSelection(const httplib::Request& request, httplib::Response& response);
    void ServeFile(const std::filesystem::path& folder, const httplib::Request& request,
                   httplib::Response& response);
    void ChangeFault(const httplib::Request& request, httplib::Response& response);
    void Reset(httplib::Response& response);
    void DescribeLastRequest(httplib::Response& response) const;

    Fault CurrentFault() const;
    // False when the server stopped during the wait.
    bool Delay(double seconds);
    std::optional<std::filesystem::path> FindReply(const std::string& bundle, const std::string& platform,
                                                   const std::string& domain) const;

    ServerSettings settings_;
    std::unique_ptr<httplib::Server> server_;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    Fault fault_;
    std::optional<std::string> lastRequest_;
};

}  // namespace mediation_server
