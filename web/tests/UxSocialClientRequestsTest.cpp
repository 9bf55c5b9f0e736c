// The social client's requests against the python3 fake of the service on
// 127.0.0.1: it recomputes every signature with its own code (RFC 5849)
// and keeps each request line, its headers and its body.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <fstream>

#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "web/UxSocialClient.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::WebTestServer;

// The length is passed along, so a comparison covers the string's whole content instead of
// stopping at the first zero byte.
std::string requestsText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// A request as the fake kept it: method, path, and the query's pairs as
// they were sent (still percent-encoded).
struct RequestsSeen {
    // The text before the request line's first space, such as GET or POST.
    std::string method;
    // The target up to the question mark, still percent-encoded, so a %2F inside a segment can be
    // told from a real separator.
    std::string path;
    // One value is kept per name; if a name came twice, the later pair wins. Looking up a missing
    // name with [] inserts it, so tests ask count() when absence matters.
    std::map<std::string, std::string> query;
};

// Splits the first line of request n, counted from 0 since the last forgetRequests(). "GET
// /a?x=1&y=2 HTTP/1.1" gives the method GET, the path /a and the pairs x=1 and y=2. Nothing is
// decoded, so tests compare the exact encoding that was sent.
RequestsSeen requestsSeen(const WebTestServer& server, int n) {
    const std::string head = server.requestHead(n);
    const std::string line = head.substr(0, head.find('\n'));
    RequestsSeen seen;
    const std::size_t space = line.find(' ');
    seen.method = line.substr(0, space);
    // The target lies between the first and the last space. In "GET /a HTTP/1.1" these are at 3
    // and 6, so 6 - 3 - 1 = 2 characters are taken, "/a".
    const std::string target = line.substr(space + 1, line.rfind(' ') - space - 1);
    const std::size_t mark = target.find('?');
    // Without a question mark, mark is npos and substr takes the whole target as the path.
    seen.path = target.substr(0, mark);
    if (mark == std::string::npos) return seen;
    std::size_t start = mark + 1;
    // With <= a trailing "&" or a bare "?" still yields one empty pair, which shows up in
    // query.size(). After the last real pair start is size + 1, and the loop ends.
    while (start <= target.size()) {
        std::size_t end = target.find('&', start);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // A pair without "=" becomes a name with an empty value, because substr up to npos then
        // takes the whole pair as the name.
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

// The fake server is shared by the whole suite, while the client and the drive are new for each
// test. SetUp brings the fake back to a known state, but the static configuration values of
// UxSocialClient outlive a test, so tests that depend on them reset them themselves.
class UxSocialClientRequestsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new WebTestServer(); }
    static void TearDownTestSuite() {
        // The pointer is cleared after the delete so that it does not dangle if the suite is set
        // up again, as with a repeated run.
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal failure here keeps googletest from running the test body, so no test talks to a
        // server that did not start.
        ASSERT_TRUE(server_->started()) << server_->error();
        // Tests count requests and index them from 0, so those of the previous test have to go
        // first.
        server_->forgetRequests();
        // The fake and the client must hold the same two secrets, or the recomputed signature
        // differs. The space and the slash make the secret depend on being percent-encoded in the
        // signing key, as c%20secret%2F1.
        server_->setFile("consumer_secret", "c secret/1");
        server_->setFile("token_secret", "TS");
        // An empty JSON array is the default reply; tests that need another one set it before
        // their call.
        server_->setReply("[]");
        // The /api prefix is part of the base, which is why the expected paths all start with
        // /api/1.1.
        client_.setApiBase(server_->url("/api").c_str());
        client_.setConsumerKey("ck", "c secret/1");
        client_.setAccessToken("TK", "TS");
    }

    // Every request the fake got carried a valid signature of the user.
    void expectAllSigned() const {
        // Covers the requests kept since the last forgetRequests(). It expects the user token TK
        // on each of them, so it does not suit a client without a login.
        for (int n = 0; n < server_->requestCount(); ++n) {
            const std::string head = server_->requestHead(n);
            EXPECT_TRUE(server_->requestSigned(n)) << head;
            // The picture upload carries its token in the Authorization header and the other calls
            // carry it in the query, so either place is accepted.
            const bool inHeader = web::test::webHeader(head, "Authorization").find("oauth_token=\"TK\"") !=
                                  std::string::npos;
            EXPECT_TRUE(inHeader || requestsSeen(*server_, n).query["oauth_token"] == "TK") << head;
        }
    }

    static WebTestServer* server_;
    UxSocialClient client_;
    platform::testing::TempDrive drive_{'W'};
};

