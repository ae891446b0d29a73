/*
 * Drives the HTTP client against real local server processes and checks what was sent, what came
 * back and how failures are reported. The fixture starts one server for its whole suite, serving
 * files from a shared temporary folder, and resets it before each test. A test may then set a
 * fault, start a request, pump Poll through Await and read the finished request. The two TLS tests
 * stand outside the fixture and start servers of their own, because certificate and redirect are
 * passed on the command line.
 */
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"

namespace {

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpRequest;
using test_support::PseudoRandomBytes;
using test_support::ServerProcess;
using test_support::TempFolder;
using namespace std::chrono_literals;

// Both the file the server sends and the text the tests expect, so spaces and line breaks must
// survive unchanged.
const std::string kReply = "<AdNetwork>\n  <showCrossPromo>1</showCrossPromo>\n</AdNetwork>\n";
const HttpClient::FormFields kFields = {{"bundle", "com.a"}, {"platform", "Android"}, {"domain", "Brackel"}};
// 1,572,864 bytes, so a connection dropped after 4096 bytes leaves the file clearly incomplete.
constexpr std::size_t kVideoBytes = 1536 * 1024;

// Polls as a frame loop would until the request is done; the deadline only guards against a hang.
void Await(HttpClient& client, const HttpRequest& request, std::chrono::seconds deadline = 20s) {
    // The steady clock keeps the deadline right even if the system time is changed during the
    // wait.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!request.isDone() && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // A fatal assertion leaves only this helper. The calling test carries on, so its later
    // expectations still run on an unfinished request and may add failures of their own.
    ASSERT_TRUE(request.isDone()) << request.url() << " still running";
}

class HttpClientTest : public testing::Test {
  protected:
    // Runs once for the suite. The folder is created first because the server takes its path as an
    // argument.
    static void SetUpTestSuite() {
        config_ = new TempFolder();
        config_->Write("replies/default.xml", kReply);
        config_->Write("PromoVideos/promo.mp4", PseudoRandomBytes(kVideoBytes, 7));
        server_ = new ServerProcess({"--config", config_->path().string()});
    }
    // Reverse order of creation: the folder outlives the server object that was given its path.
    static void TearDownTestSuite() {
        delete server_;
        delete config_;
    }
    // The server is shared, so a fault or recorded request left by one test would otherwise show
    // up in the next.
    void SetUp() override { server_->Reset(); }

    // Adds no slash between the parts, so paths are passed without a leading one.
    static std::string Url(const std::string& path) { return server_->baseUrl() + path; }

