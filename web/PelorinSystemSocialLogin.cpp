// The account dialog of the social posting client (template 197): the user
// name, chosen among the remembered accounts or typed, and the password,
// hidden or shown. The password goes to the caller alone: it is never
// stored, and the dialog's own copies are emptied when it ends. A
// remembered user may leave it empty: its token signs instead.
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/UxSocialClient.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

// The dialog's item ids. 1092 and 1093 are two password edits that take turns, and the check 1113
// decides which one is read.
constexpr int kLoginUser = 1132;
constexpr int kLoginHidden = 1092;
constexpr int kLoginShown = 1093;
constexpr int kLoginHide = 1113;
constexpr int kLoginRemember = 1114;
constexpr int kLoginText = 1001;
// Counts the terminating null, so a name or password is read up to 511 bytes and the rest is cut
// off.
constexpr int kLoginLongestText = 512;

// "この機能を利用するためには、【0xDD0000】投稿サービスのアカウント認証が必要【-1】です。\nすでにアカウントをお持ちの場合は、
// ユーザー名とパスワードを入力して認証するか、「中止」を押してこの機能の利用を中止して下さい。\n\n"
constexpr char kLoginExplanation[] =
    "\x82\xB1\x82\xCC\x8B@\x94\x5C\x82\xF0\x97\x98\x97p\x82\xB7\x82\xE9\x82\xBD\x82\xDF\x82\xC9\x82\xCD\x81" "A\x81y0xDD0000\x81z\x93\x8A\x8D" "e\x83T\x81[\x83r\x83X\x82\xCC\x83" "A\x83J\x83" "E\x83\x93\x83g\x94" "F\x8F\xD8\x82\xAA\x95K\x97v\x81y-1\x81z\x82\xC5\x82\xB7\x81" "B\n\x82\xB7\x82\xC5\x82\xC9\x83" "A\x83J\x83" "E\x83\x93\x83g\x82\xF0\x82\xA8\x8E\x9D\x82\xBF\x82\xCC\x8F\xEA\x8D\x87\x82\xCD\x81" "A\x83\x86\x81[\x83U\x81[\x96\xBC\x82\xC6\x83p\x83X\x83\x8F\x81[\x83h\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x94" "F\x8F\xD8\x82\xB7\x82\xE9\x82\xA9\x81" "A\x81u\x92\x86\x8E~\x81v\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xB1\x82\xCC\x8B@\x94\x5C\x82\xCC\x97\x98\x97p\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B\n\n";
// "アカウントは次のページから無料で取得できます："
constexpr char kLoginSignUp[] =
    "\x83" "A\x83J\x83" "E\x83\x93\x83g\x82\xCD\x8E\x9F\x82\xCC\x83y\x81[\x83W\x82\xA9\x82\xE7\x96\xB3\x97\xBF\x82\xC5\x8E\xE6\x93\xBE\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81" "F";
// "ユーザー名を入力して下さい。"
constexpr char kLoginNoUser[] =
    "\x83\x86\x81[\x83U\x81[\x96\xBC\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "パスワードを入力して下さい。"
constexpr char kLoginNoPassword[] =
    "\x83p\x83X\x83\x8F\x81[\x83h\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";

// What the dialog works on while it is open.
struct LoginRecord {
    // Borrowed: the record lives on the stack of socialLogin, a method of this same object.
    PelorinSystem* system = nullptr;
    std::vector<std::string> users;
    // Empty when the running scenario gives no service configuration; loginOpen then leaves out
    // the sign-up line.
    std::string signUpUrl;
    // Filled together with the password by loginAccept, and only once both have passed its checks.
    FCString userName;
    FCString password;
};

// Reads an item through a fixed buffer. The buffer starts zeroed, so an empty or absent item gives
// an empty string.
std::string loginItemText(pf::HWND dialog, int item) {
    char buffer[kLoginLongestText] = {};
    pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
    std::string text(buffer);
    // The stack copy of a password is not left behind.
    for (char& c : buffer) c = '\0';
    return text;
}