WebTestServer* UxSocialClientRequestsTest::server_ = nullptr;

TEST_F(UxSocialClientRequestsTest, TheConfigurationIsAskedUntilAReplyGivesIt) {
    // These are static members, so a configuration fetched by an earlier test would keep the
    // client from asking at all.
    UxSocialClient::charactersReservedPerMedia = 0;
    UxSocialClient::photoSizeLimit = 0;
    // Text is planted in the kept reply so that the isEmpty() check below shows that the call
    // clears it.
    client_.reply() = "left over";
    server_->setReply("<html>busy</html>");
    client_.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 1);
    const RequestsSeen first = requestsSeen(*server_, 0);
    EXPECT_EQ(first.method, "GET");
    EXPECT_EQ(first.path, "/api/1.1/help/configuration.json");
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 0);
    EXPECT_TRUE(client_.getReply().isEmpty());
    // The configuration call does not count as a last request, so a later updateTimeline cannot
    // take its reply for posts.
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestNone);

    // The reply that does not parse is asked again; one that does is kept
    // for the process.
    server_->setReply(kRequestsConfiguration);
    client_.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 2);
    // 3145728 is 3 * 1024 * 1024 bytes.
    EXPECT_EQ(UxSocialClient::photoSizeLimit, 3145728u);
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 23);
    // Width and height differ in every size, even the thumb with 150 by 151, so a swapped pair or
    // a mixed-up size would show.
    const int sizes[] = {UxSocialClient::largeWidth,  UxSocialClient::largeHeight, UxSocialClient::mediumWidth,
                         UxSocialClient::mediumHeight, UxSocialClient::smallWidth, UxSocialClient::smallHeight,
                         UxSocialClient::thumbWidth,  UxSocialClient::thumbHeight};
    EXPECT_EQ(std::vector<int>(std::begin(sizes), std::end(sizes)),
              (std::vector<int>{1024, 2048, 600, 1200, 340, 480, 150, 151}));
    // Neither a second call nor another client may ask again, so the count stays at 2. The other
    // client has no keys of its own and relies on the values being shared by the class.
    client_.getConfiguration();
    UxSocialClient other;
    other.setApiBase(server_->url("/api").c_str());
    other.getConfiguration();
    EXPECT_EQ(server_->requestCount(), 2);
    expectAllSigned();
}

TEST_F(UxSocialClientRequestsTest, TheConfigurationNeedsNoLogin) {
    // Zeroed so that the guest really sends a request even if another test has already loaded the
    // configuration.
    UxSocialClient::charactersReservedPerMedia = 0;
    // The guest sets no access token, so the fake's token secret is changed for this test; SetUp
    // puts "TS" back before the next one.
    server_->setFile("token_secret", "");
    server_->setReply(kRequestsConfiguration);
    UxSocialClient guest;
    guest.setApiBase(server_->url("/api").c_str());
    guest.setConsumerKey("ck", "c secret/1");
    guest.getConfiguration();
    ASSERT_EQ(server_->requestCount(), 1);
    // The signature is checked directly because expectAllSigned would also demand the token TK,
    // which the guest does not have.
    EXPECT_TRUE(server_->requestSigned(0)) << server_->requestHead(0);
    EXPECT_EQ(UxSocialClient::charactersReservedPerMedia, 23);
}

