// The store opening whatever file it finds at its path. Any bytes must give a store that opens and keeps
// what it is given across a flush and a reopen, having set a damaged file aside byte for byte rather than
// overwriting it, or, for a file SQLite only reads, a store that leaves the file as it is.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "prefs store: %s\n", what);
        std::abort();
    }
}

// Flushes sync to disk; memory-backed storage keeps the fuzzer fast.
fs::path WorkDirectory() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("sc-fuzz-prefs-" + std::to_string(getpid()));
}

std::vector<fs::path> FilesAside(const fs::path& dir) {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite.damaged-") && !name.ends_with("-journal") &&
            !name.ends_with("-wal") && !name.ends_with("-shm")) {
            aside.push_back(entry.path());
        }
    }
    return aside;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys the game keeps, read as both kinds.
constexpr const char* kGameKeys[] = {"FirstSessionPlayed", "01_bread", "counter", "mirror", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = WorkDirectory();
    const fs::path path = dir / "prefs.sqlite";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string original(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(original.data(), static_cast<std::streamsize>(original.size()));
    }

    engine::LogCapture log;
    {
        engine::PrefsStore store(path);
        for (const char* key : kGameKeys) {
            store.HasKey(key);
            store.GetInt(key, -1);
            store.GetString(key, "none");
        }
        store.SetInt("fuzz.int", 42);
        store.SetString("fuzz.text", std::string("with\0nul", 8));
        store.DeleteKey("counter");
        const bool saves = store.savesToFile();
        Require(store.Flush() == saves, "a flush failed on a store that saves to its file");
        Require(store.GetInt("fuzz.int") == 42, "value lost before reopening");
        if (!saves) {
            // A file the store cannot use (SQLite only reads it, or cannot open it): left exactly as it
            // was, and said so.
            Require(!log.entries().empty(), "a store runs from memory without a word");
            Require(FilesAside(dir).empty() && ReadAll(path) == original,
                    "a file the store does not write was moved or changed");
            return 0;
        }
    }

    const bool movedAside = log.Contains("set it aside as", engine::LogLevel::Error);
    const auto aside = FilesAside(dir);
    if (movedAside) {
        Require(aside.size() == 1, "a damaged file was not set aside exactly once");
        Require(ReadAll(aside.front()) == original, "the file set aside differs from the original");
    } else {
        Require(aside.empty(), "a file was set aside without an error in the log");
    }

    log.Clear();
    engine::PrefsStore reopened(path);
    Require(log.entries().empty(), "the store written by a flush does not reopen cleanly");
    Require(reopened.GetInt("fuzz.int") == 42, "flushed integer lost");
    Require(reopened.GetString("fuzz.text") == std::string("with\0nul", 8), "flushed text lost or cut");
    Require(!reopened.HasKey("counter"), "deleted key came back");
    return 0;
}
