// The social client's requests against the python3 fake of the service on
// 127.0.0.1: it recomputes every signature with its own code (RFC 5849)
// and keeps each request line, its headers and its body.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::WebTestServer;

std::string requestsText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// A request as the fake kept it: method, path, and the query's pairs as
// they were sent (still percent-encoded).
struct RequestsSeen {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
};

RequestsSeen requestsSeen(const WebTestServer& server, int n) {
    const std::string head = server.requestHead(n);
    const std::string line = head.substr(0, head.find('\n'));
    RequestsSeen seen;
    const std::size_t space = line.find(' ');
    seen.method = line.substr(0, space);
    const std::string target = line.substr(space + 1, line.rfind(' ') - space - 1);
    const std::size_t mark = target.find('?');
    seen.path = target.substr(0, mark);
    if (mark == std::string::npos) return seen;
    std::size_t start = mark + 1;
    while (start <= target.size()) {
        std::size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        seen.query[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
        start = end + 1;
    }
    return seen;
}

// The service's configuration reply, as the fake gives it.
constexpr char kRequestsConfiguration[] =
    R"({"photo_size_limit":3145728,"characters_reserved_per_media":23,"short_url_length":22,)"
    R"("photo_sizes":{"thumb":{"w":150,"h":151,"resize":"crop"},"small":{"w":340,"h":480},)"
    R"("medium":{"w":600,"h":1200},"large":{"w":1024,"h":2048}}})";

class UxSocialClientRequestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new WebTestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->started()) << server_->error();
        server_->forgetRequests();
        server_->setFile("consumer_secret", "c secret/1");
        server_->setFile("token_secret", "TS");
        server_->setReply("[]");
        client_.setApiBase(server_->url("/api").c_str());
        client_.setConsumerKey("ck", "c secret/1");
        client_.setAccessToken("TK", "TS");
    }

    // Every request the fake got carried a valid signature of the user.
    void expectAllSigned() const {
        for (int n = 0; n < server_->requestCount(); ++n) {
            EXPECT_TRUE(server_->requestSigned(n)) << server_->requestHead(n);
            EXPECT_EQ(requestsSeen(*server_, n).query["oauth_token"], "TK");
        }
    }

    static WebTestServer* server_;
    UxSocialClient client_;
};

WebTestServer* UxSocialClientRequestsTest::server_ = nullptr;

TEST_F(UxSocialClientRequestsTest, TheConfigurationIsAskedUntilAReplyGivesIt) {
    UxSocialClient::charactersReservedPerMedia = 0;
    UxSocialClient::photoSizeLimit = 0;
    client_.reply() = "left over";
    server_->setReply("<html>busy</html>");
    client_.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 1);
    const RequestsSeen first = requestsSeen(*server_, 0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/api/1.1/help/configuration.json");
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 0);
    EXPECT_TRUE(client_.getReply().isEmpty());
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestNone);

    // The reply that does not parse is asked again; one that does is kept
    // for the process.
    server_->setReply(kRequestsConfiguration);
    client_.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 2);
    EXPECT_EQ(UxSocialClient::photoSizeLimit, 3145728u);
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 23);
    const int sizes[] = {UxSocialClient::largeWidth,  UxSocialClient::largeHeight, UxSocialClient::mediumWidth,
                         UxSocialClient::mediumHeight, UxSocialClient::smallWidth, UxSocialClient::smallHeight,
                         UxSocialClient::thumbWidth,  UxSocialClient::thumbHeight};
    EXPECT_EQ(std::vector<int>(std::begin(sizes), std::end(sizes)),
              (std::vector<int>{1024, 2048, 600, 1200, 340, 480, 150, 151}));
    client_.getConfiguration();
    UxSocialClient other;
    other.setApiBase(server_->url("/api").c_str());
    other.getConfiguration();
    EXPECT_EQ(server_->requestCount(), 2);
    expectAllSigned();
}

TEST_F(UxSocialClientRequestsTest, TheConfigurationNeedsNoLogin) {
    UxSocialClient::charactersReservedPerMedia = 0;
    server_->setFile("token_secret", "");
    server_->setReply(kRequestsConfiguration);
    UxSocialClient guest;
    guest.setApiBase(server_->url("/api").c_str());
    guest.setConsumerKey("ck", "c secret/1");
    guest.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 1);
    EXPECT_TRUE(server_->requestSigned(0)) << server_->requestHead(0);
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 23);
}

