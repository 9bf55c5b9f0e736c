// The social client's login and signed requests against a python3 fake of
// the service on 127.0.0.1 that recomputes every signature with its own
// code (RFC 5849, python's hmac) and refuses a wrong one with 401.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "platform/testing/ScopedEnvironment.h"
#include "web/UxHTTPRequest.h"
#include "system/SystemServices.h"
#include "web/UxSocialClient.h"
#include "web/WebStartup.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::WebTestServer;

std::string loginText(const FCString& text) { return std::string(text.getText(), text.getLength()); }

// "p@ss &=/日本" in code page 932, and the account file in UTF-8.
constexpr char kLoginPassword[] = "p@ss &=/\x93\xFA\x96\x7B";
constexpr char kLoginUser[] = "player@example.com";
constexpr char kLoginAccount[] = "player@example.com\np@ss &=/\xE6\x97\xA5\xE6\x9C\xAC";

class UxSocialClientLoginTest : public ::testing::Test {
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
        server_->setFile("account", kLoginAccount);
        server_->setFile("token_reply",
                         "user_id=42&oauth_token_secret=TS&x_auth_expires=0&screen_name=player&oauth_token=TK");
        client_.setApiBase(server_->url("/").c_str());
        client_.setConsumerKey("ck", "c secret/1");
    }

    static WebTestServer* server_;
    UxSocialClient client_;
};

WebTestServer* UxSocialClientLoginTest::server_ = nullptr;

TEST_F(UxSocialClientLoginTest, LoginStoresThePairsByNameAndSignsForTheUser) {
    ASSERT_TRUE(client_.login(kLoginUser, kLoginPassword)) << loginText(client_.getReply());
    EXPECT_EQ(client_.getLastError(), UxSocialClient::kLoginOk);
    EXPECT_EQ(loginText(client_.getAccessToken()), "TK");
    EXPECT_EQ(loginText(client_.getAccessTokenSecret()), "TS");
    EXPECT_EQ(loginText(client_.getUserId()), "42");
    EXPECT_EQ(loginText(client_.getScreenName()), "player");
    EXPECT_EQ(loginText(client_.getExpiry()), "0");
    EXPECT_EQ(loginText(client_.getSigningKey()), "c%20secret%2F1&TS");
    EXPECT_EQ(loginText(client_.getAccessTokenUrl()), server_->url("/oauth/access_token"));

    // Name and password went in the body, as UTF-8, and nowhere else.
    ASSERT_EQ(server_->requestCount(), 1);
    const std::string head = server_->requestHead(0);
    EXPECT_EQ(head.rfind("POST /oauth/access_token HTTP/1.1", 0), 0u) << head;
    EXPECT_EQ(head.find("p%40ss"), std::string::npos);
    EXPECT_EQ(head.find("p@ss"), std::string::npos);
    EXPECT_NE(server_->requestBody(0).find("x_auth_password=p%40ss%20%26%3D%2F%E6%97%A5%E6%9C%AC&"
                                           "x_auth_username=player%40example.com"),
              std::string::npos);

    // A request in the query form and one with the header, each checked.
    ASSERT_TRUE(client_.prepareOAuthParameters(UxSocialClient::kOAuthAdd));
    client_.addParameter("count", 5u, 0);
    client_.addParameter("q", "a%20b%2Bc", 0);
    FCString query;
    client_.joinParameters(query, "&");
    FCString reply;
    client_.signedRequest(reply, UxSocialClient::kMethodGet, server_->url("/signed/search").c_str(), query);
    EXPECT_EQ(loginText(reply), "signed TK");

    ASSERT_TRUE(client_.prepareOAuthParameters(UxSocialClient::kOAuthAdd));
    FCString parameters;
    client_.joinParameters(parameters, "&");
    UxHTTPRequest upload;
    upload.setRequest(UxSocialClient::kMethodPost, "", server_->url("/signed/upload").c_str(), "HTTP/1.1");
    upload.setContentType(nullptr, "b----boundary----b");
    upload.addField("status", "hello");
    client_.reply().clear();
    client_.signedHeaderRequest(upload, server_->url("/signed/upload").c_str(), parameters);
    EXPECT_EQ(loginText(client_.getReply()), "signed TK");
    ASSERT_EQ(server_->requestCount(), 3);
    EXPECT_EQ(web::test::webHeader(server_->requestHead(2), "Authorization").rfind("OAuth oauth_consumer_key=\"ck\", "
                                                                                   "oauth_nonce=\"",
                                                                                   0),
              0u);
}

