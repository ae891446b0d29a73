/*
 * Answers selection requests with XML files and promotion requests with media files, and lets a
 * control interface distort those answers. The constructor registers the routes, then Bind and
 * Listen must be called in that order. Selection and file handlers take a copy of the current
 * fault, wait out its delay and pass their result to Send, which applies the rest. The fault, the
 * recorded request and the stop flag are shared between handler threads and guarded by one mutex.
 */
#include "tools/mediation-server/MediationServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "tools/mediation-server/SafeName.h"

namespace mediation_server {

namespace {

constexpr const char* kHost = "127.0.0.1";
// Largest piece written at once, and also the size of the filler block, so a huge reply costs no
// more memory than this.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kMaxRequestBytes = 64 * 1024;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Form fields in the order they were sent; httplib's own parse sorts them by name.
Fields ParseForm(const std::string& body) {
    Fields fields;
    std::size_t start = 0;
    // The last field sets start to one past the size, which ends the loop. An empty body gives one
    // pass with an empty pair, which is skipped.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        if (!pair.empty()) {
            // Only the first equals sign separates: "a=b=c" gives name "a" and value "b=c", and a
            // bare "a" gets an empty value.
            const std::size_t equals = pair.find('=');
            const std::string name = pair.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : pair.substr(equals + 1);
            // Decoding comes after splitting, so an encoded "%26" or "%3D" stays part of its
            // value. The flag also turns "+" into a space.
            fields.emplace_back(httplib::detail::decode_url(name, true),
                                httplib::detail::decode_url(value, true));
        }
        start = end + 1;
    }
    return fields;
}

// The pointer refers into the given fields and is valid only as long as they are; null means the
// name was not sent. With duplicates the first one counts.
const std::string* FirstField(const Fields& fields, const std::string& name) {
    auto found = std::find_if(fields.begin(), fields.end(),
                              [&name](const auto& field) { return field.first == name; });
    return found == fields.end() ? nullptr : &found->second;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The extension is matched with its case, so ".PNG" gets the generic type.
std::string ContentTypeOf(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types = {
        {".png", "image/png"}, {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},
        {".mp4", "video/mp4"}, {".webm", "video/webm"}, {".xml", "text/xml; charset=utf-8"},
    };
    auto found = types.find(file.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

// Sends `body` with `status`, or whatever the fault puts in their place.
void Send(httplib::Response& response, int status, std::string body, const std::string& contentType,
          const Fault& fault) {
    // The fault's status also replaces error statuses such as 400 and 404, since those replies
    // pass through here as well.
    response.status = fault.status.value_or(status);
    if (fault.location) {
        response.set_header("Location", *fault.location);
    }
    if (fault.body) {
        body = *fault.body;
    }
    if (!fault.hugeBytes && !fault.chunked && !fault.dropAfterBytes) {
        response.set_content(body, contentType);
        return;
    }
    // Filler takes precedence over a replacement body when both are set.
    const bool filler = fault.hugeBytes.has_value();
    const std::size_t total = filler ? *fault.hugeBytes : body.size();
    // The total is the full length and the limit is where sending ends. A 10-byte body with a drop
    // after 4 gives total 10 and limit 4; a drop after 50 gives limit 10, so nothing is cut.
    const std::size_t limit = std::min(total, fault.dropAfterBytes.value_or(total));
    // httplib calls the providers after this function has returned, so the lambdas share ownership
    // of the bytes.
    auto content =
        std::make_shared<const std::string>(filler ? std::string(kChunkBytes, 'x') : std::move(body));
    // Filler is the same at every offset, so each piece starts at the front of the block; no piece
    // is longer than kChunkBytes, which keeps the read inside it.
    auto piece = [content, filler](std::size_t offset) {
        return filler ? content->data() : content->data() + offset;
    };
    if (fault.chunked) {
        response.set_chunked_content_provider(
            contentType, [content, piece, total, limit](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= limit) {
                    if (limit < total) {
                        return false;  // closes the connection with the body unfinished
                    }
                    // A chunked body has no announced length, so its end must be signalled
                    // explicitly.
                    sink.done();
                    return true;
                }
                const std::size_t size = std::min(kChunkBytes, limit - offset);
                return sink.write(piece(offset), size);
            });
    } else {
        // The full total is announced even when the limit is lower. With total 10 and limit 4, the
        // first call writes 4 bytes and the next, at offset 4, returns false, so the client sees a
        // body shorter than promised.
        response.set_content_provider(
            total, contentType,
            [content, piece, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                if (offset >= limit) {
                    return false;
                }
                const std::size_t size = std::min({kChunkBytes, length, limit - offset});
                return sink.write(piece(offset), size);
            });
    }
}

}  // namespace

// The starting fault is read from settings_, not from the moved-from parameter; this relies on
// settings_ being declared before fault_.
MediationServer::MediationServer(ServerSettings settings)
    : settings_(std::move(settings)), fault_(settings_.fault) {
    if (settings_.tlsCertificate.empty()) {
        server_ = std::make_unique<httplib::Server>();
    } else {
        auto tls = std::make_unique<httplib::SSLServer>(settings_.tlsCertificate.c_str(),
                                                        settings_.tlsPrivateKey.c_str());
        // The SSLServer constructor reports a bad certificate or key only through this check.
        if (!tls->is_valid()) {
            throw std::runtime_error("cannot load TLS certificate or key");
        }
        server_ = std::move(tls);
    }
    server_->set_payload_max_length(kMaxRequestBytes);
    // The handlers capture this, so the object must outlive the serving.
    server_->Post("/ADN/Seladn.php", [this](const httplib::Request& request, httplib::Response& response) {
        AnswerSelection(request, response);
    });
    server_->Get(R"(/ADN/PromoImages/(.*))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     ServeFile(settings_.imagesDir, request, response);
                 });
    server_->Get(R"(/ADN/PromoVideos/(.*))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     ServeFile(settings_.videosDir, request, response);
                 });
    server_->Post("/control/fault", [this](const httplib::Request& request, httplib::Response& response) {
        ChangeFault(request, response);
    });
    server_->Post("/control/reset",
                  [this](const httplib::Request&, httplib::Response& response) { Reset(response); });
    server_->Get("/control/last-request", [this](const httplib::Request&, httplib::Response& response) {
        DescribeLastRequest(response);
    });
}

