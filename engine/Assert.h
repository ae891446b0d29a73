#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "engine/Log.h"

// SC_ASSERT(expr, message): an invariant that stays checked in every build. When it fails, the message,
// the expression and where it failed go to stderr and the process aborts.
#define SC_ASSERT(expr, message)   \
    ((expr) ? static_cast<void>(0) \
            : ::engine::AssertionFailed(#expr, (message), std::source_location::current()))

namespace engine {

[[noreturn]] void AssertionFailed(std::string_view expression, std::string_view message,
                                  const std::source_location& where);

// "Class.Method" of a function as the log names it, from the compiler's full name of the function
// ("engine::ValueTween* engine::ValueTween::ScaleTo(...)" gives "ValueTween.ScaleTo").
std::string MethodName(const std::source_location& where);

// A check that logs and lets the caller give up: when `ok` is false, logs "Class.Method: message" at
// `level` for the calling function. Returns `ok`, so a caller writes `if (!Check(...)) return;`.
bool Check(bool ok, LogLevel level, std::string_view message,
           const std::source_location& where = std::source_location::current());

}  // namespace engine
