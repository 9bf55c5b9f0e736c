// UxTolmaqWindow: the screen-configuration dialogs, the plain one (180)
// and the extended one with the GPU's shader scalers (212). Each monitor's
// configuration is edited on a copy; OK makes the chosen monitor's the
// current one.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FCMessageTable.h"
#include "game/UxGameHostWindow.h"
#include "game/UxTolmaqWindow.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/Menu.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

// Items of both dialogs.
constexpr int kScreenHelpItem = 1001;
constexpr int kDescriptionItem = 1002;
constexpr int kFilterCombo = 1108;
constexpr int kModeCombo = 1109;
constexpr int kMonitorCombo = 1110;
constexpr int kFreeResizeCheck = 1113;
constexpr int kKeepAspectCheck = 1114;
constexpr int kRectMappingCheck = 1115;
constexpr int kScreenResetButton = 1118;
constexpr int kViewSizeItem = 1120;
// The radio buttons of the scaling method and the full-screen resolution.
// In 180: scaling 1021 GPU (filter of 1108), 1022 software quality, 1023
// balanced, 1024 speed; resolution 1025 smallest fitting mode, 1026 the
// view's width, 1027 the mode of 1109, 1028 no change. In 212: scaling
// 1021 shader 2, 1022 GPU filter, 1027 shader 3, 1028 shader 4, 1023-1025
// software quality, balanced, speed; the resolution choices are 1031-1034
// there (the extended layout's own numbers), in 180's order.
constexpr int kFirstScaling = 1021;
// In 180 the scaling group ends at 1024, because 1025 to 1028 are resolution buttons there; the
// range up to this number holds for 212 alone.
constexpr int kLastScaling = 1028;
constexpr int kFirstResolution = 1025;
constexpr int kLastResolution = 1028;
constexpr int kFirstExtendedResolution = 1031;
constexpr int kLastExtendedResolution = 1034;

// Messages of the dialogs.
constexpr int kMessageFilterNames = 0;  // 0-4: the texture filters
constexpr int kMessageNoModeCaption = 5;
constexpr int kMessageViewSize = 10;
constexpr int kMessageForced = 12;
constexpr int kMessageNoModeFits = 75;

// The help of F1 over an item: 180's texts are messages 13-25, 212's 80-88.
struct HelpRow {
    // The same number can mean different things in the two dialogs, so a row pairs the number with
    // one text per dialog.
    int item;
    int plain;     // 0: none in 180
    int extended;  // 0: none in 212
};
// The filter box shares message 17 with its radio button, and the mode box shares 23 with its own.
// The buttons 1031 to 1034 have no row, so F1 over them leaves the help text as it is.
constexpr HelpRow kHelpRows[] = {
    {kMonitorCombo, 13, 0},  {kFreeResizeCheck, 14, 80}, {kKeepAspectCheck, 15, 81}, {kRectMappingCheck, 16, 0},
    {1021, 17, 82},          {kFilterCombo, 17, 0},      {1022, 18, 83},             {1023, 19, 86},
    {1024, 20, 87},          {1025, 21, 88},             {1026, 22, 0},              {1027, 23, 84},
    {kModeCombo, 23, 0},     {1028, 24, 85},             {kScreenResetButton, 25, 0},
};

FCString screenMessage(int slot) {
    return FCMessageTable::get(slot, 0);
}

// Lives on the stack of runConfigDialog while the modal dialog runs. The dialog procedure reaches
// it through DWLP_USER, so it has to outlive doModal.
struct ScreenDialogState {
    UxTolmaqWindow* manager = nullptr;
    FCDialog* dialog = nullptr;
    bool extended = false;
    bool forced = false;
    // Indexed by monitor number, which starts at 1. Entry 0 is copied in and out with the others,
    // but no control edits it.
    std::array<UxWindowConfig, 10> configs;
    int monitor = 1;  // whose configuration the controls show
    // storeResolution takes the row of the combo box as an index into this list, so both have to
    // be filled together and in the same order.
    std::vector<UxDisplayMode> modes;  // as combo box 1109 lists them
};

bool isScreenItemChecked(pf::HWND window, int item) {
    return pf::IsDlgButtonChecked(window, item) == pf::BST_CHECKED;
}

