/*
 * Makes a uniquely named folder through mkdtemp when constructed and deletes it with everything
 * inside when destroyed; copying is disabled so one object owns it.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder under /tmp for one test's store, removed afterwards.
class ProofTempDir {
  public:
    explicit ProofTempDir(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        // mkdtemp overwrites the X's in place; on failure path() stays empty.
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~ProofTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ProofTempDir(const ProofTempDir&) = delete;
    ProofTempDir& operator=(const ProofTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
