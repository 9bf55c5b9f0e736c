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
// The item has no lock of its own: attach, detach and the counters run
// under the owning layer's lock.
#pragma once

#include <cstdint>

#include "foundation/FCRect.h"

class FCLayerSurface;

class FCLayerSelectItem {
public:
    // Item flags.
    static constexpr std::uint32_t kFocused = 0x4;
    static constexpr std::uint32_t kSkipNavigation = 0x10000;
    static constexpr std::uint32_t kLayerLevels = 0x20000;
    // Attach flags: attach hidden, attach disabled; the upper 16 bits go
    // into the item flags.
    static constexpr int kAttachHidden = 0x1;
    static constexpr int kAttachDisabled = 0x2;

    // Detached (index −1, no layer), both counters 0, no flags, the hot
    // spot at the centre, an empty rectangle.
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
    // Removes the item from its layer when it is still attached.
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
    // When attached: onDetach, index −1, the rectangle cleared from the
    // hit map, the layer forgotten, the rectangle back at (0, 0), both
    // counters 0.
    void detach();
    // Asks the layer to remove the item when it is attached.
    void releaseFromLayer();

    // ---- Nested counters (only while attached; each answers the count) ----

    int show();
    int hide();
    int enable();
    int disable();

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
    // The rectangle painted with the index, or cleared, in the hit map.
    void paintHitArea();
    void clearHitArea();

private:
    int index_ = -1;
    FCRect rect_;
    FCPoint hotSpot_{-1, -1};
    FCLayerSurface* layer_ = nullptr;
    int enableCount_ = 0;
    int showCount_ = 0;
    std::uint32_t flags_ = 0;
};
