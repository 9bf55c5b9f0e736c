// UxTolmaqWindow: the system menu, its entries and the system commands.
#include <utility>

#include "foundation/FCMessageTable.h"
#include "game/LaunchFlags.h"
#include "game/UxTolmaqWindow.h"
#include "platform/controls/Menu.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/InputRouter.h"

namespace {

// Message texts of the menu entries.
constexpr int kMessageSizeMenu = 30;
// First of four consecutive texts, 31 to 34: extendSystemMenu adds 0 to 3 to this number and to
// kCmdSize100 in step, so the order of the texts must match that of the commands.
constexpr int kMessageSize100 = 31;
constexpr int kMessageConfigDialog = 35;
constexpr int kMessageKeepAspect = 36;
constexpr int kMessageWatch = 38;
constexpr int kMessageReport = 39;
constexpr int kMessageDebugWatch = 40;
constexpr int kMessageAbout = 41;
constexpr int kMessageAspectNotice = 47;

// The developer's size presets.
constexpr std::pair<pf::UINT, const char*> kDeveloperSizes[] = {
    {40013, "16:10 1920x1200"}, {40014, "16:10 1680x1050"}, {40015, "16:10 1440x900"},
    {40016, "16:19 1366x768"},  {40017, "16:10 1280x800"},  {0, nullptr},
    {40018, "16:9 HD 1920x1080"}, {40019, "16:9 HD 1280x720"}, {0, nullptr},
    {40020, "3:2 1440x960"},    {40021, "NETBOOK 1024x600"}};

// For texts without inserts. The string is returned by value, so a getText() pointer taken from it
// is good only within the same full expression, as in the AppendMenuA calls below.
FCString message(int slot) {
    return FCMessageTable::get(slot, 0);
}

// Greys a pop-up by its position in the menu unless free resizing is on.
void greyUnlessResizable(pf::HMENU menu, int position, const UxScreenMode& config) {
    if ((config.flags & UxScreenMode::kWindowBased) == 0)
        pf::EnableMenuItem(menu, static_cast<pf::UINT>(position), pf::MF_BYPOSITION | pf::MF_GRAYED);
}

}  // namespace

// Appends to the window's own copy of the system menu, which later GetSystemMenu calls return
// again. Each call appends afresh, so a second call on the same menu would double the entries.
void UxTolmaqWindow::extendSystemMenu() {
    pf::HMENU menu = pf::GetSystemMenu(hwnd_, 0);
    if (menu == nullptr) return;
    pf::AppendMenuA(menu, pf::MF_SEPARATOR, 0, nullptr);
    // The flag word starts with bit 0 set, so the menu asks the launch flag
    // ([setting] WINCNF) whether window configurations are on.
    const bool configs = LaunchFlags::windowConfigsEnabled();
    if (configs) {
        sizeMenu_ = pf::CreatePopupMenu();
        for (pf::UINT i = 0; i < 4; ++i)
            pf::AppendMenuA(sizeMenu_, pf::MF_STRING, kCmdSize100 + i, message(kMessageSize100 + static_cast<int>(i)).getText());
        // The count before the append is the index the new entry gets: with 9 entries present, the
        // pop-up lands at position 9. A pop-up has no command id, so setMenuStates reaches it by
        // this position; an entry inserted above it later would make the number wrong.
        sizeMenuPosition_ = pf::GetMenuItemCount(menu);
        pf::AppendMenuA(menu, pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(sizeMenu_),
                        message(kMessageSizeMenu).getText());
        greyUnlessResizable(menu, sizeMenuPosition_, screenConfig_);
        pf::AppendMenuA(menu, pf::MF_STRING | (windowState_ == kStateMaximised ? pf::MF_GRAYED : 0), kCmdConfigDialog,
                        message(kMessageConfigDialog).getText());
    } else {
        // Without window configurations there is neither a size menu nor a configuration entry,
        // only this check mark, which toggleKeepAspect keeps in step with the setting.
        pf::AppendMenuA(menu, pf::MF_STRING | (placement_.keepMonitorAspect ? pf::MF_CHECKED : 0), kCmdKeepAspect,
                        message(kMessageKeepAspect).getText());
    }
    if (!partnerTitle_.isEmpty()) {
        pf::AppendMenuA(menu, pf::MF_STRING, kCmdRegisterWatch, message(kMessageWatch).getText());
        pf::AppendMenuA(menu, pf::MF_STRING, kCmdReportPosition, message(kMessageReport).getText());
        if (configs) {
            pf::HMENU developer = pf::CreatePopupMenu();
            // Rows with a null text become separators. The texts are labels only; the size follows
            // from the command id, which comes back through onSysCommand.
            for (const auto& [command, text] : kDeveloperSizes)
                pf::AppendMenuA(developer, text != nullptr ? pf::MF_STRING : pf::MF_SEPARATOR, command, text);
            const int position = pf::GetMenuItemCount(menu);
            pf::AppendMenuA(menu, pf::MF_POPUP, reinterpret_cast<pf::UINT_PTR>(developer), "SIZE for Developer");
            greyUnlessResizable(menu, position, screenConfig_);
        }
    } else if (debug_) {
        pf::AppendMenuA(menu, pf::MF_STRING, kCmdRegisterWatch, message(kMessageDebugWatch).getText());
    }
    pf::AppendMenuA(menu, pf::MF_SEPARATOR, 0, nullptr);
    pf::AppendMenuA(menu, pf::MF_STRING, kCmdAbout, FCMessageTable::get(kMessageAbout, 1, "Vantrel").getText());
}

