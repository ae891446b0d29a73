// The store opening whatever file it finds at its path. Any bytes must give a store that opens, keeps what
// it is given across a flush and a reopen, and, when the file could not be read, has moved it aside byte
// for byte rather than overwriting it.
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
        if (name.starts_with("prefs.sqlite.unreadable-") && !name.ends_with("-journal") &&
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
        Require(store.Flush(), "flush failed on an opened store");
        Require(store.GetInt("fuzz.int") == 42, "value lost before reopening");
    }

    const bool movedAside = log.Contains("could not be opened", engine::LogLevel::Error);
    const auto aside = FilesAside(dir);
    if (movedAside) {
        Require(aside.size() == 1, "an unreadable file was not moved aside exactly once");
        Require(ReadAll(aside.front()) == original, "the file moved aside differs from the original");
    } else {
        Require(aside.empty(), "a file was moved aside without an error in the log");
    }

    log.Clear();
    engine::PrefsStore reopened(path);
    Require(!log.Contains("could not be opened"), "the store written by a flush does not reopen");
    Require(reopened.GetInt("fuzz.int") == 42, "flushed integer lost");
    Require(reopened.GetString("fuzz.text") == std::string("with\0nul", 8), "flushed text lost or cut");
    Require(!reopened.HasKey("counter"), "deleted key came back");
    return 0;
}
