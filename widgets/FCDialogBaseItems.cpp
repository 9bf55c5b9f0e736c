// FCDialogBase: the helpers of check boxes, enabling, combo boxes,
// trackbars and rich-edit formats.
#include <cstring>

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialogBase.h"

namespace {

// Sizes the array in getCheckedIndex and bounds its loop, so it must equal the number of id
// parameters there.
constexpr int kDialogIdSlots = 10;

}  // namespace

// The result is the button's state, which can also be BST_INDETERMINATE for a three-state box. A
// missing control reads as 0, the same as unchecked.
int FCDialogBase::getCheck(int item) {
    const pf::HWND control = this->item(item);
    return control != nullptr ? static_cast<int>(pf::SendMessageA(control, pf::BM_GETCHECK, 0, 0)) : 0;
}

void FCDialogBase::setCheck(int item, bool flag) {
    if (const pf::HWND control = this->item(item))
        pf::SendMessageA(control, pf::BM_SETCHECK, flag ? pf::BST_CHECKED : pf::BST_UNCHECKED, 0);
}

void FCDialogBase::uncheck(int item) { setCheck(item, false); }

// A negative id marks an unused slot and is skipped. The test is against 0, so a box in the third
// state is cleared too, while boxes already clear get no message.
void FCDialogBase::uncheckItems(int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7, int id8,
                                int id9) {
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0 && getCheck(id) != 0) uncheck(id);
    }
}

// The other buttons are cleared before the chosen one is set, so two are not shown checked
// together. The item need not be among the ids: it is skipped if it is there and set in either
// case.
void FCDialogBase::checkRadio(int item, int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7,
                              int id8, int id9) {
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0 && id != item && getCheck(id) != 0) uncheck(id);
    }
    if (getCheck(item) == 0) setCheck(item, true);
}

// The result is a position among the arguments, not an id, and unused slots still count. With
// (100, -1, 102) and only 102 checked it is 2. A box in the third state does not match.
int FCDialogBase::getCheckedIndex(int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7, int id8,
                                  int id9) {
    const int ids[kDialogIdSlots] = {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9};
    for (int i = 0; i < kDialogIdSlots; ++i) {
        if (ids[i] >= 0 && getCheck(ids[i]) == pf::BST_CHECKED) return i;
    }
    return -1;
}

// The list must end with a negative id, which stops the search in getNextCheckedId.
int FCDialogBase::getCheckedId(const int* ids) {
    int position = 0;
    return getNextCheckedId(position, ids);
}

// The position is left on the item found, so the caller must add one before asking for the next,
// or the same id comes back. With {10, 11, 12, -1} and 11 and 12 checked, a start at 0 returns 11
// and leaves 1; a start at 2 returns 12. When nothing more is checked, it rests on the terminator.
int FCDialogBase::getNextCheckedId(int& position, const int* ids) {
    if (ids == nullptr) return -1;
    for (; ids[position] >= 0; ++position) {
        if (getCheck(ids[position]) == pf::BST_CHECKED) return ids[position];
    }
    return -1;
}

void FCDialogBase::enable(int item, bool flag) {
    const pf::HWND control = this->item(item);
    // The BOOL is turned into a bool before the comparison, and EnableWindow is called just when
    // the state has to change.
    if (control != nullptr && (pf::IsWindowEnabled(control) != 0) != flag) pf::EnableWindow(control, flag ? 1 : 0);
}

bool FCDialogBase::isEnabled(int item) {
    const pf::HWND control = this->item(item);
    return control != nullptr && pf::IsWindowEnabled(control) != 0;
}

void FCDialogBase::showItem(int item) {
    // SW_SHOWNA shows the control without activating it.
    if (const pf::HWND control = this->item(item)) pf::ShowWindow(control, pf::SW_SHOWNA);
}

void FCDialogBase::hideItem(int item) {
    if (const pf::HWND control = this->item(item)) pf::ShowWindow(control, pf::SW_HIDE);
}

// IsWindowVisible also looks at the parents, so an item of a dialog that is still hidden reports
// false even if it was shown itself.
bool FCDialogBase::isVisible(int item) {
    const pf::HWND control = this->item(item);
    return control != nullptr && pf::IsWindowVisible(control) != 0;
}

void FCDialogBase::enableItems(int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7, int id8,
                               int id9) {
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0) enable(id, true);
    }
}

void FCDialogBase::disableItems(int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7, int id8,
                                int id9) {
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0) enable(id, false);
    }
}

void FCDialogBase::enableByCheck(int check, int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7,
                                 int id8, int id9) {
    // The box is read once, before any item is changed, so all the items get the same state. The
    // third state counts as off.
    const bool on = getCheck(check) == pf::BST_CHECKED;
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0) enable(id, on);
    }
}