TEST_F(UxSocialClientRequestsTest, TimelinesByKindUserAndCount) {
    const struct {
        // The kind picks the path: 0 public, 1 home, 2 one user's, 3 mentions. The user id enters
        // the path for kind 2.
        int kind;
        const char* userId;
        // 1 and 200 are sent as they are, while 0 and 201 drop the parameter instead of being
        // clamped to the nearest allowed value.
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
        // Preset to another kind of request, so that the check after the call proves that the call
        // itself recorded the timeline.
        client_.setLastRequest(UxSocialClient::kRequestSearch);
        EXPECT_EQ(client_.setTimelineRequest(request), 0);
        EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestTimeline);
        // The client keeps the raw reply; updateTimeline reads it from there later.
        EXPECT_EQ(requestsText(client_.getReply()), "[]");
        ASSERT_EQ(server_->requestCount(), 1) << c.path;
        RequestsSeen seen = requestsSeen(*server_, 0);
        EXPECT_EQ(seen.method, "GET");
        EXPECT_EQ(seen.path, c.path);
        // Presence is asked with count() before the value is read, because [] would add the
        // missing name and hide its absence.
        EXPECT_EQ(seen.query.count("count"), c.countSent != nullptr ? 1u : 0u) << c.path;
        if (c.countSent != nullptr) {
            EXPECT_EQ(seen.query["count"], c.countSent);
        }
        // An empty since_id or max_id is left out altogether rather than sent as a parameter
        // without a value.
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
    // Asking for nothing has its own code, 2, and resets the last request to none, so an older
    // reply is no longer taken for a current one.
    EXPECT_EQ(client_.setTimelineRequest(none), 2);
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestNone);
    // These lie around the valid kinds 0 to 3 and the 7 of kNone. They give 3 and, unlike kNone,
    // leave the last request as it was.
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
    // The query is already percent-encoded and must go out unchanged; encoding it again would turn
    // %20 into %2520.
    request.setEncodedQuery(FCString("a%20OR%20b"), false);
    EXPECT_EQ(client_.search(request), 0);
    ASSERT_EQ(server_->requestCount(), 2);
    RequestsSeen ja = requestsSeen(*server_, 0);
    EXPECT_EQ(ja.path, "/api/1.1/search/tweets.json");
    // The text is converted from code page 932 to UTF-8 before it is encoded, so each of the two
    // characters becomes three escaped bytes. The space is %20 and not a plus sign, which the
    // OAuth encoding requires.
    EXPECT_EQ(ja.query["q"], "%E6%97%A5%E6%9C%AC%20game");
    EXPECT_EQ(ja.query["lang"], "ja");
    // The 50 given to the call is not sent to the service as a count.
    EXPECT_EQ(ja.query.count("count"), 0u);
    RequestsSeen any = requestsSeen(*server_, 1);
    EXPECT_EQ(any.query["q"], "a%20OR%20b");
    EXPECT_EQ(any.query.count("lang"), 0u);
    // Only the six OAuth parameters, the signature and q.
    EXPECT_EQ(any.query.size(), 8u);
    expectAllSigned();
}

// "あ" in code page 932 and in UTF-8, percent-encoded.
constexpr char kRequestsKana[] = "\x82\xA0";
constexpr char kRequestsKanaEncoded[] = "%E3%81%82";

// The number of times counts repetitions, not bytes: 140 times the two-byte kana is a string of
// 280 bytes.
std::string requestsRepeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST_F(UxSocialClientRequestsTest, TheLengthLimitCountsCharacters) {
    server_->setReply("{}");
    const struct {
        // Selects the overload: true fills a StatusUpdate record, false passes the text and the
        // error item as arguments.
        bool record;
        std::string text;
        // 0 means sent and accepted, 1 too long, 2 an empty text. The last two are decided before
        // anything is sent.
        int code;
        bool sent;
    } cases[] = {
        // 140 double-byte characters are 280 bytes and still within.
        {false, requestsRepeated(kRequestsKana, 140), 0, true},
        {false, requestsRepeated(kRequestsKana, 141), 1, false},
        {false, std::string(140, 'a'), 0, true},
        {false, std::string(141, 'a'), 1, false},
        {true, requestsRepeated(kRequestsKana, 140), 0, true},
        {true, requestsRepeated(kRequestsKana, 141), 1, false},
        {true, "", 2, false},
    };
    for (const auto& c : cases) {
        server_->forgetRequests();
        UxSocialClient::ErrorItem error("before", "untouched");
        // The 77 is a marker: a text refused for its length must not write to the caller's error
        // item.
        error.setCode(77);
        int code = -1;
        if (c.record) {
            UxSocialClient::StatusUpdate update;
            update.text = c.text.c_str();
            code = client_.updateStatus(update);
        } else {
            code = client_.updateStatus(c.text.c_str(), 0, &error, nullptr);
        }
        EXPECT_EQ(code, c.code) << c.text.size() << (c.record ? " record" : "");
        ASSERT_EQ(server_->requestCount(), c.sent ? 1 : 0) << c.text.size();
        if (!c.sent) {
            EXPECT_EQ(error.getCode(), 77);
            continue;
        }
        RequestsSeen seen = requestsSeen(*server_, 0);
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, "/api/1.1/statuses/update.json");
        // The first byte tells the two kinds of text apart. The empty text never gets here, since
        // its row expects no request and has already continued.
        const bool kana = c.text[0] != 'a';
        // Each kana is three UTF-8 bytes, nine characters once escaped, so the value sent has 140
        // * 9 = 1260 characters. The limit is therefore applied to the characters of the text and
        // not to what goes over the wire.
        EXPECT_EQ(seen.query["status"], kana ? requestsRepeated(kRequestsKanaEncoded, 140) : c.text);
        EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestStatusUpdate);
    }
    expectAllSigned();
}

