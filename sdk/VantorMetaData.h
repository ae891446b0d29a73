#pragma once

#include <map>
#include <optional>
#include <string>

namespace sdk {

// A named group of string entries handed to the Vantor Ads service, e.g. "gdpr" with "consent" = "true".
class VantorMetaData {
  public:
    explicit VantorMetaData(std::string category) : category_(std::move(category)) {}

    const std::string& category() const { return category_; }
    void Set(const std::string& key, std::string value) { entries_[key] = std::move(value); }
    std::optional<std::string> Get(const std::string& key) const {
        auto it = entries_.find(key);
        return it == entries_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const std::map<std::string, std::string>& entries() const { return entries_; }

  private:
    std::string category_;
    std::map<std::string, std::string> entries_;
};

}  // namespace sdk