TEST_F(UxSocialClientLoginTest, TheOAuthCoreExampleGoesOutAsSigned) {
    // The fake stands in as the proxy of the example's host, so the
    // request line holds the whole URL that signedRequest sent.
    platform::testing::ScopedEnvironment proxy("http_proxy", server_->url("").c_str());
    platform::testing::ScopedEnvironment noProxy("no_proxy", nullptr);
    platform::testing::ScopedEnvironment noProxyUpper("NO_PROXY", nullptr);
    UxSocialClient client;
    client.setConsumerKey("dpf43f3p2l4k3l03", "kd94hf93k423kf44");
    client.setAccessToken("nnch734d00sl2jdk", "pfkkdhi9sl3r4s00");
    client.setOAuthStamp(1191242096, "kllo9940pd9333jh");
    ASSERT_TRUE(client.prepareOAuthParameters(UxSocialClient::kOAuthAdd | UxSocialClient::kOAuthReuse));
    client.addParameter("file", "vacation.jpg", 0);
    client.addParameter("size", "original", 0);
    FCString query;
    client.joinParameters(query, "&");
    server_->setReply("photo");
    FCString reply;
    client.signedRequest(reply, UxSocialClient::kMethodGet, "http://photos.example.net/photos", query);
    EXPECT_EQ(loginText(reply), "photo");
    ASSERT_EQ(server_->requestCount(), 1);
    const std::string line = server_->requestHead(0).substr(0, server_->requestHead(0).find('\n'));
    EXPECT_EQ(line, "GET http://photos.example.net/photos?" + loginText(query) +
                        "&oauth_signature=tR3%2bTy81lMeYAr%2fFid0kMTYa%2fWM%3d HTTP/1.1");
}

TEST_F(UxSocialClientLoginTest, RefusedLoginsNameTheUserOnly) {
    const struct {
        const char* secret;
        const char* password;
        const char* tokenReply;
    } cases[] = {
        // A wrong signature, a wrong password (the service repeats it), an
        // empty 200, and a 200 without a token secret.
        {"wrong", kLoginPassword, nullptr},
        {"c secret/1", "p@ss &=/other", nullptr},
        {"c secret/1", kLoginPassword, ""},
        {"c secret/1", kLoginPassword, "oauth_token=TK&user_id=42"},
    };
    for (const auto& c : cases) {
        UxSocialClient client;
        client.setApiBase(server_->url("").c_str());
        client.setConsumerKey("ck", c.secret);
        if (c.tokenReply != nullptr) server_->setFile("token_reply", c.tokenReply);
        EXPECT_FALSE(client.login(kLoginUser, c.password)) << c.secret;
        EXPECT_EQ(client.getLastError(), UxSocialClient::kLoginRejected);
        EXPECT_TRUE(client.getAccessToken().isEmpty());
        EXPECT_TRUE(client.getAccessTokenUrl().isEmpty());
        const std::string message = loginText(client.getReply());
        EXPECT_NE(message.find(kLoginUser), std::string::npos) << message;
        EXPECT_EQ(message.find("p@ss"), std::string::npos) << message;
    }
    for (int n = 0; n < server_->requestCount(); ++n) {
        EXPECT_EQ(server_->requestHead(n).find("p%40ss"), std::string::npos);
    }
}

TEST_F(UxSocialClientLoginTest, NoServiceIsNoConnection) {
    // A port nothing listens on: the fake's own, once it has gone.
    std::string closed;
    {
        WebTestServer gone;
        ASSERT_TRUE(gone.started()) << gone.error();
        closed = gone.url("");
    }
    client_.setApiBase(closed.c_str());
    EXPECT_FALSE(client_.login(kLoginUser, kLoginPassword));
    EXPECT_EQ(client_.getLastError(), UxSocialClient::kLoginNoConnection);
    const std::string message = loginText(client_.getReply());
    EXPECT_NE(message.find("\nURL:" + closed + "/oauth/access_token\n"), std::string::npos) << message;
    EXPECT_EQ(message.find("p@ss"), std::string::npos);
}

