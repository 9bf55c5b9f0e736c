// FCLSIVSlider: the vertical slider select item, the horizontal slider's
// counterpart (FCLSIHSlider) along a vertical track: the same position
// model (FCLSISliderTrack), limits, click, drag, release and arrow keys (up
// towards position 0, down towards the range), an 8-bit knob and an 8-bit
// track background built from a picture of two columns (the enabled and the
// disabled track) into three, a number part and a move callback. It has no
// message, parameter or billboard part and leaves the focus alone.
//
// FCLSIVSlider2 draws knob frame 1 while it is disabled, when the knob has
// a second frame; FCLSIVScrollBar (its own header) builds its knob from
// three pieces.
//
// The release of a drag runs on the window's thread: it only clears the
// drag word, which the drag steps on the scenario thread read.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "widgets/FCLSIMoveCallback.h"
#include "widgets/FCLSINumber.h"
#include "widgets/FCLSISliderTrack.h"

class UxLayerSurface;

class FCLSIVSlider : public FCLayerSelectItem, public FCLSINumber, public FCLSIMoveCallback {
public:
    static constexpr std::uint32_t kReversed = FCLSISliderTrack::kReversed;
    static constexpr std::uint32_t kCtrlKeys = FCLSISliderTrack::kCtrlKeys;
    static constexpr int kUpKey = 38;
    static constexpr int kDownKey = 40;

    // The parts' names that meet in this class.
    using FCLayerSelectItem::getRect;
    using FCLSINumber::getRect;
    using FCLSIMoveCallback::set;
    using FCLSINumber::set;

    FCLSIVSlider() = default;
    // Leaves its layer first.
    ~FCLSIVSlider() override;

    // Drops a background; the min end's knob has its left edge at min x and
    // its top at min y, the max end's its left edge at max x and its bottom
    // at max y; the item is width × height; loadKnob; the pixel limits at
    // the two ends' tops; then setRange (min, max, value). False when the
    // knob file gives no picture.
    bool create(int width, int height, int value, int min, int max, int minX, int minY, int maxX, int maxY,
                const char* knobFile, int frameCount, int hotY, int knobKey);

    void setRange(int first, int second, int value, bool redraw);
    // The lowest and highest value the knob may take; a knob outside is
    // brought in, and the track's column 0 is composed again.
    void setLowLimit(int value);
    void setHighLimit(int value);
    // The knob at the value's position, held inside the limits; with
    // redraw, an attached and shown slider is drawn again, moved or not.
    void moveKnob(int value, bool redraw);
    int positionToValue(int position) const { return track_.positionToValue(position); }
    void addFlags(std::uint32_t flags) { track_.addFlags(flags); }
    void removeFlags(std::uint32_t flags) { track_.removeFlags(flags); }
    void setPageStep(int step) { track_.setPageStep(step); }
    void deleteBackground() { background_.reset(); }

    // The track from a picture of two columns (left: enabled, right:
    // disabled) and its colour key (−1: the picture's top-left index).
    virtual void background(const FCVSurface& picture, int key);
    // The same with the picture loaded from a file; nothing when it gives
    // none.
    virtual void background(const char* fileName, int key);
    // The knob's frames side by side (a count below 1 is 1), the y inside
    // the knob that follows the pointer, its colour key; the end rectangles
    // follow. False, the knob empty, when the file gives no picture.
    virtual bool loadKnob(const char* fileName, int frameCount, int hotY, int knobKey);
    virtual void restoreBackground(FCLayerSurface* layer, const FCRect& oldKnob);
    virtual void drawKnob(FCLayerSurface* layer);
    virtual void rebuildBackground();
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
    int getCenterX() override { return knobRect_.getLeft() + knobRect_.getWidth() / 2; }
    int getCenterY() override { return knobRect_.getTop() + hotY_; }
    int onKey(int key) override;

    const FCLSISliderTrack& getTrack() const { return track_; }
    int getPosition() const { return track_.getPosition(); }
    const FCRect& getKnobRect() const { return knobRect_; }
    const FCRect& getMinEndRect() const { return minEndRect_; }
    const FCRect& getMaxEndRect() const { return maxEndRect_; }
    int getKnobWidth() const { return knobWidth_; }
    int getKnobHeight() const { return knobHeight_; }
    int getHotY() const { return hotY_; }
    int getKnobKey() const { return knobKey_; }
    const FCVSurface& getKnob() const { return knob_; }
    const FCVSurface* getBackground() const { return background_.get(); }
    int getBackgroundKey() const { return backgroundKey_; }
    bool isDragging() const { return dragging_.load() != 0; }

protected:
    // The knob frame (0, 1, ...) at the knob's place in the layer's
    // picture, then the number.
    void drawKnobFrame(FCLayerSurface* layer, int frame);
    // The knob picture and its shape: frames side by side of width × height,
    // the hot y and key; the end rectangles and the pixel limits follow
    // only where said.
    FCVSurface& knobPicture() { return knob_; }
    void setKnobShape(int width, int height, int hotY, int key);
    // The end rectangles from the end points and the knob's size.
    void computeEnds();
    const FCPoint& getMinEnd() const { return minEnd_; }
    const FCPoint& getMaxEnd() const { return maxEnd_; }
    FCLSISliderTrack& track() { return track_; }
    // The knob at the point's row: its hot y on the pointer.
    void jumpTo(FCLayerSurface* layer, int y);
    // The drag from the point on, the pointer captured for the item.
    void startDrag(FCLayerSurface* layer, int x, int y);
    bool attachedAndShown() const { return getLayer() != nullptr && isShown(); }

private:
    void placeKnob(int position);
    // Column 0 of the track: the enabled look over the layer's clear
    // colour, the disabled look where the knob's hot spot cannot reach.
    void composeTrack();
    FCRect toLayer(const FCRect& rect) const;

    FCLSISliderTrack track_;
    FCVSurface knob_;
    int knobKey_ = -2;
    int hotY_ = 0;
    int knobWidth_ = 0;
    int knobHeight_ = 0;
    std::unique_ptr<FCVSurface> background_;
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

class FCLSIVSlider2 : public FCLSIVSlider {
public:
    // Frame 1 while disabled, when the knob picture holds a second frame
    // beside frame 0; frame 0 otherwise.
    void drawKnob(FCLayerSurface* layer) override;
};
