// The social posting settings dialog: the posting word's options, the
// fetch confirmation (the don't-show-again dialog 0) and the fetch
// interval.
#include <cstdint>

#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "screens/PelorinInfoDialogState.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "widgets/FCDialog.h"

namespace {

constexpr int kSocialConfigTemplate = 205;
// The check boxes of the posting word's bits; some need a permission of
// the screen's settings file.
struct SocialConfigCheck {
    // The control's id in the dialog template.
    int item;
    std::uint32_t bit;
    // 0 when the option needs no permission.
    pf::DWORD permission;
};
// Opening and storing both walk this table, so an option added here is shown and saved alike,
// provided the template has its control.
constexpr SocialConfigCheck kSocialConfigChecks[] = {
    {1113, PelorinSystem::kTwPostStart, 0},
    {1114, PelorinSystem::kTwViewAnswerOnQ, 0},
    {1117, PelorinSystem::kTwJpOnly, 0},
    {1115, PelorinSystem::kTwViewNoExperienceCg, PelorinSocialState::kPermissionCg},
    {1116, PelorinSystem::kTwViewNoExperienceScene, PelorinSocialState::kPermissionScene},
};
constexpr int kSocialConfigConfirmFetch = 1130;
constexpr int kSocialConfigLimit = 1091;
constexpr int kSocialConfigAuto = 1092;
constexpr int kSocialConfigAutoCheck = 1119;
constexpr int kSocialConfigClearAccounts = 1118;
// The don't-show-again dialog that confirms a fetch, and the user setting
// of the suppressed ones.
constexpr int kSocialConfigFetchInfo = 0;
constexpr char kSocialConfigInfoKey[] = "InfoDialogData";

// The dialog's parent window; null when there is no view or viewport yet.
pf::HWND socialConfigMainWindow(const PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

// The don't-show-again bits as the user settings hold them now.
UxInfoDialog* socialConfigInfo(PelorinSystem& system) {
    UxInfoDialog* info = PelorinInfoDialogState::of(system);
    if (info == nullptr) return nullptr;
    FCString text;
    system.loadUserSettings(text, kSocialConfigInfoKey, "", true, 0);
    // An empty setting leaves the bits already in memory as they are.
    if (!text.isEmpty()) info->loadBits(text);
    return info;
}

void socialConfigEnable(pf::HWND dialog, int item, bool enable) {
    pf::EnableWindow(pf::GetDlgItem(dialog, item), enable ? 1 : 0);
}

void socialConfigOpen(pf::HWND dialog, PelorinSystem& system, const PelorinSocialState& state) {
    for (const SocialConfigCheck& check : kSocialConfigChecks) {
        pf::CheckDlgButton(dialog, check.item, (system.getTwFlags() & check.bit) != 0 ? 1 : 0);
        // A disabled box still shows its bit, and socialConfigStore reads it like the others, so
        // an option without permission passes through OK unchanged.
        if (check.permission != 0) socialConfigEnable(dialog, check.item, (state.permissions & check.permission) != 0);
    }
    UxInfoDialog* info = socialConfigInfo(system);
    // The box means "ask before fetching", the reverse of the suppressed bit. Without the dialog
    // state it stays unchecked.
    const bool confirm = info != nullptr && !info->isSuppressed(kSocialConfigFetchInfo);
    pf::CheckDlgButton(dialog, kSocialConfigConfirmFetch, confirm ? 1 : 0);
    pf::SetDlgItemInt(dialog, kSocialConfigLimit, static_cast<pf::UINT>(state.limitSec < 0 ? 0 : state.limitSec), 1);
    pf::SetDlgItemInt(dialog, kSocialConfigAuto, static_cast<pf::UINT>(state.autoSec > 0 ? state.autoSec : 0), 1);
    pf::CheckDlgButton(dialog, kSocialConfigAutoCheck, state.autoSec > 0 ? 1 : 0);
    // The automatic interval is shown but cannot be edited.
    socialConfigEnable(dialog, kSocialConfigAuto, false);
    socialConfigEnable(dialog, kSocialConfigAutoCheck, false);
    // No password is kept: the button forgets the remembered accounts.
    system.socialLoadAccounts();
    socialConfigEnable(dialog, kSocialConfigClearAccounts, !state.accounts.empty());
}

// Runs on OK. The confirmation bits are written to the user settings at once, while the flags and
// the two times stay in the system's state until socialSave.
void socialConfigStore(pf::HWND dialog, PelorinSystem& system, PelorinSocialState& state) {
    // Starts from the present flags, so bits without a check box in the table survive.
    std::uint32_t flags = system.getTwFlags();
    for (const SocialConfigCheck& check : kSocialConfigChecks) {
        flags = pf::IsDlgButtonChecked(dialog, check.item) != 0 ? flags | check.bit : flags & ~check.bit;
    }
    system.setTwFlags(flags);
    // The bits are read again before one is changed, so the other dialogs' choices are written
    // back as they stand in the settings.
    if (UxInfoDialog* info = socialConfigInfo(system)) {
        info->setShown(kSocialConfigFetchInfo, pf::IsDlgButtonChecked(dialog, kSocialConfigConfirmFetch) != 0);
        FCString text;
        info->saveBits(text);
        system.saveUserSettings(kSocialConfigInfoKey, text.getText(), 0);
    }
    // With no place given for a success flag, an empty or unreadable field simply yields 0.
    state.limitSec = static_cast<int>(pf::GetDlgItemInt(dialog, kSocialConfigLimit, nullptr, 1));
    // Read back from the disabled field, so it normally returns what socialConfigOpen put there;
    // an interval below 0 was shown as 0 and becomes 0.
    state.autoSec = static_cast<int>(pf::GetDlgItemInt(dialog, kSocialConfigAuto, nullptr, 1));
}

}  // namespace

// Runs the dialog to its end and returns the id passed to EndDialog, IDOK or IDCANCEL. The system
// object travels as the dialog's parameter, since the procedure has no object of its own.
int PelorinSystem::socialConfig() {
    FCDialog dialog(kSocialConfigTemplate, 0);
    dialog.setup(socialConfigMainWindow(*this), &PostConfigProc, this);
    return static_cast<int>(dialog.doModal());
}

pf::INT_PTR PelorinSystem::PostConfigProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // The first message brings the FCDialog in lParam; attaching it here is what lets later
        // messages find it through FCDialog::of.
        box->attach(dialog);
        auto* system = static_cast<PelorinSystem*>(box->getParam());
        if (PelorinSocialState* state = PelorinSocialState::of(*system)) socialConfigOpen(dialog, *system, *state);
        box->centerOnParent(-1, -1, true);
        // Leaves the first keyboard focus to Windows.
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    FCDialog* box = FCDialog::of(dialog);
    // Commands can arrive for a window with no dialog object attached; they then find no system,
    // and OK merely closes the dialog.
    auto* system = box != nullptr ? static_cast<PelorinSystem*>(box->getParam()) : nullptr;
    if (id == kSocialConfigClearAccounts && system != nullptr) {
        // Takes effect at once, so Cancel does not bring the accounts back.
        system->socialClearAccounts();
        socialConfigEnable(dialog, kSocialConfigClearAccounts, false);
        return 1;
    }
    if (id != pf::IDOK && id != pf::IDCANCEL) return 0;
    PelorinSocialState* state = system != nullptr ? PelorinSocialState::of(*system) : nullptr;
    // Cancel skips the storing, and the edited options are discarded with the dialog.
    if (id == pf::IDOK && state != nullptr) socialConfigStore(dialog, *system, *state);
    pf::EndDialog(dialog, id);
    return 1;
}