TEST_F(UxSocialClientRequestsTest, TheTwoFormsSendTheirParameters) {
    server_->setReply("{}");
    const struct {
        bool record;
        // The forms mark "no reply" differently: the plain form leaves the parameter out at 0,
        // while the record sends a 0 and leaves it out at -1. 9007199254740993 is 2^53 + 1, which
        // a double cannot hold, so the id has to stay an integer all the way.
        pf::INT64 inReplyTo;
        bool coordinates;
        std::map<std::string, std::string> sent;  // "" for a name that must be absent
    } cases[] = {
        {false, 0, false, {{"in_reply_to_status_id", ""}, {"display_coordinates", "false"}}},
        {false, 77, false, {{"in_reply_to_status_id", "77"}, {"display_coordinates", "false"}}},
        {true, 0, false, {{"in_reply_to_status_id", "0"}, {"display_coordinates", ""}, {"lat", ""}}},
        {true, -1, false, {{"in_reply_to_status_id", ""}}},
        {true, 9007199254740993, true,
         {{"in_reply_to_status_id", "9007199254740993"}, {"lat", "-33.86880"}, {"long", "151.20930001"}}},
    };
    for (const auto& c : cases) {
        server_->forgetRequests();
        int code = -1;
        if (c.record) {
            UxSocialClient::StatusUpdate update;
            update.text = "hello world";
            update.inReplyToStatusId = c.inReplyTo;
            // The coordinates are set for every record, but lat and long go out only with the
            // flag. The expected texts show the format: the latitude is padded to five decimals
            // and the longitude keeps all eight of its own.
            update.latitude = -33.8688;
            update.longitude = 151.20930001;
            if (c.coordinates) update.flags |= UxSocialClient::StatusUpdate::kSendCoordinates;
            code = client_.updateStatus(update);
        } else {
            code = client_.updateStatus(FCString("hello world"), c.inReplyTo, nullptr, nullptr);
        }
        EXPECT_EQ(code, 0);
        ASSERT_EQ(server_->requestCount(), 1);
        RequestsSeen seen = requestsSeen(*server_, 0);
        EXPECT_EQ(seen.query["status"], "hello%20world");
        for (const auto& [name, value] : c.sent) {
            // A count of 0 separates a parameter that was left out from one that was sent empty.
            EXPECT_EQ(seen.query.count(name), value.empty() ? 0u : 1u) << name << " " << c.inReplyTo;
            if (!value.empty()) {
                EXPECT_EQ(seen.query[name], value);
            }
        }
        // Although this is a POST, the parameters travel in the query, where the signature covers
        // them.
        EXPECT_TRUE(server_->requestBody(0).empty());
        // Checked inside the loop because the next pass forgets these requests.
        expectAllSigned();
    }
}

