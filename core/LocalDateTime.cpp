#include "core/LocalDateTime.h"

#include <locale.h>
#include <clocale>
#include <cstring>
#include <ctime>
#include <utility>

namespace core {

namespace {

constexpr const char* kGeneralForm = "%x %X";

// The process locale (from the environment), or the classic one when the environment names a locale
// that is not installed.
class ProcessLocale {
  public:
    ProcessLocale() : locale_(newlocale(LC_ALL_MASK, "", nullptr)) {
        if (!locale_) {
            locale_ = newlocale(LC_ALL_MASK, "C", nullptr);
        }
    }
    ~ProcessLocale() {
        if (locale_) {
            freelocale(locale_);
        }
    }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

    locale_t get() const { return locale_; }

  private:
    locale_t locale_;
};

}  // namespace

std::string LocalDateTime::Format(TimePoint time) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    ProcessLocale locale;
    char text[256];
    std::size_t length = strftime_l(text, sizeof text, kGeneralForm, &local, locale.get());
    return std::string(text, length);
}

std::optional<LocalDateTime::TimePoint> LocalDateTime::Parse(const std::string& text) {
    ProcessLocale locale;
    std::tm local{};
    const char* end = strptime_l(text.c_str(), kGeneralForm, &local, locale.get());
    if (!end || text.empty()) {
        return std::nullopt;
    }
    // The whole text must be the date and time; trailing blanks are tolerated.
    for (; *end; ++end) {
        if (*end != ' ' && *end != '\t') {
            return std::nullopt;
        }
    }
    local.tm_isdst = -1;  // let the time zone rules decide
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace core