// Sets the text only when there is some, so an empty edit gets no needless change.
void loginClearItem(pf::HWND dialog, int item) {
    if (pf::GetWindowTextLengthA(pf::GetDlgItem(dialog, item)) > 0) pf::SetDlgItemTextA(dialog, item, "");
}

bool loginShown(pf::HWND dialog, int item) { return pf::IsWindowVisible(pf::GetDlgItem(dialog, item)) != 0; }

// Compares byte for byte: a name typed in another case than the stored one is not remembered and
// needs a password.
bool loginRemembered(const LoginRecord& record, const std::string& user) {
    for (const std::string& name : record.users)
        if (name == user) return true;
    return false;
}

// Brings the controls into the state the other functions count on: hide checked, the plain edit
// hidden, the masked edit in use.
void loginOpen(pf::HWND dialog, LoginRecord& record) {
    pf::CheckDlgButton(dialog, kLoginHide, 1);
    pf::ShowWindow(pf::GetDlgItem(dialog, kLoginShown), pf::SW_HIDE);
    pf::SendDlgItemMessageA(dialog, kLoginHidden, pf::EM_SETPASSWORDCHAR, '*', 0);
    // Emptying the combo box also empties its edit part, so this must come before the current name
    // is set.
    pf::SendDlgItemMessageA(dialog, kLoginUser, pf::CB_RESETCONTENT, 0, 0);
    for (const std::string& name : record.users) {
        pf::SendDlgItemMessageA(dialog, kLoginUser, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(name.c_str()));
    }
    const FCString& current = record.system->getSocialUserName();
    // The current user comes first, even when the remembered list lacks it. Without one the first
    // remembered account is chosen, and with no accounts the field stays empty.
    if (!current.isEmpty()) {
        pf::SetDlgItemTextA(dialog, kLoginUser, current.getText());
    } else if (!record.users.empty()) {
        pf::SendDlgItemMessageA(dialog, kLoginUser, pf::CB_SETCURSEL, 0, 0);
    }
    pf::CheckDlgButton(dialog, kLoginRemember, record.system->isSavePassword() ? 1 : 0);
    FCString text(kLoginExplanation);
    if (!record.signUpUrl.empty()) {
        text.append(kLoginSignUp);
        text.append(record.signUpUrl.c_str());
    }
    enableDialogItemLinks(dialog, kLoginText, true);
    setDialogItemText(dialog, kLoginText, text.getText(), true);
}

// OK: false, the dialog kept open with its message, for a missing name or
// password (a remembered user needs none).
bool loginAccept(pf::HWND dialog, LoginRecord& record) {
    // The name is taken as typed, blanks included, and is checked before the password, so with
    // both missing only the name is asked for.
    const std::string user = loginItemText(dialog, kLoginUser);
    if (user.empty()) {
        setDialogItemText(dialog, kLoginText, kLoginNoUser, true);
        return false;
    }
    // Only the edit matching the check holds the password, because loginToggle moves it across and
    // empties the other.
    const int visible = pf::IsDlgButtonChecked(dialog, kLoginHide) != 0 ? kLoginHidden : kLoginShown;
    std::string password = loginItemText(dialog, visible);
    // An empty password passes for a remembered user, so socialLogin can return true with no
    // password and its caller must be ready for that.
    if (password.empty() && !loginRemembered(record, user)) {
        setDialogItemText(dialog, kLoginText, kLoginNoPassword, true);
        return false;
    }
    record.userName = user.c_str();
    record.password = password.c_str();
    // Overwrites the characters in place before the string is freed; the size stays the same, so
    // no new buffer is needed.
    password.assign(password.size(), '\0');
    // The choice to remember is stored on OK alone. Cancel or a refused entry leaves the system's
    // setting as it was.
    record.system->setSavePassword(pf::IsDlgButtonChecked(dialog, kLoginRemember) != 0);
    return true;
}

