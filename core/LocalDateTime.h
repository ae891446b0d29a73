#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace core {

// Local date and time as text in the general form of the process locale: its date representation, a
// blank, its time representation, whole seconds. Texts are read back with the same locale.
class LocalDateTime {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    LocalDateTime() = delete;

    static std::string Format(TimePoint time);
    // Nothing when the text is not a complete date and time of the locale (e.g. written under another one).
    static std::optional<TimePoint> Parse(const std::string& text);
};

}  // namespace core
