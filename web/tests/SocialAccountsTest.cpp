// The remembered accounts against the fake service: a login with the
// remember bit keeps the user's token (never the password) in the private
// store that python3 reads back; a new run uses it without the dialog; a
// token the service refuses is forgotten and the dialog asked again; the
// settings dialog's clear leaves no store.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/windows/Window.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"
#include "web/PelorinSocialState.h"
#include "web/SocialAccountStore.h"
#include "web/UxSocialClient.h"
#include "web/tests/SocialServiceFixture.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::ScopedEnvironment;

// Differs from the base fixture's "pass", and its letters, digits and hyphen need no
// percent-encoding, so the same bytes can be looked for in stored files, request heads and the
// form body.
constexpr char kAccountsPassword[] = "pw-Qz81x";

// The fixed path wins where it exists; elsewhere the shell looks python3 up on the PATH.
std::string accountsPython() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

class SocialAccountsTest : public web::test::SocialServiceFixture {
protected:
    void SetUp() override {
        SocialServiceFixture::SetUp();
        // Has to come after the base SetUp, which writes "player" and "pass" to the same file; the
        // login below answers with this password instead.
        server_.setFile("account", std::string("player\n") + kAccountsPassword);
        server_.setReply("{}");
        // The counter is static and outlives the fixture object, so each test starts it again at
        // 0.
        dialogs_ = 0;
        // This test's stand-in counts the dialogs.
        SystemServices::installSocialLoginDialog(&login);
        // Starts from an empty store, so a remembered user can only come from the test itself.
        onScenario([&] { pelorin_->socialClearAccounts(); });
    }
    void TearDown() override {
        onScenario([&] { pelorin_->socialClearAccounts(); });
        SocialServiceFixture::TearDown();
    }
    // Static because it is installed by address without an object; the count it raises has to be
    // static too.
    static bool login(PelorinSystem&, FCString& userName, FCString& password) {
        ++dialogs_;
        userName = "player";
        password = kAccountsPassword;
        return true;
    }

    std::string storePath() {
        std::string path;
        onScenario([&] { state().accounts.filePath(path); });
        return path;
    }
    // The client lives only inside the lambda, so every call logs in with a fresh one. What a
    // later call can reuse is what pelorin_ and its account store hold.
    bool createClient() {
        bool done = false;
        onScenario([&] {
            std::unique_ptr<SystemServices::SocialClient> client = SystemServices::makeSocialClient(kClassName);
            done = pelorin_->createSocialClient(client.get(), true);
        });
        return done;
    }
    // Changes the one bit and writes the other flags back as they were read.
    void remember(bool on) {
        onScenario([&] {
            const std::uint32_t flags = pelorin_->getTwFlags();
            pelorin_->setTwFlags(on ? flags | PelorinSystem::kTwSavePassword : flags & ~PelorinSystem::kTwSavePassword);
        });
    }
    // Whether the password's bytes are in any file below the folder.
    static bool passwordIn(const std::string& folder) {
        // The script prints the path of each file that holds the bytes, so any output means a
        // find. The folder stands between single quotes in the script and must not contain one
        // itself.
        return web::test::webCommandOutput(accountsPython() + " -c \"import os,sys\nfor r,d,f in os.walk('" + folder +
                                           "'):\n for n in f:\n  p=os.path.join(r,n)\n  if os.path.isfile(p) and b'" +
                                           kAccountsPassword + "' in open(p,'rb').read(): print(p)\"") != "";
    }

    static inline int dialogs_ = 0;
};