TEST_F(UxSocialClientRequestsTest, TheRepliesErrorBecomesTheCode) {
    const struct {
        // An empty reply gives 100 and one that is not JSON gives 101. An "errors" array gives the
        // code of its first entry, here 187 and not 5, and puts "CODE:187 " before the message.
        // The query of the "request" text is cut off, so the token in it does not reach the error
        // item.
        const char* reply;
        int code;
        const char* request;
        const char* message;
    } cases[] = {
        {"", 100, "", ""},
        {"{}", 0, "", ""},
        {"<html>over capacity</html>", 101, "", ""},
        {R"({"error":"Status is a duplicate.","request":"/1.1/statuses/update.json?oauth_token=TK"})", 102,
         "/1.1/statuses/update.json", "Status is a duplicate."},
        {R"({"error":"Client must provide a 'status' parameter with a value."})", 104, "",
         "Client must provide a 'status' parameter with a value."},
        {R"({"errors":[{"code":187,"message":"Status is over"},{"code":5,"message":"x"}]})", 187, "",
         "CODE:187 Status is over"},
    };
    for (const auto& c : cases) {
        server_->setReply(c.reply);
        UxSocialClient::ErrorItem error;
        EXPECT_EQ(client_.updateStatus("hello", 0, &error, nullptr), c.code) << c.reply;
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_EQ(requestsText(error.getRequest()), c.request);
        EXPECT_EQ(requestsText(error.getMessage()), c.message);
        // The record form reports through its own error member instead of an argument, and must
        // reach the same code and message from the same reply.
        UxSocialClient::StatusUpdate update;
        update.text = "hello";
        EXPECT_EQ(client_.updateStatus(update), c.code) << c.reply;
        EXPECT_EQ(update.error.getCode(), c.code);
        EXPECT_EQ(requestsText(update.error.getMessage()), c.message);
    }
    expectAllSigned();
}

// The multipart body as the upload's layout gives it, written by python3:
// the fields in name order, then the file's part and its bytes, then the
// closing delimiter. Fields are "name=" and the value's bytes in hex.
std::string requestsGoldenUpload(const std::string& folder, const std::vector<std::string>& fields,
                                 const std::string& fileName, const std::string& path) {
    const std::string script = folder + "/upload_golden.py";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before python3 opens it. A named stream would have to be closed first.
    std::ofstream(script, std::ios::binary) << R"PY(
import sys
boundary = b'b----cce6714e47e983efa7fc89z721efdf03a91340----b'
file_name, path = sys.argv[1], sys.argv[2]
fields = sorted((f.split('=', 1)[0], bytes.fromhex(f.split('=', 1)[1])) for f in sys.argv[3:])
out = b''
for name, value in fields:
    out += b'--' + boundary + b'\r\n'
    out += b'Content-Disposition: form-data; name="' + name.encode() + b'"\r\n\r\n' + value + b'\r\n'
out += b'--' + boundary + b'\r\n'
out += b'Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n'
out += b'Content-Disposition: form-data; name="media[]"; filename="' + file_name.encode() + b'"\r\n\r\n'
out += open(path, 'rb').read()
out += b'\r\n--' + boundary + b'--\r\n'
sys.stdout.buffer.write(out)
)PY";
    // The arguments stand in single quotes, so none of them may contain one. The script path is
    // unquoted, so the folder must not contain spaces.
    std::string command = "python3 " + script + " '" + fileName + "' '" + path + "'";
    // Values travel as hex so that any byte gets through the shell unchanged. The script sorts the
    // fields by name, so their order here does not matter.
    for (const std::string& field : fields) command += " '" + field + "'";
    return web::test::webCommandOutput(command);
}