// Binding is separate from listening so that the caller can learn the chosen port before Listen
// blocks.
int MediationServer::Bind() {
    if (settings_.port == 0) {
        const int port = server_->bind_to_any_port(kHost);
        if (port <= 0) {
            throw std::runtime_error("cannot bind 127.0.0.1");
        }
        return port;
    }
    if (!server_->bind_to_port(kHost, settings_.port)) {
        throw std::runtime_error("cannot bind 127.0.0.1:" + std::to_string(settings_.port));
    }
    return settings_.port;
}

void MediationServer::Listen() {
    server_->listen_after_bind();
}

void MediationServer::Stop() {
    {
        // Setting the flag under the mutex keeps a handler in Delay from checking it, missing the
        // notification and then sleeping on. Delayed handlers are woken before the server is told
        // to stop.
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
}

// Returns a copy, so a request keeps one consistent fault even if the control interface replaces
// it meanwhile.
Fault MediationServer::CurrentFault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

// The wait releases the mutex, so other requests and Stop can proceed. It yields the stop flag,
// hence the negation; a delay of 0 returns at once.
bool MediationServer::Delay(double seconds) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; });
}

std::optional<std::filesystem::path> MediationServer::FindReply(const std::string& bundle,
                                                                const std::string& platform,
                                                                const std::string& domain) const {
    const std::filesystem::path replies = settings_.configDir / "replies";
    const std::filesystem::path game = replies / bundle / platform;
    // The most specific file wins. For bundle "video", platform "Android" and domain "Brackel" the
    // order is replies/video/Android/Brackel.xml, replies/video/Android/default.xml,
    // replies/default.xml.
    for (const auto& [folder, name] :
         {std::pair{game, domain + ".xml"}, std::pair{game, std::string("default.xml")},
          std::pair{replies, std::string("default.xml")}}) {
        if (auto file = FileInside(folder, name)) {
            return file;
        }
    }
    return std::nullopt;
}

