/*
 * Runs HTTP downloads and form POSTs on one libcurl multi handle without blocking. Start
 * configures an easy handle and queues it; Poll lets curl move the transfers on, with ReceiveBody
 * collecting the reply, and passes each finished one to Complete. Complete either sends a
 * redirected form on through FollowFormRedirect or records the outcome in the HttpRequest and
 * drops the Transfer. The caller shares the request object, so it outlives the transfer. Without
 * calls to Poll nothing progresses.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <optional>
#include <stdexcept>

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Scheme, host and port of an address as curl reads it (the port filled in from the scheme), or nothing
// for an address curl cannot read.
std::optional<std::string> Origin(const std::string& url) {
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        throw std::bad_alloc();
    }
    std::optional<std::string> origin;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // Start as null because a failed read ends the chain below early, and curl_free accepts
        // null.
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            std::string text = std::string(scheme) + "://" + host + ":" + port;
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            origin = std::move(text);
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(parsed);
    return origin;
}

}  // namespace

// State of one request while curl works on it. curl keeps raw pointers to this object, to
// errorText and to postBody's characters, so it must not move or be freed before its easy handle
// is cleaned up; transfers_ holds it by unique_ptr for that reason.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    bool form = false;
    std::string origin;  // where a form may be sent: scheme, host and port of the first address
    long redirects = 0;
    std::string postBody;  // curl reads it in place while sending
    std::size_t maxBodyBytes = 0;
    bool overLimit = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

struct HttpClient::Backend {
    CURLM* multi = nullptr;

    static void Complete(HttpClient& client, CURL* easy, CURLcode result);
    // Sends a form POST on to the address of a redirect it was given, when that is allowed; returns the
    // reason when it is not, empty once the transfer is under way again.
    std::string FollowFormRedirect(Transfer& transfer, long status);
    static std::size_t ReceiveBody(char* data, std::size_t size, std::size_t count, void* transfer);
};

std::size_t HttpClient::Backend::ReceiveBody(char* data, std::size_t size, std::size_t count,
                                             void* userdata) {
    auto* transfer = static_cast<Transfer*>(userdata);
    const std::size_t received = size * count;
    // A body of exactly maxBodyBytes passes: with a limit of 10 and 8 bytes held, 2 more are
    // accepted and 3 abort the transfer.
    if (transfer->request->bodySize() + received > transfer->maxBodyBytes) {
        transfer->overLimit = true;
        return 0;  // anything but `received` makes curl abort the transfer
    }
    transfer->request->AppendBody(data, received);
    return received;
}

HttpClient::HttpClient(HttpOptions defaults)
    : defaults_(std::move(defaults)), backend_(std::make_unique<Backend>()) {
    // Reference counted by libcurl; the matching cleanup is in the destructor.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw std::runtime_error("curl_global_init failed");
    }
    backend_->multi = curl_multi_init();
    if (backend_->multi == nullptr) {
        // The destructor doesn't run when the constructor throws, so the global init is undone
        // here.
        curl_global_cleanup();
        throw std::runtime_error("curl_multi_init failed");
    }
}

// Easy handles leave the multi handle and are cleaned up first, then the multi handle, then curl's
// global state. Finish marks each request as done, so holders of the shared pointer don't wait for
// ever.
HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(backend_->multi, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        transfer->request->Finish(0, "cancelled", false);
    }
    transfers_.clear();
    curl_multi_cleanup(backend_->multi);
    curl_global_cleanup();
}

// A null postBody means a GET; otherwise the string is moved from and sent as a form. Failures to
// set up the transfer are not thrown: the returned request is already done and carries the error.
std::shared_ptr<const HttpRequest> HttpClient::Start(const std::string& url, const HttpOptions& options,
                                                     std::string* postBody) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::make_shared<HttpRequest>(url);
    transfer->maxBodyBytes = options.maxBodyBytes;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        transfer->request->Finish(0, "curl_easy_init failed", false);
        return transfer->request;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer->request->url().c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Backend::ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // No signals: curl would otherwise use SIGALRM for resolver time-outs, which is not ours to take.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl speaks other schemes too, such as file:, and these are refused here.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    const bool secure = StartsWithNoCase(url, "https:");
    // An https download can't be redirected down to http, while an http one may move up. Forms
    // don't depend on this, since their origin check includes the scheme.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Downloads follow redirects inside curl; a form's redirects are checked one by one in Complete().
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, postBody == nullptr ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Refuses early when the server announces a larger body; the write callback covers the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    if (!options.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    }
    if (postBody != nullptr) {
        transfer->form = true;
        transfer->origin = Origin(url).value_or("");
        transfer->postBody = std::move(*postBody);
        // curl doesn't copy this buffer, so the body must already be in its final place in the
        // Transfer when the pointer is taken.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->postBody.size()));
    }
    if (curl_multi_add_handle(backend_->multi, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->request->Finish(0, "curl_multi_add_handle failed", false);
        return transfer->request;
    }
    // Added only after curl has accepted the handle, so setup failures never count as active.
    transfers_.push_back(std::move(transfer));
    return transfers_.back()->request;
}

void HttpClient::Poll() {
    if (transfers_.empty()) {
        return;
    }
    int running = 0;
    // Does what is possible without waiting and returns; finished transfers are then reported
    // through the message queue.
    curl_multi_perform(backend_->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(backend_->multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            // The message becomes invalid once its handle is removed from the multi handle, so
            // Complete gets copies of its values.
            Backend::Complete(*this, message->easy_handle, message->data.result);
        }
    }
}

// Decides how a finished transfer ends. The request becomes done here, except when a form redirect
// is followed: then the Transfer stays in the list and a later Poll completes it.
void HttpClient::Backend::Complete(HttpClient& client, CURL* easy, CURLcode result) {
    auto& transfers = client.transfers_;
    auto found = std::find_if(transfers.begin(), transfers.end(),
                              [easy](const auto& transfer) { return transfer->easy == easy; });
    if (found == transfers.end()) {
        return;
    }
    Transfer& transfer = **found;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

    std::string error;
    bool keepBody = true;
    if (result == CURLE_OK && transfer.form && status >= 300 && status <= 399) {
        error = client.backend_->FollowFormRedirect(transfer, status);
        if (error.empty()) {
            return;
        }
        keepBody = false;
    } else if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
        error = "reply larger than " + std::to_string(transfer.maxBodyBytes) + " bytes";
        keepBody = false;
    } else if (result != CURLE_OK) {
        error = curl_easy_strerror(result);
        if (transfer.errorText[0] != '\0') {
            error += ": ";
            error += transfer.errorText;
        }
        keepBody = false;
    } else if (status < 200 || status > 299) {
        error = "HTTP status " + std::to_string(status);
    }

    // Also reached when re-adding the handle failed in FollowFormRedirect; curl accepts the
    // removal of a handle that is not attached.
    curl_multi_remove_handle(client.backend_->multi, easy);
    curl_easy_cleanup(easy);
    transfer.request->Finish(status, std::move(error), keepBody);
    // Destroys the Transfer, so it must come after the easy handle's cleanup and the last use of
    // `transfer`.
    transfers.erase(found);
}

std::string HttpClient::Backend::FollowFormRedirect(Transfer& transfer, long status) {
    char* location = nullptr;
    // curl has already resolved a relative Location against the current address. The string
    // belongs to the easy handle, hence the copy below before that handle is reused.
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
    if (location == nullptr) {
        return "HTTP status " + std::to_string(status);
    }
    const std::string target = location;
    // With a limit of 5, the fifth redirect is still followed and the sixth fails.
    if (++transfer.redirects > kMaxRedirects) {
        return "more than " + std::to_string(kMaxRedirects) + " redirects";
    }
    const std::optional<std::string> origin = Origin(target);
    if (!origin || transfer.origin.empty() || *origin != transfer.origin) {
        return "redirect to another origin refused: " + target;
    }
    // 307 and 308 repeat the POST; the older codes turn it into a GET, as browsers and curl do.
    const bool repost = status == 307 || status == 308;
    // A finished handle has to be removed and added again for curl to run it once more; its
    // options are changed in between.
    curl_multi_remove_handle(multi, transfer.easy);
    curl_easy_setopt(transfer.easy, CURLOPT_URL, target.c_str());
    if (!repost) {
        // Drops the POST before the body that curl points to is cleared. The handle stays on GET,
        // so a later 307 repeats the GET.
        curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L);
        transfer.postBody.clear();
    }
    // curl doesn't follow form redirects itself, so the redirect's own body was collected.
    // Clearing it keeps it out of the final reply and its size limit.
    transfer.request->ClearBody();
    transfer.overLimit = false;
    transfer.errorText[0] = '\0';
    if (curl_multi_add_handle(multi, transfer.easy) != CURLM_OK) {
        return "curl_multi_add_handle failed";
    }
    return "";
}

}  // namespace engine