// An item that the dialog does not have is skipped, so a caller need not know which template is
// open.
void enableScreenItem(pf::HWND window, int item, bool on) {
    if (pf::HWND control = pf::GetDlgItem(window, item)) pf::EnableWindow(control, on ? 1 : 0);
}

// The result is negative when no row is selected; callers test for that before they use it as an
// index or as message data.
pf::LRESULT screenComboRow(pf::HWND window, int item) {
    return pf::SendDlgItemMessageA(window, item, pf::CB_GETCURSEL, 0, 0);
}

// The first button of the group stands for kind 1 and the last for kind 0. Kind 2 gives 1025 + 1 =
// 1026 in 180 and 1031 + 1 = 1032 in 212. storeResolution does the reverse, so a change of order
// has to be made in both.
int resolutionButton(const ScreenDialogState& state, int kind) {
    static constexpr int kOrder[] = {3, 0, 1, 2};  // kinds 0-3 to the buttons' places
    return (state.extended ? kFirstExtendedResolution : kFirstResolution) + kOrder[kind & 3];
}

// The reverse of storeScaling: what is stored for a button has to lead back to the same button
// here, or the dialog would show another choice when it is reloaded.
int scalingButton(const ScreenDialogState& state, const UxWindowConfig& config) {
    if (state.extended) {
        if (config.isGpuScaling()) {
            switch (config.shaderScaler()) {
            case 2: return 1021;
            case 3: return 1027;
            case 4: return 1028;
            // A GPU configuration without one of the shader scalers above uses a plain texture
            // filter, which is button 1022 in this dialog.
            default: return 1022;
            }
        }
        if (config.isSoftwareQuality()) return 1023;
        // Neither quality nor speed means balanced, so a software configuration ends up on one of
        // three buttons.
        return config.isSoftwareSpeed() ? 1025 : 1024;
    }
    if (config.isGpuScaling()) return 1021;
    if (config.isSoftwareQuality()) return 1022;
    return config.isSoftwareSpeed() ? 1024 : 1023;
}

// The GPU's choices as the monitor and the scalers allow them.
void enableScaling(pf::HWND window, const ScreenDialogState& state) {
    const UxTolmaqWindow& manager = *state.manager;
    const bool scalers = (manager.getFlags() & UxTolmaqWindow::kFlagHaveD3dx) != 0;
    // The level is 0 when the monitor's textures cannot hold the view, which switches off each GPU
    // choice below. The software buttons are left alone.
    const int level = manager.shaderLevel(state.monitor);
    if (!state.extended) {
        enableScreenItem(window, 1021, scalers && level > 0);
        enableScreenItem(window, kFilterCombo, scalers && level > 0);
        return;
    }
    // Shader scalers 2 and 3 need level 3, shader 4 is content with level 2, and the plain filter
    // works from level 1. At level 2, for example, 1028 and 1022 are on while 1021 and 1027 are
    // off.
    enableScreenItem(window, 1021, scalers && level >= 3);
    enableScreenItem(window, 1027, scalers && level >= 3);
    enableScreenItem(window, 1028, scalers && level >= 2);
    enableScreenItem(window, 1022, scalers && level >= 1);
}

void showDescription(pf::HWND window, const ScreenDialogState& state, const UxWindowConfig& config) {
    const UxTolmaqWindow& manager = *state.manager;
    // The size comes from the monitor table's rectangle, so a monitor left of or above the primary
    // one, with negative coordinates, still gives a positive width and height.
    const pf::LONG width = manager.getMonitors().entries[state.monitor].rcMonitor.right -
                           manager.getMonitors().entries[state.monitor].rcMonitor.left;
    const pf::LONG height = manager.getMonitors().entries[state.monitor].rcMonitor.bottom -
                            manager.getMonitors().entries[state.monitor].rcMonitor.top;
    FCString text;
    // Code page 932 is the Japanese one; it selects the Japanese wording of the description.
    config.describe(text, manager.getViewWidth(), width, height,
                    manager.codePage() == 932 ? UxWindowConfig::kDescribeJapanese : 0);
    setDialogItemText(window, kDescriptionItem, text.getText(), false);
}