void MediationServer::AnswerSelection(const httplib::Request& request, httplib::Response& response) {
    const Fields fields = ParseForm(request.body);
    {
        // Recorded before the delay and the checks, so refused requests can be inspected too. The
        // body is kept as sent, next to the decoded fields. The enclosing block releases the mutex
        // before CurrentFault locks it again; it is not recursive.
        std::ostringstream description;
        description << "method " << request.method << "\n"
                    << "content-type " << request.get_header_value("Content-Type") << "\n"
                    << "body " << request.body << "\n";
        for (const auto& [name, value] : fields) {
            description << "field " << name << " " << value << "\n";
        }
        std::lock_guard lock(mutex_);
        lastRequest_ = description.str();
    }
    const Fault fault = CurrentFault();
    if (!Delay(fault.delaySeconds)) {
        response.status = 503;
        return;
    }
    const std::string* bundle = FirstField(fields, "bundle");
    const std::string* platform = FirstField(fields, "platform");
    const std::string* domain = FirstField(fields, "domain");
    if (bundle == nullptr || platform == nullptr || domain == nullptr) {
        Send(response, 400, "bundle, platform and domain are required\n", "text/plain", fault);
        return;
    }
    // The values become path components, so anything that could leave the folder is refused outright.
    if (!IsSafeName(*bundle) || !IsSafeName(*platform) || !IsSafeName(*domain + ".xml")) {
        Send(response, 400, "invalid bundle, platform or domain\n", "text/plain", fault);
        return;
    }
    const std::optional<std::filesystem::path> reply = FindReply(*bundle, *platform, *domain);
    if (!reply) {
        // Reached only when even the general default reply is absent.
        Send(response, 404, "", "text/xml; charset=utf-8", fault);
        return;
    }
    Send(response, 200, ReadFile(*reply), "text/xml; charset=utf-8", fault);
}

void MediationServer::ServeFile(const std::filesystem::path& folder, const httplib::Request& request,
                                httplib::Response& response) {
    // File requests obey the fault as selections do, but leave the recorded request alone.
    const Fault fault = CurrentFault();
    if (!Delay(fault.delaySeconds)) {
        response.status = 503;
        return;
    }
    // httplib hands over the path already percent-decoded, so "%2e%2e%2f" arrives here as "../".
    const std::optional<std::filesystem::path> file = FileInside(folder, request.matches[1].str());
    if (!file) {
        Send(response, 404, "not found\n", "text/plain", fault);
        return;
    }
    Send(response, 200, ReadFile(*file), ContentTypeOf(*file), fault);
}

void MediationServer::ChangeFault(const httplib::Request& request, httplib::Response& response) {
    std::multimap<std::string, std::string> settings;
    for (auto& field : ParseForm(request.body)) {
        settings.insert(std::move(field));
    }
    try {
        // Parsing happens first, so a bad setting leaves the old fault in force. The new fault
        // replaces the old one whole: settings not named return to their defaults.
        Fault fault = ParseFault(settings);
        std::lock_guard lock(mutex_);
        fault_ = std::move(fault);
    } catch (const std::invalid_argument& error) {
        response.status = 400;
        response.set_content(std::string(error.what()) + "\n", "text/plain");
        return;
    }
    response.set_content("ok\n", "text/plain");
}

void MediationServer::Reset(httplib::Response& response) {
    {
        std::lock_guard lock(mutex_);
        // Clears a fault given on the command line as well, rather than returning to it.
        fault_ = Fault{};
        lastRequest_.reset();
    }
    response.set_content("ok\n", "text/plain");
}

void MediationServer::DescribeLastRequest(httplib::Response& response) const {
    std::lock_guard lock(mutex_);
    // The 404 tells "nothing recorded" apart from a description; ServerProcess::LastRequest turns
    // it into an empty string.
    if (!lastRequest_) {
        response.status = 404;
        return;
    }
    response.set_content(*lastRequest_, "text/plain");
}

}  // namespace mediation_server
