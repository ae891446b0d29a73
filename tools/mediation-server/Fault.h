#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace mediation_server {

// A misbehaviour the server shows on every /ADN/ request until it is replaced, so that tests can drive a
// client through slow, failing, oversized and broken replies.
struct Fault {
    double delaySeconds = 0;                    // wait before answering
    std::optional<int> status;                  // answer with this status instead
    std::optional<std::string> body;            // answer with this body instead
    std::optional<std::size_t> hugeBytes;       // answer with this many filler bytes instead
    bool chunked = false;                       // send the body without announcing its length
    std::optional<std::size_t> dropAfterBytes;  // close the connection after this many body bytes
    std::optional<std::string> location;        // send this Location header (a redirect, with `status`)
};

// Builds a fault from named settings: "delay" (seconds), "status", "body", "huge" (bytes), "chunked" ("1"),
// "drop" (bytes), "location" (an address). Throws std::invalid_argument naming the setting that is unknown or
// not a valid number.
Fault ParseFault(const std::multimap<std::string, std::string>& settings);

}  // namespace mediation_server
