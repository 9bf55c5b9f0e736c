/*
 * Lets the user pick a wave output device from a list in a modal dialog. run keeps the dialog, the
 * list wrapper and a pointer to the caller's choice in one state record on its stack, and the
 * dialog procedure gets it back from DWLP_USER for each message. WM_INITDIALOG fills the list and
 * texts; OK or a double click writes the chosen number into the choice and ends the dialog. OK
 * without a selection first asks whether to go on without sound.
 */
#include "widgets/UxWaveDeviceDialog.h"

#include <cstdio>
#include <string>

#include "audio/FCWaveDevice.h"
#include "foundation/FCResource.h"
#include "platform/controls/ListView.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/UxListViewControl.h"

namespace {

// "使用する音声デバイスの選択"
constexpr char kDeviceDialogTitle[] = "\x8Eg\x97p\x82\xB7\x82\xE9\x89\xB9\x90\xBA\x83" "f\x83o\x83" "C\x83X\x82\xCC\x91I\x91\xF0";
// "上記の音声デバイスから再生に利用するものを選択してください"
constexpr char kChooseText[] = "\x8F\xE3\x8BL\x82\xCC\x89\xB9\x90\xBA\x83" "f\x83o\x83" "C\x83X\x82\xA9\x82\xE7\x8D\xC4\x90\xB6\x82\xC9\x97\x98\x97p\x82\xB7\x82\xE9\x82\xE0\x82\xCC\x82\xF0\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";
// "確認"
constexpr char kConfirmCaption[] = "\x8Am\x94" "F";
// "選択されたデバイスがありません。このまま音無しで実行を継続してもよろしいですか？"
constexpr char kConfirmText[] = "\x91I\x91\xF0\x82\xB3\x82\xEA\x82\xBD\x83" "f\x83o\x83" "C\x83X\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B\x82\xB1\x82\xCC\x82\xDC\x82\xDC\x89\xB9\x96\xB3\x82\xB5\x82\xC5\x8E\xC0\x8Ds\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xC4\x82\xE0\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82\xA9\x81H";
// Their strings in the language module.
constexpr pf::UINT kDeviceDialogTitleId = 2367;
constexpr pf::UINT kChooseTextId = 2368;
constexpr pf::UINT kConfirmCaptionId = 2369;
constexpr pf::UINT kConfirmTextId = 2370;
// fillDevices writes cells 0 to 4 by literal index, so a change here needs its column table and
// cell calls changed too.
constexpr int kDeviceColumns = 5;

// What the procedure works with, kept in the dialog's user field.
struct DeviceDialogState {
    // Points to the FCDialog local to run, which stays alive while doModal blocks.
    FCDialog* dialog;
    // The caller's record: it supplies the control ids and message, and receives the result.
    AudioServices::DeviceChoice* choice;
    UxListViewControl list;
};

DeviceDialogState* stateOf(pf::HWND dialog) {
    return reinterpret_cast<DeviceDialogState*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

void fillDevices(UxListViewControl& list) {
    // One entry longer than the column count, with the last left empty; insertColumns is given no
    // count.
    const UxLVColumn columns[kDeviceColumns + 1] = {{"id", 32},   {"name", 160}, {"ch", 120},
                                                    {"play", 120}, {"flag", 120}, {}};
    // Drawing is held back while the rows go in and is switched on again at the end.
    list.suspendRedraw();
    list.reset();
    list.insertColumns(columns);
    int row = 0;
    for (const auto& [number, caps] : FCWaveDevice::getDeviceTable()) {
        // The test is for 44.1 kHz, stereo, 16 bit. A device without it is shown in kUnfitColour
        // with NG but can still be chosen, as choose does not look at this.
        const bool fit = (caps.dwFormats & pf::WAVE_FORMAT_4S16) != 0;
        const pf::LONG colour = fit ? -1 : UxWaveDeviceDialog::kUnfitColour;
        char name[pf::MAXPNAMELEN + 1] = {};
        // The precision stops the read after MAXPNAMELEN characters even if the name has no
        // terminating zero, and the buffer has one byte more for its own.
        std::snprintf(name, sizeof(name), "%.*s", static_cast<int>(pf::MAXPNAMELEN), caps.szPname);
        char flags[16];
        std::snprintf(flags, sizeof(flags), "0x%08x", static_cast<unsigned>(caps.dwSupport));
        // choose reads this text back as the device number, so column 0 must hold the plain
        // number; the row index is not the device number.
        list.setCellText(row, 0, std::to_string(number).c_str(), colour, -1, -1, static_cast<int>(number));
        list.setCellText(row, 1, name, colour, -1, -1, 0);
        list.setCellText(row, 2, std::to_string(caps.wChannels).c_str(), colour, -1, -1, 0);
        list.setCellText(row, 3, fit ? "OK" : "NG", colour, -1, -1, 0);
        list.setCellText(row, 4, flags, colour, -1, -1, 0);
        ++row;
    }
    // Runs after the rows are in, since this mode fits a column to its contents as well as its
    // header; the widths in the table above give way to it.
    for (int column = 0; column < kDeviceColumns; ++column) list.setColumnWidth(column, pf::LVSCW_AUTOSIZE_USEHEADER);
    list.resumeRedraw();
}

void initialise(pf::HWND window, DeviceDialogState& state) {
    const AudioServices::DeviceChoice& choice = *state.choice;
    state.dialog->attach(window, reinterpret_cast<pf::LPARAM>(&state));
    pf::SetWindowTextA(window, FCResource::loadString(kDeviceDialogTitleId, kDeviceDialogTitle).getText());
    state.list.attach(window, choice.listControl);
    fillDevices(state.list);

    std::string text = choice.message.getText();
    // The caller's message comes first and the request to choose follows it directly, with no
    // separator added.
    text += FCResource::loadString(kChooseTextId, kChooseText).getText();
    setDialogItemText(window, choice.textControl, text.c_str(), true);
    pf::CHARFORMATA nine{};
    nine.dwMask = pf::CFM_SIZE;
    // yHeight is in twips, 20 to a point: 9 * 20 = 180. The mask names the size alone, so the
    // other attributes are not part of the change.
    nine.yHeight = 9 * 20;
    state.dialog->setItemCharFormat(choice.textControl, nine);
    state.dialog->addAnchor(pf::IDOK, FCDialog::kKeepRight | FCDialog::kKeepBottom);
    state.dialog->addAnchor(pf::IDCANCEL, FCDialog::kKeepRight | FCDialog::kKeepBottom);
    state.dialog->addAnchor(choice.textControl, FCDialog::kKeepRight | FCDialog::kStretchWidth | FCDialog::kKeepBottom);
    state.dialog->centerOnParent(-1, -1, true);
}

// The row's device becomes the result and the dialog ends.
void choose(pf::HWND window, DeviceDialogState& state, int row) {
    FCString id;
    // If the cell cannot be read the dialog stays open and the result is untouched.
    if (!state.list.getCellText(row, 0, id)) return;
    state.choice->result = id.toInt();
    pf::EndDialog(window, pf::IDOK);
}

// No returns to the list. Yes ends with IDOK and kNoDevice, so the caller can tell going on
// without sound from a cancel, which gives the same result value but another return value.
void confirmNone(pf::HWND window, DeviceDialogState& state) {
    if (pf::MessageBoxA(window, FCResource::loadString(kConfirmTextId, kConfirmText).getText(),
                        FCResource::loadString(kConfirmCaptionId, kConfirmCaption).getText(),
                        pf::MB_YESNO | pf::MB_ICONQUESTION) != pf::IDYES)
        return;
    state.choice->result = FCWaveDevice::kNoDevice;
    pf::EndDialog(window, pf::IDOK);
}

}  // namespace

std::intptr_t UxWaveDeviceDialog::run(int templateId, AudioServices::DeviceChoice& choice) {
    FCDialog dialog(templateId, 0);
    DeviceDialogState state{&dialog, &choice, {}};
    // Set before the dialog opens, so the choice never carries a number left over from before.
    choice.result = FCWaveDevice::kNoDevice;
    const pf::INT_PTR result = dialog.doModal(nullptr, &UxWaveDeviceDialog::deviceDialogProc, &state);
    // Covers Cancel and a dialog that could not be opened: a device number is left only along with
    // IDOK.
    if (result != pf::IDOK) choice.result = FCWaveDevice::kNoDevice;
    return result;
}

pf::INT_PTR UxWaveDeviceDialog::deviceDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                                  pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* state = reinterpret_cast<DeviceDialogState*>(lParam);
        // Stored before initialise, because filling and placing the controls can already send
        // messages back to this procedure, and they need the state.
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        if (state) initialise(dialog, *state);
        return 1;
    }
    DeviceDialogState* state = stateOf(dialog);
    // Messages that arrive before WM_INITDIALOG have no state yet and get the default handling.
    if (!state) return 0;
    switch (message) {
    case pf::WM_SIZE:
        state->dialog->layoutAnchors();
        // The list is moved by its own layout code and not by an anchor; initialise anchors only
        // the buttons and the text.
        state->list.layout(UxViewControl::kFollowRightBottom);
        return 0;
    case pf::WM_NOTIFY: {
        const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
        if (!header || static_cast<int>(header->idFrom) != state->choice->listControl) return 0;
        if (header->code == pf::NM_CUSTOMDRAW) {
            // A dialog procedure's return value only says whether the message was handled, so the
            // custom draw answer has to go through DWLP_MSGRESULT, followed by 1.
            pf::SetWindowLongPtrA(dialog, pf::DWLP_MSGRESULT, state->list.customDraw(*reinterpret_cast<pf::NMLVCUSTOMDRAW*>(lParam)));
            return 1;
        }
        if (header->code == pf::NM_DBLCLK) {
            const int row = state->list.getNextSelected();
            // A double click with no row selected gives a negative row and does nothing, whereas
            // OK in that state asks the question.
            if (row >= 0) choose(dialog, *state, row);
            return 1;
        }
        return 0;
    }
    case pf::WM_COMMAND:
        if (pf::LOWORD(wParam) == pf::IDOK) {
            const int row = state->list.getNextSelected();
            if (row >= 0) {
                choose(dialog, *state, row);
            } else {
                // Reached with an empty device table as well, as there is then no row to select.
                confirmNone(dialog, *state);
            }
            return 1;
        }
        if (pf::LOWORD(wParam) == pf::IDCANCEL) {
            pf::EndDialog(dialog, pf::IDCANCEL);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
