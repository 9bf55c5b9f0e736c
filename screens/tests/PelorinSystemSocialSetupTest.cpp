// The system object's social posting client set-up with a test client: the
// box when the game has no consumer key, the login of the user in use with
// its retry and connection dialogs, the user's token kept (never the
// password), and the timeline fetch over the client.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "system/SystemServices.h"
#include "system/tests/KbqTestSupport.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::DialogScript;

constexpr int kSocialSetupBoxTemplate = 211;

// What the test service answers and what reached it.
struct SocialSetupService {
    // No client: the game's configuration has no consumer key.
    bool configured = true;
    // The logins' answers in turn: 0 accepted, else the error code.
    std::deque<int> answers;
    // Logins and passwords are recorded in step, one entry each per attempt and before the outcome
    // is decided, so refused attempts appear too. The entries add up over the whole test and are
    // not cleared between calls.
    std::vector<std::string> logins;
    std::vector<std::string> passwords;
    std::vector<std::string> tokensSet;
    int configurations = 0;
    // A negative answer stands for a failed fetch, so a test that expects posts must set it first.
    int timelineAnswer = -1;
    int timelineKind = -1;
    int timelineCount = 0;
    int timelineLimit = 0;
    // The login dialog's answers in turn (user, password); empty: cancel.
    std::deque<std::pair<std::string, std::string>> dialogs;
    // Counts the cancelled dialogs as well as the answered ones.
    int dialogsShown = 0;
};
// The maker and the login dialog are installed as plain functions and cannot carry a fixture with
// them, so they reach the current test's data through this pointer. It must be set before either
// is called; the fixture sets it on construction and clears it on destruction.
SocialSetupService* socialSetupService = nullptr;

// A client scripted by the service data. Clients come and go within a test, so what must be
// counted or checked later is kept in the service, while the error, message and token belong to
// the single client, as they would with a real one.
class SocialSetupClient : public SystemServices::SocialClient {
public:
    bool login(const char* userName, const char* password) override {
        SocialSetupService& service = *socialSetupService;
        service.logins.push_back(userName);
        service.passwords.push_back(password);
        // Running out of prepared answers counts as a lost connection, so a login that a test did
        // not plan for fails and cannot pass unnoticed.
        error_ = service.answers.empty() ? kLoginNoConnection : service.answers.front();
        if (!service.answers.empty()) service.answers.pop_front();
        message_ = error_ == kLoginNoConnection ? "no route to the service" : "name or password refused";
        // A refused login returns before the token is touched, so the client keeps whatever token
        // it had.
        if (error_ != kLoginOk) return false;
        // The token is built from the user name, so a later check can tell whose token was handed
        // back: alice gets token-alice.
        token_ = "token-" + std::string(userName);
        secret_ = "secret-" + std::string(userName);
        return true;
    }
    int lastError() const override { return error_; }
    const char* message() const override { return message_.c_str(); }
    void setAccessToken(const char* token, const char* secret) override {
        token_ = token;
        secret_ = secret;
        // Recording this call tells a client prepared from a stored token apart from one that
        // logged in, since login fills the token without coming through here.
        socialSetupService->tokensSet.push_back(token_);
    }
    const char* accessToken() const override { return token_.c_str(); }
    const char* accessTokenSecret() const override { return secret_.c_str(); }
    const char* userId() const override { return ""; }
    const char* screenName() const override { return ""; }
    void getConfiguration() override { ++socialSetupService->configurations; }
    int updateTimeline(PelorinSystem&, int kind, int count, int limit) override {
        socialSetupService->timelineKind = kind;
        socialSetupService->timelineCount = count;
        socialSetupService->timelineLimit = limit;
        return socialSetupService->timelineAnswer;
    }

private:
    int error_ = kLoginOk;
    std::string message_;
    std::string token_;
    std::string secret_;
};

std::unique_ptr<SystemServices::SocialClient> makeSocialSetupClient(const char*) {
    // A null client is how a game without a consumer key is represented, and the callers have to
    // cope with it.
    if (!socialSetupService->configured) return nullptr;
    return std::make_unique<SocialSetupClient>();
}

// Plays the user at the login dialog. False means cancelled, and then the two output strings are
// left as they were.
bool socialSetupLoginDialog(PelorinSystem&, FCString& userName, FCString& password) {
    SocialSetupService& service = *socialSetupService;
    ++service.dialogsShown;
    if (service.dialogs.empty()) return false;
    // The answer is copied, not referenced, because the next line removes it from the queue.
    const auto answer = service.dialogs.front();
    service.dialogs.pop_front();
    // An empty user name is a planned cancel. It uses up its entry, unlike the cancel given when
    // the queue is empty.
    if (answer.first.empty()) return false;
    userName = answer.first.c_str();
    password = answer.second.c_str();
    return true;
}

