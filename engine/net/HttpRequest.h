#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

// The outcome of one HTTP exchange started by HttpClient. The client fills it in while it is polled; readers
// wait until isDone() and then look at the rest, which no longer changes.
class HttpRequest {
  public:
    explicit HttpRequest(std::string url) : url_(std::move(url)) {}

    const std::string& url() const { return url_; }
    bool isDone() const { return done_; }
    // True once the exchange finished with a 2xx status and no transport error.
    bool succeeded() const { return done_ && error_.empty(); }
    // The reply's HTTP status, or 0 when no reply arrived.
    long status() const { return status_; }
    // Empty on success; otherwise why the request failed: a transport error, a reply over the size limit, a
    // time-out, or a status outside 2xx.
    const std::string& error() const { return error_; }
    // The reply body. Kept for any HTTP status (servers explain errors in it), discarded after a transport
    // error so that a truncated body is never mistaken for a whole one.
    const std::string& text() const { return body_; }
    std::span<const std::uint8_t> bytes() const;

  private:
    friend class HttpClient;

    void AppendBody(const char* data, std::size_t size) { body_.append(data, size); }
    void ClearBody() { body_.clear(); }
    std::size_t bodySize() const { return body_.size(); }
    void Finish(long status, std::string error, bool keepBody);

    std::string url_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
};

}  // namespace engine
