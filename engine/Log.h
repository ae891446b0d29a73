#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The debug log. Entries go to stderr (one line each, prefixed with the level) unless a capture is active.
// Messages carry outside text (server replies, file names, URLs), so every control character is escaped on
// the way in: a message can neither drive the terminal nor start a forged line of its own.
class Log {
  public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Observers see every entry after it is written; the mediation log view mirrors through one.
    using Listener = std::function<void(const LogEntry&)>;
    static int AddListener(Listener listener);

    static std::string_view LevelName(LogLevel level);

    // The text with C0 and C1 control characters and DEL written as \n, \t, \r or \xNN (C1 as
    // the bytes of their UTF-8 form); everything else, invalid UTF-8 included, is left as it is.
    static std::string EscapeControls(std::string_view text);
};

// Collects log entries for a test and keeps them off stderr while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool Contains(std::string_view text, LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { entries_.clear(); }

  private:
    friend class Log;
    std::vector<LogEntry> entries_;
    LogCapture* previous_;
};

}  // namespace engine