// The controls of the monitor's configuration.
void loadControls(pf::HWND window, ScreenDialogState& state) {
    UxTolmaqWindow& manager = *state.manager;
    // The entry of state.monitor is the one shown, so a caller that changes the monitor has to set
    // the number before it calls this.
    UxWindowConfig& config = state.configs[static_cast<std::size_t>(state.monitor)];
    pf::CheckDlgButton(window, kFreeResizeCheck, config.isWindowBased() ? pf::BST_CHECKED : 0);
    pf::CheckDlgButton(window, kKeepAspectCheck, config.keepsAspect() ? pf::BST_CHECKED : 0);
    pf::CheckDlgButton(window, kRectMappingCheck, (config.flags & UxWindowConfig::kRectMapping) != 0 ? pf::BST_CHECKED : 0);

    // The texture filters the monitor offers, by their index.
    pf::SendDlgItemMessageA(window, kFilterCombo, pf::CB_RESETCONTENT, 0, 0);
    for (int filter = 0; filter <= 4; ++filter) {
        // Filters the monitor lacks get no row, so row numbers and filter indexes can differ.
        if (!manager.offersFilter(state.monitor, filter)) continue;
        const auto row = pf::SendDlgItemMessageA(window, kFilterCombo, pf::CB_ADDSTRING, 0,
                                                 reinterpret_cast<pf::LPARAM>(screenMessage(kMessageFilterNames + filter).getText()));
        // The filter index travels with the row. If filters 0, 1 and 3 are offered, row 2 carries
        // 3, and storeScaling reads that 3 back instead of the row number.
        pf::SendDlgItemMessageA(window, kFilterCombo, pf::CB_SETITEMDATA, static_cast<pf::WPARAM>(row), filter);
        // If the stored filter is not offered here, the box stays without a selection and
        // storeScaling falls back to filter 0.
        if (filter == config.filterIndex())
            pf::SendDlgItemMessageA(window, kFilterCombo, pf::CB_SETCURSEL, static_cast<pf::WPARAM>(row), 0);
    }

    // The list is replaced before the combo box is emptied and refilled, so rows and list entries
    // belong to the same monitor.
    manager.enumerateModes(state.modes, state.monitor, UxTolmaqWindow::kModesHoldingView);
    pf::SendDlgItemMessageA(window, kModeCombo, pf::CB_RESETCONTENT, 0, 0);
    for (const UxDisplayMode& mode : state.modes) {
        const std::string text = std::to_string(mode.width) + " x " + std::to_string(mode.height);
        const auto row =
            pf::SendDlgItemMessageA(window, kModeCombo, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text.c_str()));
        if (mode.width == config.width && mode.height == config.height)
            pf::SendDlgItemMessageA(window, kModeCombo, pf::CB_SETCURSEL, static_cast<pf::WPARAM>(row), 0);
    }
    // When the configuration's size is not among the modes, the first row is taken, so the choice
    // of a mode from the box has a row behind it. An empty list leaves the box without a
    // selection.
    if (screenComboRow(window, kModeCombo) < 0 && !state.modes.empty())
        pf::SendDlgItemMessageA(window, kModeCombo, pf::CB_SETCURSEL, 0, 0);

    int scaling = scalingButton(state, config);
    if (state.extended && !config.isValid()) {
        // A configuration of no monitor starts with the best choice of the
        // monitor's level.
        static constexpr int kByLevel[] = {1025, 1022, 1028, 1027};
        // Level 0 starts with software speed, 1 with the GPU filter, 2 with shader 4 and 3 with
        // shader 3. The table has four entries because shaderLevel returns 0 to 3; a new level
        // needs an entry here.
        scaling = kByLevel[manager.shaderLevel(state.monitor)];
    }
    // CheckRadioButton clears the other buttons in its range. In 180 the range therefore stops at
    // 1024, or this call would also clear the resolution buttons from 1025 on.
    pf::CheckRadioButton(window, kFirstScaling, state.extended ? kLastScaling : kFirstResolution - 1, scaling);
    const int firstResolution = state.extended ? kFirstExtendedResolution : kFirstResolution;
    const int lastResolution = state.extended ? kLastExtendedResolution : kLastResolution;
    pf::CheckRadioButton(window, firstResolution, lastResolution, resolutionButton(state, config.resolutionKind()));
    enableScaling(window, state);

    // A window-based configuration needs no display mode, so an empty list matters to a
    // full-screen one alone.
    const bool noModeFits = !config.isWindowBased() && state.modes.empty();
    for (int item = firstResolution; item <= lastResolution; ++item) enableScreenItem(window, item, !noModeFits);
    enableScreenItem(window, kModeCombo, !noModeFits);
    showDescription(window, state, config);
    if (noModeFits)
        manager.messageDialog(window, screenMessage(kMessageNoModeFits).getText(),
                              screenMessage(kMessageNoModeCaption).getText());
}

