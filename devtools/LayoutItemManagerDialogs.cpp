// The layouter's small dialogs: the follow ratio of an item (template
// 173), the name of a saved arrangement and its explanation (template 176).
#include <array>

#include "devtools/LayoutItemManager.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"

namespace {

// Runs two modal dialogs and hands their results back through the caller's own variables. The
// ratio dialog keeps a trackbar, an edit and a percentage in step for each direction: RatioDlgProc
// works out which control changed, and ratioShow updates the others. Pointers to the caller's two
// ints travel as the dialog parameter and are written on OK, from the edits. The two text dialogs
// differ only in their caption and leave message handling to PelorinSystem::MemoDlgProc.
constexpr int kRatioTemplate = 173;
constexpr int kNameTemplate = 176;
// The ratio dialog: a trackbar, an edit and a percentage per direction.
struct RatioControls {
    int track;
    int edit;
    int percent;
};
constexpr RatioControls kRatioHorizontal = {1588, 1091, 1093};
constexpr RatioControls kRatioVertical = {1589, 1092, 1094};
constexpr int kRatioTrackMin = -2048;
constexpr int kRatioTrackMax = 2048;
constexpr int kRatioTrackPage = 128;
// The preset buttons: horizontal ids are even, each vertical one the next.
constexpr std::array<int, 9> kRatioPresetButtons = {1118, 1120, 1122, 1124, 1126, 1128, 1130, 1136, 1138};
// Parallel to kRatioPresetButtons, so both arrays must keep the same order: button 1118 at index 0
// gives -1536, button 1126 at index 4 gives 0.
constexpr std::array<int, 9> kRatioPresetValues = {-1536, -1024, -768, -512, 0, 512, 768, 1024, 1536};
// The name dialog's captions (code page 932).
constexpr char kNameCaptionSave[] = "\x94z\x92u\x82\xCC\x83Z\x81[\x83u";        // 配置のセーブ
constexpr char kNameCaptionExplain[] = "\x89\xF0\x90\xE0\x82\xCC\x95\xD2\x8FW";  // 解説の編集

// The two ratios the dialog edits.
struct RatioPair {
    int* x;
    int* y;
};

void ratioShow(FCDialog& box, const RatioControls& c, int value, bool moveTrack, bool writeEdit) {
    // moveTrack is false when the trackbar is the source of the value. writeEdit is false when the
    // edit is, because rewriting it from its own EN_UPDATE would disturb the caret while the user
    // types.
    if (moveTrack) box.setTrackPos(c.track, value);
    if (writeEdit) box.setInt(c.edit, value, true);
    box.setItemText(c.percent, LayoutItemManager::percentText(value).getText());
}

const RatioControls* ratioByEdit(int id) {
    if (id == kRatioHorizontal.edit) return &kRatioHorizontal;
    if (id == kRatioVertical.edit) return &kRatioVertical;
    return nullptr;
}

const RatioControls* ratioByTrack(pf::HWND dialog, pf::LPARAM control) {
    // A trackbar's scroll message carries the control's handle in lParam, not its id, so the id is
    // fetched before comparing.
    const int id = pf::GetDlgCtrlID(reinterpret_cast<pf::HWND>(control));
    (void)dialog;
    if (id == kRatioHorizontal.track) return &kRatioHorizontal;
    if (id == kRatioVertical.track) return &kRatioVertical;
    return nullptr;
}

// A preset button: the edit it sets and its value; false for another id.
bool ratioPreset(int id, const RatioControls*& controls, int& value) {
    for (std::size_t i = 0; i < kRatioPresetButtons.size(); ++i) {
        // One entry serves two buttons: id 1123 is 1122 + 1, so it matches at index 2 and picks
        // kRatioVertical with -768.
        if (id == kRatioPresetButtons[i] || id == kRatioPresetButtons[i] + 1) {
            controls = id == kRatioPresetButtons[i] ? &kRatioHorizontal : &kRatioVertical;
            value = kRatioPresetValues[i];
            return true;
        }
    }
    return false;
}

bool ratioTrackMoves(pf::WORD code) {
    // Single arrow key steps are not listed; their result is picked up by the TB_ENDTRACK that
    // follows when the key is released.
    return code == pf::TB_PAGEUP || code == pf::TB_PAGEDOWN || code == pf::TB_THUMBPOSITION ||
           code == pf::TB_THUMBTRACK || code == pf::TB_ENDTRACK;
}

// The area comment's dialog procedure over template 176, the caption in
// the dialog's text.
pf::INT_PTR runNameDialog(pf::HWND parent, FCString& text, const char* caption) {
    FCDialog dialog(kNameTemplate, 0);
    dialog.getText() = caption;
    dialog.setup(parent, &PelorinSystem::MemoDlgProc, &text);
    return dialog.doModal();
}

}  // namespace

