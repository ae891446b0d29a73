#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A fresh folder below the system's temporary folder ($TMPDIR or /tmp), named after `prefix`, removed with
// everything in it on destruction.
class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix = "sc-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `content` to the relative path, creating folders on the way; returns the full path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view content) const;

  private:
    std::filesystem::path path_;
};

// `size` bytes of every value 0..255, in an order that differs from file to file.
std::string PseudoRandomBytes(std::size_t size, unsigned seed);

}  // namespace test_support
