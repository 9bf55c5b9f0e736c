// The adventure system's server calls with a recording poster standing in
// for web/'s HTTP client: the consent and the checks that come before any
// request, the forms sent, and the replies read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/tests/TestAdvSystem.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

// What the poster answers and what it was sent.
struct NetworkPosterScript {
    bool succeeds = true;
    std::string reply;
    std::vector<AdvServices::FormPost> posts;
};
// The poster function takes no context argument, so its script and its recording live in this
// global. Assigning {} to it restores success, an empty reply and no recorded posts.
NetworkPosterScript networkPoster;

bool networkRecordingPoster(const AdvServices::FormPost& post, std::string& reply) {
    // Recorded before the outcome is decided, so a request that fails still counts as sent: the
    // "server down" row expects one post. On failure the caller's reply string is left untouched.
    networkPoster.posts.push_back(post);
    if (networkPoster.succeeds) reply = networkPoster.reply;
    return networkPoster.succeeds;
}

// The form as "name=value&..." without escaping, to compare with.
std::string networkFormText(const AdvServices::FormPost& post) {
    // The separator goes in front of a field whenever text is already there, so token 2 and qid 5
    // give "token=2&qid=5". Fields keep the order they were posted in, which makes that order part
    // of what the tests compare.
    std::string text;
    for (const AdvServices::FormField& field : post.fields)
        text += (text.empty() ? "" : "&") + field.name + "=" + field.value;
    return text;
}

// The using-declarations make the three calls public in this class, so the tests reach them
// through net_, which has this type, and not through system_.
class NetworkTestSystem : public TestAdvSystem {
public:
    using TestAdvSystem::TestAdvSystem;
    using UxAdvSystem::getSelectStatistics;
    using UxAdvSystem::registerClient;
    using UxAdvSystem::setSelectStatistics;
};

class AdvSystemNetwork : public AdvSystemFixture {
protected:
    // The .invalid domain is reserved and does not resolve, so these addresses lead to no real
    // server. They differ from each other so that a recorded post shows which one a call picked.
    static constexpr char kRegisterAddress[] = "https://example.invalid/register";
    static constexpr char kQueryAddress[] = "https://example.invalid/query";
    static constexpr char kAnswerAddress[] = "https://example.invalid/answer";

    // The recorder is in place before the system is built. The poster found here is kept and put
    // back by the destructor, which also undoes a test that installs a null poster.
    AdvSystemNetwork() {
        networkPoster = {};
        previous_ = AdvServices::installFormPoster(&networkRecordingPoster);
        makeNetworkSystem(true);
    }
    ~AdvSystemNetwork() override { AdvServices::installFormPoster(previous_); }

    // Started: a client id made, every consent given, both statistics
    // addresses set. Not started: no client id.
    void makeNetworkSystem(bool start) {
        onScenario([&] {
            // The old system is destroyed before its successor is constructed, so two never exist
            // at once on the same scenario. Pointers taken from the earlier system dangle after
            // this.
            system_.reset();
            auto system = std::make_unique<NetworkTestSystem>(*scenario_, 800, 600);
            net_ = system.get();
            system_ = std::move(system);
            UxAdvSystem::setCurrent(system_.get());
            if (start) system_->initScenario(0, 0, 0);
        });
        // Set for an unstarted system too, so that a call refused there is not refused for want of
        // the feature or an address.
        net_->setNetworkFeature(true);
        net_->setServerAddress(UxAdvSystem::kStatisticsAddress, kQueryAddress);
        net_->setServerAddress(UxAdvSystem::kAnswerAddress, kAnswerAddress);
    }
    std::string clientId() const { return net_->getClientId().getText(); }

    AdvServices::FormPoster previous_ = nullptr;
    // The same object as system_, which owns it; replaced by each makeNetworkSystem call.
    NetworkTestSystem* net_ = nullptr;
};

TEST_F(AdvSystemNetwork, ClientIdQueriesAndTheRegisteredBit) {
    ASSERT_TRUE(net_->isValidClientId());
    // Starts with text to show that the id is appended after the prefix and nothing is
    // overwritten: "id:" becomes "id:<" and then the id, with no closing character.
    FCString out("id:");
    net_->appendClientId(out, "<");
    EXPECT_EQ("id:<" + clientId(), out.getText());

    // Other bits are set first to show that registering touches bit 16 alone: 0x5 becomes 0x10005
    // and returns to 0x5.
    net_->sreg(UxAdvSystem::kRegDisplay, 0x5);
    net_->setRegisterClient(true);
    EXPECT_TRUE(net_->isRegisterClient());
    EXPECT_EQ(0x10005, net_->sreg(UxAdvSystem::kRegDisplay));
    net_->setRegisterClient(false);
    EXPECT_FALSE(net_->isRegisterClient());
    EXPECT_EQ(0x5, net_->sreg(UxAdvSystem::kRegDisplay));

    // Index 7 is stored while 8 reads back empty, so 7 is the last usable slot; the call with -1
    // merely has to return. A null address empties a slot.
    net_->setServerAddress(7, "a");
    net_->setServerAddress(8, "b");
    net_->setServerAddress(-1, "c");
    EXPECT_STREQ("a", net_->getServerAddress(7).getText());
    EXPECT_TRUE(net_->getServerAddress(8).isEmpty());
    net_->setServerAddress(7, nullptr);
    EXPECT_TRUE(net_->getServerAddress(7).isEmpty());
}

