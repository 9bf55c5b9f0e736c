// The system object's social posting client set-up: the consumer key's
// check, the login of the user in use with its error dialogs, the switch
// of the stored posts to another user, and the one-shot timeline fetch.
// The client itself is web/'s (SystemServices::SocialClient); no password
// is kept, written or shown here: it lives in the login's own text and is
// emptied when the login is done.
#include <cstring>
#include <memory>

#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/UxMessageDialog.h"

namespace {

constexpr char kSocialSetupCaption[] = "pelorin manager";
// "投稿サービス用の【0xC00000】コンシューマーキー/シークレットが定義されていない【-1】ため、
// 投稿サービス関連の処理を行うことが出来ません。"
constexpr char kSocialSetupNoKeys[] =
    "\x93\x8A\x8D" "e\x83T\x81[\x83r\x83X\x97p\x82\xCC\x81y0xC00000\x81z\x83R\x83\x93\x83V\x83\x85\x81[\x83}\x81["
    "\x83L\x81[/\x83V\x81[\x83N\x83\x8C\x83" "b\x83g\x82\xAA\x92\xE8\x8B`\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8"
    "\x82\xA2\x81y-1\x81z\x82\xBD\x82\xDF\x81" "A\x93\x8A\x8D" "e\x83T\x81[\x83r\x83X\x8A\xD6\x98" "A\x82\xCC\x8F"
    "\x88\x97\x9D\x82\xF0\x8Ds\x82\xA4\x82\xB1\x82\xC6\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "再入力しますか？"
constexpr char kSocialSetupRetry[] = "\x8D\xC4\x93\xFC\x97\xCD\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";

// Gives the key message its owner window, or null when there is no view or no viewport yet.
pf::HWND socialSetupWindow(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

// The lengths are compared first, so memcmp reads only bytes that both texts have.
bool socialSetupSame(const FCString& a, const FCString& b) {
    return a.getLength() == b.getLength() &&
           std::memcmp(a.getText(), b.getText(), static_cast<std::size_t>(a.getLength())) == 0;
}

}  // namespace

// Finds an identity in three steps: the user and token already held, then a remembered token for
// the held name, then the login dialog. Force skips the first two. A true result with an empty
// password tells createSocialClient to try the token instead of a login.
bool PelorinSystem::prepareSocialUser(bool force, FCString& password) {
    password.clear();
    if (!force && !social_.userName.isEmpty() && !social_.token.isEmpty()) return true;
    FCString userName(social_.userName.getText());
    if (!force && takeRememberedSocialToken(userName)) return true;
    // The dialog takes the name by reference, so clearing it here makes the dialog start without
    // the held user.
    userName.clear();
    if (!SystemServices::runSocialLoginDialog(*this, userName, password)) {
        // A cancelled dialog leaves no identity at all; createSocialClient puts its saved copies
        // back afterwards.
        password.clear();
        social_.userName.clear();
        social_.token.clear();
        social_.tokenSecret.clear();
        social_.tokenUnchecked = false;
        return false;
    }
    social_.userName = userName;
    // The old token may belong to another user, so it must go before the new name is used.
    social_.token.clear();
    social_.tokenSecret.clear();
    social_.tokenUnchecked = false;
    // A remembered user needs no password.
    if (password.isEmpty()) takeRememberedSocialToken(userName);
    return true;
}

// Looks the account up into locals and copies them to the held identity only on success, so a
// false result changes nothing.
bool PelorinSystem::takeRememberedSocialToken(const FCString& userName) {
    if (socialState() == nullptr) return false;
    FCString user(userName.getText());
    FCString token;
    FCString secret;
    if (!socialState()->rememberedAccount(*this, user, token, secret)) return false;
    social_.userName = user;
    social_.token = token;
    social_.tokenSecret = secret;
    // A remembered token may have expired since it was stored; this makes createSocialClient ask
    // the service about it once.
    social_.tokenUnchecked = true;
    return true;
}

// Makes the client ready for use. With login it loops until a token or password is accepted or the
// user gives up, and a failure returns false with the earlier user name restored.
bool PelorinSystem::createSocialClient(SystemServices::SocialClient* client, bool login) {
    // A null client is taken to mean that the consumer key is missing, and is reported even when
    // no login was asked for.
    if (client == nullptr) {
        UxMessageDialog::messageBox(socialSetupWindow(*this), kSocialSetupNoKeys, kSocialSetupCaption, true);
        return false;
    }
    if (!login) {
        client->getConfiguration();
        return true;
    }
    // The loop overwrites the held identity, so these copies serve both to restore it and to
    // detect a change of user.
    const FCString previousUser(social_.userName.getText());
    const FCString previousToken(social_.token.getText());
    const FCString previousSecret(social_.tokenSecret.getText());
    bool loggedIn = false;
    bool refused = false;
    // The first pass has retry false and may use a held or remembered token. After a refused token
    // or a rejected password it is true, which forces the dialog; otherwise the same identity
    // would be tried again.
    for (bool retry = false;;) {
        FCString password;
        if (!prepareSocialUser(retry, password)) break;
        if (password.isEmpty() && !social_.token.isEmpty()) {
            // Prepared by the token of an earlier login.
            client->setAccessToken(social_.token.getText(), social_.tokenSecret.getText());
            // The mark is cleared before the question, so a token that passes is not asked about
            // again by later calls.
            const bool check = social_.tokenUnchecked;
            social_.tokenUnchecked = false;
            if (check && client->tokenRefused()) {
                // The service no longer knows the remembered token.
                if (socialState() != nullptr) socialState()->forgetAccount(*this, social_.userName.getText());
                social_.token.clear();
                social_.tokenSecret.clear();
                client->setAccessToken("", "");
                retry = true;
                continue;
            }
            loggedIn = true;
            break;
        }
        const bool accepted = client->login(social_.userName.getText(), password.getText());
        password.clear();
        if (accepted) {
            social_.token = client->accessToken();
            social_.tokenSecret = client->accessTokenSecret();
            // What is stored under this flag is the token and its secret, not the password.
            if ((getTwFlags() & kTwSavePassword) != 0 && socialState() != nullptr) {
                socialState()->rememberAccount(*this, social_.userName.getText(), social_.token.getText(),
                                               social_.tokenSecret.getText());
            }
            loggedIn = true;
            break;
        }
        const int error = client->lastError();
        // The client's message may be null, and an empty text then stands in for it.
        FCIdString message;
        message = client->message() != nullptr ? client->message() : "";
        // Asking for the password again would not help here, so the loop ends and the earlier
        // token comes back below.
        if (error == SystemServices::SocialClient::kLoginNoConnection) {
            dlgError(kSocialNoConnectionTemplate, &message, nullptr);
            break;
        }
        if (error != SystemServices::SocialClient::kLoginRejected) break;
        message.append("\n");
        message.append(kSocialSetupRetry);
        // Any answer but yes counts as a refusal, which also drops the earlier token below.
        if (dlgError(kSocialRetryTemplate, &message, nullptr) != pf::IDYES) {
            refused = true;
            break;
        }
        retry = true;
    }
    // The user name comes back in each failure, the token only when the user did not decline a
    // retry. After a declined retry the next call finds a name without a token, so it tries the
    // remembered account and then the dialog.
    if (!loggedIn) {
        social_.userName = previousUser;
        social_.token = refused ? "" : previousToken.getText();
        social_.tokenSecret = refused ? "" : previousSecret.getText();
        return false;
    }
    // A first login also counts as a switch, from an empty name. Logging in again as the same user
    // leaves the stored posts alone.
    if (!socialSetupSame(social_.userName, previousUser)) {
        if (socialState() != nullptr)
            socialState()->switchUser(*this, previousUser.getText(), social_.userName.getText());
        setGetForceTL(true);
    }
    client->getConfiguration();
    return true;
}

// Fetches one timeline with a client that lives for this call only. The result is the number of
// added posts; a bad kind, a failed login and a negative count all give 0.
int PelorinSystem::getTimeline(int kind) {
    if (kind < 0 || kind > 3) return 0;
    const std::unique_ptr<SystemServices::SocialClient> client =
        SystemServices::makeSocialClient(scenarioPtr()->getSignature().name().getText());
    if (!createSocialClient(client.get(), true)) return 0;
    const int added = client->updateTimeline(*this, kind, kSocialTimelineCount, kSocialTimelineLimit);
    return added > 0 ? added : 0;
}
