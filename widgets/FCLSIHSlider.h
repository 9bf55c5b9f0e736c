// FCLSIHSlider: the horizontal slider select item. A knob picture moves
// along a horizontal track between two end places; the value range maps
// onto the knob's positions (FCLSISliderTrack), movable limits hold it
// inside, and the track's background is built from a picture of two bands
// (the enabled and the disabled track) into three: band 0, composed from
// the two, shows the parts that the knob's hot spot cannot reach in the
// disabled look.
//
// The knob follows a click and a drag (each drag step ends the input wait
// with a value change and calls the move callback), and the arrow keys
// (Shift: the page step; with kCtrlKeys only while Ctrl is held). Its number
// part shows the value beside it; its message and billboard 0 show while it
// has the focus, billboard 1 its enabled (frame 0) or disabled (frame 1)
// look. It plays no sounds and sends no notify codes.
//
// FCLSIHSlider2 draws knob frame 1 while it is disabled. FCLSIHSlider3
// (its own header) draws a track filled left of the knob and empty right of
// it.
//
// The release of a drag runs on the window's thread: it only clears the
// drag word, which the drag steps on the scenario thread read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIMoveCallback.h"
#include "widgets/FCLSINumber.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISliderTrack.h"

class FCLSIHSlider : public FCLayerSelectItem,
                     public FCLSIMessage,
                     public FCLSIParam,
                     public FCLSINumber,
                     public FCLSIBillboard,
                     public FCLSIMoveCallback {
public:
    static constexpr std::uint32_t kReversed = FCLSISliderTrack::kReversed;
    static constexpr std::uint32_t kCtrlKeys = FCLSISliderTrack::kCtrlKeys;
    static constexpr int kLeftKey = 37;
    static constexpr int kRightKey = 39;

    // The parts' names that meet in this class.
    using FCLayerSelectItem::getRect;
    using FCLSINumber::getRect;
    using FCLayerSelectItem::hide;
    using FCLayerSelectItem::show;
    using FCLSIBillboard::hide;
    using FCLSIBillboard::show;
    using FCLSIBillboard::set;
    using FCLSIMoveCallback::set;
    using FCLSINumber::set;

    FCLSIHSlider() = default;
    // Leaves its layer first.
    ~FCLSIHSlider() override;

    // Drops a background; the min end's knob has its left edge at min x and
    // its top at min y, the max end's its right edge at max x and its top
    // at max y; the item is width × height; the knob loaded from the file;
    // the pixel limits at the two ends; then setRange (min, max, value). False
    // when the knob file gives no picture (the slider then has no knob).
    bool create(int width, int height, int value, int min, int max, int minX, int minY, int maxX, int maxY,
                const char* knobFile, int frameCount, int hotX, int knobKey);
    // The knob's frames side by side (a count below 1 is 1), the x inside
    // the knob that follows the pointer, the knob's colour key; the end
    // rectangles follow. False, the knob empty, when the file gives none.
    bool loadKnob(const char* fileName, int frameCount, int hotX, int knobKey);
    // The same from a copy of a picture.
    void loadKnob(const UxLayerSurface& picture, int frameCount, int hotX, int knobKey);

    // The range from first to second (second below first: reversed); both
    // limits opened; then moveKnob (value, redraw).
    void setRange(int first, int second, int value, bool redraw);
    // The lowest and highest value the knob may take; a knob outside is
    // brought in, and the track's band 0 is composed again.
    void setLowLimit(int value);
    void setHighLimit(int value);
    // The knob at the value's position, held inside the limits; with
    // redraw, an attached and shown slider whose knob moved restores the
    // old place and draws again.
    void moveKnob(int value, bool redraw);
    int positionToValue(int position) const { return track_.positionToValue(position); }
    void addFlags(std::uint32_t flags) { track_.addFlags(flags); }
    void removeFlags(std::uint32_t flags) { track_.removeFlags(flags); }
    std::uint32_t getStyleFlags() const { return track_.getFlags(); }
    void setPageStep(int step) { track_.setPageStep(step); }
    void deleteBackground() { background_.reset(); }

    // The track from a picture of two bands (upper: enabled, lower:
    // disabled) and its colour key (−1: the picture's top-left colour),
    // built in the depth of the owning layer's picture (the picture's own
    // when detached). Attach first, then give the background.
    virtual void background(const UxLayerSurface& picture, int key);
    // The same with the picture loaded from a file; nothing when it gives
    // none.
    virtual void background(const char* fileName, int key);
    // The track under the old knob rectangle drawn again (erased without a
    // background).
    virtual void restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob);
    virtual void drawKnob(FCLayerSurface* layer);
    // Band 0 composed again; an attached, shown slider is drawn.
    virtual void rebuildBackground();
    // The block (x, y, w × h) of the track, in item coordinates.
    virtual void drawBackground(FCLayerSurface* layer, int x, int y, int w, int h);

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onAttach(FCLayerSurface* layer) override;
    void onDetach(FCLayerSurface* layer) override;
    int onMove(FCLayerSurface* layer, int x, int y) override;
    int onRelease(FCLayerSurface* layer) override;
    // The viewport ends a capture with the button's release.
    bool onCaptureEnd(FCLayerSurface* layer) override { return onRelease(layer) != 0; }
    int getValue() override { return track_.getValue(); }
    void setValue(int value, bool redraw) override { moveKnob(value, redraw); }
    // The value moved by delta; answers the new position.
    int addValue(int delta, bool redraw) override;
    bool isDraggable() override { return true; }
    int getCenterX() override { return knobRect_.getLeft() + hotX_; }
    int getCenterY() override { return knobRect_.getTop() + knobRect_.getHeight() / 2; }
    int onKey(int key) override;

    const FCLSISliderTrack& getTrack() const { return track_; }
    int getPosition() const { return track_.getPosition(); }
    const FCRect& getKnobRect() const { return knobRect_; }
    const FCRect& getMinEndRect() const { return minEndRect_; }
    const FCRect& getMaxEndRect() const { return maxEndRect_; }
    int getKnobWidth() const { return knobWidth_; }
    int getKnobHeight() const { return knobHeight_; }
    int getHotX() const { return hotX_; }
    int getKnobKey() const { return knobKey_; }
    const UxLayerSurface& getKnob() const { return knob_; }
    const UxLayerSurface* getBackground() const { return background_.get(); }
    int getBackgroundKey() const { return backgroundKey_; }
    bool isDragging() const { return dragging_.load() != 0; }

