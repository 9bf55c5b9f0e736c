// The vertical sliders and the scroll bar: the knob's place, redraws, a
// drag and the keys, a reversed slider, the disabled knob frame, the
// track's columns, and the scroll bar's knob built from its three pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIVScrollBar.h"
#include "widgets/FCLSIVSlider.h"
#include "widgets/tests/FramePictures.h"

namespace {

constexpr int kVSliderItemX = 6;
constexpr int kVSliderItemY = 3;

// A bar picture 3 wide and rows high, row r holding 10 + r.
FCVSurface vsliderBar(int rows) {
    FCVSurface bar(3, rows, 0);
    for (int r = 0; r < rows; ++r) {
        const FCRect row(0, r, 3, r + 1);
        bar.fill(10 + r, &row);
    }
    return bar;
}

struct VSliderMoves {
    static int record(int low, int range, int position, int previous, const FCLSIMoveCallbackParams& params) {
        static_cast<VSliderMoves*>(params.owner)->calls.push_back({low, range, position, previous});
        return 0;
    }
    std::vector<std::vector<int>> calls;
};

// An 8-bit layer 2 of 60 × 320 filled with 200; knob files "T:\knob.bmp"
// (one 20 × 20 frame, 100), "T:\knob2.bmp" (two, 100 and 101) and the bar
// "T:\bar9.bmp" (9 rows).
struct VSliderRig {
    VSliderRig() {
        framesPicture(20, 20, 1).saveBmp("T:\\knob.bmp");
        framesPicture(20, 20, 2).saveBmp("T:\\knob2.bmp");
        vsliderBar(9).saveBmp("T:\\bar9.bmp");
        viewport.createLayer(2, 60, 320, 0, 0, 60, 320, 0, 0, 60, 320, 0, 0, -2, 16, -1, 0);
        layer().getSurface().fill(200, nullptr, nullptr);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(2); }
    unsigned at(int x, int y) { return layer().getSurface().getPixel(kVSliderItemX + x, kVSliderItemY + y); }
    void attach(FCLSIVSlider& slider) { viewport.setSelectItem(2, 9, &slider, kVSliderItemX, kVSliderItemY, 0); }
    void detach() { viewport.removeSelectItem(2, 9); }
    int click(FCLSIVSlider& slider, int x, int y) {
        return slider.onClick(&layer(), kVSliderItemX + x, kVSliderItemY + y);
    }
    int drag(FCLSIVSlider& slider, int x, int y) { return slider.onMove(&layer(), kVSliderItemX + x, kVSliderItemY + y); }
    // The column of the knob picture's row indices.
    static std::vector<int> knobRows(const FCLSIVSlider& slider) {
        std::vector<int> rows;
        for (int y = 0; y < slider.getKnobHeight(); ++y) rows.push_back(slider.getKnob().getPixel(1, y));
        return rows;
    }

    platform::testing::TempDrive drive{'T'};
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 400};
};

TEST(FCLSIVSlider, TheKnobFollowsValuesDragsAndKeys) {
    VSliderRig rig;
    FCLSIVSlider slider;
    ASSERT_TRUE(slider.create(20, 220, 50, 0, 100, 0, 0, 0, 200, "T:\\knob.bmp", 1, 10, -2));
    VSliderMoves moves;
    FCLSIMoveCallbackParams params;
    params.owner = &moves;
    slider.FCLSIMoveCallback::set(VSliderMoves::record, params);
    rig.attach(slider);
    EXPECT_EQ(slider.getMinEndRect(), FCRect(0, 0, 20, 20));
    EXPECT_EQ(slider.getMaxEndRect(), FCRect(0, 180, 20, 200));
    EXPECT_EQ(slider.getKnobRect(), FCRect(0, 90, 20, 110)) << "half the range: top 90";
    EXPECT_EQ(rig.at(5, 90), 100u);
    EXPECT_EQ(rig.at(5, 89), 0u);
    EXPECT_EQ(slider.getCenterX(), 10);
    EXPECT_EQ(slider.getCenterY(), 100);

    // moveKnob with redraw draws again where nothing moved; without, not.
    const FCRect spoiled(kVSliderItemX, kVSliderItemY + 90, kVSliderItemX + 20, kVSliderItemY + 110);
    rig.layer().getSurface().fill(7, &spoiled, nullptr);
    slider.moveKnob(50, false);
    EXPECT_EQ(rig.at(5, 95), 7u);
    slider.moveKnob(50, true);
    EXPECT_EQ(rig.at(5, 95), 100u);

    // A press on the knob drags it: 9 rows down give 55 at top 99.
    EXPECT_EQ(rig.click(slider, 10, 100), 0);
    EXPECT_EQ(rig.drag(slider, 10, 109), 1);
    EXPECT_EQ(slider.getValue(), 55);
    EXPECT_EQ(slider.getKnobRect().getTop(), 99);
    EXPECT_EQ(rig.at(5, 98), 0u);
    EXPECT_EQ(rig.at(5, 99), 100u);
    EXPECT_EQ(rig.drag(slider, 30, 109), 0) << "the same row";
    EXPECT_EQ(rig.drag(slider, 10, 110), 0) << "no new position";
    ASSERT_EQ(moves.calls.size(), 1u);
    EXPECT_EQ(moves.calls[0], (std::vector<int>{0, 100, 55, 50}));
    EXPECT_EQ(slider.onRelease(&rig.layer()), 1);
    EXPECT_FALSE(slider.isDragging());
    // A press above the knob moves it there; off its rows it ends the wait.
    EXPECT_EQ(rig.click(slider, 10, 40), 0);
    EXPECT_EQ(slider.getKnobRect().getTop(), 28) << "hot y on the pointer: 30, snapped to 16";
    slider.onRelease(&rig.layer());
    EXPECT_EQ(rig.click(slider, 40, 150), 1);

    // Up towards 0, down towards the range; Shift the page step.
    pf::clearKeyStates();
    slider.setValue(50, true);
    EXPECT_EQ(slider.onKey(38), 1);
    EXPECT_EQ(slider.getValue(), 49);
    pf::setKeyState(pf::VK_SHIFT, true);
    EXPECT_EQ(slider.onKey(40), 1);
    EXPECT_EQ(slider.getValue(), 51);
    pf::clearKeyStates();
    EXPECT_EQ(slider.onKey(37), 0);
    slider.setValue(100, true);
    EXPECT_EQ(slider.onKey(40), 1);
    EXPECT_EQ(slider.getValue(), 100);
    slider.addFlags(FCLSIVSlider::kCtrlKeys);
    EXPECT_EQ(slider.onKey(38), 0);
    rig.detach();
}

