// The horizontal sliders: the knob's place from the value, a click, a drag
// and the keys, the limits and the track's band 0 (against python3
// composing the same track picture), reversed sliders, the disabled knob
// frame and the filled and empty track of FCLSIHSlider3.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/tests/FramePictures.h"

namespace {

constexpr int kHSliderItemX = 8;
constexpr int kHSliderItemY = 4;
constexpr unsigned kHSliderLayerFill = 200;

std::string hsliderPython(const std::string& script) {
    const std::string command = "python3 -c '" + script + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

struct HSliderMoves {
    static int record(int low, int range, int position, int previous, const FCLSIMoveCallbackParams& params) {
        auto* self = static_cast<HSliderMoves*>(params.owner);
        self->calls.push_back({low, range, position, previous});
        return 0;
    }
    std::vector<std::vector<int>> calls;
};

// An 8-bit (or 32-bit) layer 3 of 240 × 40 filled with 200, and the knob
// files "T:\knob.bmp" (one 20 × 20 frame, index 100) and "T:\knob2.bmp"
// (two frames, 100 and 101).
struct HSliderRig {
    explicit HSliderRig(int layerFlags = 0) {
        framesPicture(20, 20, 1).saveBmp("T:\\knob.bmp");
        framesPicture(20, 20, 2).saveBmp("T:\\knob2.bmp");
        viewport.createLayer(3, 240, 40, 0, 0, 240, 40, 0, 0, 240, 40, 0, 0, -2, 16, -1, layerFlags);
        surface().fill(kHSliderLayerFill, nullptr, nullptr);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(3); }
    UxLayerSurface& surface() { return layer().getSurface(); }
    // A pixel at the item's x, y.
    unsigned at(int x, int y) { return surface().getPixel(kHSliderItemX + x, kHSliderItemY + y); }
    // The ends at 10 and 210, a 20-pixel knob with its hot spot at 10.
    void create(FCLSIHSlider& slider, int value, int min, int max, const char* knob = "T:\\knob.bmp", int frames = 1) {
        ASSERT_TRUE(slider.create(220, 20, value, min, max, 10, 0, 210, 0, knob, frames, 10, -2));
    }
    void attach(FCLSIHSlider& slider) { viewport.setSelectItem(3, 7, &slider, kHSliderItemX, kHSliderItemY, 0); }
    int click(FCLSIHSlider& slider, int x, int y) {
        return slider.onClick(&layer(), kHSliderItemX + x, kHSliderItemY + y);
    }
    int drag(FCLSIHSlider& slider, int x, int y) { return slider.onMove(&layer(), kHSliderItemX + x, kHSliderItemY + y); }

    platform::testing::TempDrive drive{'T'};
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

TEST(FCLSIHSlider, TheKnobFollowsValuesClicksAndDrags) {
    HSliderRig rig;
    FCLSIHSlider slider;
    rig.create(slider, 50, 0, 100);
    HSliderMoves moves;
    FCLSIMoveCallbackParams params;
    params.owner = &moves;
    slider.FCLSIMoveCallback::set(HSliderMoves::record, params);
    rig.attach(slider);

    EXPECT_EQ(slider.getKnobRect(), FCRect(100, 0, 120, 20)) << "10 + 180 x 50 / 100";
    EXPECT_EQ(slider.getMinEndRect(), FCRect(10, 0, 30, 20));
    EXPECT_EQ(slider.getMaxEndRect(), FCRect(190, 0, 210, 20));
    EXPECT_EQ(rig.at(100, 5), 100u);
    EXPECT_EQ(rig.at(99, 5), 0u) << "erased without a background";
    EXPECT_EQ(slider.getCenterX(), 110);
    EXPECT_EQ(slider.getCenterY(), 10);

    // A press on the knob starts the drag; 9 pixels to the right give 55
    // and the knob's snapped place 109.
    EXPECT_EQ(rig.click(slider, 110, 10), 0);
    EXPECT_TRUE(slider.isDragging());
    EXPECT_EQ(rig.drag(slider, 119, 10), 1);
    EXPECT_EQ(slider.getValue(), 55);
    EXPECT_EQ(slider.getKnobRect().getLeft(), 109);
    EXPECT_EQ(rig.at(109, 5), 100u);
    EXPECT_EQ(rig.at(108, 5), 0u) << "the old place restored";
    ASSERT_EQ(moves.calls.size(), 1u);
    EXPECT_EQ(moves.calls[0], (std::vector<int>{0, 100, 55, 50}));
    // The next step counts from the snapped hot spot (119): one pixel
    // changes nothing, the same x nothing either, and no callback comes.
    EXPECT_EQ(rig.drag(slider, 120, 10), 0);
    EXPECT_EQ(rig.drag(slider, 120, 3), 0);
    EXPECT_EQ(slider.getValue(), 55);
    EXPECT_EQ(moves.calls.size(), 1u);
    // Far right: held at the max end.
    EXPECT_EQ(rig.drag(slider, 400, 10), 1);
    EXPECT_EQ(slider.getValue(), 100);
    EXPECT_EQ(slider.getKnobRect(), slider.getMaxEndRect());

    EXPECT_EQ(slider.onRelease(&rig.layer()), 1);
    EXPECT_FALSE(slider.isDragging());
    EXPECT_EQ(rig.drag(slider, 20, 10), 0) << "no drag after the release";
    EXPECT_EQ(slider.getValue(), 100);

    // A press beside the knob puts the hot spot there and drags on.
    EXPECT_EQ(rig.click(slider, 64, 10), 0);
    EXPECT_EQ(slider.getValue(), 24) << "(0 + 54 - 10) x 100 / 180";
    EXPECT_EQ(slider.getKnobRect().getLeft(), 53);
    EXPECT_EQ(moves.calls.size(), 2u) << "a click calls no callback";
    slider.onRelease(&rig.layer());
    // A press below the knob's rows moves it but ends the wait.
    EXPECT_EQ(rig.click(slider, 150, 30), 1);
    EXPECT_FALSE(slider.isDragging());
    rig.viewport.removeSelectItem(3, 7);
}

// Presses and drags, which the input wait forwards without the layer's
// lock, move the knob under the viewport lock while another thread reads
// the value and the layer under it (without the lock, ThreadSanitizer
// reports the overlap).
TEST(FCLSIHSlider, PressesAndDragsMoveTheKnobUnderTheViewportLock) {
    HSliderRig rig;
    FCLSIHSlider slider;
    rig.create(slider, 50, 0, 100);
    rig.attach(slider);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            FCLock hold(rig.viewport.getViewportLock());
            volatile unsigned seen = static_cast<unsigned>(slider.getValue()) ^ rig.at(100, 5);
            (void)seen;
            ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    std::thread pointer([&] {
        for (int round = 0; round < 8; ++round) {
            rig.click(slider, 64, 10);
            rig.drag(slider, 90, 10);
            slider.onRelease(&rig.layer());
        }
    });
    pointer.join();
    done = true;
    reader.join();
    EXPECT_EQ(slider.getValue(), 24) << "the press puts it at (0 + 54 - 10) x 100 / 180";
    EXPECT_EQ(rig.at(slider.getKnobRect().getLeft(), 5), 100u) << "the knob drawn at its place";
    rig.viewport.removeSelectItem(3, 7);
}

TEST(FCLSIHSlider, KeysLimitsAndPressesPastALimit) {
    HSliderRig rig;
    FCLSIHSlider slider;
    rig.create(slider, 50, 0, 100);
    rig.attach(slider);
    struct Key {
        const char* what;
        int start, key;
        bool shift, ctrl;
        std::uint32_t flags;
        int result, value;
    };
    const Key keys[] = {
        {"right", 50, 39, false, false, 0, 1, 51},
        {"left", 50, 37, false, false, 0, 1, 49},
        {"Shift: the page step", 50, 39, true, false, 0, 1, 52},
        {"left at the low end", 0, 37, false, false, 0, 1, 0},
        {"right at the high limit", 80, 39, false, false, 0, 1, 80},
        {"another key", 50, 38, false, false, 0, 0, 50},
        {"bit 15 without Ctrl", 50, 39, false, false, FCLSIHSlider::kCtrlKeys, 0, 50},
        {"bit 15 with Ctrl", 50, 39, false, true, FCLSIHSlider::kCtrlKeys, 1, 51},
    };
    slider.setHighLimit(80);
    for (const Key& k : keys) {
        SCOPED_TRACE(k.what);
        pf::clearKeyStates();
        pf::setKeyState(pf::VK_SHIFT, k.shift);
        pf::setKeyState(pf::VK_CONTROL, k.ctrl);
        slider.removeFlags(FCLSIHSlider::kCtrlKeys);
        slider.addFlags(k.flags);
        slider.setValue(k.start, true);
        EXPECT_EQ(slider.onKey(k.key), k.result);
        EXPECT_EQ(slider.getValue(), k.value);
        EXPECT_EQ(rig.at(slider.getKnobRect().getLeft(), 5), 100u) << "drawn where it is";
    }
    pf::clearKeyStates();

    // The low limit at min + 20 brings the knob from 10 to 20; a press
    // left of it holds the knob there and ends the wait.
    slider.setHighLimit(100);
    slider.setValue(10, false);
    slider.setLowLimit(20);
    EXPECT_EQ(slider.getValue(), 20);
    EXPECT_EQ(slider.getKnobRect().getLeft(), 46);
    slider.setValue(60, true);
    EXPECT_EQ(rig.click(slider, 12, 10), 1);
    EXPECT_EQ(slider.getValue(), 20);
    EXPECT_EQ(slider.getKnobRect().getLeft(), 46);
    EXPECT_FALSE(slider.isDragging());
    // A limit outside the range changes nothing; one at the end opens it.
    slider.setLowLimit(150);
    EXPECT_EQ(slider.getTrack().getLowLimit(), 20);
    slider.setLowLimit(0);
    slider.setValue(0, false);
    EXPECT_EQ(slider.getValue(), 0);
    rig.viewport.removeSelectItem(3, 7);
}

TEST(FCLSIHSlider, BandZeroShowsTheUnreachableTrackDisabled) {
    // Range 0..100 with the low limit at 20 and the high limit at 90; the
    // track picture 220 × 20: the upper band (enabled) x % 7 + 10 with
    // key 12, the lower band (disabled) x % 5 + 30.
    HSliderRig rig;
    FCVSurface track(220, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 220; ++x) {
            const FCRect pixel(x, y, x + 1, y + 1);
            track.fill(y < 10 ? x % 7 + 10 : x % 5 + 30, &pixel);
        }
    }
    track.saveBmp("T:\\track.bmp");
    FCLSIHSlider slider;
    rig.create(slider, 10, 0, 100);
    rig.attach(slider);
    slider.background("T:\\track.bmp", 12);
    slider.setLowLimit(20);
    slider.setHighLimit(90);
    ASSERT_NE(slider.getBackground(), nullptr);
    EXPECT_EQ(slider.getBackground()->height(), 30);

    std::string ours;
    for (int x = 0; x < 220; ++x) ours += std::to_string(slider.getBackground()->getPixel(x, 3)) + " ";
    ours += "\n";
    // The drawn item away from the knob shows band 0.
    for (int x = 0; x < 220; ++x) {
        ours += std::to_string(slider.getKnobRect().getLeft() <= x && x < slider.getKnobRect().getRight()
                                   ? slider.getBackground()->getPixel(x, 3)
                                   : rig.at(x, 3)) +
                " ";
    }
    ours += "\n";
    const std::string bmp = rig.drive.hostPath("track.bmp");
    const std::string script =
        "import struct\n"
        "d=open(\"" + bmp + "\",\"rb\").read()\n"
        "off,=struct.unpack_from(\"<I\",d,10); w,h=struct.unpack_from(\"<ii\",d,18)\n"
        "st=(w+3)//4*4\n"
        "px=lambda x,y: d[off+(h-1-y)*st+x]\n"
        "a=h//2; key=12; hot=10; lo,hi=10,210-20; rng=100\n"
        "lead=lambda p: lo+(hi-lo)*p//rng\n"
        "band=[0]*w\n"
        "for x in range(w):\n"
        " v=px(x,3)\n"
        " if v!=key: band[x]=v\n"
        "for x in range(0,min(hot+lead(20),w)):\n"
        " v=px(x,a+3)\n"
        " if v!=key: band[x]=v\n"
        "for x in range(lead(90)+hot,w):\n"
        " v=px(x,a+3)\n"
        " if v!=key: band[x]=v\n"
        "s=\"\".join(str(v)+\" \" for v in band)\n"
        "print(s); print(s)\n";
    EXPECT_EQ(ours, hsliderPython(script));
    rig.viewport.removeSelectItem(3, 7);
}

TEST(FCLSIHSlider, AReversedSliderTakesValuesAsItReportsThem) {
    HSliderRig rig;
    FCLSIHSlider slider;
    rig.create(slider, 30, 100, 0);
    rig.attach(slider);
    EXPECT_TRUE(slider.getTrack().isReversed());
    EXPECT_EQ(slider.getValue(), 30) << "made with 30";
    EXPECT_EQ(slider.getPosition(), 70);
    EXPECT_EQ(slider.getKnobRect().getLeft(), 136);
    slider.setValue(80, true);
    EXPECT_EQ(slider.getValue(), 80);
    EXPECT_EQ(slider.addValue(5, true), 15);
    EXPECT_EQ(slider.getValue(), 85);
    // The low limit bounds the value from below, whichever way the knob
    // runs.
    slider.setLowLimit(20);
    slider.setValue(10, false);
    EXPECT_EQ(slider.getValue(), 20);
    slider.setHighLimit(90);
    slider.setValue(95, false);
    EXPECT_EQ(slider.getValue(), 90);
    // The right arrow moves the knob right, to a smaller value.
    slider.setValue(50, true);
    pf::clearKeyStates();
    EXPECT_EQ(slider.onKey(39), 1);
    EXPECT_EQ(slider.getValue(), 49);
    EXPECT_EQ(slider.getPosition(), 51);
    // A drag follows the pointer: 9 pixels right, 5 positions, 5 less.
    const int centre = slider.getCenterX();
    slider.setValue(50, true);
    ASSERT_EQ(slider.getKnobRect().getLeft(), 100);
    EXPECT_EQ(rig.click(slider, centre - 1, 10), 0);
    EXPECT_EQ(rig.drag(slider, centre + 8, 10), 1);
    EXPECT_EQ(slider.getValue(), 45);
    EXPECT_EQ(slider.getKnobRect().getLeft(), 109);
    slider.onRelease(&rig.layer());
    rig.viewport.removeSelectItem(3, 7);
}

TEST(FCLSIHSlider, DisabledKnobFramesAndTheFilledTrack) {
    HSliderRig rig;
    // FCLSIHSlider2 draws frame 1 while disabled; a one-frame knob keeps
    // frame 0.
    {
        FCLSIHSlider2 two;
        rig.create(two, 50, 0, 100, "T:\\knob2.bmp", 2);
        EXPECT_EQ(two.getKnobWidth(), 20);
        rig.attach(two);
        EXPECT_EQ(rig.at(105, 5), 100u);
        rig.viewport.disableSelectItem(3, 7);
        EXPECT_EQ(rig.at(105, 5), 101u);
        rig.viewport.removeSelectItem(3, 7);
        FCLSIHSlider2 one;
        rig.create(one, 50, 0, 100, "T:\\knob.bmp", 0);
        EXPECT_EQ(one.getKnobWidth(), 20) << "a frame count below 1 counts as 1";
        rig.attach(one);
        rig.viewport.disableSelectItem(3, 7);
        EXPECT_EQ(rig.at(105, 5), 100u);
        rig.viewport.removeSelectItem(3, 7);
    }
    // FCLSIHSlider3: a track of four 5-row bands 1, 2, 3, 4 (the empty
    // enabled band keyed by 9 in its first column).
    FCVSurface track(220, 20, 0);
    for (int b = 0; b < 4; ++b) {
        const FCRect band(0, b * 5, 220, b * 5 + 5);
        track.fill(b + 1, &band);
    }
    const FCRect keyed(0, 5, 1, 10);
    track.fill(9, &keyed);
    FCLSIHSlider3 three;
    rig.create(three, 50, 0, 100, "T:\\knob2.bmp", 2);
    rig.attach(three);
    UxLayerSurface picture;
    picture.setSurface(track);
    three.background(picture, 9);
    ASSERT_EQ(three.getBackground()->height(), 30);
    // Enabled: filled left of the hot spot (110), empty right of it.
    EXPECT_EQ(rig.at(50, 2), 1u);
    EXPECT_EQ(rig.at(99, 2), 1u);
    EXPECT_EQ(rig.at(130, 2), 2u);
    EXPECT_EQ(rig.at(105, 2), 100u) << "the knob";
    // A step right moves the split with the knob.
    three.setValue(60, true);
    EXPECT_EQ(rig.at(115, 2), 1u);
    EXPECT_EQ(rig.at(127, 2), 100u);
    EXPECT_EQ(rig.at(140, 2), 2u);
    // Disabled: bands 4 and 5, and knob frame 1.
    rig.viewport.disableSelectItem(3, 7);
    EXPECT_EQ(rig.at(50, 2), 3u);
    EXPECT_EQ(rig.at(140, 2), 4u);
    EXPECT_EQ(rig.at(127, 2), 101u);
    rig.viewport.removeSelectItem(3, 7);
}

TEST(FCLSIHSlider, AnAlphaKnobBlendsIntoAFullColourLayer) {
    HSliderRig rig(0x80);
    UxLayerSurface knob;
    knob.create(UxLayerSurface::k32Bit, 20, 20, nullptr);
    knob.fill(0x0000FF, nullptr, nullptr);
    knob.createAlpha(-2, true, 128);
    FCLSIHSlider slider;
    rig.create(slider, 50, 0, 100);
    slider.loadKnob(knob, 1, 10, -2);
    rig.attach(slider);
    // Half the knob's blue over the erased (black) item.
    const unsigned mixed = rig.at(105, 5);
    EXPECT_NEAR(static_cast<int>(mixed >> 16 & 0xFF), 128, 3) << std::hex << mixed;
    EXPECT_EQ(mixed & 0xFFFF, 0u) << std::hex << mixed;
    rig.viewport.removeSelectItem(3, 7);
}

// On a clear full-colour layer (an alpha plane, all clear) without a track
// picture, the knob's old place turns clear again when the knob moves:
// not opaque black.
TEST(FCLSIHSlider, TheKnobsOldPlaceTurnsClearOnAClearLayer) {
    HSliderRig rig(0x80);
    rig.surface().createAlpha(-2, true, 0);
    ASSERT_TRUE(rig.surface().hasActiveAlpha());
    const auto alphaAt = [&rig](int x, int y) {
        return rig.surface().alphaSurface()->getPixel(kHSliderItemX + x, kHSliderItemY + y);
    };
    UxLayerSurface knob;
    knob.create(UxLayerSurface::k32Bit, 20, 20, nullptr);
    knob.fill(0x0000FF, nullptr, nullptr);
    knob.createAlpha(-2, true, 255);
    FCLSIHSlider slider;
    rig.create(slider, 50, 0, 100);
    slider.loadKnob(knob, 1, 10, -2);
    rig.attach(slider);
    EXPECT_EQ(alphaAt(105, 5), 255u) << "the knob at 100";
    EXPECT_EQ(rig.click(slider, 64, 10), 0);
    slider.onRelease(&rig.layer());
    ASSERT_EQ(slider.getKnobRect().getLeft(), 53);
    EXPECT_EQ(alphaAt(60, 5), 255u) << "the knob at 53";
    for (const int x : {100, 105, 119}) EXPECT_EQ(alphaAt(x, 5), 0u) << "the old place at " << x;
    rig.viewport.removeSelectItem(3, 7);
}

}  // namespace