protected:
    // The knob frame (0, 1, ...) at the knob's place in the layer's
    // picture, then the number.
    void drawKnobFrame(FCLayerSurface* layer, int frame);
    int getFrameCount() const { return frameCount_; }
    // The height of one band of the background.
    int bandHeight(int bands) const;
    // An item rectangle taken to the layer's picture.
    FCRect toLayer(const FCRect& rect) const;

private:
    // The knob at the position (held inside the limits).
    void placeKnob(int position);
    // The end rectangles from the end points and the knob's size.
    void computeEnds();
    bool attachedAndShown() const { return getLayer() != nullptr && isShown(); }

    FCLSISliderTrack track_;
    UxLayerSurface knob_;
    int frameCount_ = 1;
    int knobKey_ = -2;
    int hotX_ = 0;
    int knobWidth_ = 0;
    int knobHeight_ = 0;
    std::unique_ptr<UxLayerSurface> background_;
    int backgroundKey_ = -2;
    FCPoint maxEnd_;
    FCPoint minEnd_;
    FCRect minEndRect_;
    FCRect maxEndRect_;
    FCRect knobRect_;
    // 1 from a press on the knob to the release; the release comes on the
    // window's thread.
    std::atomic<int> dragging_{0};
    FCPoint lastPointer_;
};

class FCLSIHSlider2 : public FCLSIHSlider {
public:
    // Frame 1 while disabled, when the knob has a second frame.
    void drawKnob(FCLayerSurface* layer) override;
};
