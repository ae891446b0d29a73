#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace engine {

// A parsed XML text whose elements are read by absolute path. Parsing keeps the text as written: element
// text is never trimmed, entities are decoded, and text made only of white space is dropped.
class XmlDocument {
  public:
    // Replaces the previous content. False when the text is not well-formed XML; the document is then empty
    // and error() says what went wrong where.
    bool Parse(std::string_view text);
    bool isParsed() const { return parsed_; }
    const std::string& error() const { return error_; }

    // Text content (all text below it, in document order) of the first element the absolute path selects,
    // for example "/AdNetwork/Priority/Interstitial"; std::nullopt when there is no such element. A path that
    // is not a valid XPath expression throws pugi::xpath_exception.
    std::optional<std::string> SelectText(const std::string& path) const;

  private:
    pugi::xml_document document_;
    bool parsed_ = false;
    std::string error_;
};

}  // namespace engine
