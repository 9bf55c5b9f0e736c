/*
 * Lets the user pick an AVI encoder and its settings in a modal dialog whose template is built in
 * memory. choose works on a copy of the caller's choice and hands it to compressorDialogProc in a
 * CompressorDialogState, which the procedure keeps in DWLP_USER. The fields are filled from the
 * copy on WM_INITDIALOG, enabled anew when another encoder is picked, and read back on OK. The
 * caller's choice is written after an OK alone.
 */
#include "widgets/UxCompressorDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

// What the fields show when the choice leaves them at the encoder's
// default.
constexpr int kCompressorQualityShown = 75;
constexpr int kCompressorKeyFramesShown = 15;
constexpr int kCompressorDataRateShown = 300;

// Texts of the template, UTF-8: Japanese under code page 932, else English.
const char* compressorText(const char* japanese, const char* english) {
    return pf::GetACP() == pf::CP_JAPANESE ? japanese : english;
}

// choice points at a local of choose, so the state is valid while the modal dialog runs. The order
// of encoders is also the order of the list's rows.
struct CompressorDialogState {
    pf::AviCompression* choice;
    const std::vector<pf::AviEncoder>* encoders;
};

// Null until WM_INITDIALOG has stored the state; the procedure leaves earlier messages unhandled.
CompressorDialogState* compressorStateOf(pf::HWND dialog) {
    return reinterpret_cast<CompressorDialogState*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

pf::DialogItemTemplate compressorItem(int id, const char* className, pf::DWORD style, short x, short y, short cx,
                                      short cy, const char* text = "") {
    pf::DialogItemTemplate item;
    item.id = id;
    item.className = className;
    item.style = pf::WS_CHILD | pf::WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.text = text;
    return item;
}

pf::DialogTemplate compressorTemplate() {
    using D = UxCompressorDialog;
    pf::DialogTemplate layout;
    layout.style = pf::WS_POPUP | pf::WS_CAPTION | pf::WS_SYSMENU | pf::DS_MODALFRAME | pf::DS_CENTER;
    layout.caption = compressorText("ビデオの圧縮", "Video Compression");
    layout.cx = 220;
    layout.cy = 118;
    // ES_NUMBER keeps typed input to digits, which suits the unsigned reads with GetDlgItemInt.
    const pf::DWORD number = pf::ES_NUMBER | pf::ES_AUTOHSCROLL | pf::WS_BORDER | pf::WS_TABSTOP;
    // The order matters: Tab follows it, and the & key of a static label moves to the next control
    // that can take the focus, so a label with a key stands just before its field.
    layout.items = {
        compressorItem(-1, pf::WC_STATICA, 0, 7, 9, 60, 10, compressorText("圧縮プログラム(&C):", "&Compressor:")),
        compressorItem(D::kEncoderList, pf::WC_COMBOBOXA, pf::CBS_DROPDOWNLIST | pf::WS_TABSTOP, 70, 7, 143, 80),
        compressorItem(-1, pf::WC_STATICA, 0, 7, 29, 60, 10, compressorText("圧縮の品質(&Q):", "Compression &Quality:")),
        compressorItem(D::kQuality, pf::WC_EDITA, number, 70, 27, 40, 14),
        compressorItem(D::kKeyFrameCheck, pf::WC_BUTTONA, pf::BS_AUTOCHECKBOX | pf::WS_TABSTOP, 7, 47, 90, 12,
                       compressorText("キーフレーム(&K)", "&Key Frame Every")),
        compressorItem(D::kKeyFrames, pf::WC_EDITA, number, 100, 46, 40, 14),
        compressorItem(-1, pf::WC_STATICA, 0, 145, 48, 60, 10, compressorText("フレームごと", "frames")),
        compressorItem(D::kDataRateCheck, pf::WC_BUTTONA, pf::BS_AUTOCHECKBOX | pf::WS_TABSTOP, 7, 66, 90, 12,
                       compressorText("データレート(&D)", "&Data Rate")),
        compressorItem(D::kDataRate, pf::WC_EDITA, number, 100, 65, 40, 14),
        compressorItem(-1, pf::WC_STATICA, 0, 145, 67, 60, 10, compressorText("KB/秒", "KB/sec")),
        compressorItem(pf::IDOK, pf::WC_BUTTONA, pf::BS_DEFPUSHBUTTON | pf::WS_TABSTOP, 106, 97, 50, 14, "OK"),
        compressorItem(pf::IDCANCEL, pf::WC_BUTTONA, pf::WS_TABSTOP, 163, 97, 50, 14,
                       compressorText("キャンセル", "Cancel")),
    };
    return layout;
}

const pf::AviEncoder* selectedEncoder(pf::HWND dialog, const CompressorDialogState& state) {
    const auto row = pf::SendDlgItemMessageA(dialog, UxCompressorDialog::kEncoderList, pf::CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative row when nothing is selected. A row serves directly as an
    // index because the strings were added in encoder order to a list without CBS_SORT.
    if (row < 0 || static_cast<std::size_t>(row) >= state.encoders->size()) return nullptr;
    return &(*state.encoders)[static_cast<std::size_t>(row)];
}

// Only what the chosen encoder uses can be set.
void enableCompressorFields(pf::HWND dialog, const CompressorDialogState& state) {
    const pf::AviEncoder* encoder = selectedEncoder(dialog, state);
    const bool quality = encoder != nullptr && encoder->usesQuality;
    const bool keyFrames = encoder != nullptr && encoder->usesKeyFrames;
    pf::EnableWindow(pf::GetDlgItem(dialog, UxCompressorDialog::kQuality), quality);
    pf::EnableWindow(pf::GetDlgItem(dialog, UxCompressorDialog::kKeyFrameCheck), keyFrames);
    pf::EnableWindow(pf::GetDlgItem(dialog, UxCompressorDialog::kKeyFrames), keyFrames);
    // The data rate pair follows usesQuality; the key frame pair has a flag of its own.
    pf::EnableWindow(pf::GetDlgItem(dialog, UxCompressorDialog::kDataRateCheck), quality);
    pf::EnableWindow(pf::GetDlgItem(dialog, UxCompressorDialog::kDataRate), quality);
}

void initialiseCompressorDialog(pf::HWND dialog, const CompressorDialogState& state) {
    const pf::AviCompression& choice = *state.choice;
    // Row 0 stays selected when no encoder has the choice's handler.
    int selected = 0;
    for (std::size_t i = 0; i < state.encoders->size(); ++i) {
        const pf::AviEncoder& encoder = (*state.encoders)[i];
        pf::SendDlgItemMessageA(dialog, UxCompressorDialog::kEncoderList, pf::CB_ADDSTRING, 0,
                                reinterpret_cast<pf::LPARAM>(encoder.description));
        if (encoder.handler == choice.handler) selected = static_cast<int>(i);
    }
    pf::SendDlgItemMessageA(dialog, UxCompressorDialog::kEncoderList, pf::CB_SETCURSEL,
                            static_cast<pf::WPARAM>(selected), 0);
    // Quality is kept in hundredths of a percent and shown as 0 to 100: 7500 shows 75, 12000 is
    // capped to 10000 and shows 100, and a negative value, the encoder's default, shows 75.
    pf::SetDlgItemInt(dialog, UxCompressorDialog::kQuality,
                      choice.quality < 0 ? kCompressorQualityShown : std::min<pf::LONG>(choice.quality, 10000) / 100,
                      0);
    // A value of 0 or less clears the box, yet its field still shows a usable number, here 15, for
    // when the box is ticked.
    pf::CheckDlgButton(dialog, UxCompressorDialog::kKeyFrameCheck, choice.keyFrames > 0 ? pf::BST_CHECKED : 0);
    pf::SetDlgItemInt(dialog, UxCompressorDialog::kKeyFrames,
                      static_cast<pf::UINT>(choice.keyFrames > 0 ? choice.keyFrames : kCompressorKeyFramesShown), 0);
    pf::CheckDlgButton(dialog, UxCompressorDialog::kDataRateCheck, choice.dataRate > 0 ? pf::BST_CHECKED : 0);
    pf::SetDlgItemInt(dialog, UxCompressorDialog::kDataRate,
                      static_cast<pf::UINT>(choice.dataRate > 0 ? choice.dataRate : kCompressorDataRateShown), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so without this call the fields would not match the
    // encoder first shown.
    enableCompressorFields(dialog, state);
}

// The number of a checked, enabled field; 0 otherwise.
pf::LONG checkedNumber(pf::HWND dialog, int check, int field) {
    // The enabled test matters because a box ticked for one encoder stays ticked, though disabled,
    // after a change to an encoder that does not use it.
    if (pf::IsDlgButtonChecked(dialog, check) != pf::BST_CHECKED || !pf::IsWindowEnabled(pf::GetDlgItem(dialog, check)))
        return 0;
    // Capped so that the conversion to a signed LONG cannot turn negative; an empty field reads as
    // 0.
    return static_cast<pf::LONG>(std::min<pf::UINT>(pf::GetDlgItemInt(dialog, field, nullptr, 0), 0x7FFFFFFF));
}

// The fields written into the choice; false without an encoder.
bool takeCompressorChoice(pf::HWND dialog, const CompressorDialogState& state) {
    const pf::AviEncoder* encoder = selectedEncoder(dialog, state);
    if (encoder == nullptr) return false;
    pf::AviCompression& choice = *state.choice;
    choice.handler = encoder->handler;
    choice.quality = -1;
    if (encoder->usesQuality) {
        // An entry of 80 is stored as 8000 and 250 as 10000. Hundredths are lost on the way
        // through the dialog: 7550 shows 75 and comes back as 7500.
        const pf::UINT shown = std::min<pf::UINT>(pf::GetDlgItemInt(dialog, UxCompressorDialog::kQuality, nullptr, 0), 100);
        choice.quality = static_cast<pf::LONG>(shown) * 100;
    }
    choice.keyFrames = checkedNumber(dialog, UxCompressorDialog::kKeyFrameCheck, UxCompressorDialog::kKeyFrames);
    choice.dataRate = checkedNumber(dialog, UxCompressorDialog::kDataRateCheck, UxCompressorDialog::kDataRate);
    return true;
}

// Each thread shows the dialog from a module of its own.
pf::HMODULE compressorModule() {
    // Only the address is used, as a key that no other living thread has, so that adding and
    // removing the template in one thread does not touch another's.
    thread_local char tag;
    return reinterpret_cast<pf::HMODULE>(&tag);
}

}  // namespace

bool UxCompressorDialog::choose(pf::HWND owner, pf::AviCompression& choice) {
    pf::AviCompression working = choice;
    CompressorDialogState state{&working, &pf::aviEncoders()};
    pf::HMODULE module = compressorModule();
    pf::addDialogTemplate(module, kTemplateName, compressorTemplate());
    const pf::INT_PTR answer = pf::DialogBoxParamA(module, kTemplateName, owner, &UxCompressorDialog::compressorDialogProc,
                                                   reinterpret_cast<pf::LPARAM>(&state));
    // Runs whatever the answer, as the template is registered anew for each call.
    pf::removeResources(module);
    // Cancel and a dialog that could not be created (-1) both end here.
    if (answer != pf::IDOK) return false;
    choice = working;
    return true;
}

pf::INT_PTR UxCompressorDialog::compressorDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                                     pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        if (auto* state = reinterpret_cast<CompressorDialogState*>(lParam)) initialiseCompressorDialog(dialog, *state);
        return 1;
    }
    CompressorDialogState* state = compressorStateOf(dialog);
    if (state == nullptr || message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case kEncoderList:
        if (pf::HIWORD(wParam) == pf::CBN_SELCHANGE) enableCompressorFields(dialog, *state);
        return 1;
    case pf::IDOK:
        // Without a selected encoder the dialog stays open.
        if (takeCompressorChoice(dialog, *state)) pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}
