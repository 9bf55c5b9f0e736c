// FCLayerSelectItem: the base of the widgets that live in a layer of a
// layer viewport (buttons, toggles, sliders, panels). An item draws itself
// into its layer's picture and makes itself clickable by painting its slot
// number into the layer's hit map; the layer and the viewport's input wait
// call its virtual event operations, whose answers decide whether a wait
// ends.
//
// The item is attached to one layer slot at a time. Two nested counters
// say whether it is shown and enabled (each while it is 0 or more); it is
// painted into the hit map while both hold, and cleared from it otherwise.
// The base class answers every event with its neutral value; the widgets
// override what they need.
//
// An item may carry an 8-bit hit mask of its size: then only the mask's
// pixels that differ from its key belong to the item, for hits and for
// erasing. Its owner may follow its events through an FCLSINotify.
//
// The item has no lock of its own: attach, detach and the counters run
// under the owning layer's lock.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"

class FCLSINotify;
class FCLayerSurface;

// The state a state code leads to among count states: kNextState the one
// after current (the first past the end), kPreviousState the one before
// (the last before the start); any other code itself when it lies in
// 0..count−1, else −1 (refused).
int resolveStateCode(int code, int current, int count);

class FCLayerSelectItem {
public:
    // Item flags.
    static constexpr std::uint32_t kFocused = 0x4;
    static constexpr std::uint32_t kSkipNavigation = 0x10000;
    static constexpr std::uint32_t kLayerLevels = 0x20000;
    static constexpr std::uint32_t kOwnAlphaBlend = 0x100000;
    // Attach flags: attach hidden, attach disabled; the upper 16 bits go
    // into the item flags.
    static constexpr int kAttachHidden = 0x1;
    static constexpr int kAttachDisabled = 0x2;
    // State codes of setState.
    static constexpr int kNextState = -10001;
    static constexpr int kPreviousState = -10000;
    // The mask key that stands for the mask's top-left colour.
    static constexpr int kCornerKey = -1;

    // Detached (index −1, no layer), both counters 0, no flags, no mask,
    // the three levels opaque, the hot spot at the centre, no listener, an
    // empty rectangle.
    FCLayerSelectItem();
    // An item of width × height.
    FCLayerSelectItem(int width, int height);
    FCLayerSelectItem(const FCLayerSelectItem&) = delete;
    FCLayerSelectItem& operator=(const FCLayerSelectItem&) = delete;

    // ---- Event operations (slot order) ----

    // Shown, hidden, enabled, disabled: 0 refuses the change. The base
    // accepts.
    virtual int onShow(FCLayerSurface* layer, bool enabled);
    virtual int onHide(FCLayerSurface* layer, bool enabled);
    virtual int onEnable(FCLayerSurface* layer, bool shown);
    virtual int onDisable(FCLayerSurface* layer, bool shown);
    // The pointer arrived: non-zero keeps the input wait going.
    virtual int onFocus(FCLayerSurface* layer);
    virtual void onUnfocus(FCLayerSurface* layer);
    // A press at (x, y) in view coordinates: non-zero accepts it.
    virtual int onClick(FCLayerSurface* layer, int x, int y);
    virtual void onAttach(FCLayerSurface* layer);
    virtual void onDetach(FCLayerSurface* layer);
    // A drag at (x, y) in view coordinates: non-zero reports it.
    virtual int onMove(FCLayerSurface* layer, int x, int y);
    // The release: non-zero when the item was activated.
    virtual int onRelease(FCLayerSurface* layer);
    // Removes the item from its layer when it is still attached; the
    // listener is forgotten and the mask deleted.
    virtual ~FCLayerSelectItem();
    virtual int getValue();
    virtual void setValue(int value, bool redraw);
    virtual int addValue(int delta, bool redraw);
    virtual bool isDraggable();
    virtual int getKind();
    // The hot spot, or half the rectangle's width (height) when unset.
    virtual int getCenterX();
    virtual int getCenterY();
    // A key: non-zero takes it.
    virtual int onKey(int key);
    virtual bool setState(int state, bool redraw);
    virtual int getState();
    // The pointer capture ended: true reports it.
    virtual bool onCaptureEnd(FCLayerSurface* layer);
    virtual bool isBusy();
    // Two values from the owner.
    virtual void onNotice(int a, int b);
    // A pointer and a flag from the owner; the answer goes back.
    virtual int exchange(void* data, int flag);

    // ---- Attachment (the layer calls these under its lock) ----

    // Stores the index and the flags' upper half, moves the rectangle to
    // (x, y), stores the layer, onAttach; then enabled (or disabled with
    // kAttachDisabled) and, unless kAttachHidden, shown.
    void attach(int index, FCLayerSurface* layer, int x, int y, int flags);
    // When attached: onDetach, the item's own pixels cleared from the hit
    // map, index −1, the layer forgotten, the rectangle back at (0, 0),
    // both counters 0.
    void detach();
    // Asks the layer to remove the item when it is attached.
    void releaseFromLayer();

