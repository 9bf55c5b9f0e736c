// FCLSINotify: the listener through which the owner of a select item hears
// of the item's events. An owner derives from it and registers itself with
// FCLayerSelectItem::setNotify; the widgets say which codes they send.
#pragma once

class FCLayerSelectItem;

class FCLSINotify {
public:
    // The codes of notify: the item's events in the order of its event
    // operations, then a state set by its owner (the value: the new state).
    static constexpr int kShown = 0;
    static constexpr int kHidden = 1;
    static constexpr int kEnabled = 2;
    static constexpr int kDisabled = 3;
    static constexpr int kFocused = 4;
    static constexpr int kUnfocused = 5;
    static constexpr int kClicked = 6;
    static constexpr int kAttached = 7;
    static constexpr int kDetached = 8;
    static constexpr int kStateSet = 9;

    virtual ~FCLSINotify() = default;
    virtual void notify(FCLayerSelectItem* item, int code, int value) = 0;
};
