#pragma once

// What the web toolchain's C++ library (emscripten 3.1.6: clang 14 with its libc++) lacks of what the game
// uses, filled in with the same meaning. Every source of the web build sees it first (-include); nothing
// else includes it, so the game's code stays plain C++20.

#include <locale.h>
#include <time.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <experimental/coroutine>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace web_compat {

// Shortest text that reads back as the same value, plain rather than with an exponent when that is no
// longer: the fewest significant digits, or the fewest decimals, that round-trip.
template <class Floating>
std::to_chars_result ShortestFloatingChars(char* first, char* last, Floating value, int maxDigits,
                                           Floating (*read)(const char*, char**)) {
    char scientific[48], plain[64];
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
        if (read(scientific, nullptr) == value) {
            break;
        }
    }
    for (int decimals = 0; decimals <= 50; ++decimals) {
        std::snprintf(plain, sizeof plain, "%.*f", decimals, static_cast<double>(value));
        if (read(plain, nullptr) == value) {
            break;
        }
    }
    const std::string_view shorter =
        std::string_view(plain).size() <= std::string_view(scientific).size() ? plain : scientific;
    if (static_cast<std::ptrdiff_t>(shorter.size()) > last - first) {
        return {last, std::errc::value_too_large};
    }
    return {std::copy(shorter.begin(), shorter.end(), first), std::errc()};
}

}  // namespace web_compat

namespace std {

// Coroutines are still in std::experimental there, where clang 14 also looks for them.
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;

namespace ranges {

// The few range algorithms the game calls, with their projections.
template <class Range, class Value, class Projection = std::identity>
auto find(Range&& range, const Value& value, Projection projection = {}) {
    return std::find_if(std::begin(range), std::end(range),
                        [&](auto&& item) { return std::invoke(projection, item) == value; });
}

template <class Range, class Predicate, class Projection = std::identity>
auto find_if(Range&& range, Predicate predicate, Projection projection = {}) {
    return std::find_if(std::begin(range), std::end(range),
                        [&](auto&& item) { return std::invoke(predicate, std::invoke(projection, item)); });
}

template <class Range, class Out, class Predicate, class Projection = std::identity>
auto copy_if(Range&& range, Out out, Predicate predicate, Projection projection = {}) {
    return std::copy_if(std::begin(range), std::end(range), out,
                        [&](auto&& item) { return std::invoke(predicate, std::invoke(projection, item)); });
}

template <class Range, class Compare = std::less<>, class Projection = std::identity>
void stable_sort(Range&& range, Compare compare = {}, Projection projection = {}) {
    std::stable_sort(std::begin(range), std::end(range), [&](auto&& a, auto&& b) {
        return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
    });
}

}  // namespace ranges

// Floating from_chars in the C locale (the only one a web page's program has): strtod on a bounded copy,
// refusing what from_chars refuses (leading space or plus sign, infinity and NaN spellings) and reading
// "0x..." as the zero before the x.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    std::string text(first, last);
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= digits ||
        !(std::isdigit(static_cast<unsigned char>(text[digits])) || text[digits] == '.')) {
        return {first, std::errc::invalid_argument};
    }
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X')) {
        text.resize(digits + 1);
    }
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) {
        return {ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {ptr, std::errc()};
}

inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::ShortestFloatingChars(first, last, value, 9, &std::strtof);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::ShortestFloatingChars(first, last, value, 17, &std::strtod);
}

}  // namespace std

// The page's program runs in the C locale only, so the locale argument changes nothing.
inline char* strptime_l(const char* text, const char* format, struct tm* out, locale_t) {
    return strptime(text, format, out);
}