// The full-screen resolution of the checked choice.
void storeResolution(pf::HWND window, const ScreenDialogState& state, UxWindowConfig& config) {
    // The first three buttons give kinds 1 to 3. If the last one or none is checked, the kind
    // stays 0, which leaves the desktop's resolution alone.
    const int first = state.extended ? kFirstExtendedResolution : kFirstResolution;
    int kind = 0;
    if (isScreenItemChecked(window, first)) kind = 1;
    if (isScreenItemChecked(window, first + 1)) kind = 2;
    if (isScreenItemChecked(window, first + 2)) kind = 3;
    const int viewWidth = state.manager->getViewWidth();
    const int viewHeight = state.manager->getViewHeight();
    int width = viewWidth;
    int height = viewHeight;
    bool found = false;
    if (kind == 3) {
        const auto row = screenComboRow(window, kModeCombo);
        // The row is checked against the list before it is used as an index. Without a usable row,
        // found stays false and the smallest fitting mode is looked up further down.
        if (row >= 0 && static_cast<std::size_t>(row) < state.modes.size()) {
            width = static_cast<int>(state.modes[static_cast<std::size_t>(row)].width);
            height = static_cast<int>(state.modes[static_cast<std::size_t>(row)].height);
            found = true;
        }
    } else if (kind == 2) {
        // A mode of the view's width and aspect, else the smallest one.
        for (const UxDisplayMode& mode : state.modes) {
            // Cross-multiplying compares the aspects without rounding, and 64 bits keep the
            // products from overflowing. For a view of 800 x 600, the mode 800 x 600 matches,
            // while 800 x 480 gives 384000 against 480000 and is passed over.
            if (mode.width == viewWidth && static_cast<std::int64_t>(mode.height) * viewWidth ==
                                               static_cast<std::int64_t>(viewHeight) * mode.width) {
                width = static_cast<int>(mode.width);
                height = static_cast<int>(mode.height);
                found = true;
                break;
            }
        }
    }
    // Width and height still hold the view's size here, which bestMode takes as the minimum and
    // replaces with the mode it picks. Kind 1 gets its mode this way, and so do kinds 2 and 3 when
    // their own search found nothing.
    if (!found && kind != 0) found = UxTolmaqWindow::bestMode(state.modes, width, height);
    // The chosen kind is kept even if no mode fits; a size of 0 x 0 then marks that there is none.
    if (kind == 0 || !found) {
        width = 0;
        height = 0;
    }
    config.setResolution(kind, width, height);
}

void storeScaling(pf::HWND window, const ScreenDialogState& state, UxWindowConfig& config) {
    // setScaling's kinds: 0 speed, 1 balanced, 2 quality, 3 the GPU.
    if (!state.extended) {
        if (isScreenItemChecked(window, 1021)) {
            const auto row = screenComboRow(window, kFilterCombo);
            // The filter index is read from the row's data, as loadControls put it there. Filter 0
            // stands in when no row is selected.
            const pf::LRESULT filter = row >= 0 ? pf::SendDlgItemMessageA(window, kFilterCombo, pf::CB_GETITEMDATA,
                                                                          static_cast<pf::WPARAM>(row), 0)
                                                : 0;
            // The mask keeps the filter in the low four bits, apart from the values 0x200 to 0x400
            // that the extended dialog stores for its shader scalers.
            config.setScaling(3, static_cast<pf::DWORD>(filter) & 0xF);
        } else {
            config.setScaling(isScreenItemChecked(window, 1022) ? 2 : isScreenItemChecked(window, 1023) ? 1 : 0, 0);
        }
        return;
    }
    // Buttons 1021, 1027 and 1028 store 0x200, 0x300 and 0x400, which scalingButton has to find
    // again as scalers 2, 3 and 4. Button 1022 takes the linear filter, index 1, where the monitor
    // offers it and point, index 0, where it does not.
    if (isScreenItemChecked(window, 1021)) config.setScaling(3, 0x200);
    else if (isScreenItemChecked(window, 1027)) config.setScaling(3, 0x300);
    else if (isScreenItemChecked(window, 1028)) config.setScaling(3, 0x400);
    else if (isScreenItemChecked(window, 1022)) config.setScaling(3, state.manager->offersFilter(state.monitor, 1) ? 1 : 0);
    else config.setScaling(isScreenItemChecked(window, 1023) ? 2 : isScreenItemChecked(window, 1024) ? 1 : 0, 0);
}