    static TempFolder* config_;
    static ServerProcess* server_;
};

TempFolder* HttpClientTest::config_ = nullptr;
ServerProcess* HttpClientTest::server_ = nullptr;

TEST_F(HttpClientTest, PostsFormFieldsInOrderAndEncoded) {
    struct Case {
        std::string value;
        std::string encoded;
    };
    // Reserved characters are escaped byte by byte: a space becomes %20, a literal plus becomes
    // %2B so that it is not read back as a space, and the two UTF-8 bytes C3 A4 become %C3%A4. The
    // literal is split after \xA4 because the following c is a hex digit and would be taken into
    // the escape.
    const Case cases[] = {
        {"com.brackel.game", "com.brackel.game"},
        {"a&b=c d", "a%26b%3Dc%20d"},
        {"1+1", "1%2B1"},
        {"Br\xC3\xA4"
         "ckel/?#%",
         "Br%C3%A4ckel%2F%3F%23%25"},
        {"-._~\x01\x7F\xFF", "-._~%01%7F%FF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        HttpClient client;
        auto request = client.PostForm(Url("ADN/Seladn.php"),
                                       {{"bundle", c.value}, {"platform", "Android"}, {"domain", "Brackel"}});
        Await(client, *request);
        // The body line checks field order and encoding on the wire; the field lines check that
        // the server decodes them back to the original values.
        EXPECT_EQ(server_->LastRequest(),
                  "method POST\n"
                  "content-type application/x-www-form-urlencoded\n"
                  "body bundle=" +
                      c.encoded +
                      "&platform=Android&domain=Brackel\n"
                      "field bundle " +
                      c.value +
                      "\n"
                      "field platform Android\n"
                      "field domain Brackel\n");
    }
}

TEST_F(HttpClientTest, ReadsTheReplyAsText) {
    HttpClient client;
    auto request = client.PostForm(Url("ADN/Seladn.php"), kFields);
    // No poll has run yet, so the request must still be pending and counted as active.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(client.activeCount(), 1u);
    Await(client, *request);
    EXPECT_TRUE(request->succeeded());
    EXPECT_EQ(request->status(), 200);
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->text(), kReply);
    // The count drops to zero while the test still holds the request, so it follows running
    // requests and not live handles.
    EXPECT_EQ(client.activeCount(), 0u);
}

TEST_F(HttpClientTest, DownloadsBytesExactly) {
    HttpClient client;
    auto first = client.Get(Url("ADN/PromoVideos/promo.mp4"));
    // Started before the first is awaited, so both are pending on one client. Polling for the
    // first may also finish the second, in which case its Await returns at once.
    auto second = client.Get(Url("ADN/PromoVideos/promo.mp4"));
    Await(client, *first);
    Await(client, *second);
    // The same length and seed as in the suite setup give the same bytes again.
    const std::string expected = PseudoRandomBytes(kVideoBytes, 7);
    for (const auto& request : {first, second}) {
        ASSERT_TRUE(request->succeeded()) << request->error();
        // The sizes must match before the comparison below, which reads as many expected bytes as
        // the reply holds.
        ASSERT_EQ(request->bytes().size(), expected.size());
        EXPECT_TRUE(std::equal(request->bytes().begin(), request->bytes().end(),
                               reinterpret_cast<const std::uint8_t*>(expected.data())));
    }
}

TEST_F(HttpClientTest, ReportsFailuresAsErrors) {
    struct Case {
        const char* name;
        std::string fault;
        std::string path;
        HttpOptions options;
        // Zero when no reply arrived, as in the timeout case. A transfer that fails after its
        // headers keeps the 200 it received, so status alone does not mean success.
        long status;
        std::string error;  // the start of the expected error text
        // An HTTP error keeps the body the server sent with it, while an oversized or broken
        // transfer leaves no partial text.
        std::string text;
    };
    HttpOptions small;
    small.maxBodyBytes = 1000;
    HttpOptions impatient;
    impatient.timeout = 300ms;
    const std::string select = "ADN/Seladn.php";
    // The oversize and drop cases each come in two forms because a chunked reply announces no
    // total length: the client must notice the excess, or the missing end, from the stream itself.
    // With the limit at 1000, the announced case is over by a single byte.
    const Case cases[] = {
        {"server error", "status=500&body=oops", select, {}, 500, "HTTP status 500", "oops"},
        {"not found", "", "ADN/PromoImages/missing.png", {}, 404, "HTTP status 404", "not found\n"},
        {"timeout", "delay=5", select, impatient, 0, "Timeout was reached", ""},
        {"announced oversize", "huge=1001", select, small, 200, "reply larger than 1000 bytes", ""},
        {"chunked oversize", "huge=5000&chunked=1", select, small, 200, "reply larger than 1000 bytes", ""},
        {"dropped", "drop=4096", "ADN/PromoVideos/promo.mp4", {}, 200, "Transferred a partial file", ""},
        {"dropped chunked",
         "drop=4096&chunked=1",
         "ADN/PromoVideos/promo.mp4",
         {},
         200,
         "Transferred a partial file",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also called with an empty fault, so that the not found case does not inherit status=500
        // from the case before it.
        server_->SetFault(c.fault);
        HttpClient client(c.options);
        auto request = c.path == select ? client.PostForm(Url(c.path), kFields) : client.Get(Url(c.path));
        Await(client, *request);
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->status(), c.status);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and any further detail in the message is allowed.
        EXPECT_EQ(request->error().rfind(c.error, 0), 0u) << request->error();
        EXPECT_EQ(request->text(), c.text);
    }
}

// The limit is inclusive: 1000 bytes pass here, while 1001 are refused in the failure cases above.
TEST_F(HttpClientTest, AcceptsABodyOfExactlyTheLimit) {
    HttpOptions options;
    options.maxBodyBytes = 1000;
    for (const std::string fault : {"huge=1000", "huge=1000&chunked=1"}) {
        SCOPED_TRACE(fault);
        server_->SetFault(fault);
        HttpClient client(options);
        auto request = client.Get(Url("ADN/PromoVideos/promo.mp4"));
        Await(client, *request);
        EXPECT_TRUE(request->succeeded()) << request->error();
        // The fault replaces the requested file with a run of x characters of the given length.
        EXPECT_EQ(request->text(), std::string(1000, 'x'));
    }
}

TEST_F(HttpClientTest, PollNeverWaitsForTheServer) {
    server_->SetFault("delay=10");
    HttpClient client;
    auto request = client.Get(Url("ADN/PromoVideos/promo.mp4"));
    std::vector<std::chrono::steady_clock::duration> polls;
    // Twenty frames with 10 ms sleeps take about 200 ms, far less than the 10 s delay, so the
    // request must still be pending afterwards.
    for (int frame = 0; frame < 20; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        client.Poll();
        polls.push_back(std::chrono::steady_clock::now() - start);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_FALSE(request->isDone()) << "the polls waited for the reply";
    // A busy machine holds up some polls, not most; a poll that waits for the silent server at all, even
    // briefly, makes most of them slow. None may come near the reply's 10 s.
    std::sort(polls.begin(), polls.end());
    // Index 10 of 20 sorted times: passing means at least eleven polls took under 250 ms.
    EXPECT_LT(polls[polls.size() / 2], 250ms) << "most polls waited";
    EXPECT_LT(polls.back(), 5s) << "a poll waited for the reply";
}

TEST_F(HttpClientTest, ReportsARefusedConnection) {
    // A socket bound but not listening makes the port certain to refuse.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads
    // back which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    HttpClient client;
    auto request =
        client.Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/ADN/Seladn.php");
    Await(client, *request);
    // Closed only after the request has ended, so no other process can take the port and answer in
    // the meantime.
    close(fd);
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->status(), 0);
    EXPECT_EQ(request->error().rfind("Couldn't connect to server", 0), 0u) << request->error();
}

TEST_F(HttpClientTest, RefusesAddressesThatAreNotHttp) {
    // The file really exists, so a client that did follow file addresses would succeed and return
    // its text.
    config_->Write("local.txt", "local file");
    for (const std::string& url :
         {"file://" + (config_->path() / "local.txt").string(), std::string("not a url")}) {
        SCOPED_TRACE(url);
        HttpClient client;
        auto request = client.Get(url);
        Await(client, *request);
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->text(), "");
    }
}