// Bit 1 stands for the configuration entry, 2 for the size menu and 4 for the about entry. The
// mask picks which of them change, and a picked one is enabled if its bit in states is set, else
// greyed. States 4 with mask 6 enables the about entry, greys the size menu and leaves the
// configuration entry alone. The result holds the states from before the change, in the same bits.
pf::DWORD UxTolmaqWindow::setMenuStates(pf::DWORD states, pf::DWORD mask) {
    pf::HMENU menu = pf::GetSystemMenu(hwnd_, 0);
    if (menu == nullptr) return 0;
    // GetMenuState answers 0xFFFFFFFF for an entry that isn't in the menu, which counts as not
    // enabled. For a pop-up the high byte holds its number of entries, so the grey bit is tested
    // alone.
    auto enabled = [](pf::UINT state) { return state != 0xFFFFFFFF && (state & pf::MF_GRAYED) == 0; };
    pf::DWORD previous = 0;
    if (enabled(pf::GetMenuState(menu, kCmdConfigDialog, pf::MF_BYCOMMAND))) previous |= 1;
    if (sizeMenuPosition_ >= 0 &&
        enabled(pf::GetMenuState(menu, static_cast<pf::UINT>(sizeMenuPosition_), pf::MF_BYPOSITION)))
        previous |= 2;
    if (enabled(pf::GetMenuState(menu, kCmdAbout, pf::MF_BYCOMMAND))) previous |= 4;
    auto apply = [&](pf::DWORD bit, pf::UINT item, pf::UINT by) {
        if ((mask & bit) != 0) pf::EnableMenuItem(menu, item, by | ((states & bit) != 0 ? pf::MF_ENABLED : pf::MF_GRAYED));
    };
    apply(1, kCmdConfigDialog, pf::MF_BYCOMMAND);
    if (sizeMenuPosition_ >= 0) apply(2, static_cast<pf::UINT>(sizeMenuPosition_), pf::MF_BYPOSITION);
    apply(4, kCmdAbout, pf::MF_BYCOMMAND);
    return previous;
}

void UxTolmaqWindow::refreshMenuStates() {
    // The mask 7 sets all three entries: 7 enables everything, 5 greys the size menu.
    setMenuStates(1 | 4 | (isResizingAllowed() ? 2 : 0), 7);
}