TEST_F(UxSocialClientLoginTest, TheSystemObjectsClientComesConfiguredOrNotAtAll) {
    const SystemServices::SocialClientMaker previous = SystemServices::installSocialClientMaker(nullptr);
    WebStartup::install();
    platform::testing::ScopedEnvironment key(UxSocialClient::kConsumerKeyVariable, "ck");
    platform::testing::ScopedEnvironment secret(UxSocialClient::kConsumerSecretVariable, "c secret/1");
    {
        platform::testing::ScopedEnvironment apiBase(UxSocialClient::kApiBaseVariable, nullptr);
        EXPECT_EQ(SystemServices::makeSocialClient("unset"), nullptr);
    }
    platform::testing::ScopedEnvironment apiBase(UxSocialClient::kApiBaseVariable, server_->url("").c_str());
    std::unique_ptr<SystemServices::SocialClient> client = SystemServices::makeSocialClient("unset");
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(client->login(kLoginUser, "p@ss wrong"));
    EXPECT_EQ(client->lastError(), SystemServices::SocialClient::kLoginRejected);
    EXPECT_EQ(std::string(client->message()).find("p@ss"), std::string::npos);
    ASSERT_TRUE(client->login(kLoginUser, kLoginPassword)) << client->message();
    EXPECT_STREQ(client->accessToken(), "TK");
    EXPECT_STREQ(client->accessTokenSecret(), "TS");
    EXPECT_STREQ(client->screenName(), "player");
    SystemServices::installSocialClientMaker(previous);
}

TEST(UxSocialClientConfigTest, ThePrivateFileOrTheThreeVariables) {
    namespace fs = std::filesystem;
    const char* base = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(base, nullptr);
    const fs::path folder = fs::path(base) / "vantrel" / "demo";
    fs::create_directories(folder);
    const fs::path file = folder / UxSocialClient::kConfigFileName;
    std::ofstream(file) << "# the service\napi_base = https://api.example/\nconsumer_key=K\nconsumer_secret=S\n";
    platform::testing::ScopedEnvironment apiBase(UxSocialClient::kApiBaseVariable, nullptr);
    platform::testing::ScopedEnvironment key(UxSocialClient::kConsumerKeyVariable, nullptr);
    platform::testing::ScopedEnvironment secret(UxSocialClient::kConsumerSecretVariable, nullptr);

    UxSocialClient::ServiceConfig config;
    ::chmod(file.c_str(), 0644);
    EXPECT_FALSE(UxSocialClient::readServiceConfig("demo", config));
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(UxSocialClient::readServiceConfig("demo", config));
    EXPECT_EQ(loginText(config.apiBase), "https://api.example");
    EXPECT_EQ(loginText(config.consumerKey), "K");
    EXPECT_EQ(loginText(config.consumerSecret), "S");
    EXPECT_FALSE(UxSocialClient::readServiceConfig("../vantrel/demo", config));
    EXPECT_FALSE(UxSocialClient::readServiceConfig("other", config));

    platform::testing::ScopedEnvironment apiBase2(UxSocialClient::kApiBaseVariable, "https://env.example");
    platform::testing::ScopedEnvironment key2(UxSocialClient::kConsumerKeyVariable, "EK");
    EXPECT_FALSE(UxSocialClient::readServiceConfig("other", config));
    EXPECT_TRUE(config.apiBase.isEmpty());
    platform::testing::ScopedEnvironment secret2(UxSocialClient::kConsumerSecretVariable, "ES");
    ASSERT_TRUE(UxSocialClient::readServiceConfig("other", config));
    EXPECT_EQ(loginText(config.consumerKey), "EK");
    // A link to a private file is not the file.
    fs::create_directories(fs::path(base) / "vantrel" / "linked");
    fs::create_symlink(file, fs::path(base) / "vantrel" / "linked" / UxSocialClient::kConfigFileName);
    ASSERT_TRUE(UxSocialClient::readServiceConfig("linked", config));
    EXPECT_EQ(loginText(config.consumerKey), "EK");
}

}  // namespace
