#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

struct HttpOptions {
    // Replies with a larger body are aborted and reported as an error.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    // Limit for the whole exchange, connection included; zero waits for ever.
    std::chrono::milliseconds timeout{30000};
    // PEM file of certificate authorities trusted instead of the system store (a test server's own
    // certificate, for example); empty keeps the system store. Certificates are always verified.
    std::string caFile;
};

// Form POSTs and downloads, on libcurl's multi interface on a desktop and on the browser's fetch on the web.
// Nothing blocks and no thread is started: Poll(), called once per frame, moves every transfer on as far as
// it can without waiting.
// Redirects: an https request stays on https for every hop, and a form is only ever sent again to the host
// it was first addressed to (a redirect elsewhere fails the request instead).
class HttpClient {
  public:
    using FormFields = std::vector<std::pair<std::string, std::string>>;

    explicit HttpClient(HttpOptions defaults = {});
    // Requests still under way end as failed with the error "cancelled".
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // POSTs the fields as an application/x-www-form-urlencoded body, in the given order.
    std::shared_ptr<const HttpRequest> PostForm(const std::string& url, const FormFields& fields);
    std::shared_ptr<const HttpRequest> PostForm(const std::string& url, const FormFields& fields,
                                                const HttpOptions& options);
    std::shared_ptr<const HttpRequest> Get(const std::string& url);
    std::shared_ptr<const HttpRequest> Get(const std::string& url, const HttpOptions& options);

    void Poll();
    // Requests started and not yet done.
    std::size_t activeCount() const { return transfers_.size(); }

    // Every byte other than A-Z a-z 0-9 - . _ ~ percent-encoded: safe as a form value or one path segment.
    static std::string Escape(std::string_view text);
    // "name=value&..." with every name and value escaped.
    static std::string EncodeForm(const FormFields& fields);

  private:
    struct Transfer;
    // What the platform's transport keeps for all transfers, and its steps.
    struct Backend;

    std::shared_ptr<const HttpRequest> Start(const std::string& url, const HttpOptions& options,
                                             std::string* postBody);

    HttpOptions defaults_;
    std::unique_ptr<Backend> backend_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
