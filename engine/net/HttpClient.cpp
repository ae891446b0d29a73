#include "engine/net/HttpClient.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace engine {

struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::shared_ptr<HttpRequest> request;
    std::string postBody;  // curl reads it in place while sending
    std::size_t maxBodyBytes = 0;
    bool overLimit = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t HttpClient::ReceiveBody(char* data, std::size_t size, std::size_t count, void* userdata) {
    auto* transfer = static_cast<Transfer*>(userdata);
    const std::size_t received = size * count;
    if (transfer->request->bodySize() + received > transfer->maxBodyBytes) {
        transfer->overLimit = true;
        return 0;  // anything but `received` makes curl abort the transfer
    }
    transfer->request->AppendBody(data, received);
    return received;
}

HttpClient::HttpClient(HttpOptions defaults) : defaults_(std::move(defaults)) {
    // Reference counted by libcurl; the matching cleanup is in the destructor.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        throw std::runtime_error("curl_global_init failed");
    }
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        curl_global_cleanup();
        throw std::runtime_error("curl_multi_init failed");
    }
}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        curl_multi_remove_handle(multi_, transfer->easy);
        curl_easy_cleanup(transfer->easy);
        transfer->request->Finish(0, "cancelled", false);
    }
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

std::string HttpClient::Escape(std::string_view text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (escaped == nullptr) {
        throw std::bad_alloc();
    }
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

std::string HttpClient::EncodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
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
    return Start(url, options, &body);
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url) {
    return Get(url, defaults_);
}

std::shared_ptr<const HttpRequest> HttpClient::Get(const std::string& url, const HttpOptions& options) {
    return Start(url, options, nullptr);
}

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
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // No signals: curl would otherwise use SIGALRM for resolver time-outs, which is not ours to take.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Refuses early when the server announces a larger body; the write callback covers the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    if (!options.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, options.caFile.c_str());
    }
    if (postBody != nullptr) {
        transfer->postBody = std::move(*postBody);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->postBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer->postBody.size()));
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        transfer->request->Finish(0, "curl_multi_add_handle failed", false);
        return transfer->request;
    }
    transfers_.push_back(std::move(transfer));
    return transfers_.back()->request;
}

void HttpClient::Poll() {
    if (transfers_.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            Complete(message->easy_handle, message->data.result);
        }
    }
}

void HttpClient::Complete(CURL* easy, CURLcode result) {
    auto found = std::find_if(transfers_.begin(), transfers_.end(),
                              [easy](const auto& transfer) { return transfer->easy == easy; });
    if (found == transfers_.end()) {
        return;
    }
    Transfer& transfer = **found;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

    std::string error;
    bool keepBody = true;
    if (transfer.overLimit || result == CURLE_FILESIZE_EXCEEDED) {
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

    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    transfer.request->Finish(status, std::move(error), keepBody);
    transfers_.erase(found);
}

}  // namespace engine