void FCDialogBase::disableByCheck(int check, int id0, int id1, int id2, int id3, int id4, int id5, int id6, int id7,
                                  int id8, int id9) {
    // This is the exact opposite of enableByCheck, so a box in the third state enables the items
    // here.
    const bool on = getCheck(check) != pf::BST_CHECKED;
    for (int id : {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9}) {
        if (id >= 0) enable(id, on);
    }
}

// Bit 0x01 asks for all boxes to be checked instead of at least one, and bit 0x80 reverses the
// answer. With two of three boxes checked, flags 0 enables the targets, 0x01 disables them, 0x80
// disables them and 0x81 enables them.
void FCDialogBase::enableByChecks(const int* checks, const int* targets, int flags) {
    const int checkCount = countIds(checks);
    const int targetCount = countIds(targets);
    // Without this return an empty list of boxes would pass the "all" test, as 0 equals 0, and
    // enable the targets.
    if (checkCount == 0 || targetCount == 0) return;
    int checked = 0;
    for (int i = 0; i < checkCount; ++i) checked += getCheck(checks[i]) == pf::BST_CHECKED ? 1 : 0;
    bool condition = (flags & 0x01) != 0 ? checked == checkCount : checked > 0;
    if ((flags & 0x80) != 0) condition = !condition;
    for (int i = 0; i < targetCount; ++i) enable(targets[i], condition);
}

// CB_ERR stands both for a missing control and for a combo box with no selection.
int FCDialogBase::getCurSelCb(int item) {
    const pf::HWND control = this->item(item);
    return control != nullptr ? static_cast<int>(pf::SendMessageA(control, pf::CB_GETCURSEL, 0, 0))
                              : static_cast<int>(pf::CB_ERR);
}

// An index of -1 clears the selection.
void FCDialogBase::setCurSelCb(int item, int index) {
    if (const pf::HWND control = this->item(item))
        pf::SendMessageA(control, pf::CB_SETCURSEL, static_cast<pf::WPARAM>(index), 0);
}

// Returns the index of the new entry, which in a sorted combo box need not be the last one.
int FCDialogBase::addStringCb(int item, const char* text) {
    const pf::HWND control = this->item(item);
    if (control == nullptr) return static_cast<int>(pf::CB_ERR);
    return static_cast<int>(
        pf::SendMessageA(control, pf::CB_ADDSTRING, 0, reinterpret_cast<pf::LPARAM>(text != nullptr ? text : "")));
}

void FCDialogBase::resetContentCb(int item) {
    if (const pf::HWND control = this->item(item)) pf::SendMessageA(control, pf::CB_RESETCONTENT, 0, 0);
}

void FCDialogBase::setTrackRange(int item, int minimum, int maximum, int page) {
    const pf::HWND control = this->item(item);
    if (control == nullptr) return;
    // Both ends travel in one LPARAM of two 16-bit halves, so they must fit in 16 bits. The 1 asks
    // for a redraw.
    pf::SendMessageA(control, pf::TBM_SETRANGE, 1,
                     static_cast<pf::LPARAM>(pf::MAKELPARAM(static_cast<pf::WORD>(minimum), static_cast<pf::WORD>(maximum))));
    pf::SendMessageA(control, pf::TBM_SETPAGESIZE, 0, page);
}

// A missing control gives 0, which may also be a real position.
int FCDialogBase::getTrackPos(int item) {
    const pf::HWND control = this->item(item);
    return control != nullptr ? static_cast<int>(pf::SendMessageA(control, pf::TBM_GETPOS, 0, 0)) : 0;
}

void FCDialogBase::setTrackPos(int item, int position) {
    if (const pf::HWND control = this->item(item)) pf::SendMessageA(control, pf::TBM_SETPOS, 1, position);
}

void FCDialogBase::setForeground() {
    // The handle may outlast its window, so IsWindow is asked as well as the null test.
    if (window_ != nullptr && pf::IsWindow(window_) != 0) pf::SetForegroundWindow(window_);
}

// ---- Rich-edit formats ----