// A system object started on the scenario's main view with the test
// client and login dialog, the Japanese bundle's dialogs.
class SocialSetup : public kbq_test::PelorinLoadFixture {
protected:
    // Both hooks go in before the system object is started by SetUp, and the earlier ones are kept
    // so that the destructor can restore them for other tests.
    SocialSetup()
        : previousMaker_(SystemServices::installSocialClientMaker(&makeSocialSetupClient)),
          previousDialog_(SystemServices::installSocialLoginDialog(&socialSetupLoginDialog)) {
        socialSetupService = &service_;
    }
    // The dialogs are switched back to the earlier module before this one's resources are removed,
    // so the current module never points at a removed bundle. The service pointer is cleared last,
    // when the functions that use it are no longer installed.
    ~SocialSetup() override {
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        SystemServices::installSocialClientMaker(previousMaker_);
        SystemServices::installSocialLoginDialog(previousDialog_);
        socialSetupService = nullptr;
    }

    // The bundle must be loaded before it is made current, and both it and the code page are in
    // place before the system starts.
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        ASSERT_TRUE(pf::setActiveCodePage(932));
        previousModule_ = FCDialog::setResourceModule(module_);
        startSmallRun();
    }

    // The client is lent as a raw pointer and destroyed when the scenario step ends. Whatever the
    // system needs afterwards, such as the user's token, it must have kept itself; a later
    // timeline call cannot rely on this client.
    bool create(bool login) {
        bool done = false;
        onScenario([&] {
            std::unique_ptr<SystemServices::SocialClient> client = SystemServices::makeSocialClient(kClassName);
            done = pelorin_->createSocialClient(client.get(), login);
        });
        return done;
    }
    int timeline(int kind) {
        int count = 0;
        onScenario([&] { count = pelorin_->getTimeline(kind); });
        return count;
    }
    std::string user() const { return pelorin_->getSocialUserName().getText(); }
    // Whether any file below the drive holds the text.
    bool anyFileHolds(const std::string& text) const {
        // Walks the drive's folder on the host and compares raw bytes, so it finds the text in any
        // file that holds it unencoded, whatever the file's format.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drive_.host())) {
            if (!entry.is_regular_file()) continue;
            // Binary mode keeps the bytes unchanged on the way in.
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (bytes.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Expects the error dialog of the template, keeps its message, answers.
    void expectError(int templateId, int answer, std::string* message) {
        // This only queues the script; the message is written later, while the dialog is up. The
        // string passed in must therefore live until the login call has returned. A null pointer
        // means the caller does not want the text.
        DialogScript::instance()
            .expect(templateId)
            .call([message](pf::HWND dialog) {
                char text[256] = {};
                pf::GetDlgItemTextA(dialog, 1001, text, sizeof text);
                if (message != nullptr) *message = text;
            })
            .press(answer);
    }

    SocialSetupService service_;
    // The handle is just a number under which the bundle is registered, and the same value is used
    // to remove it.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7153});
    pf::HMODULE previousModule_ = nullptr;
    SystemServices::SocialClientMaker previousMaker_;
    SystemServices::SocialLoginDialog previousDialog_;
};

TEST_F(SocialSetup, WithoutConsumerKeysTheBoxShowsAtEveryCallAndNothingIsSent) {
    service_.configured = false;
    // One box is queued for the set-up and one for the timeline, so the second call must report
    // the missing key again.
    for (int n = 0; n < 2; ++n) DialogScript::instance().expect(kSocialSetupBoxTemplate).press(pf::IDOK);
    EXPECT_FALSE(create(false));
    EXPECT_EQ(timeline(1), 0);
    const auto shown = DialogScript::instance().shown();
    // Guards the index below. Entry 1 is the box raised by the timeline call.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].captionUtf8, "pelorin manager");
    EXPECT_EQ(service_.dialogsShown, 0) << "no one was asked to log in";
    EXPECT_TRUE(service_.logins.empty());
}

TEST_F(SocialSetup, WithoutLoginTheClientOnlyFetchesTheConfiguration) {
    // No login is asked for, so a client without a user is enough to succeed, and the
    // configuration is fetched once.
    EXPECT_TRUE(create(false));
    EXPECT_EQ(service_.configurations, 1);
    EXPECT_EQ(service_.dialogsShown, 0);
    // The values 4 and -1 lie just beyond the two ends of the range. No login answer is queued, so
    // an attempt to prepare a user would show up in the dialog count.
    EXPECT_EQ(timeline(4), 0) << "a kind outside 0 to 3";
    EXPECT_EQ(timeline(-1), 0);
    EXPECT_EQ(service_.dialogsShown, 0) << "nothing prepared for a bad kind";
}

TEST_F(SocialSetup, AWrongPasswordAnsweredNoRestoresThePreviousUserAndKeepsNoPassword) {
    // One dialog answer and one rejection are queued, and the retry question is answered with No.
    // The login must stop there and fall back to the user before it, who has no name here.
    service_.dialogs = {{"alice", "wrong-pass"}};
    service_.answers = {SystemServices::SocialClient::kLoginRejected};
    std::string message;
    expectError(PelorinSystem::kSocialRetryTemplate, pf::IDNO, &message);
    EXPECT_FALSE(create(true));
    EXPECT_EQ(message, "name or password refused\r\n\x8D\xC4\x93\xFC\x97\xCD\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H")
        << "the client's message, a line break and the question";
    EXPECT_EQ(user(), "") << "the previous user";
    EXPECT_FALSE(pelorin_->hasSocialToken());
    EXPECT_EQ(service_.configurations, 0);

    // Tried again: the dialog asks once more, the second password is let in.
    service_.dialogs = {{"alice", "wrong-pass"}, {"alice", "right-pass"}};
    // The answers pair up with the dialog entries: the first password is rejected, Yes at the
    // retry question brings the login dialog back, and the second password is accepted.
    service_.answers = {SystemServices::SocialClient::kLoginRejected, SystemServices::SocialClient::kLoginOk};
    expectError(PelorinSystem::kSocialRetryTemplate, pf::IDYES, nullptr);
    // Cleared first, so that finding it set afterwards can be put down to the change from no user
    // to alice.
    pelorin_->setGetForceTL(false);
    EXPECT_TRUE(create(true));
    EXPECT_EQ(user(), "alice");
    EXPECT_TRUE(pelorin_->hasSocialToken());
    EXPECT_TRUE(pelorin_->isGetForceTL()) << "another user: the stored posts switched";
    EXPECT_EQ(service_.configurations, 1);
    // The first entry comes from the attempt answered with No, the other two from the retried
    // login.
    EXPECT_EQ(service_.passwords, (std::vector<std::string>{"wrong-pass", "wrong-pass", "right-pass"}));

    // The token prepares the user from now on: no dialog, no login.
    const int dialogs = service_.dialogsShown;
    pelorin_->setGetForceTL(false);
    // The fetch reports five posts, and that count has to come back from getTimeline unchanged.
    service_.timelineAnswer = 5;
    EXPECT_EQ(timeline(1), 5);
    EXPECT_EQ(service_.dialogsShown, dialogs);
    EXPECT_EQ(service_.logins.size(), 3u);
    // The client that logged in is gone by now, so this token was kept by the system and given to
    // a newly made client. One entry means it was handed over once.
    EXPECT_EQ(service_.tokensSet, (std::vector<std::string>{"token-alice"}));
    EXPECT_EQ(service_.timelineKind, 1);
    EXPECT_EQ(service_.timelineCount, 48);
    EXPECT_EQ(service_.timelineLimit, 2048);
    EXPECT_FALSE(pelorin_->isGetForceTL()) << "the same user: nothing switched";
    service_.timelineAnswer = -1;
    // The client's -1 is turned into 0, so callers see no posts and not a negative count.
    EXPECT_EQ(timeline(3), 0) << "a failed fetch";

    // The system is destroyed before the files are searched, so anything it writes while shutting
    // down is covered too. It has to happen on the scenario, like the other calls to it.
    onScenario([&] { pelorin_.reset(); });
    EXPECT_FALSE(anyFileHolds("wrong-pass"));
    EXPECT_FALSE(anyFileHolds("right-pass"));
}

TEST_F(SocialSetup, ACancelOrALostConnectionEndsTheLoginWithThePreviousUser) {
    // An empty user name plays the cancel: the dialog is shown, but no login reaches the client.
    service_.dialogs = {{"", ""}};
    EXPECT_FALSE(create(true));
    EXPECT_TRUE(service_.logins.empty()) << "cancelled: nothing sent";
    EXPECT_EQ(user(), "");

    service_.dialogs = {{"bob", "pw"}};
    service_.answers = {SystemServices::SocialClient::kLoginNoConnection};
    std::string message;
    // A lost connection has its own dialog, which is answered with OK and offers no second try
    // here, unlike a rejected password.
    expectError(PelorinSystem::kSocialNoConnectionTemplate, pf::IDOK, &message);
    EXPECT_FALSE(create(true));
    EXPECT_EQ(message, "no route to the service");
    EXPECT_EQ(user(), "");
    EXPECT_FALSE(pelorin_->hasSocialToken());
    // A single entry shows that the failed connection was not tried again, and that the cancelled
    // attempt before it sent nothing.
    EXPECT_EQ(service_.logins, (std::vector<std::string>{"bob"}));
}

}  // namespace
