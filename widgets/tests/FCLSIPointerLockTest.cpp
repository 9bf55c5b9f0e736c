// The layer items that change their picture or their state from the
// pointer (the vertical slider and the scroll bar, the toggle, condition,
// level and shared-picture panels, the check box): the input wait forwards
// focus, leave, press, drag and release without the layer's lock, so each
// item draws and changes its state under the owner's viewport lock, which a
// composition and a reader of the item's state hold on the render thread;
// so does a panel's focus billboard in its target layer's picture. Without
// that lock ThreadSanitizer reports the overlap of the pointer's
// thread and the reader's.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSILevelPanel.h"
#include "widgets/FCLSISharePanel.h"
#include "widgets/FCLSITogglePanel.h"
#include "widgets/FCLSIVScrollBar.h"
#include "widgets/FCLSIVSlider.h"
#include "widgets/tests/FramePictures.h"

namespace {

constexpr int kPointerLockLayer = 4;
constexpr int kPointerLockSlot = 5;
constexpr int kPointerLockItemX = 10;
constexpr int kPointerLockItemY = 10;
constexpr unsigned kPointerLockFill = 200;
constexpr int kPointerLockRounds = 8;

// An 8-bit layer of 240 × 240 filled with 200 in a viewport, and on drive
// K: the knob "knob.bmp" (one 20 × 20 frame, 100), the scroll bar
// "bar.bmp" (3 × 9, 100) and the check box's four 16 × 16 cells
// "check.bmp" (100 .. 103).
struct PointerLockRig {
    PointerLockRig() {
        framesPicture(20, 20, 1).saveBmp("K:\\knob.bmp");
        framesPicture(3, 9, 1).saveBmp("K:\\bar.bmp");
        framesPicture(16, 16, FCLSICheck::kCells).saveBmp("K:\\check.bmp");
        viewport.createLayer(kPointerLockLayer, 240, 240, 0, 0, 240, 240, 0, 0, 240, 240, 0, 0, -2, 16, -1, 0);
        layer().getSurface().fill(kPointerLockFill, nullptr, nullptr);
    }
    FCLayerSurface& layer() { return *viewport.getLayer(kPointerLockLayer); }
    // A pixel at the item's x, y.
    unsigned at(int x, int y) {
        return layer().getSurface().getPixel(kPointerLockItemX + x, kPointerLockItemY + y);
    }
    // The pointer as the input wait forwards it, at the item's x, y.
    void enter() { layer().enterSelectItem(kPointerLockSlot); }
    void leave() { layer().leaveSelectItem(kPointerLockSlot); }
    void press(int x, int y) {
        layer().pressSelectItem(kPointerLockSlot, kPointerLockItemX + x, kPointerLockItemY + y);
    }
    void drag(int x, int y) { layer().dragSelectItem(kPointerLockSlot, kPointerLockItemX + x, kPointerLockItemY + y); }
    // The button's release ends the capture a press on a knob took.
    void release() { viewport.releaseItemCapture(); }

    platform::testing::TempDrive drive{'K'};
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 320};
};

struct PointerLockCase {
    const char* kind;
    std::function<std::unique_ptr<FCLayerSelectItem>()> make;
    // One round of the pointer over the item.
    std::function<void(PointerLockRig&)> round;
    // The item and its picture after the rounds.
    std::function<void(PointerLockRig&, FCLayerSelectItem&)> check;
};

// Focus, a press in the middle and the leave, as a pointer that clicks a
// panel and goes on.
void pointerLockClickAndLeave(PointerLockRig& rig) {
    rig.enter();
    rig.press(10, 10);
    rig.release();
    rig.leave();
}

