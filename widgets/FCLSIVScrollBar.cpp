/*
 * Builds a scroll bar knob whose length follows the visible share of a list, out of head, middle
 * and tail pieces of one picture. setLayout just records where the pieces lie, so it belongs
 * before loadKnob, which fills in a missing layout; loadKnob and resize both end in buildKnob.
 * That composes the picture and then renews the track's ends and pixel limits, which depend on the
 * knob's length. A click jumps the knob first and may then start a drag.
 */
#include "widgets/FCLSIVScrollBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "viewport/FCLayerSurface.h"

FCLSIVScrollBar::FCLSIVScrollBar(int total, int visible) : total_(total), visible_(visible) {}

void FCLSIVScrollBar::setLayout(int headStart, int headHeight, int middleStart, int middleHeight, int tailStart,
                                int tailHeight) {
    headStart_ = headStart;
    headHeight_ = headHeight;
    middleStart_ = middleStart;
    middleHeight_ = middleHeight;
    tailStart_ = tailStart;
    tailHeight_ = tailHeight;
    laidOut_ = true;
}

bool FCLSIVScrollBar::loadKnob(const char* fileName, int frameCount, int /*hotY*/, int knobKey) {
    FCVSurface picture;
    // A layout without a knob picture names it as an empty text: no knob.
    if (fileName != nullptr) picture.loadFile(*fileName != '\0' ? fileName : nullptr, nullptr, 0);
    const bool loaded = picture.getWidth() > 0 && picture.getHeight() != 0;
    // The old picture is replaced even when the load failed; the return value tells the caller.
    bar_ = std::move(picture);
    frameCount_ = std::max(frameCount, 1);
    knobKey_ = knobKey;
    // A head height of -1 stands for no layout. A picture 21 rows high is then cut into a head of
    // 9 rows, a middle of 2 from row 9 and a tail of 10 from row 11.
    if (headHeight_ == -1) {
        const int height = std::abs(bar_.getHeight());
        const int d = (height - 2) / 2;
        headStart_ = 0;
        headHeight_ = d;
        middleStart_ = d;
        middleHeight_ = 2;
        tailStart_ = d + 2;
        tailHeight_ = height - d - 2;
    }
    buildKnob();
    return loaded;
}

void FCLSIVScrollBar::resize(int total, int visible) {
    total_ = total;
    visible_ = visible;
    buildKnob();
}

void FCLSIVScrollBar::buildKnob() {
    if (!bar_.hasBitmap()) return;
    const int barHeight = std::abs(bar_.getHeight());
    const int width = bar_.getWidth() / frameCount_;
    const int m = middleHeight_;
    const long long span = static_cast<long long>(getMaxEnd().y) - getMinEnd().y;
    // A list without length shows a knob as long as the track.
    long long d = total_ > 0 ? span * visible_ / total_ : span;
    // With a span of 200, 10 visible of 50 give 40 rows. At 5 of 100 the share is 10, but a 21-row
    // picture with a 2-row middle holds the knob at 19, so that its end pieces fit.
    d = std::max<long long>({d, static_cast<long long>(barHeight) - m, 1});
    const int length = static_cast<int>(std::min<long long>(d, INT_MAX));

    FCVSurface& knob = knobPicture();
    knob.create(std::max(width, 1), length, 0);
    knob.copyPalette(bar_);
    const FCVSurface* barAlpha = bar_.isAlphaEnabled() ? bar_.getAlphaSurface() : nullptr;
    if (barAlpha != nullptr) knob.createAlpha(FCVSurface::kNoKey, bar_.isAlphaReady(), 0);
    FCVSurface* knobAlpha = barAlpha != nullptr ? knob.getAlphaSurface() : nullptr;
    const auto copy = [&](int dy, int sy, int rows) {
        if (rows <= 0) return;
        bar_.blt(knob, 0, dy, 0, sy, width, rows, FCVSurface::kNoKey);
        if (knobAlpha != nullptr) barAlpha->blt(*knobAlpha, 0, dy, 0, sy, width, rows, FCVSurface::kNoKey);
    };
    // The middle piece repeated down from the top (none without rows),
    // the head over its start and the tail over its end.
    if (m > 0) {
        // Whole copies only: 40 rows with a 6-row middle take 6 copies and reach row 36. The tail
        // is drawn later and covers the rest if it is at least 4 rows high.
        for (int i = 0, n = length / m; i < n; ++i) copy(i * m, middleStart_, m);
    }
    copy(0, headStart_, headHeight_);
    if (laidOut_ && tailHeight_ > 0) {
        copy(length - tailHeight_, tailStart_, tailHeight_);
    } else {
        // Without a layout from setLayout the tail mirrors the head: a 20-row picture with a 2-row
        // middle gives 9 rows taken from row 11.
        const int g = (barHeight - m) / 2;
        copy(length - g, (m + barHeight) / 2, g);
    }
    setKnobShape(width, length, length / 2, knobKey_);
    computeEnds();
    // Must follow computeEnds, since it copies the track's current ends into the limits.
    track().resetPixelLimits();
}

int FCLSIVScrollBar::onClick(FCLayerSurface* layer, int x, int y) {
    toLocal(x, y);
    jumpTo(layer, y);
    // Tested after the jump, against the knob's new place, so a press on the bare track can go
    // straight into a drag. The answer is 0 when a drag starts and 1 otherwise.
    if (!getKnobRect().containsPoint(x, y)) return 1;
    startDrag(layer, x, y);
    return 0;
}
