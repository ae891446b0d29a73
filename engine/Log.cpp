/*
 * Turns each message into one escaped entry, hands it to the innermost live capture or else prints
 * it to stderr, then passes it to the listeners. Info, Warning and Error all end in Write, so
 * nothing is stored or printed unescaped. The active capture and the listeners are process-wide
 * and reached without a lock, so logging has to stay on one thread.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

// Returned by reference so that LogCapture can swap the pointer; nullptr means entries go to
// stderr.
LogCapture*& ActiveCapture() {
    static LogCapture* capture = nullptr;
    return capture;
}

// Ordered by id, so listeners run in the order they were added.
std::map<int, Log::Listener>& Listeners() {
    static std::map<int, Log::Listener> listeners;
    return listeners;
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

std::string Log::EscapeControls(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // One byte becomes four characters: 0x1b gives 1 and b, written as \x1b.
    auto escapeByte = [&out](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            escapeByte(c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // U+0080 to U+009F: terminals read CSI (U+009B) and its kin like ESC sequences.
            escapeByte(c);
            // The increment consumes the second byte here, so the loop does not emit it raw: c2 9b
            // becomes \xc2\x9b.
            escapeByte(static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, EscapeControls(message)};
    if (LogCapture* capture = ActiveCapture()) {
        capture->entries_.push_back(entry);
    } else {
        // The %s needs a terminated string, which holds because LevelName returns only literals.
        std::fprintf(stderr, "[%s] %s\n", LevelName(level).data(), entry.message.c_str());
    }
    // Copy so that a listener may add or remove listeners.
    auto listeners = Listeners();
    for (auto& [id, listener] : listeners) {
        listener(entry);
    }
}

int Log::AddListener(Listener listener) {
    static int nextId = 1;
    Listeners().emplace(nextId, std::move(listener));
    return nextId++;
}

// Captures nest: each remembers the one it displaced, so they must be destroyed in reverse order
// of construction.
LogCapture::LogCapture() : previous_(ActiveCapture()) {
    ActiveCapture() = this;
}

LogCapture::~LogCapture() {
    ActiveCapture() = previous_;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& e : entries_) {
        // Matches the escaped text, so a newline has to be looked for as a backslash and an n.
        if (e.level == level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts entries, not occurrences: a message holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& e : entries_) {
        if (e.message.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

}  // namespace engine
