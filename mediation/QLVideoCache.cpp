/*
 * Keeps downloaded promotion videos in a folder of their own, together with a list file naming
 * those that belong to the cache. Nothing is remembered in memory: each operation reads the list
 * again from disk. A name has to be claimed before its file is written, because a file that is
 * present but unlisted counts as foreign and is left alone by Remove, Prune and Drop. RoomProblem
 * tells beforehand whether a download would leave enough space. AdoptEarlierCopy works only while
 * no list exists, so it has to run before the first Claim.
 */
#include "mediation/QLVideoCache.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"

namespace mediation {
namespace {

namespace fs = std::filesystem;

// The partial download adds six characters, "." and ".part", so the longest file name is 134, well
// under the 255 bytes common file systems allow.
constexpr std::size_t kMaxVideoNameLength = 128;
constexpr std::string_view kVideoExtensions[] = {".mp4", ".m4v", ".mov", ".webm", ".mkv", ".ogv"};

using Names = std::set<std::string>;

// Passes an empty folder on as an empty path. Joining the list name to it would give a relative
// path, which would resolve in the working directory.
fs::path ListPath() {
    const fs::path folder = QLVideoCache::Folder();
    return folder.empty() ? fs::path() : folder / QLVideoCache::kListName;
}

// symlink_status does not follow links, so a link or a folder under the list's name does not count
// as a list.
bool ListExists() {
    std::error_code ec;
    const fs::path list = ListPath();
    return !list.empty() && fs::is_regular_file(fs::symlink_status(list, ec));
}

Names ReadList() {
    Names names;
    const fs::path list = ListPath();
    if (list.empty() || !ListExists()) {
        return names;
    }
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        // Lines that are no valid video name are skipped. A damaged line such as "../save.mp4"
        // thus never becomes a path that Prune or Drop would delete.
        if (IsCacheableVideoName(line)) {
            names.insert(line);
        }
    }
    return names;
}

// Whole or not at all: a fresh list is renamed over the old one.
bool WriteList(const Names& names) {
    const fs::path list = ListPath();
    if (list.empty()) {
        return false;
    }
    std::error_code ec;
    fs::create_directories(list.parent_path(), ec);
    fs::path fresh = list;
    // Appends to the file name itself, with no separator. The fresh list lies beside the old one,
    // so the rename stays within one file system and can replace it in a single step.
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::trunc);
        for (const std::string& name : names) {
            out << name << '\n';
        }
        // Closing flushes the buffer, so a full disk shows in the stream state while the old list
        // is still untouched. Left to the destructor, that failure would go unnoticed and a
        // cut-off list would be renamed into place.
        out.close();
        if (!out) {
            fs::remove(fresh, ec);
            return false;
        }
    }
    fs::rename(fresh, list, ec);
    if (ec) {
        fs::remove(fresh, ec);
        return false;
    }
    return true;
}

// Looks at the entry itself, so even a link whose target is gone occupies the path.
bool Occupied(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Removes the file and the unfinished download of a listed name; returns whether the file went.
bool RemoveFiles(std::string_view name) {
    std::error_code ec;
    // The result is that of the finished video only; a name with nothing but a partial download
    // returns false.
    fs::remove(QLVideoCache::PartialPathOf(name), ec);
    return fs::remove(QLVideoCache::PathOf(name), ec);
}

}  // namespace

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // The length test comes first, or the start position would lie before the text. For "a.MP4"
    // and ".mp4", 5 >= 4 holds and the last four characters are compared.
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