const PointerLockCase kPointerLockCases[] = {
    {"vertical slider",
     [] {
         auto slider = std::make_unique<FCLSIVSlider>();
         // Ends at 0 and 200: the knob's top runs 0 .. 180 for 0 .. 100.
         EXPECT_TRUE(slider->create(20, 200, 50, 0, 100, 0, 0, 0, 200, "K:\\knob.bmp", 1, 10, -2));
         return slider;
     },
     [](PointerLockRig& rig) {
         // A press above the knob makes it jump, then it is dragged down.
         rig.enter();
         rig.press(10, 40);
         rig.drag(10, 150);
         rig.release();
         rig.leave();
     },
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         auto& slider = static_cast<FCLSIVSlider&>(item);
         EXPECT_EQ(slider.getKnobRect().getTop(), 136)
             << "the jump snaps it to 28 (value 16), the drag takes it 110 lower and snaps it";
         EXPECT_EQ(slider.getValue(), 76) << "138 x 100 / 180";
         EXPECT_EQ(rig.at(5, 136), 100u) << "the knob drawn at its place";
         EXPECT_EQ(rig.at(5, 135), 0u) << "erased above it";
         EXPECT_EQ(rig.at(5, 156), 0u) << "erased below it";
     }},
    {"scroll bar",
     [] {
         // A list of 100 rows showing 25: a knob of a quarter of 200.
         auto bar = std::make_unique<FCLSIVScrollBar>(100, 25);
         EXPECT_TRUE(bar->create(3, 200, 0, 0, 75, 0, 0, 0, 200, "K:\\bar.bmp", 1, 0, -2));
         return bar;
     },
     [](PointerLockRig& rig) {
         // A press centres the knob on the pointer, a drag moves it on.
         rig.press(1, 120);
         rig.drag(1, 150);
         rig.release();
         rig.press(1, 30);
         rig.release();
     },
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         auto& bar = static_cast<FCLSIVScrollBar&>(item);
         EXPECT_EQ(bar.getKnobRect().getTop(), 6) << "centred on 30, snapped to value 3 (two rows a value)";
         EXPECT_EQ(rig.at(1, 6), 100u) << "the knob drawn at its place";
         EXPECT_EQ(rig.at(1, 5), 0u) << "erased above it";
         EXPECT_EQ(rig.at(1, 56), 0u) << "erased below it, where the drag had left it";
     }},
    {"toggle panel",
     [] {
         auto panel = std::make_unique<FCLSITogglePanel>();
         panel->setImage(framesPicture(20, 20, FCLSITogglePanel::kColumns), -2);
         return panel;
     },
     pointerLockClickAndLeave,
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         EXPECT_EQ(item.getState(), 0) << "flipped an even number of times";
         EXPECT_EQ(rig.at(5, 5), 100u + FCLSITogglePanel::kNormalLook) << "state 0's normal look";
     }},
    {"condition panel",
     [] {
         auto panel = std::make_unique<FCLSIConditionPanel>();
         panel->createFromSurface(framesPicture(20, 20, 3 * FCLSIConditionPanel::kLooks), 3, -2);
         panel->setClickMode(FCLSIConditionPanel::kClickNext);
         return panel;
     },
     pointerLockClickAndLeave,
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         EXPECT_EQ(item.getState(), kPointerLockRounds % 3) << "a step a click through 3 states";
         EXPECT_EQ(rig.at(5, 5), 100u + FCLSIConditionPanel::kLooks * (kPointerLockRounds % 3))
             << "the state's normal look";
     }},
    {"level panel",
     [] {
         // Three columns of 100 × 20, one level a row of 5.
         FCVSurface picture(300, 100, 0);
         for (int c = 0; c < FCLSILevelPanel::kColumns; ++c) {
             for (int level = 0; level < 5; ++level) {
                 const FCRect block(c * 100, level * 20, c * 100 + 100, level * 20 + 20);
                 picture.fill(c * 10 + level + 1, &block);
             }
         }
         auto panel = std::make_unique<FCLSILevelPanel>();
         panel->create(picture, 5, 2, 0, 0);
         return panel;
     },
     [](PointerLockRig& rig) {
         // Presses on the right, then on the left fifth.
         rig.enter();
         rig.press(90, 10);
         rig.release();
         rig.press(10, 10);
         rig.release();
         rig.leave();
     },
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         EXPECT_EQ(item.getState(), 0) << "the last press was on the left fifth";
         EXPECT_EQ(rig.at(50, 5), 1u) << "level 0's normal column";
     }},
    {"shared-picture panel",
     [] {
         static FCVSurface shared = framesPicture(20, 20, 3);
         auto panel = std::make_unique<FCLSISharePanel>();
         panel->create(&shared, 0, 0, 20, 20, 20, 0, 20, 20, 40, 0, 20, 20);
         return panel;
     },
     [](PointerLockRig& rig) {
         rig.enter();
         rig.press(10, 10);
         rig.leave();
     },
     [](PointerLockRig& rig, FCLayerSelectItem&) { EXPECT_EQ(rig.at(5, 5), 100u) << "the normal look"; }},
    {"check box",
     [] {
         auto check = std::make_unique<FCLSICheck>();
         EXPECT_TRUE(check->create("K:\\check.bmp", -2, 0));
         return check;
     },
     [](PointerLockRig& rig) {
         rig.enter();
         rig.press(8, 8);
         rig.press(8, 8);
         rig.press(8, 8);
         rig.leave();
     },
     [](PointerLockRig& rig, FCLayerSelectItem& item) {
         EXPECT_EQ(item.getState(), 0) << "checked and unchecked 12 times each";
         EXPECT_EQ(rig.at(5, 5), 100u) << "the unchecked cell";
     }},
};