TEST_F(HttpClientTest, EndsRequestsStillRunningWhenDestroyed) {
    server_->SetFault("delay=2");
    // Declared outside the block so that the handle outlives the client and can be inspected after
    // its destruction.
    std::shared_ptr<const HttpRequest> request;
    {
        HttpClient client;
        request = client.Get(Url("ADN/PromoVideos/promo.mp4"));
        // One poll gets the request going; the 2 s delay keeps it from finishing before the client
        // is destroyed.
        client.Poll();
    }
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->succeeded());
    EXPECT_EQ(request->error(), "cancelled");
}

TEST_F(HttpClientTest, SendsAFormOnlyToItsOwnHost) {
    // A second server under another name for the same loopback address records whether the form reaches it.
    TempFolder elsewhereConfig;
    elsewhereConfig.Write("replies/default.xml", "<AdNetwork><showCrossPromo>9</showCrossPromo></AdNetwork>");
    ServerProcess elsewhere({"--config", elsewhereConfig.path().string()});
    const std::string foreign = "http://localhost:" + std::to_string(elsewhere.port()) + "/ADN/Seladn.php";
    struct Case {
        const char* name;
        std::string fault;
        std::string error;
    };
    // The foreign address is escaped because it travels as a value inside the fault string, which
    // is itself made of key=value pairs joined by ampersands.
    const Case cases[] = {
        {"307 to another host", "status=307&location=" + HttpClient::Escape(foreign),
         "redirect to another origin refused: " + foreign},
        {"302 to another host", "status=302&location=" + HttpClient::Escape(foreign),
         "redirect to another origin refused: " + foreign},
        // The fault redirects every request, so following the same host ends at the hop limit.
        {"307 to the same host", "status=307&location=%2FADN%2FSeladn.php", "more than 5 redirects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both servers are cleared for each case, so a request recorded earlier cannot pass for
        // one from this case. The fault has to be set after the reset.
        server_->Reset();
        elsewhere.Reset();
        server_->SetFault(c.fault);
        HttpClient client;
        auto request = client.PostForm(Url("ADN/Seladn.php"), kFields);
        Await(client, *request);
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->error(), c.error);
        EXPECT_EQ(request->text(), "");
        EXPECT_EQ(elsewhere.LastRequest(), "");
        // The last request seen is still a POST, even after the same-host 307 has been followed
        // several times: that status keeps the method.
        EXPECT_EQ(server_->LastRequest().rfind("method POST\n", 0), 0u) << server_->LastRequest();
    }
}