bool IsCacheableVideoName(std::string_view name) {
    // A leading dot is refused because partial downloads start with one, and this also rules out a
    // bare ".mp4". Together with the character check below, which admits no path separator, it
    // keeps a name directly inside the folder: "clip-1.mp4" passes, "a/b.mp4" does not.
    if (name.empty() || name.size() > kMaxVideoNameLength || name.front() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
    return plain && std::any_of(std::begin(kVideoExtensions), std::end(kVideoExtensions),
                                [name](std::string_view ext) { return EndsWithIgnoringCase(name, ext); });
}

fs::path QLVideoCache::Folder() {
    const fs::path data = engine::Application::persistentDataPath();
    return data.empty() ? fs::path() : data / "videos";
}

// Checks neither the name nor the folder. Callers make sure of both, since an empty folder would
// give a relative path.
fs::path QLVideoCache::PathOf(std::string_view name) {
    return Folder() / std::string(name);
}

// For "clip.mp4" this is ".clip.mp4.part", which can never equal a cacheable name.
fs::path QLVideoCache::PartialPathOf(std::string_view name) {
    return Folder() / ("." + std::string(name) + ".part");
}

// A claim alone is not enough: while only the partial download exists, this stays false.
bool QLVideoCache::Holds(std::string_view name) {
    std::error_code ec;
    return !Folder().empty() && ReadList().contains(std::string(name)) &&
           fs::is_regular_file(fs::symlink_status(PathOf(name), ec));
}

bool QLVideoCache::Foreign(std::string_view name) {
    return !Folder().empty() && !ReadList().contains(std::string(name)) &&
           (Occupied(PathOf(name)) || Occupied(PartialPathOf(name)));
}

// Claiming a listed name again succeeds without writing. The name is not validated here; one that
// IsCacheableVideoName refuses would be written but ignored at the next read.
bool QLVideoCache::Claim(std::string_view name) {
    if (Folder().empty()) {
        return false;
    }
    Names names = ReadList();
    if (names.insert(std::string(name)).second && !WriteList(names)) {
        engine::Log::Error("Cannot write the list of the cross-promotion video cache " + ListPath().string() +
                           "; the video is not cached");
        return false;
    }
    return true;
}

void QLVideoCache::Remove(std::string_view name) {
    Names names = ReadList();
    if (names.erase(std::string(name)) == 0) {
        return;
    }
    // The files go before the entry. If the run ends in between, the name is still listed and can
    // be removed later, whereas the reverse order would leave unlisted files behind.
    RemoveFiles(name);
    WriteList(names);
}

void QLVideoCache::Prune(std::string_view kept) {
    const Names names = ReadList();
    // Returns before writing, so an absent list stays absent and AdoptEarlierCopy remains
    // possible.
    if (names.empty()) {
        return;
    }
    Names left;
    for (const std::string& name : names) {
        if (name == kept) {
            std::error_code ec;
            fs::remove(PartialPathOf(name), ec);  // an interrupted download of an earlier run
            left.insert(name);
        } else if (RemoveFiles(name)) {
            engine::Log::Info("Removed the cross-promotion video " + PathOf(name).string() +
                              ": the configuration no longer names it");
        }
    }
    // With nothing kept this leaves an empty list file, which still counts as existing.
    WriteList(left);
}

// Returns true whenever there was a list, even if no video was removed. The next Claim creates the
// folder and list anew.
bool QLVideoCache::Drop() {
    if (!ListExists()) {
        return false;
    }
    int removed = 0;
    for (const std::string& name : ReadList()) {
        removed += RemoveFiles(name) ? 1 : 0;
    }
    // The list and the folder go too: each holds an inode.
    std::error_code ec;
    fs::remove(ListPath(), ec);
    fs::remove(Folder(), ec);  // only when empty: a player's file there stays
    engine::Log::Warning("Dropped the cross-promotion video cache (" + std::to_string(removed) +
                         " videos) to make room for the player's progress");
    return true;
}

std::string QLVideoCache::RoomProblem(std::uintmax_t bytes) {
    const fs::path folder = Folder();
    if (folder.empty()) {
        return "there is no private data folder";
    }
    struct statvfs st {};
    // The folder does not exist before the first claim, and statvfs fails on a missing path, so
    // the data folder above it is measured instead.
    const fs::path probe = Occupied(folder) ? folder : folder.parent_path();
    if (statvfs(probe.c_str(), &st) != 0) {
        return {};  // nothing known: the write itself reports
    }
    // Counts the blocks open to ordinary processes. The cast comes before the multiplication so
    // that narrow fields cannot overflow.
    const std::uintmax_t freeBytes = static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    // The margin is added to the need, not subtracted from the free space, which is unsigned and
    // would wrap when smaller than the margin. An exact fit passes.
    if (freeBytes < bytes + kFreeBytesMargin) {
        // Free space is rounded down and the video's size up: 1.5 MiB reads as 1 MB free but as a
        // video of 2 MB.
        return std::to_string(freeBytes / kMiB) + " MB free in " + folder.string() + ", and a video of " +
               std::to_string((bytes + kMiB - 1) / kMiB) + " MB must leave " +
               std::to_string(kFreeBytesMargin / kMiB) + " MB for the player's progress";
    }
    // A file system without an inode count reports none at all.
    if (st.f_files > 0 && st.f_favail < kFreeInodesMargin) {
        return std::to_string(st.f_favail) + " free inodes in " + folder.string() + ", fewer than the " +
               std::to_string(kFreeInodesMargin) + " kept for the player's progress";
    }
    return {};
}

void QLVideoCache::AdoptEarlierCopy(std::string_view name) {
    if (Folder().empty() || name.empty() || ListExists() || !IsCacheableVideoName(name)) {
        return;
    }
    const fs::path earlier = engine::Application::persistentDataPath() / std::string(name);
    std::error_code ec;
    // A file already at the destination is left alone, since the rename would replace it.
    if (!fs::is_regular_file(fs::symlink_status(earlier, ec)) || Occupied(PathOf(name))) {
        return;
    }
    fs::create_directories(Folder(), ec);
    fs::rename(earlier, PathOf(name), ec);
    // A folder that could not be created shows up as a failed rename. The list is written only
    // after the move, and without it the moved video would count as foreign.
    if (!ec) {
        WriteList({std::string(name)});
        engine::Log::Info("Moved the cross-promotion video " + earlier.string() + " into its cache " +
                          Folder().string());
    }
}

}  // namespace mediation