// The parameter names of an "Authorization: OAuth ..." header, in order,
// and whether every value was quoted.
std::vector<std::string> requestsHeaderNames(const std::string& header, bool& quoted) {
    std::vector<std::string> names;
    // rfind with position 0 is a test for the prefix. The flag then stays true only while every
    // item passes, so a single unquoted value turns it false for good.
    quoted = header.rfind("OAuth ", 0) == 0;
    // 6 is the length of "OAuth ".
    std::size_t start = 6;
    while (start < header.size()) {
        // Splitting at the comma and space works because OAuth values are percent-encoded and
        // cannot contain either.
        std::size_t end = header.find(", ", start);
        if (end == std::string::npos) end = header.size();
        const std::string item = header.substr(start, end - start);
        const std::size_t equals = item.find('=');
        names.push_back(item.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        quoted = quoted && value.size() >= 2 && value.front() == '"' && value.back() == '"';
        start = end + 2;
    }
    return names;
}

TEST_F(UxSocialClientRequestsTest, ThePictureGoesAsMultipartWithTheSignatureInTheHeader) {
    std::string picture("\x89PNG\r\n\x1a\n", 8);
    // 7 has no factor in common with 256, so the bytes run through all 256 values, among them
    // zero, CR and LF. A text-mode read or a zero-terminated copy would damage the picture.
    for (int i = 0; i < 3000; ++i) picture += static_cast<char>(i * 7);
    // The picture ends with a copy of the closing delimiter, so the body has to be built and
    // measured by length and not by looking for the boundary.
    picture += "\r\n--b----cce6714e47e983efa7fc89z721efdf03a91340----b--\r\n";
    drive_.writeFile("posts/ss.png", picture);
    server_->setReply(R"({"id_str":"5"})");
    // Old text is put in so that the checks below show that a successful upload clears the item.
    UxSocialClient::ErrorItem error("old", "old");
    // "あ & b" in code page 932: sent as UTF-8, not percent-encoded.
    EXPECT_EQ(client_.updateStatus("\x82\xA0 & b", 42, &error, "W:\\posts\\ss.png"), 0);
    EXPECT_EQ(error.getCode(), 0);
    EXPECT_TRUE(error.getMessage().isEmpty());
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestStatusUpdate);
    // The second upload is no reply and passes no error item; its body is compared further down
    // without the in_reply_to_status_id field.
    EXPECT_EQ(client_.updateStatus("plain", 0, nullptr, "W:\\posts\\ss.png"), 0);
    ASSERT_EQ(server_->requestCount(), 2);

    const std::string head = server_->requestHead(0);
    // A picture switches the call from update.json to update_with_media.json.
    EXPECT_EQ(head.substr(0, head.find('\n')), "POST /api/1.1/statuses/update_with_media.json HTTP/1.1");
    // The boundary is fixed and the Python script repeats it, so the two must be changed together.
    EXPECT_EQ(web::test::webHeader(head, "Content-Type"),
              "multipart/form-data; boundary=b----cce6714e47e983efa7fc89z721efdf03a91340----b");
    const std::string authorization = web::test::webHeader(head, "Authorization");
    bool quoted = false;
    // The names come in sorted order and are OAuth's own; status and the other form fields must
    // not appear here.
    EXPECT_EQ(requestsHeaderNames(authorization, quoted),
              (std::vector<std::string>{"oauth_consumer_key", "oauth_nonce", "oauth_signature",
                                        "oauth_signature_method", "oauth_timestamp", "oauth_token", "oauth_version"}))
        << authorization;
    EXPECT_TRUE(quoted) << authorization;
    EXPECT_NE(authorization.find("oauth_token=\"TK\""), std::string::npos);
    // The fake signs only the header's parameters: the form fields are
    // outside the signature.
    expectAllSigned();

    // The fields are given by hand in hex, so the golden body does not depend on the client's own
    // conversion: the reply id 42 is the bytes 34 32.
    const std::string golden =
        requestsGoldenUpload(drive_.host(), {"display_coordinates=66616c7365", "in_reply_to_status_id=3432",
                                             "status=e3818220262062"},
                             "ss.png", drive_.hostPath("posts/ss.png"));
    // Without output from python3 the golden is empty, and the comparisons below would say nothing
    // about the layout.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(server_->requestBody(0), golden);
    EXPECT_EQ(web::test::webHeader(head, "Content-Length"), std::to_string(golden.size()));
    EXPECT_EQ(server_->requestBody(1),
              requestsGoldenUpload(drive_.host(), {"display_coordinates=66616c7365", "status=706c61696e"}, "ss.png",
                                   drive_.hostPath("posts/ss.png")));
}

// The text holds an HTML entity, which the parsed item must carry as a plain "&". The ids are
// strings and have to come out as numbers.
constexpr char kRequestsStatus[] =
    R"({"id_str":"99","text":"hi &amp; bye","created_at":"Wed Aug 27 13:08:45 +0000 2008",)"
    R"("in_reply_to_status_id_str":"98","user":{"screen_name":"alice","profile_image_url":"http://p/a.png"}})";
constexpr char kRequestsNotFound[] = R"({"errors":[{"code":144,"message":"No status found with that ID."}]})";

