/*
 * Turns hexadecimal colour text into an engine colour: prefixes are stripped, three two-character
 * pieces are parsed, and each is scaled from 0-255 to 0-1. One bad piece rejects the whole colour.
 */
#include "mediation/ColorUtils.h"

namespace mediation {

namespace {

bool IsSpace(char c) {
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One two-character piece; white space around the digits is allowed.
std::optional<int> ParseByte(std::string_view piece) {
    while (!piece.empty() && IsSpace(piece.front())) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && IsSpace(piece.back())) {
        piece.remove_suffix(1);
    }
    if (piece.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : piece) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

std::optional<engine::Color> ColorUtils::GetColorFromHex(std::string_view hexColor) {
    return ParseColor(hexColor);
}

std::optional<engine::Color> ColorUtils::ParseColor(std::string_view hexstring) {
    if (hexstring.starts_with('#')) {
        hexstring.remove_prefix(1);
    }
    // Tested after '#', so "#0x" loses both. Only a lower-case x counts: in "0XFF00AA" the X fails
    // as a digit.
    if (hexstring.starts_with("0x")) {
        hexstring.remove_prefix(2);
    }
    if (hexstring.size() < 6) {
        return std::nullopt;
    }
    std::optional<int> r = ParseByte(hexstring.substr(0, 2));
    std::optional<int> g = ParseByte(hexstring.substr(2, 2));
    std::optional<int> b = ParseByte(hexstring.substr(4, 2));
    if (!r || !g || !b) {
        return std::nullopt;
    }
    return engine::Color{*r / 255.0f, *g / 255.0f, *b / 255.0f, 1.0f};
}

}  // namespace mediation
