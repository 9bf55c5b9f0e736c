// FCLSIVScrollBar: the vertical scroll bar of the backlog and the tweet
// lists, an FCLSIVSlider2 whose knob is built from a bar picture of three
// pieces (a head, a middle piece repeated down the knob, a tail) as long as
// the visible share of the list. A press anywhere centres the knob on the
// pointer; a press that lands on the moved knob drags it.
#pragma once

#include "surface/FCVSurface.h"
#include "widgets/FCLSIVSlider.h"

class FCLSIVScrollBar : public FCLSIVSlider2 {
public:
    // The list's length and its visible part; no pieces set.
    FCLSIVScrollBar(int total, int visible);

    // The rows of the bar picture that hold the pieces; the knob is built
    // with them at the next loadKnob or resize. A tail height above 0 is
    // used as given; otherwise the tail is taken below the middle piece.
    void setLayout(int headStart, int headHeight, int middleStart, int middleHeight, int tailStart, int tailHeight);
    // The bar picture (frames side by side, a count below 1 is 1) and the
    // knob's colour key; the hot y is the knob's middle. Without a layout,
    // the pieces of a bar of height H: d = (H − 2) / 2 rows of head, 2 of
    // middle, the rest tail. Then the knob is built.
    bool loadKnob(const char* fileName, int frameCount, int hotY, int knobKey) override;
    // New list sizes, and the knob built again (the owner sets the value
    // after it).
    void resize(int total, int visible);
    int onClick(FCLayerSurface* layer, int x, int y) override;

    int getTotal() const { return total_; }
    int getVisible() const { return visible_; }
    int getHeadStart() const { return headStart_; }
    int getHeadHeight() const { return headHeight_; }
    int getMiddleStart() const { return middleStart_; }
    int getMiddleHeight() const { return middleHeight_; }
    int getTailStart() const { return tailStart_; }
    int getTailHeight() const { return tailHeight_; }

private:
    // The knob from the pieces, the end rectangles and the pixel limits
    // after it.
    void buildKnob();

    FCVSurface bar_;
    int frameCount_ = 1;
    int knobKey_ = -2;
    int total_ = 0;
    int visible_ = 0;
    int headStart_ = -1;
    int headHeight_ = -1;
    int middleStart_ = -1;
    int middleHeight_ = -1;
    int tailStart_ = -1;
    int tailHeight_ = -1;
    // setLayout gave the pieces (its tail rows are used).
    bool laidOut_ = false;
};
