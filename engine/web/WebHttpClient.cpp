#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/net/HttpClient.h"

// HttpClient on the browser's fetch(). The browser runs each exchange on its own and keeps the outcome in
// a table on the page; Poll() takes what has ended, so a request changes only while the client is polled,
// as on a desktop. Redirects, up to the browser's own limit: a download follows them and fails when it
// lands anywhere but https after an https address; a form to the page's origin follows those that stay on
// it, and a form to another origin follows none (fetch's "manual" mode hides where a redirect leads, so
// the origin of its target cannot be checked).

// clang-format off
EM_JS(int, sc_http_start, (const char* url, const char* body, int bodyLength, int isForm, double timeoutMs,
                           double maxBytes), {
    const table = Module.scHttp || (Module.scHttp = {next: 1, exchanges: {}});
    const id = table.next++;
    const exchange = {done: false, status: 0, error: "", body: null, controller: new AbortController()};
    table.exchanges[id] = exchange;
    const address = UTF8ToString(url);
    const secure = /^https:/i.test(address);
    // A form to the page's own origin follows redirects that stay there: in "same-origin" mode the browser
    // fails a hop elsewhere before sending anything to it. One to another origin follows none.
    const ownOrigin = new URL(address, location.href).origin === location.origin;
    const init = {method: "GET", redirect: isForm && !ownOrigin ? "manual" : "follow",
                  signal: exchange.controller.signal, credentials: "omit", cache: "no-store"};
    if (isForm && ownOrigin) init.mode = "same-origin";
    if (isForm) {
        init.method = "POST";
        init.headers = {"Content-Type": "application/x-www-form-urlencoded"};
        init.body = HEAPU8.slice(body, body + bodyLength);
    }
    const end = (status, error, bytes) => {
        if (exchange.done) return;
        clearTimeout(exchange.timer);
        exchange.done = true;
        exchange.status = status;
        exchange.error = error;
        exchange.body = bytes;
    };
    if (timeoutMs > 0) {
        exchange.timer = setTimeout(() => { exchange.controller.abort(); end(0, "timed out", null); }, timeoutMs);
    }
    fetch(address, init).then(async (reply) => {
        if (reply.type === "opaqueredirect") {
            return end(0, "redirect refused: a form is not sent on", null);
        }
        if (secure && !/^https:/i.test(reply.url)) {
            return end(0, "redirect from https to another scheme refused: " + reply.url, null);
        }
        const announced = Number(reply.headers.get("Content-Length") || 0);
        if (announced > maxBytes) {
            exchange.controller.abort();
            return end(0, "reply larger than " + maxBytes + " bytes", null);
        }
        const bytes = new Uint8Array(await reply.arrayBuffer());
        if (bytes.length > maxBytes) {
            return end(0, "reply larger than " + maxBytes + " bytes", null);
        }
        const ok = reply.status >= 200 && reply.status <= 299;
        end(reply.status, ok ? "" : "HTTP status " + reply.status, bytes);
    }).catch((e) => end(0, String(e && e.message || e), null));
    return id;
});

// 0 while under way; then 1, and the outcome can be read.
EM_JS(int, sc_http_done, (int id), { return Module.scHttp.exchanges[id].done ? 1 : 0; });
EM_JS(double, sc_http_status, (int id), { return Module.scHttp.exchanges[id].status; });
EM_JS(int, sc_http_body_size, (int id), {
    const body = Module.scHttp.exchanges[id].body;
    return body ? body.length : -1;
});
EM_JS(void, sc_http_copy_body, (int id, char* out), { HEAPU8.set(Module.scHttp.exchanges[id].body, out); });
EM_JS(int, sc_http_error_size, (int id), { return lengthBytesUTF8(Module.scHttp.exchanges[id].error) + 1; });
EM_JS(void, sc_http_copy_error, (int id, char* out, int size), {
    stringToUTF8(Module.scHttp.exchanges[id].error, out, size);
});
// Forgets the exchange, aborting it when it is still under way.
EM_JS(void, sc_http_forget, (int id), {
    const exchange = Module.scHttp.exchanges[id];
    if (!exchange.done) {
        clearTimeout(exchange.timer);
        exchange.controller.abort();
    }
    delete Module.scHttp.exchanges[id];
});
// clang-format on

namespace engine {

struct HttpClient::Transfer {
    int id = 0;
    std::shared_ptr<HttpRequest> request;
};

struct HttpClient::Backend {
    // Moves the outcome of an ended exchange into its request.
    static void Finish(Transfer& transfer) {
        std::string error(static_cast<std::size_t>(sc_http_error_size(transfer.id)), '\0');
        sc_http_copy_error(transfer.id, error.data(), static_cast<int>(error.size()));
        error.resize(error.size() - 1);
        const int size = sc_http_body_size(transfer.id);
        if (size > 0) {
            std::string body(static_cast<std::size_t>(size), '\0');
            sc_http_copy_body(transfer.id, body.data());
            transfer.request->AppendBody(body.data(), body.size());
        }
        const auto status = static_cast<long>(sc_http_status(transfer.id));
        transfer.request->Finish(status, std::move(error), size >= 0);
        sc_http_forget(transfer.id);
    }
};

HttpClient::HttpClient(HttpOptions defaults) : defaults_(std::move(defaults)) {}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        sc_http_forget(transfer->id);
        transfer->request->Finish(0, "cancelled", false);
    }
}

std::shared_ptr<const HttpRequest> HttpClient::Start(const std::string& url, const HttpOptions& options,
                                                     std::string* postBody) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>(url);
    const auto startsWith = [&url](std::string_view scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    const bool web = startsWith("http://") || startsWith("https://");
    if (!web) {
        transfer->request->Finish(0, "only http and https addresses are fetched", false);
        return transfer->request;
    }
    const std::string body = postBody ? *postBody : std::string();
    transfer->id = sc_http_start(transfer->request->url().c_str(), body.data(), static_cast<int>(body.size()),
                                 postBody != nullptr, static_cast<double>(options.timeout.count()),
                                 static_cast<double>(options.maxBodyBytes));
    transfers_.push_back(std::move(transfer));
    return transfers_.back()->request;
}

void HttpClient::Poll() {
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& transfer) {
        if (!sc_http_done(transfer->id)) {
            return false;
        }
        Backend::Finish(*transfer);
        return true;
    });
}

}  // namespace engine