TEST_F(AdvSystemNetwork, RegisterClientChecksBeforeItSendsAndReadsKey0) {
    struct Case {
        const char* what;
        bool started;           // false: no client id
        bool registered;        // register 42 bit 16 before
        bool permitted;         // flag 16
        const char* address;
        bool serverUp;
        const char* reply;
        // As the rows show: 1 registered already, 0 accepted, -1 no address or a failed post, -2 a
        // reply whose key0 is missing or not 0, -3 no client id, -4 no permission.
        int expected;
        bool sent;
        bool registeredAfter;
    };
    // Each of the first five rows breaks a single condition, so the order in which the checks run
    // is not pinned down here. The accepted reply ends in a line break, which must not spoil the
    // reading of key0.
    const Case cases[] = {
        {"registered already", true, true, true, kRegisterAddress, true, "key0=0", 1, false, true},
        {"no address", true, false, true, "", true, "key0=0", -1, false, false},
        {"null address", true, false, true, nullptr, true, "key0=0", -1, false, false},
        {"no client id", false, false, true, kRegisterAddress, true, "key0=0", -3, false, false},
        {"not permitted", true, false, false, kRegisterAddress, true, "key0=0", -4, false, false},
        {"accepted", true, false, true, kRegisterAddress, true, "key0=0\r\n", 0, true, true},
        {"refused", true, false, true, kRegisterAddress, true, "key0=3", -2, true, false},
        {"reply without key0", true, false, true, kRegisterAddress, true, "key1=0", -2, true, false},
        {"empty reply", true, false, true, kRegisterAddress, true, "", -2, true, false},
        {"server down", true, false, true, kRegisterAddress, false, "", -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new system for each row, since the registered bit would otherwise carry over. The
        // row's own bit and permission are set after the start, which gives every consent and
        // would override them.
        makeNetworkSystem(c.started);
        networkPoster = {};
        networkPoster.succeeds = c.serverUp;
        networkPoster.reply = c.reply;
        net_->setRegisterClient(c.registered);
        net_->setConnectToServerPermit(c.permitted);

        EXPECT_EQ(c.expected, net_->registerClient(c.address));
        EXPECT_EQ(c.registeredAfter, net_->isRegisterClient());
        // An assertion that ends the test, because posts[0] is read below.
        ASSERT_EQ(c.sent ? 1U : 0U, networkPoster.posts.size());
        if (!c.sent) continue;
        const AdvServices::FormPost& post = networkPoster.posts[0];
        EXPECT_EQ(kRegisterAddress, post.address);
        EXPECT_EQ("token=100&guid=" + clientId(), networkFormText(post));
        EXPECT_EQ("*/*", post.accept);
        EXPECT_EQ("Vantrel", post.userAgent);
        EXPECT_EQ(8192, post.readSize);
    }
}

TEST_F(AdvSystemNetwork, WithoutAnHttpClientEveryCallFails) {
    AdvServices::installFormPoster(nullptr);
    // A reply that would be accepted if the recorder were still asked, so the failures below come
    // from the absent poster.
    networkPoster.reply = "key0=0";
    pf::ULONG items[UxAdvSystem::kStatisticsItems][2] = {};
    EXPECT_EQ(UxAdvSystem::kRegisterFailed, net_->registerClient(kRegisterAddress));
    EXPECT_FALSE(net_->isRegisterClient());
    EXPECT_FALSE(net_->getSelectStatistics(5, items));
    EXPECT_FALSE(net_->setSelectStatistics(5, 2));
    FCString out("kept");
    // A failed call leaves the output string as it was.
    EXPECT_FALSE(UxAdvSystem::callServerApi(out, kQueryAddress, {}));
    EXPECT_STREQ("kept", out.getText());
}

TEST_F(AdvSystemNetwork, StatisticsQueryFillsBothColumns) {
    struct Case {
        const char* what;
        const char* reply;
        bool expected;
        std::vector<pf::ULONG> first;   // the rest 0
        std::vector<pf::ULONG> second;  // the rest 0
    };
    // key1 fills column 0 and key2 column 1. Numbers may be hexadecimal or binary, and an empty
    // place counts as 0 without shifting the rest: "0x10,0b101,,9" gives 16, 5, 0, 9. Of thirteen
    // numbers the last two are dropped. key0 must be present, but unlike in registration its value
    // does not matter.
    const Case cases[] = {
        {"key1 alone, blanks around the numbers", "key0=0\nkey1=1, 2,3", true, {1, 2, 3}, {}},
        {"any key0 value counts", "key0=7\nkey1=4\nkey2=0x10,0b101,,9", true, {4}, {16, 5, 0, 9}},
        {"more than eleven numbers", "key0=0\nkey1=1,2,3,4,5,6,7,8,9,10,11,12,13", true,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
        {"no key0", "key1=1,2,3\nkey2=4", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        networkPoster = {};
        networkPoster.reply = c.reply;
        pf::ULONG items[UxAdvSystem::kStatisticsItems][2];
        // Filled with a value no row expects, so a cell the query fails to zero shows up.
        for (auto& item : items) item[0] = item[1] = 0xDEAD;
        EXPECT_EQ(c.expected, net_->getSelectStatistics(5, items));
        ASSERT_EQ(1U, networkPoster.posts.size());
        EXPECT_EQ(kQueryAddress, networkPoster.posts[0].address);
        EXPECT_EQ("token=2&qid=5&user=" + clientId(), networkFormText(networkPoster.posts[0]));
        // After a failed query the contents of the array are left unjudged, though the request
        // itself must have been sent.
        if (!c.expected) continue;
        for (int i = 0; i < UxAdvSystem::kStatisticsItems; ++i) {
            const std::size_t at = static_cast<std::size_t>(i);
            EXPECT_EQ(at < c.first.size() ? c.first[at] : 0U, items[i][0]) << "item " << i;
            EXPECT_EQ(at < c.second.size() ? c.second[at] : 0U, items[i][1]) << "item " << i;
        }
    }
}

TEST_F(AdvSystemNetwork, StatisticsCallsNeedConsentIdAndAddress) {
    struct Case {
        const char* what;
        void (*change)(NetworkTestSystem&);
    };
    // Each change is made to a fresh, fully started system, so that condition alone must stop both
    // calls. The query and the answer report use separate addresses, hence two are cleared.
    const Case cases[] = {
        {"flag 16 clear", [](NetworkTestSystem& s) { s.setConnectToServerPermit(false); }},
        {"flag 17 clear", [](NetworkTestSystem& s) { s.enableTalkServer(false); }},
        {"no addresses", [](NetworkTestSystem& s) {
             s.setServerAddress(UxAdvSystem::kStatisticsAddress, "");
             s.setServerAddress(UxAdvSystem::kAnswerAddress, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeNetworkSystem(true);
        networkPoster = {};
        networkPoster.reply = "key0=0\nkey1=1";
        c.change(*net_);
        pf::ULONG items[UxAdvSystem::kStatisticsItems][2] = {};
        EXPECT_FALSE(net_->getSelectStatistics(5, items));
        EXPECT_FALSE(net_->setSelectStatistics(5, 2));
        // The prepared reply holds key1=1, so a query that went through would leave 1 here.
        EXPECT_EQ(0U, items[0][0]);
        EXPECT_TRUE(networkPoster.posts.empty());
    }
    makeNetworkSystem(false);
    // The reply is empty now, so both calls would return false even if they had sent something;
    // the empty list of posts is the telling check.
    networkPoster = {};
    pf::ULONG items[UxAdvSystem::kStatisticsItems][2] = {};
    EXPECT_FALSE(net_->getSelectStatistics(5, items));
    EXPECT_FALSE(net_->setSelectStatistics(5, 2));
    EXPECT_TRUE(networkPoster.posts.empty());
}

TEST_F(AdvSystemNetwork, AnswerReportCodes) {
    constexpr int kQuestion = 5;
    // The question's register is found by adding its number to the base held in a system register.
    const int questionRegister = net_->sreg(UxAdvSystem::kRegLocalBase) + kQuestion;
    struct Case {
        int answer;
        int questionRegisterValue;
        const char* reply;
        bool expected;
        const char* aid;  // null: nothing sent
    };
    // The aid sent is the answer itself, with 0 sent as 99 and -1 as 0, plus 100 while the
    // question's register is 0. So answer 2 gives 102 with register 0 and 2 with register 1, and
    // answer 0 gives 199 or 99. Answer -5 is refused before sending. The report succeeds only if
    // the reply has key0=0.
    const Case cases[] = {
        {0, 0, "key0=0", true, "199"},    {0, 1, "key0=0", true, "99"},   {-1, 0, "key0=0", true, "100"},
        {-1, 2, "key0=0", true, "0"},     {2, 1, "key0=0", true, "2"},    {2, 0, "key0=0", true, "102"},
        {-5, 0, "key0=0", false, nullptr}, {2, 1, "key0=1", false, "2"},  {2, 1, "key1=0", false, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer) + ", register " + std::to_string(c.questionRegisterValue) +
                     ", reply " + c.reply);
        networkPoster = {};
        networkPoster.reply = c.reply;
        // Written for each row, since the rows share one system and the value decides whether 100
        // is added.
        net_->sreg(questionRegister, c.questionRegisterValue);
        EXPECT_EQ(c.expected, net_->setSelectStatistics(kQuestion, c.answer));
        if (c.aid == nullptr) {
            EXPECT_TRUE(networkPoster.posts.empty());
            continue;
        }
        ASSERT_EQ(1U, networkPoster.posts.size());
        EXPECT_EQ(kAnswerAddress, networkPoster.posts[0].address);
        EXPECT_EQ(std::string("token=3&qid=5&aid=") + c.aid + "&user=" + clientId(),
                  networkFormText(networkPoster.posts[0]));
    }
}

}  // namespace