// The controls into the monitor's configuration.
void storeControls(pf::HWND window, ScreenDialogState& state) {
    // Works on the entry of state.monitor, so it has to run while that number still names the
    // monitor whose settings the controls show.
    UxTolmaqWindow& manager = *state.manager;
    UxWindowConfig& config = state.configs[static_cast<std::size_t>(state.monitor)];
    // Changes one bit and leaves the others, so flags that have no check box in the dialog survive
    // an edit.
    const auto setBit = [&config](pf::DWORD bit, bool on) { config.flags = on ? config.flags | bit : config.flags & ~bit; };
    setBit(UxWindowConfig::kWindowBased, isScreenItemChecked(window, kFreeResizeCheck));
    setBit(UxWindowConfig::kKeepAspect, isScreenItemChecked(window, kKeepAspectCheck));
    setBit(UxWindowConfig::kRectMapping, isScreenItemChecked(window, kRectMappingCheck));
    storeScaling(window, state, config);
    storeResolution(window, state, config);
    config.setMonitor(state.monitor);
    const pf::RECT& area = manager.getMonitors().entries[state.monitor].rcMonitor;
    // Comes after the flags, the scaling and the resolution have been stored, the same order that
    // buildConfig keeps.
    config.fitDisplay(area.right - area.left, area.bottom - area.top, manager.getViewWidth(), manager.getViewHeight());
}

void initScreenDialog(pf::HWND window, ScreenDialogState& state) {
    // Has to be stored during WM_INITDIALOG: later messages find the state through this slot, and
    // the dialog procedure ignores them while it is null.
    pf::SetWindowLongPtrA(window, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(&state));
    state.dialog->attach(window, 0);
    UxTolmaqWindow& manager = *state.manager;
    const MonitorTable& monitors = manager.getMonitors();
    // The monitor table counts from 1, while rows of the combo box count from 0. Monitor 2 is
    // therefore row 1, and onScreenCommand adds the 1 again.
    for (int monitor = 1; monitor <= monitors.count && monitor <= MonitorTable::kMaxMonitors; ++monitor) {
        const std::string text = std::to_string(monitor) + "." + monitors.entries[monitor].szDevice;
        pf::SendDlgItemMessageA(window, kMonitorCombo, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text.c_str()));
    }
    // Selecting a row by message sends no CBN_SELCHANGE, so filling the dialog does not run the
    // command handler.
    pf::SendDlgItemMessageA(window, kMonitorCombo, pf::CB_SETCURSEL, static_cast<pf::WPARAM>(state.monitor - 1), 0);
    const std::string width = std::to_string(manager.getViewWidth());
    const std::string height = std::to_string(manager.getViewHeight());
    pf::SetDlgItemTextA(window, kViewSizeItem, FCMessageTable::get(kMessageViewSize, 2, width.c_str(), height.c_str()).getText());
    if (state.forced) {
        // No way out but OK.
        enableScreenItem(window, pf::IDCANCEL, false);
        // GetSystemMenu with 0 hands out this window's own copy of the menu, so the greyed close
        // entry affects no other window.
        if (pf::HMENU menu = pf::GetSystemMenu(window, 0))
            pf::EnableMenuItem(menu, pf::SC_CLOSE, pf::MF_BYCOMMAND | pf::MF_GRAYED);
        setDialogItemText(window, kScreenHelpItem, screenMessage(kMessageForced).getText(), true);
    }
    loadControls(window, state);
    state.dialog->centerOnParent(-1, -1, true);
}

void showHelp(pf::HWND window, const ScreenDialogState& state, int item) {
    for (const HelpRow& row : kHelpRows) {
        // A 0 in the dialog's column counts as no match, and the text already on display then
        // stays.
        const int slot = state.extended ? row.extended : row.plain;
        if (row.item == item && slot != 0) {
            setDialogItemText(window, kScreenHelpItem, screenMessage(slot).getText(), true);
            return;
        }
    }
}

