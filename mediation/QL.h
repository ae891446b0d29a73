#pragma once

#include <cstddef>
#include <string_view>

namespace mediation {

// The mediation library's logger, also used by the game.
class QL {
  public:
    // Entries the on-screen log keeps: its whole text is drawn into one picture, which would otherwise grow
    // by a few lines with every entry for as long as the game runs (hundreds of megabytes over a long play).
    static constexpr int kLogViewEntries = 30;
    // Bytes of one entry's text the on-screen log keeps; a longer text is cut there and ends in "…". A server
    // reply is logged whole, and one long line of it would otherwise make a picture no texture can hold.
    static constexpr std::size_t kLogViewEntryBytes = 160;

    // Writes "<color=yellow>QLINFO - "text"</color>" to the debug log and, when the scene holds an active
    // "QLLogScrollView", appends a numbered entry to its on-screen log, dropping the oldest entries beyond
    // kLogViewEntries. Control characters are escaped in both, so the text cannot forge entries or lines.
    static void Log(std::string_view text);
    // Writes the text as an error line of the debug log.
    static void LogError(std::string_view text);

    // Number of the next entry of the on-screen log; only entries that reach the view count.
    static inline int logCounter = 1;
};

}  // namespace mediation
