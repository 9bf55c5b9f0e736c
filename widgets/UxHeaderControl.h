// UxHeaderControl: the header of a wrapped list view.
#pragma once

#include "platform/controls/ListView.h"
#include "widgets/UxViewControl.h"

class UxHeaderControl : public UxViewControl {
public:
    using UxViewControl::attach;
    // The list's header (LVM_GETHEADER), subclassed; nothing without a list.
    virtual void attachToList(pf::HWND list);

    // -1 without a header window.
    int getItemCount() const;
    bool isValidItem(int index) const;
    void setImageList(pf::HIMAGELIST list);
    bool setItem(int index, const pf::HDITEMA& item);
    bool getItem(int index, pf::HDITEMA& item) const;
};