TEST_F(UxSocialClientRequestsTest, DestroyAndShowAStatusByItsId) {
    server_->setReply(kRequestsStatus);
    UxSocialClient::ErrorItem error("old", "old");
    error.setCode(77);
    // This id is above 2^53, so its last digits would change if it ever passed through a double.
    EXPECT_EQ(client_.destroyStatus(1234567890123456789, &error), 0);
    EXPECT_EQ(error.getCode(), 0);
    EXPECT_TRUE(error.getMessage().isEmpty());
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestDestroyOrShow);
    ASSERT_EQ(server_->requestCount(), 1);
    RequestsSeen destroy = requestsSeen(*server_, 0);
    EXPECT_EQ(destroy.method, "POST");
    EXPECT_EQ(destroy.path, "/api/1.1/statuses/destroy/1234567890123456789.json");
    // Destroy sends the id in the path and again as a parameter; show, further down, has it in the
    // path alone.
    EXPECT_EQ(destroy.query["id"], "1234567890123456789");

    UxSocialClient::PostItem item;
    // Destroy and show record the same value, so it is reset to prove that showStatus sets it too.
    client_.setLastRequest(UxSocialClient::kRequestNone);
    EXPECT_EQ(client_.showStatus(item, 99, &error), 0);
    EXPECT_EQ(client_.getLastRequest(), UxSocialClient::kRequestDestroyOrShow);
    EXPECT_EQ(item.id, 99);
    EXPECT_EQ(requestsText(item.text), "hi & bye");
    EXPECT_EQ(requestsText(item.screenName), "alice");
    EXPECT_EQ(item.inReplyToStatusId, 98);
    ASSERT_EQ(server_->requestCount(), 2);
    RequestsSeen show = requestsSeen(*server_, 1);
    EXPECT_EQ(show.method, "GET");
    EXPECT_EQ(show.path, "/api/1.1/statuses/show/99.json");
    EXPECT_EQ(show.query.count("id"), 0u);

    // An error reply gives its code and leaves the item as it was.
    for (const char* reply : {kRequestsNotFound, "<html>gone</html>", ""}) {
        server_->setReply(reply);
        UxSocialClient::PostItem kept;
        // Differs from the id asked for, 100, so any write to the item would be noticed.
        kept.id = 5;
        const int code = client_.showStatus(kept, 100, &error);
        EXPECT_NE(code, 0) << reply;
        EXPECT_EQ(error.getCode(), code);
        EXPECT_EQ(kept.id, 5);
        // The error item is optional, and destroy derives the same code from the same reply as
        // show does.
        EXPECT_EQ(client_.destroyStatus(100, nullptr), code) << reply;
    }
    server_->setReply(kRequestsNotFound);
    EXPECT_EQ(client_.destroyStatus(100, &error), 144);
    EXPECT_EQ(requestsText(error.getMessage()), "CODE:144 No status found with that ID.");
    expectAllSigned();
}

// A timeline reply of statuses with these ids, each with the text "new".
std::string requestsTimeline(const std::vector<int>& ids) {
    std::string reply = "[";
    for (const int id : ids) {
        // A length above 1 means that an entry already follows the bracket, so commas stand only
        // between entries.
        if (reply.size() > 1) reply += ",";
        reply += R"({"id_str":")" + std::to_string(id) + R"(","text":"new","user":{"screen_name":"u"}})";
    }
    return reply + "]";
}

UxSocialClient::PostMap requestsStored(const std::vector<int>& ids) {
    UxSocialClient::PostMap posts;
    for (const int id : ids) {
        UxSocialClient::PostItem post;
        post.id = id;
        // The text marks a post as stored beforehand; those from requestsTimeline say "new", which
        // tells whether a post was replaced.
        post.text = "old";
        posts.emplace(id, post);
    }
    return posts;
}

std::vector<pf::INT64> requestsIds(const UxSocialClient::PostMap& posts) {
    std::vector<pf::INT64> ids;
    // The ids come in the map's own order, which the expected lists give as ascending.
    for (const auto& entry : posts) ids.push_back(entry.first);
    return ids;
}