TEST_F(SocialAccountsTest, ARememberedLoginKeepsTheTokenPrivatelyAndANewRunSendsNoPassword) {
    remember(true);
    ASSERT_TRUE(createClient());
    EXPECT_EQ(dialogs_, 1);
    const std::string path = storePath();
    // The path goes into the script below. That script skips the store's first line and splits the
    // others at tabs: one row for the user with token and secret, one naming the last user.
    ASSERT_FALSE(path.empty());
    // python3 reads the store: its modes, and the user with the token.
    EXPECT_EQ(web::test::webCommandOutput(accountsPython() + " -c \"import os,stat\np='" + path +
                                          "'\nprint(oct(stat.S_IMODE(os.stat(p).st_mode)), "
                                          "oct(stat.S_IMODE(os.stat(os.path.dirname(p)).st_mode)))\nfor l in "
                                          "open(p).read().splitlines()[1:]: print(l.split(chr(9)))\""),
              "0o600 0o700\n['player', 'TK', 'TS']\n['last', 'player']\n");
    // Checked before use, since passwordIn takes a std::string and building one from a null
    // pointer is undefined.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    EXPECT_FALSE(passwordIn(config));
    EXPECT_FALSE(passwordIn(drive_.hostPath("")));

    // Name and password went once, in the signed POST body.
    ASSERT_EQ(requestsTo("/oauth/access_token"), 1);
    // No request head may show the password, whatever the request; only a POST below /oauth/ must
    // carry it, and then in its body.
    for (int n = 0; n < server_.requestCount(); ++n) {
        EXPECT_EQ(server_.requestHead(n).find(kAccountsPassword), std::string::npos) << n;
        // rfind with position 0 matches at the start only, so this is a "begins with" test.
        if (server_.requestHead(n).rfind("POST /oauth/", 0) == 0) {
            EXPECT_NE(server_.requestBody(n).find(std::string("x_auth_password=") + kAccountsPassword),
                      std::string::npos);
        }
    }

    // A new run: the remembered user is tried and taken, no dialog, no
    // password sent.
    server_.forgetRequests();
    // The requests were forgotten just before, so the counts below and request 0 belong to the new
    // run alone.
    startSmallRun();
    ASSERT_TRUE(createClient());
    // Still 1 from the first login: the counter is not reset within a test, so a second dialog
    // would make it 2.
    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(requestsTo("/oauth/"), 0);
    EXPECT_EQ(requestsTo("/1.1/account/verify_credentials.json"), 1);
    EXPECT_TRUE(server_.requestSigned(0));
    onScenario([&] {
        EXPECT_STREQ(pelorin_->getSocialUserName().getText(), "player");
        EXPECT_TRUE(pelorin_->hasSocialToken());
    });
    // Once tried, the token is not checked again.
    ASSERT_TRUE(createClient());
    // The count covers both calls since the new run began; a second check would make it 2.
    EXPECT_EQ(requestsTo("/1.1/account/verify_credentials.json"), 1);
}

TEST_F(SocialAccountsTest, ARefusedTokenIsForgottenAndTheDialogAskedAgain) {
    // The fake is set up with the token secret "TS", so a request signed with "stale" is refused.
    onScenario([&] { state().rememberAccount(*pelorin_, "player", "OLD", "stale"); });
    // With the bit off, the token from the following login must not take the refused one's place
    // in the store.
    remember(false);
    ASSERT_TRUE(createClient());
    EXPECT_EQ(requestsTo("/1.1/account/verify_credentials.json"), 1);
    EXPECT_EQ(dialogs_, 1) << "the dialog came back after the 401";
    EXPECT_EQ(requestsTo("/oauth/access_token"), 1);
    onScenario([&] {
        SocialAccountStore::Account account;
        // Loads again before looking, so the answer does not rest on what the login left in
        // memory.
        state().accounts.load();
        EXPECT_FALSE(state().accounts.find("player", account)) << "without the remember bit nothing is kept";
    });
    // Forgetting the only account removes the file as well, rather than leaving an empty store.
    EXPECT_FALSE(std::filesystem::exists(storePath()));
}

TEST_F(SocialAccountsTest, ClearLeavesNoStoreAndOddValuesAreNeverStored) {
    remember(true);
    ASSERT_TRUE(createClient());
    // Makes sure there is a file to remove; otherwise its absence after the clear would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::exists(storePath()));
    // Tabs separate the fields and line ends the rows, so a name or token holding one would break
    // the store's format. An empty secret is refused too, and the list of users shows that none of
    // the three calls added anything.
    onScenario([&] {
        EXPECT_FALSE(state().accounts.remember("a\tb", "t", "s"));
        EXPECT_FALSE(state().accounts.remember("c", "t\nu", "s"));
        EXPECT_FALSE(state().accounts.remember("d", "t", ""));
        EXPECT_EQ(state().accounts.users(), (std::vector<std::string>{"player"}));
        pelorin_->socialClearAccounts();
        EXPECT_TRUE(state().accounts.empty());
    });
    EXPECT_FALSE(std::filesystem::exists(storePath()));
    // A store that another user could read is not read.
    onScenario([&] { state().rememberAccount(*pelorin_, "player", "TK", "TS"); });
    // Adds group read to the owner-only mode, 0600 becoming 0640. The file still holds the
    // account, so an empty result after loading comes from the mode.
    std::filesystem::permissions(storePath(), std::filesystem::perms::group_read, std::filesystem::perm_options::add);
    onScenario([&] {
        pelorin_->socialLoadAccounts();
        EXPECT_TRUE(state().accounts.empty());
    });
}

