// UxHTTP against a local python3 server: what a POST sends, the bounded
// reply, the time-outs, TLS verification and the refused addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "web/UxHTTP.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::WebTestServer;
using web::test::webHeader;

// A POST of the body to the url with the engine's accept type; the reply
// in reply.
bool httpPost(const std::string& url, const std::string& body, std::string& reply, long totalMs = 0) {
    // The result of setURL is not looked at: for a refused address the request itself has to
    // return false, which the address tests below rely on.
    UxHTTP http;
    http.setURL(url.c_str());
    http.addAcceptType("Accept: */*");
    http.setPostData(body.c_str());
    // One value serves as both limits. With 0 the client's own defaults stay in force.
    if (totalMs > 0) http.setTimeouts(totalMs, totalMs);
    FCString text;
    const bool done = http.request(UxHTTP::kMethodPost, &text, 8192, "Vantrel");
    // Assigned on failure too, so a caller's old text does not survive: after a failed call
    // without reply text it is left with an empty string.
    reply.assign(text.getText(), static_cast<std::size_t>(text.getLength()));
    return done;
}

class UxHTTPLocal : public ::testing::Test {
protected:
    // One server serves the whole suite, so SetUp clears its log; without that the request counts
    // below would include those of earlier tests.
    static void SetUpTestSuite() { httpServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { httpServer.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
    }

    static inline std::unique_ptr<WebTestServer> httpServer;
    WebTestServer& server_ = *httpServer;
};

TEST_F(UxHTTPLocal, PostSendsTheFormWithItsHeadersAndReadsTheReply) {
    // The line ends are part of the comparison, so the reply must arrive byte for byte without any
    // change to them.
    server_.setReply("key0=0\r\nkey1=1,2\r\n");
    std::string reply = "old";
    ASSERT_TRUE(httpPost(server_.url("/api"), "token=2&qid=5&user=abc", reply));
    EXPECT_EQ("key0=0\r\nkey1=1,2\r\n", reply);

    ASSERT_EQ(1, server_.requestCount());
    const std::string head = server_.requestHead(0);
    EXPECT_EQ(0U, head.find("POST /api HTTP/1.1\n")) << head;
    EXPECT_EQ("*/*", webHeader(head, "Accept"));
    EXPECT_EQ("Vantrel", webHeader(head, "User-Agent"));
    EXPECT_EQ("application/x-www-form-urlencoded", webHeader(head, "Content-Type"));
    // webHeader gives an empty string here, which shows that the request carries no cookie.
    EXPECT_EQ("", webHeader(head, "Cookie"));
    EXPECT_EQ("token=2&qid=5&user=abc", server_.requestBody(0));
}

TEST_F(UxHTTPLocal, ReplyIsBoundedAndErrorsFail) {
    struct Case {
        const char* path;
        bool expected;
        std::size_t size;
    };
    // 65536 bytes are still taken whole and 65537 are refused. A reply over the bound is not cut
    // down to it: the call fails and the size is 0.
    const Case cases[] = {
        {"/size/65536", true, UxHTTP::kMaxReply},
        {"/size/65537", false, 0},
        {"/size/1000000", false, 0},
        {"/size/0", true, 0},
        {"/stream/65536", true, UxHTTP::kMaxReply},
        {"/stream/65537", false, 0},
        {"/stream/3000000", false, 0},
        {"/status/404", false, 0},
        {"/status/500", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts filled, so that a size of 0 proves that the old text was cleared.
        std::string reply = "old";
        EXPECT_EQ(c.expected, httpPost(server_.url(c.path), "", reply));
        EXPECT_EQ(c.size, reply.size());
    }
}

TEST_F(UxHTTPLocal, SilentServerFailsWithinTheTimeOut) {
    // The steady clock is not moved by changes to the system time, so the measured span is real.
    const auto start = std::chrono::steady_clock::now();
    std::string reply;
    EXPECT_FALSE(httpPost(server_.url("/silent"), "a=1", reply, 300));
    // The time-out is 300 ms; the bound holds on a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The request did arrive, so the failure comes from waiting for the answer and not from the
    // connection.
    EXPECT_EQ(1, server_.requestCount());
}

TEST_F(UxHTTPLocal, OnlyHttpAndHttpsAreFollowed) {
    struct Case {
        std::string url;
        bool expected;
    };
    // The scheme is checked again at a redirect: the fourth row starts from an allowed address and
    // must still fail, while the fifth, led to another http address, returns the three bytes
    // "aaa".
    const Case cases[] = {
        {"file:///etc/hostname", false},
        {"ftp://127.0.0.1/", false},
        {"", false},
        {server_.url("/redirect/file:///etc/hostname"), false},
        {server_.url("/redirect/") + server_.url("/size/3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string reply;
        EXPECT_EQ(c.expected, httpPost(c.url, "", reply));
        EXPECT_EQ(c.expected ? "aaa" : "", reply);
    }
}

TEST(UxHTTPTls, UnknownAuthorityFails) {
    WebTestServer server(true);
    ASSERT_TRUE(server.started()) << server.error();
    server.setReply("key0=0");
    // The server answers a client that trusts its certificate...
    const std::string trusting =
        "python3 -c 'import ssl, sys, urllib.request; "
        "urllib.request.urlopen(sys.argv[2], data=b\"x=1\", "
        "context=ssl.create_default_context(cafile=sys.argv[1])).read()' " +
        server.authority() + " " + server.url("/api") + " >/dev/null 2>&1";
    // urlopen raises an exception when it fails, and python3 then exits with a code other than 0.
    // Passing here shows that the server and its certificate work, so the failure below is down to
    // the authority.
    ASSERT_EQ(0, std::system(trusting.c_str()));
    ASSERT_EQ(1, server.requestCount());
    // ...and UxHTTP, which trusts only the system's authorities, gives up
    // at the handshake, before any request reaches it.
    std::string reply;
    EXPECT_FALSE(httpPost(server.url("/api"), "token=100", reply));
    EXPECT_EQ("", reply);
    // Still the one request made by python3: the form body did not leave the client.
    EXPECT_EQ(1, server.requestCount());
}

TEST(UxHTTPForm, ValuesAreEscaped) {
    std::string body;
    // In the value "a&b=c d/é" the "&" becomes %26, "=" %3D, the space %20 and not "+", "/" %2F,
    // and "é" its two UTF-8 bytes %C3%A9. The pairs keep their order, and an empty value still
    // writes "x=".
    ASSERT_TRUE(UxHTTP::formBody({{"token", "3"}, {"user", "a&b=c d/é"}, {"x", ""}}, body));
    EXPECT_EQ("token=3&user=a%26b%3Dc%20d%2F%C3%A9&x=", body);
    // body still holds the previous text, so an empty list has to clear it and still succeed.
    ASSERT_TRUE(UxHTTP::formBody({}, body));
    EXPECT_EQ("", body);
}

}  // namespace