TEST(FCLSIVSlider, ReversedLimitsTrackAndDisabledKnob) {
    VSliderRig rig;
    FCLSIVSlider2 slider;
    ASSERT_TRUE(slider.create(20, 220, 30, 100, 0, 0, 0, 0, 200, "T:\\knob2.bmp", 2, 10, -2));
    EXPECT_EQ(slider.getValue(), 30);
    EXPECT_EQ(slider.getPosition(), 70);
    slider.setLowLimit(20);
    slider.setValue(5, false);
    EXPECT_EQ(slider.getValue(), 20);
    slider.setLowLimit(0);

    // A track of two 20-wide columns: enabled 1, disabled 2.
    FCVSurface track(40, 220, 1);
    const FCRect disabled(20, 0, 40, 220);
    track.fill(2, &disabled);
    rig.attach(slider);
    slider.background(track, -2);
    slider.setValue(50, true);
    EXPECT_EQ(rig.at(5, 10), 1u);
    EXPECT_EQ(rig.at(5, 95), 100u);
    // The high limit at 80 holds a reversed knob at position 20 or more
    // (top 36): the rows above 36 + hot y 10 show the disabled track.
    slider.setHighLimit(80);
    EXPECT_EQ(rig.at(5, 45), 2u);
    EXPECT_EQ(rig.at(5, 46), 1u);
    EXPECT_EQ(rig.at(5, 150), 1u);
    // Disabled: the disabled column and knob frame 1.
    rig.viewport.disableSelectItem(2, 9);
    EXPECT_EQ(rig.at(5, 150), 2u);
    EXPECT_EQ(rig.at(5, 95), 101u);
    rig.detach();
    // A one-frame knob keeps frame 0 while disabled.
    FCLSIVSlider2 single;
    ASSERT_TRUE(single.create(20, 220, 50, 0, 100, 0, 0, 0, 200, "T:\\knob.bmp", 0, 10, -2));
    rig.attach(single);
    rig.viewport.disableSelectItem(2, 9);
    EXPECT_EQ(rig.at(5, 95), 100u);
    rig.detach();
}

// A track given before the attach is composed for the layer it joins: its
// keyed pixels take that layer's clear colour (7), not 0, and the first
// show draws the track, leaving the layer's picture (200) beside it.
TEST(FCLSIVSlider, ATrackGivenBeforeTheAttachTakesTheLayersClearColour) {
    VSliderRig rig;
    rig.viewport.createLayer(3, 60, 320, 0, 0, 60, 320, 0, 0, 60, 320, 0, 0, 7, 16, -1, 0);
    UxLayerSurface& picture = rig.viewport.getLayer(3)->getSurface();
    picture.fill(200, nullptr, nullptr);
    FCLSIVSlider slider;
    ASSERT_TRUE(slider.create(30, 220, 50, 0, 100, 0, 0, 0, 200, "T:\\knob.bmp", 1, 10, -2));
    // Two 20-wide columns, the enabled one keyed (9) below the knob's reach.
    FCVSurface track(40, 220, 1);
    const FCRect keyed(0, 205, 20, 220);
    track.fill(9, &keyed);
    slider.background(track, 9);
    rig.viewport.setSelectItem(3, 9, &slider, kVSliderItemX, kVSliderItemY, 0);
    const auto at = [&](int x, int y) { return picture.getPixel(kVSliderItemX + x, kVSliderItemY + y); };
    EXPECT_EQ(at(5, 150), 1u);
    EXPECT_EQ(at(5, 210), 7u);
    EXPECT_EQ(at(25, 150), 200u) << "beside the track";
    rig.viewport.removeSelectItem(3, 9);
}