// The account dialog itself, on the Japanese bundle's template.
class SocialLoginDialogTest : public SocialAccountsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        // The template is looked up through this module, so the bundle is loaded first and the
        // former module kept for TearDown.
        previousModule_ = FCDialog::setResourceModule(module_);
        SocialAccountsTest::SetUp();
        // The dialog that web/ installs, not the test's stand-in.
        WebStartup::install();
    }
    // Runs in reverse order: the dialogs are pointed back at the former module before this one's
    // resources go.
    void TearDown() override {
        SocialAccountsTest::TearDown();
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
    }
    // The zeroed buffer gives an empty string if nothing is read. Text comes back in code page 932
    // and is cut at 1023 bytes.
    static std::string text(pf::HWND dialog, int item) {
        char buffer[1024] = {};
        pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
        return buffer;
    }
    static bool visible(pf::HWND dialog, int item) { return pf::IsWindowVisible(pf::GetDlgItem(dialog, item)) != 0; }

    // Just a number used as a handle, the key under which the bundle is loaded, selected and
    // removed.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7197});
    pf::HMODULE previousModule_ = nullptr;
};

TEST_F(SocialLoginDialogTest, AnEmptyNameKeepsItOpenAndTheHideCheckSwapsTheEdits) {
    using platform::testing::DialogScript;
    onScenario([&] { state().rememberAccount(*pelorin_, "player", "TK", "TS"); });
    // Off at the start, so isSavePassword() being true at the end can only come from the check of
    // item 1114.
    remember(false);
    // Filled while the dialog is open and judged after it closes. hidden, swapped and rows start
    // at values the expectations reject, so steps that never ran fail the test.
    struct Seen {
        bool hidden = false, shownEdit = true, plainEdit = false, swapped = false;
        std::string combo, message, swappedText, hiddenText;
        int rows = 0;
    } seen;
    // "ユーザー名を入力して下さい。"
    const std::string noUser = "\x83\x86\x81[\x83U\x81[\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
    // The steps are queued here and run once socialLogin opens the dialog. The first OK, with an
    // empty name, must leave it open, or the later steps would have no dialog to work on.
    DialogScript::instance()
        .expect(PelorinSystem::kSocialLoginTemplate)
        .call([&](pf::HWND dialog) {
            // Item 1113 is the hide check, 1092 the edit shown while it is set, 1093 the one shown
            // while it is clear, and 1132 the name's combo box.
            seen.hidden = pf::IsDlgButtonChecked(dialog, 1113) != 0;
            seen.shownEdit = visible(dialog, 1092);
            seen.plainEdit = visible(dialog, 1093);
            seen.rows = static_cast<int>(pf::SendDlgItemMessageA(dialog, 1132, pf::CB_GETCOUNT, 0, 0));
            seen.combo = text(dialog, 1132);
        })
        .setText(1132, "")
        .press(pf::IDOK)
        .call([&](pf::HWND dialog) { seen.message = text(dialog, 1001); })
        .setText(1132, "other")
        .setText(1092, "secret 1")
        .check(1113, false)
        .call([&](pf::HWND dialog) {
            // Both halves count: one edit must appear and the other go. The typed text moves
            // along, leaving "secret 1" in 1093 and nothing in 1092.
            seen.swapped = visible(dialog, 1093) && !visible(dialog, 1092);
            seen.swappedText = text(dialog, 1093);
            seen.hiddenText = text(dialog, 1092);
        })
        .check(1114)
        .press(pf::IDOK);
    bool confirmed = false;
    std::string user, password;
    // The strings are copied out because the FCString objects end with the lambda.
    onScenario([&] {
        FCString userName, typed;
        confirmed = pelorin_->socialLogin(userName, typed);
        user = userName.getText();
        password = typed.getText();
    });
    ASSERT_TRUE(confirmed);
    EXPECT_TRUE(seen.hidden);
    EXPECT_TRUE(seen.shownEdit);
    EXPECT_FALSE(seen.plainEdit);
    EXPECT_EQ(seen.rows, 1) << "the remembered user is offered";
    EXPECT_EQ(seen.combo, "player");
    // Position 0 means the message begins with the sentence; more text may follow it.
    EXPECT_EQ(seen.message.find(noUser), 0u) << seen.message;
    EXPECT_TRUE(seen.swapped);
    EXPECT_EQ(seen.swappedText, "secret 1");
    EXPECT_EQ(seen.hiddenText, "");
    EXPECT_EQ(user, "other");
    EXPECT_EQ(password, "secret 1");
    onScenario([&] { EXPECT_TRUE(pelorin_->isSavePassword()); });

    // The sign-up sentence comes only with an address the configuration
    // gives.
    std::string plain, withAddress;
    // Two scripts are queued, one for each socialLogin call below, and are used in that order.
    DialogScript::instance()
        .expect(PelorinSystem::kSocialLoginTemplate)
        .call([&](pf::HWND dialog) { plain = text(dialog, 1001); })
        .press(pf::IDCANCEL);
    DialogScript::instance()
        .expect(PelorinSystem::kSocialLoginTemplate)
        .call([&](pf::HWND dialog) { withAddress = text(dialog, 1001); })
        .press(pf::IDCANCEL);
    onScenario([&] {
        FCString userName, typed;
        pelorin_->socialLogin(userName, typed);
        // Set only after the first dialog has closed, and undone at the end of the lambda, so the
        // first dialog and the later ones run without the address.
        ScopedEnvironment address(UxSocialClient::kSignUpUrlVariable, "https://service.example/signup");
        pelorin_->socialLogin(userName, typed);
    });
    EXPECT_EQ(plain.find("http"), std::string::npos) << plain;
    EXPECT_NE(withAddress.find("https://service.example/signup"), std::string::npos) << withAddress;

    // A remembered user may leave the password empty; Cancel gives nothing.
    DialogScript::instance().expect(PelorinSystem::kSocialLoginTemplate).press(pf::IDOK);
    DialogScript::instance().expect(PelorinSystem::kSocialLoginTemplate).press(pf::IDCANCEL);
    onScenario([&] {
        FCString userName, typed;
        EXPECT_TRUE(pelorin_->socialLogin(userName, typed));
        // The script typed nothing, so this name is the one the dialog filled in from the store.
        EXPECT_STREQ(userName.getText(), "player");
        EXPECT_TRUE(typed.isEmpty());
        EXPECT_FALSE(pelorin_->socialLogin(userName, typed));
        // userName still held "player" from the call before, so this shows that Cancel clears it
        // rather than leaving it alone.
        EXPECT_TRUE(userName.isEmpty());
    });
}

TEST_F(SocialLoginDialogTest, ARefusedTokenBringsTheDialogBack) {
    using platform::testing::DialogScript;
    onScenario([&] { state().rememberAccount(*pelorin_, "player", "OLD", "stale"); });
    // With the bit on, the token gained through the dialog is stored, unlike in the test above
    // that turns it off.
    remember(true);
    // Queued before createClient, which opens the dialog itself once the stored token has been
    // refused.
    DialogScript::instance()
        .expect(PelorinSystem::kSocialLoginTemplate)
        .setText(1132, "player")
        .setText(1092, kAccountsPassword)
        .press(pf::IDOK);
    ASSERT_TRUE(createClient());
    EXPECT_EQ(requestsTo("/1.1/account/verify_credentials.json"), 1);
    EXPECT_EQ(requestsTo("/oauth/access_token"), 1);
    onScenario([&] {
        SocialAccountStore::Account account;
        // A failed ASSERT leaves only the lambda, which is enough to keep the unfilled account
        // from being read.
        ASSERT_TRUE(state().accounts.find("player", account));
        EXPECT_EQ(account.token, "TK") << "the new token replaces the refused one";
    });
}

}  // namespace
