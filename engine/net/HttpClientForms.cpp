/*
 * Builds the form body and passes GETs and POSTs alike to Start(), which tells them apart by
 * whether it gets a body. Overloads without options use the client's defaults.
 */
#include "engine/net/HttpClient.h"

// What every platform's HttpClient shares: the encoding of forms and the options a request starts with.

namespace engine {

std::string HttpClient::Escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a negative char would give a negative index into kHex. The byte 0xC3
        // splits into 12 and 3 and becomes "%C3"; a space becomes "%20", not "+".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        }
    }
    return escaped;
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Works as a test for the first field because "=" is written even for an empty name. {q:
        // "a b"}, {n: "1&2"} gives "q=a%20b&n=1%262".
        if (!body.empty()) {
            body += '&';
        }
        body += Escape(name);
        body += '=';
        body += Escape(value);
    }
    return body;
}

std::shared_ptr<const HttpRequest> HttpClient::PostForm(const std::string& url, const FormFields& fields) {
    return PostForm(url, fields, defaults_);
}

std::shared_ptr<const HttpRequest> HttpClient::PostForm(const std::string& url, const FormFields& fields,
                                                        const HttpOptions& options) {
    std::string body = EncodeForm(fields);
    // Start moves the body out of this local. An empty field list still makes a POST, since the
    // pointer is not null.
    return Start(url, options, &body);
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url) {
    return Get(url, defaults_);
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options) {
    return Start(url, options, nullptr);
}

}  // namespace engine
