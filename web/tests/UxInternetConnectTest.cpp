// The URL reader against a local python3 server: the resource read through
// the cache in pieces, the progress function's stop, and the HEAD query's
// time and length.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "platform/kernel/Clock.h"
#include "web/UxHTTP.h"
#include "web/UxInternetConnect.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::webCommandOutput;
using web::test::WebTestServer;

// A reader whose pause after a block costs nothing.
class QuietReader : public UxInternetConnect {
public:
    using UxInternetConnect::UxInternetConnect;
    void onIdle(int, int) override { ++idles; }
    int idles = 0;
};

class UxInternetConnectLocal : public ::testing::Test {
protected:
    static void SetUpTestSuite() { readerServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { readerServer.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
        // The query's pause runs on the fake clock.
        pf::installFakeClock(0);
    }

    static inline std::unique_ptr<WebTestServer> readerServer;
    WebTestServer& server_ = *readerServer;
};

// A resource larger than the cache, of varied text.
std::string readerResource() {
    std::string text;
    for (int n = 0; text.size() < 300000; ++n) text += "line " + std::to_string(n) + "\r\n";
    return text;
}

TEST_F(UxInternetConnectLocal, ReadsTheResourceThroughTheCacheInPieces) {
    const std::string resource = readerResource();
    server_.setReply(resource);
    QuietReader reader("Reader/1.0");
    char byte = 0;
    EXPECT_EQ(-1, reader.readRaw(&byte, 1));
    ASSERT_TRUE(reader.open(server_.url("/page?x=1").c_str()));
    EXPECT_EQ(0U, server_.requestHead(0).find("GET /page?x=1 HTTP/1.1\n"));
    EXPECT_EQ("Reader/1.0", web::test::webHeader(server_.requestHead(0), "User-Agent"));

    // A limit of 0 moves nothing and reads nothing.
    FCString text("kept");
    EXPECT_EQ(0, reader.readText(text, 0));
    EXPECT_STREQ("kept", text.getText());
    EXPECT_EQ(0, reader.idles);

    text.clear();
    EXPECT_EQ(10, reader.readText(text, 10));
    EXPECT_EQ(resource.substr(0, 10), text.getText());
    // The rest, through the cache's partial hand-out and its refills.
    EXPECT_EQ(200000, reader.readText(text, 200000));
    EXPECT_EQ(static_cast<int>(resource.size()) - 200010, reader.readText(text, -1));
    EXPECT_EQ(resource, text.getText());
    EXPECT_GT(reader.idles, 1);
    EXPECT_EQ(0, reader.readText(text, -1));

    // The progress function sees the running total; false stops the read.
    ASSERT_TRUE(reader.open(server_.url("/page").c_str()));
    struct Seen {
        int calls = 0;
        int last = -1;
    } seen;
    auto stopAtSecond = [](int total, void* user) {
        auto& s = *static_cast<Seen*>(user);
        s.last = total;
        return ++s.calls < 2;
    };
    text = "partial";
    EXPECT_EQ(-1, reader.readText(text, -1, stopAtSecond, &seen));
    EXPECT_EQ(2, seen.calls);
    EXPECT_EQ(UxInternetConnect::kCacheSize, seen.last);
    EXPECT_TRUE(text.isEmpty());

    reader.close();
    EXPECT_EQ(-1, reader.readRaw(&byte, 1));
}

TEST_F(UxInternetConnectLocal, OpensOnlyHttpAndForgetsThePassword) {
    server_.setReply("x");
    QuietReader reader;
    EXPECT_FALSE(reader.open("file:///etc/hostname"));
    EXPECT_FALSE(reader.open(server_.url("/status/404/missing").c_str()));
    const std::string withUser = "http://user:secret@127.0.0.1:" + server_.url("").substr(17) + "/p";
    ASSERT_TRUE(reader.open(withUser.c_str()));
    EXPECT_STREQ("user", reader.getUserName().getText());
    EXPECT_TRUE(reader.getPassword().isEmpty());
}

TEST_F(UxInternetConnectLocal, HeadQueryKeepsTimeAndLength) {
    QuietReader reader;
    pf::SYSTEMTIME time;
    FCString text;
    EXPECT_FALSE(reader.getLastModified(time));
    EXPECT_FALSE(reader.getLastModifiedText(text));

    const long stamp = 1781236151;  // a Tuesday
    ASSERT_TRUE(reader.crack(server_.url("/modified/" + std::to_string(stamp) + "/1234?v=2").c_str()));
    ASSERT_TRUE(reader.queryInfo());
    EXPECT_EQ(0U, server_.requestHead(0).find("HEAD /modified/" + std::to_string(stamp) + "/1234?v=2 HTTP/1.1\n"));
    EXPECT_EQ(1234U, reader.getContentLength());
    ASSERT_TRUE(reader.getLastModified(time));
    EXPECT_EQ(2026, time.wYear);
    ASSERT_TRUE(reader.getLastModifiedText(text));
    const std::string expected = webCommandOutput(
        "python3 -c 'import email.utils, sys; sys.stdout.write(email.utils.formatdate(" + std::to_string(stamp) +
        ", usegmt=True))'");
    EXPECT_EQ(expected, text.getText());
    EXPECT_TRUE(reader.getLastModifiedLocal(time));

    // A reply without Last-Modified fails and clears the flags; the stored
    // values stay but are not reported.
    ASSERT_TRUE(reader.crack(server_.url("/plain").c_str()));
    EXPECT_FALSE(reader.queryInfo());
    EXPECT_FALSE(reader.getLastModified(time));
    EXPECT_EQ(0U, reader.getFlags() & UxInternetConnect::kInfoFlags);
    ASSERT_TRUE(reader.crack("vendor://thing/x"));
    EXPECT_FALSE(reader.queryInfo());
}

TEST(UxInternetConnectTls, HeadQueryOverTls) {
    WebTestServer server(true);
    ASSERT_TRUE(server.started()) << server.error();
    pf::installFakeClock(0);
    QuietReader reader;
    ASSERT_TRUE(reader.crack(server.url("/modified/0/5").c_str()));
    // The run's authority is not the system's: the handshake fails...
    EXPECT_FALSE(reader.queryInfo());
    EXPECT_EQ(0, server.requestCount());
    // ...and passes once it is trusted.
    UxHTTP::setCertificateAuthorityFile(server.authority().c_str());
    const bool queried = reader.queryInfo();
    UxHTTP::setCertificateAuthorityFile(nullptr);
    ASSERT_TRUE(queried);
    FCString text;
    ASSERT_TRUE(reader.getLastModifiedText(text));
    EXPECT_STREQ("Thu, 01 Jan 1970 00:00:00 GMT", text.getText());
    EXPECT_EQ(5U, reader.getContentLength());
}

}  // namespace