void PrintTo(const PointerLockCase& kase, std::ostream* out) { *out << kase.kind; }

class FCLSIPointerLock : public ::testing::TestWithParam<PointerLockCase> {};

// The pointer's thread runs its rounds while another thread, as the render
// thread does, reads the item's picture and its state under the viewport
// lock.
TEST_P(FCLSIPointerLock, PointerInputChangesTheItemUnderTheViewportLockWhileTheLayerIsRead) {
    const PointerLockCase& kase = GetParam();
    PointerLockRig rig;
    std::unique_ptr<FCLayerSelectItem> item = kase.make();
    rig.viewport.setSelectItem(kPointerLockLayer, kPointerLockSlot, item.get(), kPointerLockItemX, kPointerLockItemY,
                               0);
    const FCRect area = item->getRect();
    ASSERT_FALSE(area.isEmpty());
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            FCLock hold(rig.viewport.getViewportLock());
            unsigned seen = static_cast<unsigned>(item->getState()) ^ static_cast<unsigned>(item->getValue());
            UxLayerSurface& picture = rig.layer().getSurface();
            for (int y = area.getTop(); y < area.getBottom(); ++y) {
                for (int x = area.getLeft(); x < area.getRight(); ++x) seen ^= picture.getPixel(x, y);
            }
            volatile unsigned kept = seen;
            (void)kept;
            ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    std::thread pointer([&] {
        for (int round = 0; round < kPointerLockRounds; ++round) kase.round(rig);
    });
    pointer.join();
    done = true;
    reader.join();
    kase.check(rig, *item);
    rig.viewport.removeSelectItem(kPointerLockLayer, kPointerLockSlot);
}

// The focus billboard of a panel: the pointer's arrival draws its frame
// into another layer's picture, which it moves and shows, and the leave
// clears the frame and hides the layer, while the reader reads that layer
// under the viewport lock.
TEST(FCLSIPointerLockBillboard, TheFocusBillboardDrawsUnderTheViewportLockWhileItsLayerIsRead) {
    constexpr int kBoardLayer = 6;
    PointerLockRig rig;
    rig.viewport.createLayer(kBoardLayer, 20, 20, 0, 0, 20, 20, 0, 0, 20, 20, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& board = *rig.viewport.getLayer(kBoardLayer);
    FCLSITogglePanel panel;
    panel.setImage(framesPicture(20, 20, FCLSITogglePanel::kColumns), -2);
    panel.FCLSIBillboard::setImage(0, "K:\\knob.bmp", 0, 0, 1, nullptr, false);
    panel.FCLSIBillboard::setPosition(0, &board.getSurface(), 0, 0, kBoardLayer, 50, 60, false);
    rig.viewport.setSelectItem(kPointerLockLayer, kPointerLockSlot, &panel, kPointerLockItemX, kPointerLockItemY, 0);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            FCLock hold(rig.viewport.getViewportLock());
            unsigned seen = 0;
            for (int y = 0; y < 20; ++y) {
                for (int x = 0; x < 20; ++x) seen ^= board.getSurface().getPixel(x, y);
            }
            volatile unsigned kept = seen;
            (void)kept;
            ++reads;
        }
    });
    while (reads.load() == 0) std::this_thread::yield();
    std::thread pointer([&] {
        for (int round = 0; round < kPointerLockRounds; ++round) {
            rig.enter();
            rig.leave();
        }
    });
    pointer.join();
    done = true;
    reader.join();
    rig.enter();
    FCRect screen;
    board.getRects(nullptr, &screen);
    EXPECT_EQ(board.getSurface().getPixel(5, 5), 100u) << "the frame drawn";
    EXPECT_TRUE(board.isVisible());
    EXPECT_EQ(screen.getLeft(), 50);
    EXPECT_EQ(screen.getTop(), 60);
    rig.leave();
    EXPECT_EQ(board.getSurface().getPixel(5, 5), 0u) << "the frame cleared";
    EXPECT_FALSE(board.isVisible());
    rig.viewport.removeSelectItem(kPointerLockLayer, kPointerLockSlot);
}

INSTANTIATE_TEST_SUITE_P(Items, FCLSIPointerLock, ::testing::ValuesIn(kPointerLockCases),
                         [](const ::testing::TestParamInfo<PointerLockCase>& info) {
                             std::string name;
                             for (const char* c = info.param.kind; *c != '\0'; ++c) {
                                 if (*c != ' ' && *c != '-') name += *c;
                             }
                             return name;
                         });

}  // namespace
