#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <version>

#include "engine/Log.h"

namespace engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// clang 14 over libstdc++ 12 (the fuzz build) has no std::source_location; the builtins give the same
// facts, the function without its class.
class SourceLocation {
  public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) {
        SourceLocation where;
        where.file_ = file;
        where.line_ = line;
        where.function_ = function;
        return where;
    }
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }
    constexpr const char* function_name() const { return function_; }

  private:
    const char* file_ = "";
    unsigned line_ = 0;
    const char* function_ = "";
};
#endif

}  // namespace engine

// SC_ASSERT(expr, message): an invariant that stays checked in every build. When it fails, the message,
// the expression and where it failed go to stderr and the process aborts.
#define SC_ASSERT(expr, message)   \
    ((expr) ? static_cast<void>(0) \
            : ::engine::AssertionFailed(#expr, (message), ::engine::SourceLocation::current()))

namespace engine {

[[noreturn]] void AssertionFailed(std::string_view expression, std::string_view message,
                                  const SourceLocation& where);

// "Class.Method" of a function as the log names it, from the compiler's full name of the function
// ("engine::ValueTween* engine::ValueTween::ScaleTo(...)" gives "ValueTween.ScaleTo").
std::string MethodName(const SourceLocation& where);

// SC_CHECK_LINE(ok, level, line): the check for a line that must read exactly as given. When `ok` is
// false, logs `line` as it stands at `level`; the line is built only then, after `ok` (so it may read
// errno or a library's last error). Yields `ok`, so a caller writes `if (!SC_CHECK_LINE(...)) return;`.
#define SC_CHECK_LINE(ok, level, line) ((ok) ? true : (::engine::Log::Write((level), (line)), false))

// A check that logs and lets the caller give up: when `ok` is false, logs "Class.Method: message" at
// `level` for the calling function. Returns `ok`, so a caller writes `if (!Check(...)) return;`.
bool Check(bool ok, LogLevel level, std::string_view message,
           const SourceLocation& where = SourceLocation::current());

}  // namespace engine