void onScreenCommand(pf::HWND window, ScreenDialogState& state, int id, int code) {
    switch (id) {
    case pf::IDOK:
    case pf::IDCANCEL:
        // A forced dialog always ends as OK.
        if (id == pf::IDOK || state.forced) {
            // Only the shown monitor has to be stored now; the others were stored when the user
            // switched away from them.
            storeControls(window, state);
            pf::EndDialog(window, pf::IDOK);
        } else {
            pf::EndDialog(window, pf::IDCANCEL);
        }
        return;
    case kMonitorCombo:
        if (code == pf::CBN_SELCHANGE) {
            const auto row = screenComboRow(window, kMonitorCombo);
            if (row < 0) return;
            // The combo box already shows the new monitor, but the other controls still show the
            // old one. Storing has to come before state.monitor changes, or the old monitor's
            // settings would land in the new one's entry.
            storeControls(window, state);
            state.monitor = static_cast<int>(row) + 1;
            loadControls(window, state);
        }
        return;
    case kScreenResetButton:
        // Resets the copy of the shown monitor alone. Cancel still discards it, and controls
        // edited since the last load are overwritten by the reload.
        state.manager->buildDefaultConfig(state.configs[static_cast<std::size_t>(state.monitor)], state.monitor);
        loadControls(window, state);
        return;
    default:
        if (code == pf::BN_CLICKED || code == pf::CBN_SELCHANGE) {
            // The description follows what the controls say.
            UxWindowConfig& config = state.configs[static_cast<std::size_t>(state.monitor)];
            // storeControls writes into the entry itself, so its old content is kept here and put
            // back after the description is drawn. The edit itself stays in the controls until OK
            // or a change of monitor stores it.
            const UxWindowConfig before = config;
            storeControls(window, state);
            showDescription(window, state, config);
            config.assign(before);
        }
        return;
    }
}

pf::INT_PTR screenDialogProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        // The parameter of WM_INITDIALOG is the state that runConfigDialog passed to doModal.
        initScreenDialog(window, *reinterpret_cast<ScreenDialogState*>(lParam));
        return 1;
    }
    auto* state = reinterpret_cast<ScreenDialogState*>(pf::GetWindowLongPtrA(window, pf::DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; they arrive without a
    // state and are left to the default handling.
    if (state == nullptr) return 0;
    if (message == pf::WM_HELP) {
        if (const auto* info = reinterpret_cast<const pf::HELPINFO*>(lParam)) showHelp(window, *state, info->iCtrlId);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    // The low word of wParam is the control's number, the high word its notification code.
    onScreenCommand(window, *state, pf::LOWORD(wParam), pf::HIWORD(wParam));
    return 1;
}

}  // namespace

bool UxTolmaqWindow::runConfigDialog(bool forced) {
    ScreenDialogState state;
    state.manager = this;
    state.extended = (flags_ & kFlagExtendedDialog) != 0;
    state.forced = forced;
    for (std::size_t i = 0; i < state.configs.size(); ++i) state.configs[i].assign(storedConfigs_[i]);
    // Starts on the monitor the window is on, not the one the current configuration names. The
    // number is held between 1 and the smaller of the monitor count and 9, the last index of the
    // array; a count of 0 still gives 1.
    state.monitor = std::max(1, std::min(monitorForConfig(false), std::min(getMonitors().count, 9)));
    FCDialog dialog(state.extended ? kExtendedConfigTemplate : kConfigTemplate,
                    static_cast<int>(FCString::getCodePage()));
    state.dialog = &dialog;
    // The edits sit in the local copies until here, so leaving on anything but OK changes neither
    // the stored nor the current configuration.
    if (dialog.doModal(hwnd_, &screenDialogProc, &state) != pf::IDOK) return false;
    for (std::size_t i = 0; i < state.configs.size(); ++i) storedConfigs_[i].assign(state.configs[i]);
    // Has to be worked out before screenConfig_ is overwritten. A switch between window-based and
    // fixed size makes applyScreenConfig go to 100% and wait first.
    const bool settle = screenConfig_.isWindowBased() != state.configs[static_cast<std::size_t>(state.monitor)].isWindowBased();
    screenConfig_.assign(state.configs[static_cast<std::size_t>(state.monitor)]);
    applyScreenConfig(false, settle);
    // Command 0 keeps the window's size but makes it lay out the host window again under the new
    // configuration.
    sizePreset(0);
    return true;
}
