#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace test_support {

// The mediation-server executable run as a child process for the length of a test or suite.
class ServerProcess {
  public:
    // Starts the server with --port 0 and the given arguments and waits for its "listening on" line; throws
    // std::runtime_error when it does not come.
    explicit ServerProcess(const std::vector<std::string>& arguments);
    // Stops it with SIGTERM and reaps it.
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/" (https when started with TLS).
    std::string baseUrl() const;

    // Control interface; each throws std::runtime_error unless the server accepts.
    void SetFault(const std::string& formBody) const;
    void Reset() const;
    // The description of the last Seladn.php request, empty when there was none.
    std::string LastRequest() const;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

}  // namespace test_support