void UxTolmaqWindow::showSystemMenu(bool byMouse) {
    pf::HMENU menu = pf::GetSystemMenu(hwnd_, 0);
    if (menu == nullptr) return;
    const auto state = [](bool on) { return pf::MF_BYCOMMAND | (on ? pf::MF_ENABLED : pf::MF_GRAYED); };
    const bool normal = windowState_ == kStateNormal;
    pf::EnableMenuItem(menu, pf::SC_RESTORE, state(!normal));
    pf::EnableMenuItem(menu, pf::SC_MOVE, state(normal));
    pf::EnableMenuItem(menu, pf::SC_SIZE, state(normal));
    pf::EnableMenuItem(menu, pf::SC_MINIMIZE, state(windowState_ != kStateMinimised));
    pf::EnableMenuItem(menu, pf::SC_MAXIMIZE, state(windowState_ != kStateMaximised));
    pf::EnableMenuItem(menu, pf::SC_CLOSE, state(true));
    // Below the menu button, which lies in the client area's corner here.
    pf::POINT corner{0, pf::GetSystemMetrics(pf::SM_CYSIZE)};
    pf::ClientToScreen(hwnd_, &corner);
    // Taken before TrackPopupMenu, which returns only when the menu has closed, so the difference
    // tested below is how long the menu was open.
    menuOpenedAt_ = pf::timeGetTime();
    const pf::UINT chosen =
        static_cast<pf::UINT>(pf::TrackPopupMenu(menu, pf::TPM_RETURNCMD, corner.x, corner.y, 0, hwnd_, nullptr));
    // With TPM_RETURNCMD the menu hands back the chosen id instead of sending it, and 0 when it
    // was dismissed. The choice is therefore sent on here and reaches onSysCommand like any other
    // system command.
    if (chosen != 0) {
        pf::SendMessageA(hwnd_, pf::WM_SYSCOMMAND, chosen, 0);
        return;
    }
    // A double click on the menu button: the second click ended the menu.
    if (!byMouse || pf::timeGetTime() - menuOpenedAt_ >= pf::GetDoubleClickTime() || !isLive()) return;
    // With a double-click time of 500 ms, a menu dismissed after 200 ms gets this far and one
    // dismissed after 700 ms does not. The hit test then makes sure the cursor is still over the
    // menu button, so that a quick click elsewhere only ends the menu.
    pf::POINT cursor{};
    pf::GetCursorPos(&cursor);
    const pf::LRESULT part =
        pf::SendMessageA(hwnd_, pf::WM_NCHITTEST, 0,
                         pf::MAKELPARAM(static_cast<pf::WORD>(cursor.x), static_cast<pf::WORD>(cursor.y)));
    if (part == pf::HTSYSMENU) pf::SendMessageA(hwnd_, pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
}

void UxTolmaqWindow::toggleKeepAspect() {
    placement_.keepMonitorAspect = !placement_.keepMonitorAspect;
    pf::HMENU menu = pf::GetSystemMenu(hwnd_, 0);
    if (menu != nullptr)
        pf::CheckMenuItem(menu, kCmdKeepAspect,
                          pf::MF_BYCOMMAND | (placement_.keepMonitorAspect ? pf::MF_CHECKED : pf::MF_UNCHECKED));
    // The notice comes up only when the setting is switched on; the new value is saved either way.
    if (placement_.keepMonitorAspect)
        infoDialog_.show(hwnd_, kMessageTemplate, 1, message(kMessageAspectNotice).getText(), "Vantrel Information",
                         true);
    saveAspectSwitch();
}

// Cases that return 0 are finished here. Those that break, among them minimise, maximise and
// restore, do their own work first and then still pass the message on through forward.
pf::LRESULT UxTolmaqWindow::onSysCommand(pf::WPARAM wParam, pf::LPARAM lParam) {
    // The system uses the low four bits of its own commands, so 0xF012 must be compared as 0xF010.
    // The program's commands lie below 0xF000 and keep all their bits: masked, 40013 and 40014
    // would both become 40000.
    const pf::WPARAM command = wParam >= 0xF000 ? (wParam & 0xFFF0) : wParam;
    switch (command) {
    case kCmdReportPosition:
        reportPosition();
        return 0;
    case kCmdRegisterWatch:
        openWatchWindow();
        return 0;
    case kCmdAbout:
        showAbout();
        return 0;
    case kCmdKeepAspect:
        toggleKeepAspect();
        return 0;
    case kCmdConfigDialog:
        runConfigDialog((flags_ & kFlagRequestOption) != 0);
        refreshMenuStates();
        // Cleared only after the dialog has run, since kFlagRequestOption is read for its
        // argument.
        flags_ &= ~(kFlagDialogRequest | kFlagRequestOption);
        return 0;
    case pf::SC_MOUSEMENU:
        showSystemMenu(true);
        return 0;
    case pf::SC_KEYMENU:
        // For SC_KEYMENU lParam holds the key: Alt+Space opens this menu, while other keys are
        // forwarded.
        if (lParam == ' ') {
            showSystemMenu(false);
            return 0;
        }
        break;
    case pf::SC_MINIMIZE:
        minimise();
        break;
    case pf::SC_MAXIMIZE:
        maximise();
        break;
    case pf::SC_RESTORE:
        restore();
        break;
    // Swallowed without forwarding, so the default handling never starts the screensaver or
    // switches the monitor's power through this window.
    case 0xF140:  // SC_SCREENSAVE
    case 0xF170:  // SC_MONITORPOWER
        return 0;
    default:
        if (command >= kCmdSizeFirst && command <= kCmdSizeLast) {
            sizePreset(command);
            return 0;
        }
        break;
    }
    return forward(pf::WM_SYSCOMMAND, wParam, lParam);
}

// The editor bridge has precedence over any search by class and title.
pf::HWND UxTolmaqWindow::findPartnerEditor() const {
    // The partner editors are programs of their own: only a window of this
    // process (the editor bridge's stand-in, or a test's) can be found.
    if (editorBridge_ != nullptr) return editorBridge_->window();
    const int kind = LaunchFlags::partnerKind();
    // A partner title alone is enough to search: kind 0 with a title looks for the class
    // "pelorinEditor", as kind 1 does, and only kind 2 selects the other class.
    if (kind != 1 && kind != 2 && partnerTitle_.isEmpty()) return nullptr;
    return pf::FindWindowA(kind == 2 ? "sumbraxEd" : "pelorinEditor", partnerTitle_.getText());
}