TEST(FCLSIVScrollBar, KnobLengthsAndPieces) {
    VSliderRig rig;
    struct Length {
        const char* what;
        int total, visible, length;
    };
    const Length lengths[] = {
        {"a quarter of a 300-pixel track", 100, 25, 75},
        {"3 raised to H - m", 1000, 10, 7},
        {"total 0 fills the track", 0, 10, 300},
        {"a negative total too", -5, 10, 300},
    };
    for (const Length& l : lengths) {
        SCOPED_TRACE(l.what);
        FCLSIVScrollBar bar(l.total, l.visible);
        ASSERT_TRUE(bar.create(3, 300, 0, 0, 50, 0, 0, 0, 300, "T:\\bar9.bmp", 1, 0, -2));
        EXPECT_EQ(bar.getKnobHeight(), l.length);
        EXPECT_EQ(bar.getHotY(), l.length / 2);
        EXPECT_EQ(bar.getMaxEndRect(), FCRect(0, 300 - l.length, 3, 300));
    }
    // Without a layout a 9-row bar gives head rows 0-2, middle 3-4 and the
    // tail's 3 rows from 5 (the stored 5 and 4 unused).
    FCLSIVScrollBar bar(100, 11);
    ASSERT_TRUE(bar.create(3, 100, 0, 0, 89, 0, 0, 0, 100, "T:\\bar9.bmp", 0, 0, -2));
    EXPECT_EQ(bar.getHeadHeight(), 3);
    EXPECT_EQ(bar.getMiddleStart(), 3);
    EXPECT_EQ(bar.getTailStart(), 5);
    EXPECT_EQ(bar.getTailHeight(), 4);
    EXPECT_EQ(VSliderRig::knobRows(bar),
              (std::vector<int>{10, 11, 12, 14, 13, 14, 13, 14, 15, 16, 17}));
    // A layout's tail rows are used; a middle of 0 rows tiles nothing.
    FCLSIVScrollBar laid(100, 11);
    laid.setLayout(0, 2, 3, 0, 5, 4);
    ASSERT_TRUE(laid.create(3, 100, 0, 0, 89, 0, 0, 0, 100, "T:\\bar9.bmp", 1, 0, -2));
    EXPECT_EQ(VSliderRig::knobRows(laid), (std::vector<int>{10, 11, 0, 0, 0, 0, 0, 15, 16, 17, 18}));
    // resize builds again.
    laid.resize(10, 5);
    EXPECT_EQ(laid.getKnobHeight(), 50);
}

// A layout without pictures names them as empty texts: no file is opened
// (no box), the bar reports the missing knob, the slider keeps its track.
TEST(FCLSIVScrollBar, EmptyPictureNamesOpenNothing) {
    VSliderRig rig;
    FCLSIVScrollBar bar(100, 10);
    EXPECT_FALSE(bar.create(3, 300, 0, 0, 50, 0, 0, 0, 300, "", 1, 0, -2));
    FCLSIVSlider slider;
    EXPECT_FALSE(slider.create(20, 220, 50, 0, 100, 0, 0, 0, 200, "", 1, 10, -2));
    ASSERT_TRUE(slider.create(20, 220, 50, 0, 100, 0, 0, 0, 200, "T:\\knob.bmp", 1, 10, -2));
    slider.background("", -2);
    EXPECT_EQ(slider.getKnobHeight(), 20);
}

TEST(FCLSIVScrollBar, APressCentresTheKnobAndDrags) {
    VSliderRig rig;
    FCLSIVScrollBar bar(100, 25);
    ASSERT_TRUE(bar.create(3, 300, 0, 0, 75, 0, 0, 0, 300, "T:\\bar9.bmp", 1, 0, -2));
    rig.attach(bar);
    ASSERT_EQ(bar.getKnobRect(), FCRect(0, 0, 3, 75));
    // A press on the knob at row 60 moves its middle (hot y 37) there.
    EXPECT_EQ(rig.click(bar, 1, 60), 0);
    EXPECT_TRUE(bar.isDragging());
    EXPECT_EQ(bar.getValue(), 8) << "(0 + 23) x 75 / 225, snapped to top 24";
    EXPECT_EQ(bar.getKnobRect().getTop(), 24);
    EXPECT_EQ(rig.at(1, 24), 10u) << "the head drawn at the new place";
    EXPECT_EQ(rig.drag(bar, 1, 90), 1);
    EXPECT_EQ(bar.getValue(), 18);
    bar.onRelease(&rig.layer());
    // A press off the knob's columns moves it but ends the wait.
    EXPECT_EQ(rig.click(bar, 10, 200), 1);
    EXPECT_FALSE(bar.isDragging());
    rig.detach();
}

}  // namespace
