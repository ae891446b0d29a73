#pragma once

#include <string_view>

// The mediation library's logger, also used by the game.
class QL {
  public:
    // Writes "<color=yellow>QLINFO - "text"</color>" to the debug log and, when the scene holds an active
    // "QLLogScrollView", appends a numbered entry to its on-screen log.
    static void Log(std::string_view text);
    // Writes the text as an error line of the debug log.
    static void LogError(std::string_view text);

    // Number of the next entry of the on-screen log; only entries that reach the view count.
    static inline int logCounter = 1;
};
