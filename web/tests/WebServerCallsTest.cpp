// The adventure system's server calls through the installed HTTP client,
// against a local python3 server: the three request bodies byte for byte,
// the client id escaped, and the replies read.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adv/tests/TestAdvSystem.h"
#include "web/WebStartup.h"
#include "web/tests/WebTestServer.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;
using web::test::WebTestServer;
using web::test::webHeader;

// The using lines in the public section let the tests call these members directly, whatever their
// access in the base class.
class WebCallsSystem : public TestAdvSystem {
public:
    using TestAdvSystem::TestAdvSystem;
    using UxAdvSystem::getSelectStatistics;
    using UxAdvSystem::registerClient;
    using UxAdvSystem::setSelectStatistics;
};

// The suite shares one server, while each test builds its own system object pointed at it. Each
// server call is then judged by its return value and by the request files the server kept.
class WebServerCalls : public AdvSystemFixture {
protected:
    WebServerCalls() {
        // The poster in place is taken out and remembered before the install puts in web/'s own.
        // The destructor puts it back, so later suites find what was there before.
        previous_ = AdvServices::installFormPoster(nullptr);
        WebStartup::install();
        onScenario([&] {
            auto system = std::make_unique<WebCallsSystem>(*scenario_, 800, 600);
            // The plain pointer is taken before the owner moves into system_. It keeps the derived
            // type, which the tests need for the calls made public above.
            calls_ = system.get();
            system_ = std::move(system);
            UxAdvSystem::setCurrent(system_.get());
            system_->initScenario(0, 0, 0);
        });
        calls_->setNetworkFeature(true);
        calls_->setServerAddress(UxAdvSystem::kStatisticsAddress, server_.url("/query").c_str());
        calls_->setServerAddress(UxAdvSystem::kAnswerAddress, server_.url("/answer").c_str());
    }
    ~WebServerCalls() override { AdvServices::installFormPoster(previous_); }
    static void SetUpTestSuite() { callsServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { callsServer.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.error();
        // Earlier tests of the suite leave their requests on the shared server. Dropping them
        // makes each test's first request number 0.
        server_.forgetRequests();
    }

    std::string clientId() const { return calls_->getClientId().getText(); }
    // Every request so far was a POST with the engine's headers.
    void expectEngineHeaders() {
        // With no requests the loop checks nothing, so the tests also check the request count
        // themselves.
        for (int n = 0; n < server_.requestCount(); ++n) {
            const std::string head = server_.requestHead(n);
            EXPECT_EQ(0U, head.find("POST ")) << head;
            EXPECT_EQ("*/*", webHeader(head, "Accept"));
            EXPECT_EQ("Vantrel", webHeader(head, "User-Agent"));
            EXPECT_EQ("application/x-www-form-urlencoded", webHeader(head, "Content-Type"));
        }
    }

    static inline std::unique_ptr<WebTestServer> callsServer;
    // The reference is bound when a test object is made. That works because GoogleTest runs
    // SetUpTestSuite before it constructs the suite's first test.
    WebTestServer& server_ = *callsServer;
    AdvServices::FormPoster previous_ = nullptr;
    WebCallsSystem* calls_ = nullptr;
};

TEST_F(WebServerCalls, TheThreeRequestBodies) {
    // The ids the engine makes are 32 hexadecimal digits: escaping keeps
    // them as they are.
    const std::string escapedId = clientId();
    ASSERT_EQ(32U, escapedId.size());

    server_.setReply("key0=0\r\n");
    EXPECT_EQ(UxAdvSystem::kRegisterDone, calls_->registerClient(server_.url("/register").c_str()));
    EXPECT_TRUE(calls_->isRegisterClient());

    // Only key1 is sent, with a space before the 2: the numbers land in column 0 from row 0 on,
    // and column 1 keeps its zeros.
    server_.setReply("key0=0\r\nkey1=1, 2,3\r\n");
    pf::ULONG items[UxAdvSystem::kStatisticsItems][2] = {};
    EXPECT_TRUE(calls_->getSelectStatistics(5, items));
    EXPECT_EQ(1U, items[0][0]);
    EXPECT_EQ(2U, items[1][0]);
    EXPECT_EQ(3U, items[2][0]);
    EXPECT_EQ(0U, items[0][1]);

    server_.setReply("key0=0\r\n");
    // The inner call reads a system register, and the outer one writes 0 to the register 5 past
    // the number found there.
    calls_->sreg(calls_->sreg(UxAdvSystem::kRegLocalBase) + 5, 0);
    EXPECT_TRUE(calls_->setSelectStatistics(5, 0));

    // An ASSERT, because the lines below read requests 0 to 2, numbered in the order of the calls
    // above.
    ASSERT_EQ(3, server_.requestCount());
    EXPECT_EQ(0U, server_.requestHead(0).find("POST /register "));
    EXPECT_EQ("token=100&guid=" + escapedId, server_.requestBody(0));
    EXPECT_EQ(0U, server_.requestHead(1).find("POST /query "));
    EXPECT_EQ("token=2&qid=5&user=" + escapedId, server_.requestBody(1));
    EXPECT_EQ(0U, server_.requestHead(2).find("POST /answer "));
    EXPECT_EQ("token=3&qid=5&aid=199&user=" + escapedId, server_.requestBody(2));
    expectEngineHeaders();
}

TEST_F(WebServerCalls, ServerDownOrRefusingAndNoConsent) {
    server_.setReply("key0=3");
    // A reply with a key0 other than 0 is a refusal, while an HTTP error status is a failure. Both
    // reached the server, hence the count of 2.
    EXPECT_EQ(UxAdvSystem::kRegisterRefused, calls_->registerClient(server_.url("/register").c_str()));
    EXPECT_EQ(UxAdvSystem::kRegisterFailed, calls_->registerClient(server_.url("/status/503").c_str()));
    EXPECT_FALSE(calls_->isRegisterClient());
    EXPECT_EQ(2, server_.requestCount());

    // Without the network feature the three calls fail before anything is sent, so the count stays
    // at 2.
    calls_->setNetworkFeature(false);
    server_.setReply("key0=0");
    pf::ULONG items[UxAdvSystem::kStatisticsItems][2] = {};
    EXPECT_EQ(UxAdvSystem::kRegisterNotPermitted, calls_->registerClient(server_.url("/register").c_str()));
    EXPECT_FALSE(calls_->getSelectStatistics(5, items));
    EXPECT_FALSE(calls_->setSelectStatistics(5, 2));
    EXPECT_EQ(2, server_.requestCount());
    expectEngineHeaders();
}

// Unescaped, the value "a&b=c" would reach the server as two fields, user=a and b=c. An empty
// address makes the call fail without a request.
TEST_F(WebServerCalls, FormValuesArriveEscaped) {
    FCString reply;
    ASSERT_TRUE(UxAdvSystem::callServerApi(reply, server_.url("/form").c_str(),
                                           {{"token", "2"}, {"user", "a&b=c"}}));
    ASSERT_EQ(1, server_.requestCount());
    EXPECT_EQ("token=2&user=a%26b%3Dc", server_.requestBody(0));
    EXPECT_FALSE(UxAdvSystem::callServerApi(reply, "", {{"token", "2"}}));
    EXPECT_EQ(1, server_.requestCount());
}

}  // namespace