void FCDialogBase::makeCharFormat(pf::CHARFORMATA& out, int size, int /*weight*/, int effects, int colour,
                                  int charset, const char* face, pf::DWORD mask) {
    // Clearing the structure gives every field a known value. An argument of -1 then leaves its
    // mask bit out, which tells the control to keep what the text already has.
    std::memset(&out, 0, sizeof out);
    out.cbSize = sizeof out;
    pf::DWORD used = 0;
    if (effects != -1) {
        out.dwEffects = static_cast<pf::DWORD>(effects) &
                        (pf::CFE_BOLD | pf::CFE_ITALIC | pf::CFE_UNDERLINE | pf::CFE_STRIKEOUT);
        // All four mask bits are set together, so an effect missing from the argument is switched
        // off, not kept. Effects of 0 therefore give plain text.
        used |= pf::CFM_BOLD | pf::CFM_ITALIC | pf::CFM_UNDERLINE | pf::CFM_STRIKEOUT;
    }
    if (size != -1) {
        // The height is in twips, twenty to a point: size 10 becomes 200.
        out.yHeight = size * 20;
        used |= pf::CFM_SIZE;
    }
    if (colour != -1) {
        const auto value = static_cast<unsigned>(colour);
        // Swaps the outer bytes, since a COLORREF holds red in its lowest byte: 0x112233 becomes
        // 0x332211. The top byte is dropped.
        out.crTextColor = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
        used |= pf::CFM_COLOR;
    }
    if (charset != -1) {
        out.bCharSet = static_cast<pf::BYTE>(charset);
        used |= pf::CFM_CHARSET;
    }
    // The name must fit with its terminator. A longer one is left out whole, together with its
    // mask bit, and not cut short.
    if (face != nullptr && std::strlen(face) < sizeof out.szFaceName) {
        std::memcpy(out.szFaceName, face, std::strlen(face) + 1);
        used |= pf::CFM_FACE;
    }
    // A mask from the caller replaces the collected one, so a field it names is applied even if
    // its argument was -1, with the value zero.
    out.dwMask = mask != 0 ? mask : used;
}

pf::LRESULT FCDialogBase::setItemCharFormat(int item, int option, int size, int weight, int effects, int colour,
                                            int charset, const char* face, pf::DWORD mask) {
    pf::CHARFORMAT2A format{};
    makeCharFormat(reinterpret_cast<pf::CHARFORMATA&>(format), size, weight, effects, colour, charset, face, mask);
    // makeCharFormat has set the size of the smaller structure. It must be corrected after that
    // call, because the control tells the two layouts apart by cbSize and would otherwise ignore
    // the weight.
    format.cbSize = sizeof format;
    if (weight != -1) {
        // Added to the mask even when the caller gave one of its own.
        format.dwMask |= pf::CFM_WEIGHT;
        format.wWeight = static_cast<pf::WORD>(weight);
    }
    return setCharFormat(item, reinterpret_cast<pf::CHARFORMATA&>(format), option);
}

// The option packs two values: the low byte holds the SCF_ flags for the message, the next byte
// switches the dual-font option, 1 for off and 2 for on. So 0x0204 turns it on and formats with 4,
// and other values of that byte leave it alone.
pf::LRESULT FCDialogBase::setCharFormat(int item, pf::CHARFORMATA& format, int option) {
    const pf::HWND control = this->item(item);
    if (control == nullptr) return 0;
    const int dualFont = (option >> 8) & 0xFF;
    if (dualFont == 1 || dualFont == 2) {
        // The current options are read first so that just the dual-font bit changes.
        auto options = static_cast<pf::DWORD>(pf::SendMessageA(control, pf::EM_GETLANGOPTIONS, 0, 0));
        options = dualFont == 1 ? options & ~pf::IMF_DUALFONT : options | pf::IMF_DUALFONT;
        pf::SendMessageA(control, pf::EM_SETLANGOPTIONS, 0, static_cast<pf::LPARAM>(options));
    }
    return pf::SendMessageA(control, pf::EM_SETCHARFORMAT, static_cast<pf::WPARAM>(option & 0xFF),
                            reinterpret_cast<pf::LPARAM>(&format));
}

void FCDialogBase::setItemCharFormat(int item, const pf::CHARFORMATA& format) {
    // Works on a copy because the size is rewritten and the caller's format is const.
    pf::CHARFORMATA copy = format;
    copy.cbSize = sizeof copy;
    setCharFormat(item, copy, static_cast<int>(pf::SCF_ALL));
}

// With add, the events already asked for stay on; without it, the mask replaces them. The control
// answers with its previous mask.
pf::LRESULT FCDialogBase::setEventMask(int item, pf::DWORD mask, bool add) {
    const pf::HWND control = this->item(item);
    if (control == nullptr) return 0;
    if (add) mask |= static_cast<pf::DWORD>(pf::SendMessageA(control, pf::EM_GETEVENTMASK, 0, 0));
    return pf::SendMessageA(control, pf::EM_SETEVENTMASK, 0, static_cast<pf::LPARAM>(mask));
}