TEST_F(UxSocialClientRequestsTest, UpdateTimelineKeepsTheNewestWithinTheLimit) {
    // Through the fake: 2 stored, 5 new in no order, limit 3.
    server_->setReply(requestsTimeline({50, 30, 70, 40, 60}));
    UxSocialClient::TimelineRequest request;
    // updateTimeline sends nothing itself: it works on the reply and the last request that this
    // call leaves in the client.
    ASSERT_EQ(client_.setTimelineRequest(request), 0);
    UxSocialClient::PostMap posts = requestsStored({10, 20});
    // Two stored and five new make seven posts, and the limit keeps 50, 60 and 70. The result is 3
    // and not 5, although five posts were new.
    EXPECT_EQ(client_.updateTimeline(posts, 3), 3);
    EXPECT_EQ(requestsIds(posts), (std::vector<pf::INT64>{50, 60, 70}));
    EXPECT_EQ(requestsText(posts[70].text), "new");
    EXPECT_EQ(requestsText(posts[70].screenName), "u");
    EXPECT_EQ(posts[70].tagFlags, -1);

    const struct {
        int lastRequest;
        std::vector<int> stored;
        std::vector<int> reply;
        // 0 or a negative limit empties the map, the stored posts included.
        int limit;
        // Counts the posts taken from the reply, even those trimmed again: 5, 6 and 7 against 10
        // and 20 with limit 3 count as 3, though only 7 stays.
        int added;
        std::vector<pf::INT64> kept;
    } cases[] = {
        {UxSocialClient::kRequestTimeline, {10, 20}, {30, 40, 50, 60, 70}, 10, 5, {10, 20, 30, 40, 50, 60, 70}},
        {UxSocialClient::kRequestTimeline, {10, 20}, {30, 40}, 3, 2, {20, 30, 40}},
        // Older posts than the stored ones come in and go again at once.
        {UxSocialClient::kRequestTimeline, {10, 20}, {5, 6, 7}, 3, 3, {7, 10, 20}},
        // A post already stored stays as it was.
        {UxSocialClient::kRequestTimeline, {10, 20}, {20, 30}, 3, 1, {10, 20, 30}},
        {UxSocialClient::kRequestTimeline, {10, 20}, {30}, 0, 0, {}},
        {UxSocialClient::kRequestTimeline, {10, 20}, {30}, -1, 0, {}},
        // Another request's reply adds nothing; the limit still holds.
        {UxSocialClient::kRequestStatusUpdate, {10, 20}, {30}, 1, 0, {20}},
        {UxSocialClient::kRequestDestroyOrShow, {10, 20}, {30}, 5, 0, {10, 20}},
    };
    for (const auto& c : cases) {
        UxSocialClient::PostMap map = requestsStored(c.stored);
        // The reply is written straight into the client without a request, so the last request has
        // to be set by hand as well; it decides whether the text is read as posts.
        client_.reply() = requestsTimeline(c.reply).c_str();
        client_.setLastRequest(c.lastRequest);
        EXPECT_EQ(client_.updateTimeline(map, c.limit), c.added) << c.limit << " " << c.reply.size();
        EXPECT_EQ(requestsIds(map), c.kept) << c.limit << " " << c.reply.size();
        // count() comes first because [] would insert an empty post when 20 has been trimmed away.
        if (map.count(20) != 0) {
            EXPECT_EQ(requestsText(map[20].text), "old");
        }
    }

    // A reply that does not parse adds nothing.
    UxSocialClient::PostMap map = requestsStored({10});
    client_.reply() = "<html>";
    // Set to a timeline so that the parse failure, and not the kind of request, is the reason for
    // adding nothing.
    client_.setLastRequest(UxSocialClient::kRequestTimeline);
    EXPECT_EQ(client_.updateTimeline(map, 5), 0);
    EXPECT_EQ(requestsIds(map), (std::vector<pf::INT64>{10}));
}

TEST_F(UxSocialClientRequestsTest, UpdateTimelineTakesASearchWithItsMedia) {
    // A search reply wraps its posts in an object under "statuses", where a timeline is a bare
    // array; updateTimeline has to read both. The second post has neither a user nor entities and
    // must still be taken.
    server_->setReply(R"({"statuses":[{"id_str":"80","text":"found","user":{"screen_name":"s"},)"
                      R"("entities":{"media":[{"id_str":"801","media_url":"http://m/1.png"}]}},)"
                      R"({"id_str":"81","text":"more"}],"search_metadata":{"max_id_str":"81"}})");
    ASSERT_EQ(client_.search("found", false, 50), 0);
    UxSocialClient::PostMap posts = requestsStored({10});
    EXPECT_EQ(client_.updateTimeline(posts, 50), 2);
    EXPECT_EQ(requestsIds(posts), (std::vector<pf::INT64>{10, 80, 81}));
    EXPECT_EQ(requestsText(posts[80].text), "found");
    ASSERT_EQ(posts[80].media.size(), 1u);
    // Media are kept by their own id, 801, and not by the id of the post.
    EXPECT_EQ(requestsText(posts[80].media[801]), "http://m/1.png");
    EXPECT_TRUE(posts[81].media.empty());
}

}  // namespace