// The common way out for OK and Cancel. On OK it must run after loginAccept, which still reads the
// edits that are emptied here.
void loginEnd(pf::HWND dialog, int button) {
    loginClearItem(dialog, kLoginHidden);
    loginClearItem(dialog, kLoginShown);
    pf::EndDialog(dialog, button);
}

// The hide check moved: the password passes to the edit that is shown.
void loginToggle(pf::HWND dialog) {
    const bool hide = pf::IsDlgButtonChecked(dialog, kLoginHide) != 0;
    const int to = hide ? kLoginHidden : kLoginShown;
    const int from = hide ? kLoginShown : kLoginHidden;
    // Stops when the wanted edit is already visible. Going on would copy the emptied edit over the
    // password and lose it.
    if (loginShown(dialog, to)) return;
    // With the check cleared, the text goes from 1092 to 1093. It is read and set before the
    // source is emptied, so afterwards one edit holds it.
    std::string password = loginItemText(dialog, from);
    pf::SetDlgItemTextA(dialog, to, password.c_str());
    password.assign(password.size(), '\0');
    loginClearItem(dialog, from);
    pf::ShowWindow(pf::GetDlgItem(dialog, to), pf::SW_SHOW);
    pf::ShowWindow(pf::GetDlgItem(dialog, from), pf::SW_HIDE);
}

}  // namespace

bool PelorinSystem::socialLogin(FCString& userName, FCString& password) {
    // Both results are emptied first, so a cancelled dialog leaves the caller with empty strings
    // and not with old values.
    userName.clear();
    password.clear();
    LoginRecord record;
    record.system = this;
    // The accounts must be loaded before the user list is taken from the state. Without a state
    // the list stays empty and any name needs a password.
    socialLoadAccounts();
    if (const PelorinSocialState* state = PelorinSocialState::of(*this)) record.users = state->accounts.users();
    UxSocialClient::ServiceConfig config;
    if (scenarioPtr() != nullptr &&
        UxSocialClient::readServiceConfig(scenarioPtr()->getSignature().name().getText(), config)) {
        record.signUpUrl = config.signUpUrl.getText();
    }
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    FCDialog dialog(kSocialLoginTemplate, 0);
    // The record is passed by address and is reached again through getParam. This works because
    // doModal returns before the record goes out of scope.
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &LoginSocialProc, &record);
    // Any result other than OK counts as not confirmed, so a dialog that ends otherwise hands
    // nothing over.
    const bool confirmed = dialog.doModal() == pf::IDOK;
    if (confirmed) {
        userName = record.userName;
        password = record.password;
    }
    record.password.clear();
    return confirmed;
}

pf::INT_PTR PelorinSystem::LoginSocialProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Ties the window to its FCDialog, so that FCDialog::of can find the box, and through it
        // the record, for later messages.
        box->attach(dialog);
        loginOpen(dialog, *static_cast<LoginRecord*>(box->getParam()));
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    auto* record = box != nullptr ? static_cast<LoginRecord*>(box->getParam()) : nullptr;
    // Messages can arrive before WM_INITDIALOG, when no box is attached yet; they are left to the
    // default handling.
    if (record == nullptr) return 0;
    if (message == pf::WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const pf::NMHDR*>(lParam);
        return openRichEditLinkOf(dialog, kLoginText, static_cast<int>(wParam), notice) ? 1 : 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    const int code = pf::HIWORD(wParam);
    if (id == pf::IDOK) {
        // A refused entry still counts as handled, but the dialog stays open with the message set
        // by loginAccept.
        if (loginAccept(dialog, *record)) loginEnd(dialog, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        loginEnd(dialog, pf::IDCANCEL);
        return 1;
    }
    if (id == kLoginHide) {
        loginToggle(dialog);
        return 1;
    }
    // Typing in the name field counts too, so each edit of the name drops a password entered
    // before it.
    if (id == kLoginUser && (code == pf::CBN_SELCHANGE || code == pf::CBN_EDITCHANGE)) {
        // No password is stored: another name starts with empty edits.
        loginClearItem(dialog, kLoginHidden);
        loginClearItem(dialog, kLoginShown);
        return 1;
    }
    return 0;
}