TEST(HttpClientTls, StaysOnHttpsThroughRedirects) {
    TempFolder plainConfig;
    plainConfig.Write("replies/default.xml", "<AdNetwork><showCrossPromo>9</showCrossPromo></AdNetwork>");
    plainConfig.Write("PromoVideos/promo.mp4", "plain");
    ServerProcess plain({"--config", plainConfig.path().string()});
    TempFolder config;
    config.Write("replies/default.xml", kReply);
    // The form goes first, while the plain server has not yet received anything, so an empty
    // record there proves the form was not sent on.
    for (const std::string path : {"ADN/Seladn.php", "ADN/PromoVideos/promo.mp4"}) {
        SCOPED_TRACE(path);
        // Answers each request over TLS with a 302 to the same path on the plain server, where a
        // real reply is waiting. A client that followed it would succeed.
        ServerProcess secure({"--config", config.path().string(), "--tls-cert", TLS_CERT_PATH, "--tls-key",
                              TLS_KEY_PATH, "--status", "302", "--location", plain.baseUrl() + path});
        HttpOptions trusting;
        // Trusting the test certificate lets the handshake pass, so the failure has to come from
        // the redirect.
        trusting.caFile = TLS_CERT_PATH;
        HttpClient client(trusting);
        auto request = path == "ADN/Seladn.php" ? client.PostForm(secure.baseUrl() + path, kFields)
                                                : client.Get(secure.baseUrl() + path);
        Await(client, *request);
        EXPECT_FALSE(request->succeeded());
        EXPECT_EQ(request->text(), "");
        if (path == "ADN/Seladn.php") {
            EXPECT_EQ(plain.LastRequest(), "");  // the form never went out in the clear
        }
    }
}

TEST(HttpClientTls, VerifiesTheServerCertificate) {
    TempFolder config;
    config.Write("replies/default.xml", kReply);
    ServerProcess server(
        {"--config", config.path().string(), "--tls-cert", TLS_CERT_PATH, "--tls-key", TLS_KEY_PATH});
    const std::string url = server.baseUrl() + "ADN/Seladn.php";
    // Without an https address the certificate checks below would prove nothing.
    ASSERT_EQ(url.rfind("https://", 0), 0u);

    // Default options do not name the test certificate, so verification must end the request.
    HttpClient untrusting;
    auto refused = untrusting.PostForm(url, kFields);
    Await(untrusting, *refused);
    EXPECT_FALSE(refused->succeeded());
    EXPECT_EQ(refused->error().rfind("SSL peer certificate or SSH remote key was not OK", 0), 0u)
        << refused->error();

    HttpOptions trusting;
    // The only difference from the refused attempt. The same address and form now succeed, which
    // ties the earlier failure to trust and not to the server.
    trusting.caFile = TLS_CERT_PATH;
    HttpClient client(trusting);
    auto accepted = client.PostForm(url, kFields);
    Await(client, *accepted);
    EXPECT_TRUE(accepted->succeeded()) << accepted->error();
    EXPECT_EQ(accepted->text(), kReply);
}

}  // namespace
