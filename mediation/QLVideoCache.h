#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mediation {

// The cross-promotion's video cache: the folder "videos" in the persistent data folder. It is ours alone:
// a list in the folder names every video the game wrote there, and only those are ever played, replaced
// or removed, so a player's own file of the same name, there or beside it, is never touched. Names are
// checked video names (IsCacheableVideoName). Without a persistent data folder there is no cache.
class QLVideoCache {
  public:
    static std::filesystem::path Folder();
    // The list's file name in the folder; hidden, so that no video name can be it.
    static constexpr const char* kListName = ".written";
    static std::filesystem::path PathOf(std::string_view name);
    // Where a download of `name` is written before it is checked and renamed into place.
    static std::filesystem::path PartialPathOf(std::string_view name);

    // Whether the cache wrote `name` and still has it.
    static bool Holds(std::string_view name);
    // Whether something the cache did not write lies at `name`'s place; the cache then leaves it alone.
    static bool Foreign(std::string_view name);
    // Lists `name` as the cache's before its file is written; false (logged) when the list cannot be
    // written.
    static bool Claim(std::string_view name);
    // Removes `name`'s file and its unfinished download, and takes it off the list.
    static void Remove(std::string_view name);
    // Removes every video the cache wrote except `kept`.
    static void Prune(std::string_view kept);
    // Removes every video the cache wrote, its list and, when nothing else is in it, its folder; returns
    // whether there was a cache to drop.
    static bool Drop();

    // Why `bytes` more would leave the cache's file system without its margin of free space or inodes;
    // empty when there is room.
    static std::string RoomProblem(std::uintmax_t bytes);
    static constexpr std::uintmax_t kFreeBytesMargin = 32 * 1024 * 1024;
    static constexpr std::uintmax_t kFreeInodesMargin = 64;

    // Earlier versions kept the promotion video directly in the data folder. Until the cache is set up,
    // the file named `name` there (the one the configuration names) is moved into it; nothing else in the
    // data folder is looked at, and once the cache is set up nothing is moved again.
    static void AdoptEarlierCopy(std::string_view name);
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// A server-given name may only ever name a video file directly inside the cache folder: plain characters,
// no separator, no "..", not hidden, and a video extension.
bool IsCacheableVideoName(std::string_view name);

}  // namespace mediation
