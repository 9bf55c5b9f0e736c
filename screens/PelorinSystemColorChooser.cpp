// The system object's colour chooser: a small dialog with red, green and
// blue bars, the colour as six hexadecimal digits and a swatch, for the
// settings dialogs that let the player pick a colour.
#include <cstdint>

#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"

namespace {

constexpr int kColorTemplate = 179;
constexpr int kColorSwatchItem = 1001;
constexpr int kColorTextItem = 1091;
constexpr int kColorRedBar = 1588;
constexpr int kColorGreenBar = 1589;
constexpr int kColorBlueBar = 1590;
// With the range of 0 to 255 set at initialisation, ticks fall 16 positions apart.
constexpr int kColorBarTicks = 16;
// A page step leaves a bar on a multiple of 16.
constexpr int kColorPageMask = 0xF0;

// What one colour chooser works on, kept with its dialog: the system
// object, the colour (0xRRGGBB) and the swatch.
struct ColorChooserRecord {
    PelorinSystem* system = nullptr;
    // Starts as the caller's colour and changes only when OK is pressed, so dragging a bar or
    // typing digits leaves it alone.
    std::uint32_t colour = 0;
    FCPictureControl swatch;
};

// Gives null while no FCDialog is found for the window or it carries no parameter; the dialog
// procedure then answers 0.
ColorChooserRecord* colorRecord(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<ColorChooserRecord*>(box->getParam()) : nullptr;
}

int colorBar(pf::HWND dialog, int bar) {
    return static_cast<int>(pf::SendDlgItemMessageA(dialog, bar, pf::TBM_GETPOS, 0, 0));
}

// The 1 asks the bar to redraw. TBM_SETPOS sends no WM_HSCROLL, so moving the bars from the text
// does not start the scroll branch.
void colorSetBar(pf::HWND dialog, int bar, int position) {
    pf::SendDlgItemMessageA(dialog, bar, pf::TBM_SETPOS, 1, position);
}

// The bars and the swatch from a COLORREF.
void colorShowRef(pf::HWND dialog, ColorChooserRecord& record, std::uint32_t colorref) {
    // A COLORREF keeps red in the lowest byte, the reverse of 0xRRGGBB: orange 0xFF8000 arrives as
    // 0x0080FF and sets the bars to 255, 128 and 0.
    record.swatch.fillColor(colorref, true);
    colorSetBar(dialog, kColorRedBar, static_cast<int>(colorref & 0xFF));
    colorSetBar(dialog, kColorGreenBar, static_cast<int>((colorref >> 8) & 0xFF));
    colorSetBar(dialog, kColorBlueBar, static_cast<int>((colorref >> 16) & 0xFF));
}

// Null when there is no view or viewport; the dialog is then set up without an owner.
pf::HWND colorMainWindow(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

}  // namespace

// The record lives on this stack frame and the dialog procedure works on it through the dialog's
// parameter, which holds because doModal returns only after the dialog has ended. Any result but
// IDOK leaves the caller's colour untouched.
bool PelorinSystem::chooseColor(pf::HWND owner, std::uint32_t& colour, const char* /*title*/) {
    ColorChooserRecord record;
    record.system = this;
    record.colour = colour;
    FCDialog dialog(kColorTemplate, 0);
    dialog.setup(owner != nullptr ? owner : colorMainWindow(*this), &ChooseColorProc, &record);
    if (dialog.doModal() != pf::IDOK) return false;
    colour = record.colour;
    return true;
}

bool PelorinSystem::chooseColor(pf::HWND dialog, int item, const char* title, int flags) {
    FCString text;
    // The flag marks an item whose text has no prefix: "FF8000" is parsed as "0xFF8000". The mask
    // below then drops everything above 24 bits.
    if ((flags & kChooseColorBareHex) != 0) text = "0x";
    text.append(FCDialog::getItemText(dialog, item).getText());
    std::uint32_t colour = static_cast<std::uint32_t>(text.toULong()) & 0xFFFFFF;
    if (!chooseColor(dialog, colour, title)) return false;
    FCString chosen;
    colorref2rrggbb(rrggbb2colorref(colour), chosen);
    FCDialog::setItemText(dialog, item, chosen.getText(), 0);
    return true;
}

pf::INT_PTR PelorinSystem::ChooseColorProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        auto* record = static_cast<ColorChooserRecord*>(box->getParam());
        if (record == nullptr) return 1;
        record->swatch.attach(dialog, kColorSwatchItem, 0);
        const std::uint32_t colorref = rrggbb2colorref(record->colour & 0xFFFFFF);
        FCString text;
        colorref2rrggbb(colorref, text);
        pf::SetDlgItemTextA(dialog, kColorTextItem, text.getText());
        record->swatch.fillColor(colorref, true);
        // The range has to precede the positions: a trackbar starts out with 0 to 100 and would
        // clamp a component of 200.
        for (const int bar : {kColorRedBar, kColorGreenBar, kColorBlueBar}) {
            pf::SendDlgItemMessageA(dialog, bar, pf::TBM_SETRANGE, 1, static_cast<pf::LPARAM>(pf::MAKELPARAM(0, 255)));
            pf::SendDlgItemMessageA(dialog, bar, pf::TBM_SETTICFREQ, kColorBarTicks, 0);
        }
        colorSetBar(dialog, kColorRedBar, static_cast<int>(colorref & 0xFF));
        colorSetBar(dialog, kColorGreenBar, static_cast<int>((colorref >> 8) & 0xFF));
        colorSetBar(dialog, kColorBlueBar, static_cast<int>((colorref >> 16) & 0xFF));
        return 1;
    }
    ColorChooserRecord* record = colorRecord(dialog);
    if (record == nullptr) return 0;
    if (message == pf::WM_HSCROLL) {
        const pf::HWND bar = reinterpret_cast<pf::HWND>(lParam);
        const int id = pf::GetDlgCtrlID(bar);
        if (id != kColorRedBar && id != kColorGreenBar && id != kColorBlueBar) return 0;
        const pf::WORD code = pf::LOWORD(wParam);
        if (code == pf::TB_PAGEUP || code == pf::TB_PAGEDOWN) {
            const int position = colorBar(dialog, id);
            // Clears the low four bits, so 100 becomes 96 and 255 becomes 240. Text and swatch are
            // not refreshed here but on the TB_ENDTRACK that follows when the key or button is
            // released.
            if ((position & ~kColorPageMask) != 0) colorSetBar(dialog, id, position & kColorPageMask);
            return 1;
        }
        if (code != pf::TB_THUMBPOSITION && code != pf::TB_THUMBTRACK && code != pf::TB_ENDTRACK) return 0;
        // All three bars are read again, since the message concerns only one. Setting the text
        // below can send EN_UPDATE back into this procedure, which puts the bars at the same
        // positions and goes no further.
        const std::uint32_t colorref = static_cast<std::uint32_t>(colorBar(dialog, kColorRedBar)) |
                                       static_cast<std::uint32_t>(colorBar(dialog, kColorGreenBar)) << 8 |
                                       static_cast<std::uint32_t>(colorBar(dialog, kColorBlueBar)) << 16;
        FCString text;
        colorref2rrggbb(colorref, text);
        pf::SetDlgItemTextA(dialog, kColorTextItem, text.getText());
        record->swatch.fillColor(colorref, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    const pf::WORD notice = pf::HIWORD(wParam);
    // Unfinished input counts as a smaller number: "FF" gives red 0, green 0, blue 255. The text
    // itself is not rewritten, so typing goes on undisturbed.
    if (id == kColorTextItem && (notice == pf::EN_KILLFOCUS || notice == pf::EN_UPDATE)) {
        FCString text("0x");
        text.append(FCDialog::getItemText(dialog, kColorTextItem).getText());
        colorShowRef(dialog, *record, rrggbb2colorref(static_cast<std::uint32_t>(text.toULong()) & 0xFFFFFF));
        return 1;
    }
    if (id == pf::IDOK) {
        // Taken from the bars, not the text, and with red on top as the record wants it: 255, 128,
        // 0 gives 0xFF8000.
        record->colour = static_cast<std::uint32_t>(colorBar(dialog, kColorRedBar)) << 16 |
                         static_cast<std::uint32_t>(colorBar(dialog, kColorGreenBar)) << 8 |
                         static_cast<std::uint32_t>(colorBar(dialog, kColorBlueBar));
        // Detached while the swatch's control still exists, because the record outlives the dialog
        // window.
        record->swatch.detach();
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    }
    // Escape arrives here too, as the dialog manager turns it into IDCANCEL. The record's colour
    // is not written.
    if (id == pf::IDCANCEL) {
        record->swatch.detach();
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}
