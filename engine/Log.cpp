#include "engine/Log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

LogCapture*& ActiveCapture() {
    static LogCapture* capture = nullptr;
    return capture;
}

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

void Log::Write(LogLevel level, std::string_view message) {
    LogEntry entry{level, std::string(message)};
    if (LogCapture* capture = ActiveCapture()) {
        capture->entries_.push_back(entry);
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level).data(), static_cast<int>(message.size()),
                     message.data());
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

void Log::RemoveListener(int id) {
    Listeners().erase(id);
}

LogCapture::LogCapture() : previous_(ActiveCapture()) {
    ActiveCapture() = this;
}

LogCapture::~LogCapture() {
    ActiveCapture() = previous_;
}

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
    for (const auto& e : entries_) {
        if (e.level == level && e.message.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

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
