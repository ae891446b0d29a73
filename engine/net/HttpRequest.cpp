/*
 * Gives a byte view of the reply body and closes a request with its final result.
 */
#include "engine/net/HttpRequest.h"

namespace engine {

std::span<const std::uint8_t> HttpRequest::bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size()};
}

void HttpRequest::Finish(long status, std::string error, bool keepBody) {
    status_ = status;
    error_ = std::move(error);
    if (!keepBody) {
        body_.clear();
        body_.shrink_to_fit();
    }
    // Set after the result fields are in place.
    done_ = true;
}

}  // namespace engine