pf::INT_PTR LayoutItemManager::editRatio(pf::HWND parent, int& ratioX, int& ratioY) {
    // The pair lives on this stack frame, which is enough because doModal returns only after the
    // dialog has closed.
    RatioPair pair{&ratioX, &ratioY};
    FCDialog dialog(kRatioTemplate, 0);
    dialog.setup(parent, &RatioDlgProc, &pair);
    return dialog.doModal();
}

pf::INT_PTR LayoutItemManager::RatioDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        const auto* pair = static_cast<RatioPair*>(box->getParam());
        for (const RatioControls* c : {&kRatioHorizontal, &kRatioVertical}) {
            box->setTrackRange(c->track, kRatioTrackMin, kRatioTrackMax, kRatioTrackPage);
            ratioShow(*box, *c, c == &kRatioHorizontal ? *pair->x : *pair->y, true, true);
        }
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    if (box == nullptr) return 0;
    if (message == pf::WM_HSCROLL || message == pf::WM_VSCROLL) {
        const RatioControls* c = ratioByTrack(dialog, lParam);
        if (c == nullptr || !ratioTrackMoves(pf::LOWORD(wParam))) return 0;
        // The position is read from the control, since the scroll message holds one only for the
        // thumb codes. The trackbar is not moved again.
        ratioShow(*box, *c, box->getTrackPos(c->track), false, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    const pf::WORD code = pf::HIWORD(wParam);
    if (const RatioControls* c = ratioByEdit(id)) {
        if (code != pf::EN_KILLFOCUS && code != pf::EN_UPDATE) return 0;
        ratioShow(*box, *c, box->textInt(c->edit), true, false);
        return 1;
    }
    const RatioControls* preset = nullptr;
    int value = 0;
    if (ratioPreset(id, preset, value)) {
        // The edit is written here, so ratioShow is told to leave it and only moves the trackbar
        // and the percentage.
        box->setInt(preset->edit, value, true);
        ratioShow(*box, *preset, value, true, false);
        return 1;
    }
    if (id != pf::IDOK && id != pf::IDCANCEL) return 0;
    if (id == pf::IDOK) {
        // The edits decide the result, not the trackbars, so a typed value beyond 2048 is not
        // limited here. On IDCANCEL the caller's values stay as they were.
        auto* pair = static_cast<RatioPair*>(box->getParam());
        *pair->x = box->textInt(kRatioHorizontal.edit);
        *pair->y = box->textInt(kRatioVertical.edit);
    }
    pf::EndDialog(dialog, id);
    return 1;
}

bool LayoutItemManager::editItemProperties(pf::HWND parent, int& ratioX, int& ratioY) {
    return editRatio(parent, ratioX, ratioY) == pf::IDOK;
}

pf::INT_PTR LayoutItemManager::editName(pf::HWND parent, FCString& text) {
    return runNameDialog(parent, text, kNameCaptionSave);
}

pf::INT_PTR LayoutItemManager::editExplanation(pf::HWND parent, FCString& text) {
    return runNameDialog(parent, text, kNameCaptionExplain);
}
