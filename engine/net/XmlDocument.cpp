#include "engine/net/XmlDocument.h"

namespace engine {

namespace {

// Walks without recursion: the reply comes from the network, and deep nesting must not exhaust the stack.
std::string TextBelow(const pugi::xml_node& element) {
    std::string text;
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == element) {
                return text;
            }
        }
        node = node.next_sibling();
    }
    return text;
}

int CountRootElements(const pugi::xml_document& document) {
    int count = 0;
    for (pugi::xml_node node : document.children()) {
        count += node.type() == pugi::node_element ? 1 : 0;
    }
    return count;
}

}  // namespace

bool XmlDocument::Parse(std::string_view text) {
    const pugi::xml_parse_result result = document_.load_buffer(text.data(), text.size());
    if (!result) {
        error_ = std::string(result.description()) + " at offset " + std::to_string(result.offset);
    } else if (CountRootElements(document_) != 1) {
        // pugixml accepts several top-level elements; a well-formed document has exactly one.
        error_ = "more than one root element";
    } else {
        error_.clear();
        parsed_ = true;
        return true;
    }
    // pugixml keeps what it read before the error; none of that may be taken for the reply's content.
    document_.reset();
    parsed_ = false;
    return false;
}

std::optional<std::string> XmlDocument::SelectText(const std::string& path) const {
    const pugi::xml_node element = document_.select_node(path.c_str()).node();
    if (!element || element.type() != pugi::node_element) {
        return std::nullopt;
    }
    return TextBelow(element);
}

}  // namespace engine
