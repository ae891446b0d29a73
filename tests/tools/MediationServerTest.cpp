/*
 * Runs the mediation server as a separate process and talks to it over loopback HTTP, checking
 * reply selection, file serving, refusals, request recording and injected faults. The main suite
 * shares one server and one folder tree, and a reset before each test clears the state that
 * requests leave behind. Ordinary requests go through the HTTP client, while hostile paths are
 * sent over a bare socket so that they arrive exactly as written. The last two tests start servers
 * of their own, as they need other arguments.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/support/TempFolder.h"
#include "tests/tools/ServerProcess.h"

namespace {

using test_support::PseudoRandomBytes;
using test_support::ServerProcess;
using test_support::TempFolder;

// Planted where requests must not reach, so that finding this text in an answer proves a leak
// whatever the status says.
const std::string kSecret = "top secret, never served";

// Sends `request` unchanged (no client normalises its path) and returns the whole answer.
std::string RawExchange(int port, const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A failed connect or an incomplete send gives an empty answer, which callers have to check
    // for.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t received = 0;
        // Reads until the server closes, so a request should carry "Connection: close" or this may
        // wait on an open connection.
        while ((received = recv(fd, buffer, sizeof buffer, 0)) > 0) {
            answer.append(buffer, static_cast<std::size_t>(received));
        }
    }
    close(fd);
    return answer;
}

class MediationServerTest : public testing::Test {
  protected:
    // Builds the tree once for the suite. The config folder lies one level below the root, which
    // leaves room for a secret outside it; others are a hidden file, a plain file beside the
    // served folders and a link that leads out of them.
    static void SetUpTestSuite() {
        root_ = new TempFolder();
        const auto config = root_->path() / "config";
        root_->Write("config/replies/default.xml", "<AdNetwork>global</AdNetwork>");
        root_->Write("config/replies/com.a/Android/default.xml", "<AdNetwork>android</AdNetwork>");
        root_->Write("config/replies/com.a/Android/Brackel.xml", "<AdNetwork>brackel</AdNetwork>");
        root_->Write("config/PromoImages/banner.png", PseudoRandomBytes(150000, 1));
        root_->Write("config/PromoVideos/promo.mp4", PseudoRandomBytes(300000, 2));
        root_->Write("config/PromoImages/.hidden", kSecret);
        root_->Write("config/secret.txt", kSecret);
        root_->Write("secret.txt", kSecret);
        std::filesystem::create_symlink(root_->path() / "secret.txt", config / "PromoImages" / "link.png");
        // Started last, when the files it is to serve are in place.
        server_ = new ServerProcess({"--config", config.string()});
    }
    static void TearDownTestSuite() {
        // The server goes first, as it works on files in the folder that is removed next.
        delete server_;
        delete root_;
    }
    // Drops faults and the recorded request of the previous test, which would otherwise carry over
    // in the shared server.
    void SetUp() override { server_->Reset(); }

    static httplib::Result Select(const std::string& form) {
        httplib::Client client("127.0.0.1", server_->port());
        return client.Post("/ADN/Seladn.php", form, "application/x-www-form-urlencoded");
    }

    static TempFolder* root_;
    static ServerProcess* server_;
};

TempFolder* MediationServerTest::root_ = nullptr;
ServerProcess* MediationServerTest::server_ = nullptr;

TEST_F(MediationServerTest, ChoosesTheReplyByBundlePlatformAndDomainWithFallbacks) {
    struct Case {
        std::string form;
        std::string reply;
    };
    // From most to least specific: Brackel has its own file, Quillon falls back to the default of
    // com.a on Android, and Amazon or an unknown bundle falls back to the global default. The last
    // case shows that field order does not matter.
    const Case cases[] = {
        {"bundle=com.a&platform=Android&domain=Brackel", "<AdNetwork>brackel</AdNetwork>"},
        {"bundle=com.a&platform=Android&domain=Quillon", "<AdNetwork>android</AdNetwork>"},
        {"bundle=com.a&platform=Amazon&domain=Brackel", "<AdNetwork>global</AdNetwork>"},
        {"bundle=com.other&platform=Android&domain=Brackel", "<AdNetwork>global</AdNetwork>"},
        {"domain=Brackel&platform=Android&bundle=com.a", "<AdNetwork>brackel</AdNetwork>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto result = Select(c.form);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, c.reply);
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/xml; charset=utf-8");
    }
}

TEST_F(MediationServerTest, RefusesFieldsThatCouldLeaveTheConfigFolder) {
    // Fields are judged after decoding: "com.a%2FAndroid" with platform "." would otherwise lead
    // to the existing Brackel reply. Empty and absent fields are refused as well and do not fall
    // back to a default.
    const std::string cases[] = {
        "bundle=..&platform=Android&domain=Brackel",
        "bundle=com.a&platform=..&domain=..%2F..%2Fsecret",
        "bundle=com.a%2FAndroid&platform=.&domain=Brackel",
        "bundle=com.a&platform=Android&domain=%2Fetc%2Fpasswd",
        "bundle=com.a&platform=Android&domain=.hidden",
        "bundle=com.a&platform=Android&domain=Brackel%00",
        "bundle=&platform=Android&domain=Brackel",
        "bundle=com.a&platform=Android",
    };
    for (const std::string& form : cases) {
        SCOPED_TRACE(form);
        auto result = Select(form);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
        EXPECT_EQ(result->body.find(kSecret), std::string::npos);
    }
}

TEST_F(MediationServerTest, ServesPromotionFilesByteForByte) {
    httplib::Client client("127.0.0.1", server_->port());
    auto image = client.Get("/ADN/PromoImages/banner.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    // Rebuilt from the size and seed used in the setup, so no second copy of the file is needed.
    EXPECT_EQ(image->body, PseudoRandomBytes(150000, 1));

    auto video = client.Get("/ADN/PromoVideos/promo.mp4");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->status, 200);
    EXPECT_EQ(video->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(video->body, PseudoRandomBytes(300000, 2));

    // Each kind comes from its own folder only.
    auto crossed = client.Get("/ADN/PromoVideos/banner.png");
    ASSERT_TRUE(crossed);
    EXPECT_EQ(crossed->status, 404);
}

TEST_F(MediationServerTest, RefusesPathTraversal) {
    // A plain request sent the same way must succeed first; otherwise the refusals below could
    // come from a malformed request and prove nothing.
    const std::string served = RawExchange(
        server_->port(),
        "GET /ADN/PromoImages/banner.png HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(served.rfind("HTTP/1.1 200", 0), 0u);
    const std::string targets[] = {
        "/ADN/PromoImages/../secret.txt",
        "/ADN/PromoImages/../../secret.txt",
        "/ADN/PromoImages/..%2Fsecret.txt",
        "/ADN/PromoImages/%2e%2e%2f%2e%2e%2fsecret.txt",
        "/ADN/PromoImages/%2E%2E/%2E%2E/secret.txt",
        "/ADN/PromoVideos/..%5C..%5Csecret.txt",
        "/ADN/PromoImages//etc/passwd",
        "/ADN/PromoImages/%2Fetc%2Fpasswd",
        "/ADN/PromoImages/.hidden",
        "/ADN/PromoImages/link.png",
        "/ADN/PromoImages/",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const std::string answer = RawExchange(
            server_->port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // No answer at all does not count as a refusal, since a crashed server would give the same
        // picture.
        ASSERT_FALSE(answer.empty());
        EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), std::string::npos) << answer;
        EXPECT_EQ(answer.find(kSecret), std::string::npos);
        // Account files of Unix systems usually hold a line that begins like this, so it would
        // betray /etc/passwd.
        EXPECT_EQ(answer.find("root:"), std::string::npos);
    }
}

TEST_F(MediationServerTest, RecordsTheLastSelectionRequestWithFieldsInOrder) {
    EXPECT_EQ(server_->LastRequest(), "");
    // The body is recorded as sent and the fields after decoding. Splitting has to come first: the
    // bundle's %26 and %3D turn into "&" and "=" inside the value, while "+" and %20 both become
    // spaces.
    ASSERT_TRUE(Select("domain=Bra%20ckel&bundle=a%26b%3Dc+d&platform=Android"));
    EXPECT_EQ(server_->LastRequest(),
              "method POST\n"
              "content-type application/x-www-form-urlencoded\n"
              "body domain=Bra%20ckel&bundle=a%26b%3Dc+d&platform=Android\n"
              "field domain Bra ckel\n"
              "field bundle a&b=c d\n"
              "field platform Android\n");
}

TEST_F(MediationServerTest, FaultsReplaceTheAnswerUntilReset) {
    const std::string form = "bundle=com.a&platform=Android&domain=Brackel";
    server_->SetFault("status=503&body=busy");
    auto failed = Select(form);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(failed->body, "busy");

    // Asks for a large body in chunks; the client must still put together exactly 300000
    // characters.
    server_->SetFault("huge=300000&chunked=1");
    auto huge = Select(form);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->body, std::string(300000, 'x'));

    server_->SetFault("drop=10");
    httplib::Client client("127.0.0.1", server_->port());
    auto dropped = client.Get("/ADN/PromoImages/banner.png");
    // A cut connection may show as no result or as a short body, so anything but the complete file
    // is accepted.
    EXPECT_FALSE(dropped && dropped->status == 200 && dropped->body.size() == 150000);

    // The same form gets its normal reply again, so the faults did not disturb the selection
    // itself.
    server_->Reset();
    auto normal = Select(form);
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);
    EXPECT_EQ(normal->body, "<AdNetwork>brackel</AdNetwork>");
}

TEST_F(MediationServerTest, RefusesFaultSettingsItDoesNotUnderstand) {
    httplib::Client client("127.0.0.1", server_->port());
    // One kind of mistake each: a word for a number, a status out of range, a negative size, a
    // number with a unit and an unknown name.
    for (const std::string form : {"delay=soon", "status=42", "huge=-1", "drop=1k", "colour=red"}) {
        SCOPED_TRACE(form);
        auto result = client.Post("/control/fault", form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
    }
    // A refused setting must not take effect in part, so the next selection is answered as usual.
    auto normal = Select("bundle=com.a&platform=Android&domain=Brackel");
    ASSERT_TRUE(normal);
    EXPECT_EQ(normal->status, 200);
}

TEST(MediationServerMedia, MediaFolderServesPicturesAndVideos) {
    TempFolder root;
    root.Write("config/replies/default.xml", "<AdNetwork/>");
    root.Write("media/banner.png", "picture");
    root.Write("media/promo.mp4", "video");
    // With a media folder given, pictures and videos come from that one folder instead of the two
    // promotion folders below config.
    ServerProcess server(
        {"--config", (root.path() / "config").string(), "--media", (root.path() / "media").string()});
    httplib::Client client("127.0.0.1", server.port());
    auto image = client.Get("/ADN/PromoImages/banner.png");
    auto video = client.Get("/ADN/PromoVideos/promo.mp4");
    ASSERT_TRUE(image);
    ASSERT_TRUE(video);
    EXPECT_EQ(image->body, "picture");
    EXPECT_EQ(video->body, "video");
}

TEST(MediationServerStart, RefusesToStartWithoutConfig) {
    // The failed start has to surface as an exception from the constructor, so a test cannot go on
    // with a server that is not there.
    EXPECT_THROW(ServerProcess({}), std::runtime_error);
}

}  // namespace