TEST_F(UxSocialClientRequestsTest, TimelinesByKindUserAndCount) {
    const struct {
        int kind;
        const char* userId;
        int count;
        const char* sinceId;
        const char* maxId;
        const char* path;
        const char* countSent;  // null: no "count"
    } cases[] = {
        {2, "12", 50, "", "", "/api/1.1/statuses/user_timeline/12.json", "50"},
        {1, "", 20, "", "", "/api/1.1/statuses/home_timeline.json", "20"},
        {1, "", 0, "", "", "/api/1.1/statuses/home_timeline.json", nullptr},
        {1, "", 201, "", "", "/api/1.1/statuses/home_timeline.json", nullptr},
        {0, "", 200, "5", "9", "/api/1.1/statuses/public_timeline.json", "200"},
        {3, "", 1, "77", "", "/api/1.1/statuses/mentions_timeline.json", "1"},
        // A separator in the id stays inside its one segment.
        {2, "1/../x", 5, "", "", "/api/1.1/statuses/user_timeline/1%2F..%2Fx.json", "5"},
    };
    for (const auto& c : cases) {
        server_->forgetRequests();
        UxSocialClient::TimelineRequest request;
        request.kind = c.kind;
        request.userId = c.userId;
        request.count = c.count;
        request.sinceId = c.sinceId;
        request.maxId = c.maxId;
        client_.setLastRequest(UxSocialClient::kRequestSearch);
        EXPECT_EQ(client_.setTimelineRequest(request), 0);
        EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestTimeline);
        EXPECT_EQ(requestsText(client_.getReply()), "[]");
        ASSERT_EQ(server_->requestCount(), 1) << c.path;
        RequestsSeen seen = requestsSeen(*server_, 0);
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(seen.query.count("count"), c.countSent != nullptr ? 1u : 0u) << c.path;
        if (c.countSent != nullptr) {
            EXPECT_EQ(seen.query["count"], c.countSent);
        }
        EXPECT_EQ(seen.query.count("since_id"), *c.sinceId != '\0' ? 1u : 0u);
        EXPECT_EQ(seen.query.count("max_id"), *c.maxId != '\0' ? 1u : 0u);
        if (*c.sinceId != '\0') {
            EXPECT_EQ(seen.query["since_id"], c.sinceId);
        }
        if (*c.maxId != '\0') {
            EXPECT_EQ(seen.query["max_id"], c.maxId);
        }
        expectAllSigned();
    }

    // Kind 7 asks nothing; an unknown kind is refused.
    server_->forgetRequests();
    UxSocialClient::TimelineRequest none;
    none.kind = UxSocialClient::TimelineRequest::kNone;
    client_.setLastRequest(UxSocialClient::kRequestSearch);
    EXPECT_EQ(client_.setTimelineRequest(none), 2);
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestNone);
    for (const int kind : {5, -1, 4, 6}) {
        UxSocialClient::TimelineRequest wrong;
        wrong.kind = kind;
        client_.setLastRequest(UxSocialClient::kRequestSearch);
        EXPECT_EQ(client_.setTimelineRequest(wrong), 3) << kind;
        EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestSearch);
    }
    EXPECT_EQ(server_->requestCount(), 0);
}

TEST_F(UxSocialClientRequestsTest, SearchesWithAndWithoutTheLanguage) {
    // "日本 game" in code page 932.
    EXPECT_EQ(client_.search("\x93\xFA\x96\x7B game", true, 50), 0);
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestSearch);
    UxSocialClient::SearchRequest request;
    request.setEncodedQuery(FCString("a%20OR%20b"), false);
    EXPECT_EQ(client_.search(request), 0);
    ASSERT_EQ(server_->requestCount(), 2);
    RequestsSeen ja = requestsSeen(*server_, 0);
    EXPECT_EQ(ja.path, "/api/1.1/search/tweets.json");
    EXPECT_EQ(ja.query["q"], "%E6%97%A5%E6%9C%AC%20game");
    EXPECT_EQ(ja.query["lang"], "ja");
    EXPECT_EQ(ja.query.count("count"), 0u);
    RequestsSeen any = requestsSeen(*server_, 1);
    EXPECT_EQ(any.query["q"], "a%20OR%20b");
    EXPECT_EQ(any.query.count("lang"), 0u);
    // Only the six OAuth parameters, the signature and q.
    EXPECT_EQ(any.query.size(), 8u);
    expectAllSigned();
}

}  // namespace
