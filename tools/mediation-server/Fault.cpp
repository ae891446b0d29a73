/*
 * Turns named text settings into a Fault, starting from a default one and filling in a member for
 * each name. The first bad name or number throws, so a caller gets a complete fault or none.
 */
#include "tools/mediation-server/Fault.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace mediation_server {

namespace {

// The whole text must be consumed: "80x" parses as 80 but stops before the "x" and is refused, as
// is empty text.
template <typename Number>
Number ParseNumber(const std::string& name, const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("not a valid number for " + name + ": " + text);
    }
    return value;
}

}  // namespace

Fault ParseFault(const std::multimap<std::string, std::string>& settings) {
    Fault fault;
    // Repeated names arrive in insertion order, so the last value wins.
    for (const auto& [name, value] : settings) {
        if (name == "delay") {
            fault.delaySeconds = ParseNumber<double>(name, value);
            // The parser accepts "nan", which would slip through both comparisons because they are
            // false for it.
            if (!std::isfinite(fault.delaySeconds) || fault.delaySeconds < 0 || fault.delaySeconds > 3600) {
                throw std::invalid_argument("delay out of range: " + value);
            }
        } else if (name == "status") {
            const int status = ParseNumber<int>(name, value);
            if (status < 100 || status > 599) {
                throw std::invalid_argument("status out of range: " + value);
            }
            fault.status = status;
        } else if (name == "body") {
            fault.body = value;
        } else if (name == "huge") {
            fault.hugeBytes = ParseNumber<std::size_t>(name, value);
        } else if (name == "chunked") {
            // Any value other than "1" means not chunked and raises no error.
            fault.chunked = value == "1";
        } else if (name == "drop") {
            fault.dropAfterBytes = ParseNumber<std::size_t>(name, value);
        } else if (name == "location") {
            fault.location = value;
        } else {
            throw std::invalid_argument("unknown fault setting: " + name);
        }
    }
    return fault;
}

}  // namespace mediation_server
