/*
 * Reports failed checks in two ways: AssertionFailed prints to stderr and aborts, while Check logs
 * and returns to its caller. Both name the failing function through MethodName.
 */
#include "engine/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

void AssertionFailed(std::string_view expression, std::string_view message, const SourceLocation& where) {
    // A string_view need not end in a null, so each is printed with its length as the precision.
    std::fprintf(stderr, "%s:%u: %s: assertion '%.*s' failed: %.*s\n", where.file_name(),
                 static_cast<unsigned>(where.line()), MethodName(where).c_str(),
                 static_cast<int>(expression.size()), expression.data(), static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

std::string MethodName(const SourceLocation& where) {
    std::string_view name = where.function_name();
    // Drop the parameter list, then the return type and everything but the last two name parts.
    name = name.substr(0, name.find('('));
    // For "engine::ValueTween* engine::ValueTween::ScaleTo" this leaves
    // "engine::ValueTween::ScaleTo", which the steps below split into ValueTween and ScaleTo. The
    // parameters had to go first, as they can hold spaces and colons too.
    if (auto space = name.rfind(' '); space != std::string_view::npos) {
        name = name.substr(space + 1);
    }
    std::string_view method = name;
    std::string_view owner;
    if (auto colons = name.rfind("::"); colons != std::string_view::npos) {
        method = name.substr(colons + 2);
        owner = name.substr(0, colons);
        if (auto outer = owner.rfind("::"); outer != std::string_view::npos) {
            owner = owner.substr(outer + 2);
        }
    }
    // A function of an unnamed namespace has no owner worth naming.
    if (owner == "{anonymous}") {
        owner = {};
    }
    return owner.empty() ? std::string(method) : std::string(owner) + "." + std::string(method);
}

bool Check(bool ok, LogLevel level, std::string_view message, const SourceLocation& where) {
    if (!ok) {
        Log::Write(level, MethodName(where) + ": " + std::string(message));
    }
    return ok;
}

}  // namespace engine
