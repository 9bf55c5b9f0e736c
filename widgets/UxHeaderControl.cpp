/*
 * Finds a list view's header, attaches to it and works on it through HDM_ messages, reporting -1
 * or false while there is no header.
 */
#include "widgets/UxHeaderControl.h"

void UxHeaderControl::attachToList(pf::HWND list) {
    if (!list || !pf::IsWindow(list)) return;
    const auto header = reinterpret_cast<pf::HWND>(pf::SendMessageA(list, pf::LVM_GETHEADER, 0, 0));
    UxViewControl::attach(list, header);
}

int UxHeaderControl::getItemCount() const {
    if (!control_) return -1;
    return static_cast<int>(pf::SendMessageA(control_, pf::HDM_GETITEMCOUNT, 0, 0));
}

// Without a header the count is -1, so no index passes.
bool UxHeaderControl::isValidItem(int index) const { return index >= 0 && index < getItemCount(); }

void UxHeaderControl::setImageList(pf::HIMAGELIST list) {
    if (control_) pf::SendMessageA(control_, pf::HDM_SETIMAGELIST, 0, reinterpret_cast<pf::LPARAM>(list));
}

bool UxHeaderControl::setItem(int index, const pf::HDITEMA& item) {
    if (!control_) return false;
    return pf::SendMessageA(control_, pf::HDM_SETITEMA, static_cast<pf::WPARAM>(index),
                            reinterpret_cast<pf::LPARAM>(&item)) != 0;
}

// The caller sets item.mask beforehand, as it tells the control which fields to fill; reading the
// text also needs pszText and cchTextMax.
bool UxHeaderControl::getItem(int index, pf::HDITEMA& item) const {
    if (!control_) return false;
    return pf::SendMessageA(control_, pf::HDM_GETITEMA, static_cast<pf::WPARAM>(index),
                            reinterpret_cast<pf::LPARAM>(&item)) == 1;
}