    // ---- Nested counters (only while attached; each answers the count) ----
    //
    // The item is in the hit map while it is shown and enabled. Leaving
    // it (hide, disable, detach) clears only the map pixels that still
    // hold its own index, in its rectangle or under its mask, so that an
    // overlapping item keeps its hits.

    int show();
    int hide();
    int enable();
    int disable();

    // ---- Listener ----

    // The listener (not owned); null is refused with −1, else 0.
    int setNotify(FCLSINotify* listener);
    void clearNotify() { listener_ = nullptr; }
    FCLSINotify* getNotify() const { return listener_; }
    // The listener's notify (this item, code, value) when there is one.
    void notify(int code, int value);

    // ---- Hit mask ----

    // A copy of the 8-bit picture becomes the mask with the key (0..255,
    // or kCornerKey: the picture's top-left index); any other key keeps
    // the mask as it was. An attached item converts it at once, and every
    // attach converts it again for the new index.
    void setMask(const FCVSurface& picture, int key);
    // The same with the picture read from an image file; a file that
    // gives no picture keeps the mask.
    void setMask(const char* fileName, int key);
    void deleteMask();
    // The converted mask (0 outside the item, its index inside), or null.
    const FCVSurface* getMask() const { return mask_.get(); }
    int getMaskKey() const { return maskKey_; }

    // ---- Drawing helpers ----

    // Fills the area (null: the item's rectangle) of the layer's picture
    // with the layer's transparent colour (0 when it has none), only under
    // the mask's item pixels when there is a mask. Nothing while detached.
    void eraseArea(const FCRect* rect);
    // The item's rectangle made dirty in the layer; nothing while detached.
    void invalidateArea();
    // onShow again, when attached and shown.
    void redraw();
    // The item's position in the viewport: the layer's screen position
    // plus the rectangle's corner; 0 while detached.
    int screenX() const;
    int screenY() const;
    // Layer picture coordinates to the item's own.
    void toLocal(int& x, int& y) const;
    void setFocused() { flags_ |= kFocused; }
    void clearFocused() { flags_ &= ~kFocused; }
    bool isFocused() const { return (flags_ & kFocused) != 0; }

    // ---- Layer levels ----
    //
    // With kLayerLevels set, the item sets its layer's blend level as its
    // look changes: the normal level while enabled, the focus level while
    // focused, the disabled level while disabled. Each apply works only
    // while the item is attached and shown.

    // kLayerLevels and the three levels; an attached, shown item sets its
    // layer to the normal level (enabled) or the disabled level at once.
    void setLevels(int normal, int focus, int disabled);
    void clearLevels() { flags_ &= ~kLayerLevels; }
    void applyFocusLevel();
    void applyUnfocusLevel();
    void applyEnableLevel();
    void applyDisableLevel();
    int getNormalLevel() const { return normalLevel_; }
    int getFocusLevel() const { return focusLevel_; }
    int getDisabledLevel() const { return disabledLevel_; }

    // The state after construction, but for the listener and the
    // rectangle; an attached item first leaves its layer.
    void reset();

    // ---- State ----

    int getIndex() const { return index_; }
    const FCRect& getRect() const { return rect_; }
    void setSize(int width, int height);
    FCLayerSurface* getLayer() const { return layer_; }
    int getShowCount() const { return showCount_; }
    int getEnableCount() const { return enableCount_; }
    bool isShown() const { return showCount_ >= 0; }
    bool isEnabled() const { return enableCount_ >= 0; }
    std::uint32_t getFlags() const { return flags_; }
    void setFlags(std::uint32_t flags) { flags_ = flags; }
    void setHotSpot(int x, int y) { hotSpot_ = FCPoint(x, y); }
    void clearHotSpot() { hotSpot_ = FCPoint(-1, -1); }
    // The item as the pointer finds it: its id layer << 8 | index.
    int getId() const;

protected:
    // The item painted into the hit map (its mask's item pixels, or its
    // rectangle), or its own pixels cleared from it.
    void paintHitArea();
    void clearHitArea();

private:
    // The mask made from the picture: the key's pixels 0, the others the
    // index.
    void convertMask();
    // The layer's level, when the item is attached and shown with
    // kLayerLevels.
    void applyLevel(int level);

    int index_ = -1;
    FCRect rect_;
    FCPoint hotSpot_{-1, -1};
    FCLayerSurface* layer_ = nullptr;
    int enableCount_ = 0;
    int showCount_ = 0;
    int maskKey_ = 0;
    // The picture as given, and the mask converted from it for the
    // current index: converting the converted mask again would turn its
    // outside (0) into item pixels whenever the key is not 0.
    std::unique_ptr<FCVSurface> maskPicture_;
    std::unique_ptr<FCVSurface> mask_;
    int normalLevel_ = 16;
    int focusLevel_ = 16;
    int disabledLevel_ = 16;
    std::uint32_t flags_ = 0;
    FCLSINotify* listener_ = nullptr;
};
