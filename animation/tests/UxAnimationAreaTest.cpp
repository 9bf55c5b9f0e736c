// Animation areas: stepping slots through their sequences (pauses, sound
// commands, one-shot texts, exit frames), drawing chosen cells, lip-sync
// notices from another thread while the area steps, and frame waits that
// end when the frame is shown, the slot goes, or the game quits.
#include "animation/UxAnimationArea.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "animation/UxAnimationSurface.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

constexpr int kCellSize = 2;
constexpr int kCells = 8;
// Bounds for waits that another thread ends; generous for a loaded
// two-core machine.
constexpr auto kWaitBound = 20s;

// Fills the slot with an 8-bit picture of 8 cells of 2 × 2 whose pixels
// are the cell number + 1 + base, the colour table grey + tint.
void fillSlot(UxAnimationArea& area, int slot, const char* sequence, int fixedCell, int base = 0, int tint = 0,
              int x = 0) {
    // The picture has 8 bits a pixel (the false), and the cells lie at offset (x, 0) from where
    // the area is drawn. fixedCell is the cell shown while the slot is paused, -1 for none.
    area.setSlot(slot, kCellSize, kCellSize, kCells, false, sequence, x, 0, -2, fixedCell);
    UxAnimationSurface* picture = area.getSlot(slot)->getPicture();
    // A fatal assertion leaves only this helper, which must return void for it; the calling test
    // goes on.
    ASSERT_NE(picture, nullptr);
    UxLayerVSurface8& pixels = *picture->getSurface().surface8();
    // Only red carries the tint, so the red of a drawn colour tells which slot's table it came
    // through: entry 7 with tint 100 is red 107, green 7, blue 7.
    for (int i = 0; i < 256; ++i) pixels.setPaletteEntry(i, (i + tint) & 0xFF, i, i);
    pixels.applyColorTable(true);
    for (int cell = 0; cell < kCells; ++cell) {
        FCRect r = picture->getCell(cell);
        // With base 0 the cells hold 1 to 8, which leaves 0 to mean that nothing was drawn. With
        // base 10, cell 5 holds 16.
        pixels.fill(cell + 1 + base, &r);
    }
}

// The slot's wait frame, read under the area lock as the waiter sets it.
int waitFrameOf(UxAnimationArea& area, int slot) {
    // The waiting thread writes the wait frame under this same lock, so a poll sees either the old
    // value or the new one.
    FCLock hold(area.getLock());
    return area.getSlot(slot)->getWaitFrame();
}

// One step of the area: the units, the result, the cell drawn (-1: nothing
// drawn) and the area's last command afterwards.
struct AreaStep {
    int units;
    int result;
    int drawn;
    int command = -1;
    // Compared only when a command is expected.
    int parameter = 0;
};

// One sequence with the slot's settings and the steps to take in turn on one area, so every step
// depends on those before it.
struct AreaCase {
    const char* name;
    const char* sequence;
    bool oneShot;
    // The cell drawn while the slot is paused; with -1 a paused slot draws nothing.
    int fixedCell;
    // 1 is the ordinary pause and 2 the lip pause; 0 leaves the slot running.
    int pauseBits;
    // The step that shows this cell returns 1; -1 for none. The sequence is not ended by it: the
    // next step returns 0 and shows the following cell.
    int exitFrame;
    std::vector<AreaStep> steps;
};

TEST(UxAnimationArea, StepsOfOneSlot) {
    // A step draws only when the cell differs from the one shown. With "abc", 2 units reach b, 2
    // more pass c and reach a, and then 3 units come back to a, so nothing is drawn. Command 9
    // takes no unit of its own: in "a#9(12)b" the second step reports it and shows b as well.
    // Command 4 uses up a unit, so b waits for the third step. A dot also uses a unit and leaves
    // the cell as it is.
    const AreaCase cases[] = {
        {"0 units", "ab", false, -1, 0, -1, {{0, 0, -1}, {-3, 0, -1}, {1, 0, 0}}},
        {"looping", "abc", false, -1, 0, -1, {{1, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 0}}},
        {"several units at once", "abc", false, -1, 0, -1, {{2, 0, 1}, {2, 0, 0}, {3, 0, -1}}},
        {"paused on cell 3", "ab", false, 3, 1, -1, {{1, 0, 3}, {1, 0, -1}, {5, 0, -1}}},
        {"paused without a fixed cell", "ab", false, -1, 1, -1, {{1, 0, -1}, {1, 0, -1}}},
        {"lip-paused on cell 2", "ab", false, 2, 2, -1, {{1, 0, 2}, {1, 0, -1}}},
        {"sound command in one step", "a#9(12)b", false, -1, 0, -1, {{1, 0, 0}, {1, 0, 1, 9, 12}, {1, 0, 0}}},
        {"other commands show nothing new", "a#4b", false, -1, 0, -1, {{1, 0, 0}, {1, 0, -1}, {1, 0, 1}}},
        {"one-shot holds its last cell", "ab", true, -1, 0, -1, {{1, 0, 0}, {1, 0, 1}, {1, 0, -1}, {4, 0, -1}}},
        {"exit frame 5", "abcdefg", false, -1, 0, 5, {{5, 0, 4}, {1, 1, 5}, {1, 0, 6}}},
        {"empty steps keep the cell", "a..b", false, -1, 0, -1, {{1, 0, 0}, {1, 0, -1}, {2, 0, 1}}},
        // Sound commands that cost no step are chained within a bound (the
        // look-ahead has already read the next command's number when the
        // first is taken).
        {"commands only", "#9(3)", false, -1, 0, -1, {{1, 0, -1, 9, 3}, {1, 0, -1, 9, 3}}},
    };
    for (const AreaCase& c : cases) {
        UxAnimationArea area;
        fillSlot(area, 0, "a", c.fixedCell);
        if (c.oneShot) {
            // The third argument says whether the text loops. Without looping, "ab" stays on b
            // however many units follow. The -1 means that no frame is waited for before the
            // change.
            area.setSequence(0, c.sequence, false, -1);
        } else {
            area.setSequence(0, c.sequence, true, -1);
        }
        area.getSlot(0)->setExitFrame(c.exitFrame);
        if (c.pauseBits != 0) area.pause(0, c.pauseBits);
        int index = 0;
        for (const AreaStep& s : c.steps) {
            // A new target and rectangle for every step, so that a pixel or a dirty part can only
            // come from this step. The untouched pixel 0 matches drawn + 1 when drawn is -1.
            FCVSurface target(4, 4, 0);
            FCRect dirty;
            EXPECT_EQ(area.step(target, s.units, 1, 1, dirty), s.result) << c.name << " step " << index;
            EXPECT_EQ(target.getPixel(1, 1), s.drawn + 1) << c.name << " step " << index;
            EXPECT_EQ(dirty, s.drawn >= 0 ? FCRect(1, 1, 3, 3) : FCRect()) << c.name << " step " << index;
            // The command belongs to the step that met it: in "a#9(12)b" the third step is back at
            // -1 without anyone clearing it.
            EXPECT_EQ(area.getLastCommand(), s.command) << c.name << " step " << index;
            if (s.command >= 0) {
                EXPECT_EQ(area.getLastCommandParameter(), s.parameter) << c.name;
            }
            ++index;
        }
    }
}

TEST(UxAnimationArea, EmptyAreasAndTargets) {
    UxAnimationArea area;
    FCVSurface24 target(4, 4);
    FCRect dirty;
    // With 0 units the area returns before it looks for slots, so even an empty area is not
    // reported as over.
    EXPECT_EQ(area.step(target, 0, 0, 0, dirty), 0);
    EXPECT_EQ(area.step(target, 1, 0, 0, dirty), 1) << "no slot records: over";
    UxLayerSurface empty;
    fillSlot(area, 3, "ab", -1);
    // The refused step must not advance the sequence: the next one, with a real picture, still
    // shows cell 0 and not cell 1.
    EXPECT_EQ(area.step(empty, 1, 0, 0, dirty), 1) << "an empty layer picture";
    UxLayerSurface layer;
    layer.create(UxLayerSurface::k32Bit, 4, 4, nullptr);
    EXPECT_EQ(area.step(layer, 1, 0, 0, dirty), 0);
    EXPECT_EQ(layer.getPixel(0, 0), 0x010101u) << "cell 0 through the grey table";
    EXPECT_TRUE(area.isInUse(3));
    area.removeSlot(3);
    EXPECT_FALSE(area.isInUse(3));
    // With its last record removed the area is over again.
    EXPECT_EQ(area.step(target, 1, 0, 0, dirty), 1);

    // Slots outside 0..7 and null pictures do nothing.
    area.setSlot(8, 2, 2, 2, false, "a", 0, 0, -2, -1);
    // The casts choose between the overloads that take a finished picture and those that take a
    // file name.
    area.setSlot(-1, static_cast<UxAnimationSurface*>(nullptr), "a", 0, 0, -2, -1, true);
    area.setSlot(0, static_cast<const char*>(nullptr), 2, false, "a", 0, 0, -2, -1);
    for (int slot = 0; slot < UxAnimationArea::kSlotCount; ++slot) EXPECT_EQ(area.getSlot(slot), nullptr);
    // Starting at 5 shows that a failed call sets the sizes to 0 and does not just leave them
    // alone.
    int w = 5, h = 5;
    EXPECT_FALSE(area.getCellSize(9, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(area.getMaskMode(9), 0);
}

TEST(UxAnimationArea, SlotsFromFilesWithMasks) {
    TempDrive drive('T');
    // A strip of two 3 × 2 cells (indices 1 and 2) and a mask that lets
    // only its left column through.
    FCVSurface strip(6, 2, 1);
    FCRect right(3, 0, 6, 2);
    // The fill of 1 remains in the left half, so cell 0 has index 1 and cell 1 has index 2.
    strip.fill(2, &right);
    strip.saveBmp("T:\\strip.bmp");
    FCVSurface mask(3, 2, 0);
    FCRect left(0, 0, 1, 2);
    mask.fill(1, &left);
    mask.saveBmp("T:\\mask.bmp");

    UxAnimationArea area;
    area.setSlot(1, "T:\\strip.bmp", 2, false, "T:\\mask.bmp", "ab", 1, 1, -2, -1);
    // The true asks for a 32-bit picture, which the kind checked below confirms.
    area.setSlot(2, "T:\\strip.bmp", 2, true, "b", 0, 0, -2, -1);
    int w = 0, h = 0;
    EXPECT_TRUE(area.getCellSize(1, w, h));
    // The cell width comes from the strip: 6 pixels over 2 cells.
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(area.getMaskMode(1), 0);
    ASSERT_NE(area.getSlot(1)->getMask(), nullptr);
    EXPECT_EQ(area.getSlot(2)->getPicture()->getSurface().getKind(), UxLayerSurface::k32Bit);

    FCVSurface target(5, 4, 0);
    FCRect dirty;
    // Slot 2 would be drawn after slot 1 and cover both pixels checked below, hiding what the mask
    // does.
    area.removeSlot(2);
    area.step(target, 1, 0, 0, dirty);
    // The cell is drawn at (1, 1), so the mask's open left column falls on x = 1 and its closed
    // columns on x = 2 and 3.
    EXPECT_EQ(target.getPixel(1, 1), 1) << "through the mask";
    EXPECT_EQ(target.getPixel(2, 1), 0) << "masked";
    EXPECT_EQ(dirty, FCRect(1, 1, 4, 3)) << "the whole cell counts as drawn";

    // Files that do not load leave the slot without picture or mask.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    // One box for the picture and one for the mask: a picture that fails to load does not keep the
    // mask from being tried.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    area.setSlot(1, "T:\\missing.bmp", 2, false, "T:\\missing.bmp", "ab", 0, 0, -2, -1);
    EXPECT_FALSE(area.getCellSize(1, w, h));
    EXPECT_EQ(area.getSlot(1)->getMask(), nullptr);
    FCVSurface untouched(5, 4, 0);
    area.step(untouched, 1, 0, 0, dirty);
    EXPECT_EQ(untouched.getPixel(0, 0), 0);
}

TEST(UxAnimationArea, SlotsDrawInOrderWithOffsetsAndState) {
    UxAnimationArea area;
    fillSlot(area, 0, "a", -1);
    // Cell b with base 20 holds 1 + 1 + 20 = 22. Slot 0 covers columns 0 and 1, slot 2 columns 1
    // and 2, so they overlap in column 1 and the dirty part is 3 wide.
    fillSlot(area, 2, "b", -1, 20, 0, 1);
    int w = 0, h = 0;
    EXPECT_TRUE(area.getCellSize(2, w, h));
    EXPECT_EQ(w, kCellSize);
    EXPECT_EQ(h, kCellSize);
    EXPECT_EQ(area.getMaskMode(2), 0);

    FCVSurface target(4, 4, 0);
    FCRect dirty;
    area.step(target, 1, 0, 0, dirty);
    EXPECT_EQ(target.getPixel(0, 0), 1);
    EXPECT_EQ(target.getPixel(1, 0), 22) << "slot 2 over slot 0";
    EXPECT_EQ(target.getPixel(2, 1), 22);
    EXPECT_EQ(dirty, FCRect(0, 0, 3, 2));

    // A hidden slot still advances but is not drawn; a command other than
    // 9 shows it again.
    area.getSlot(2)->setStateBits(UxAnimationAreaData::kHidden);
    // The command stands in slot 0's text, yet it is slot 2 that it must show again. The first
    // step takes a, the second meets #5.
    area.setSequence(0, "a#5b", true, -1);
    // The first target already holds slot 2's pixels, so a hidden slot could not be told apart on
    // it.
    FCVSurface second(4, 4, 0);
    area.step(second, 1, 0, 0, dirty);
    EXPECT_EQ(second.getPixel(2, 0), 0) << "hidden";
    area.step(second, 1, 0, 0, dirty);
    EXPECT_EQ(area.getSlot(2)->getState() & UxAnimationAreaData::kHidden, 0) << "shown by #5";
    // Hidden once more, so that showAll() has something to undo.
    area.getSlot(2)->setStateBits(UxAnimationAreaData::kHidden);
    area.showAll();
    EXPECT_EQ(area.getSlot(2)->getState() & UxAnimationAreaData::kHidden, 0);
}

TEST(UxAnimationArea, DrawingChosenCellsCopiesThePaletteOfTheFirstOnly) {
    UxAnimationArea area;
    fillSlot(area, 1, "a", -1, 0, 100);
    fillSlot(area, 4, "a", -1, 10, 200);
    area.getSlot(4)->setStateBits(UxAnimationAreaData::kHidden | UxAnimationAreaData::kPaused);

    FCVSurface target(4, 4, 0);
    FCRect dirty;
    // One entry for each of the 8 slots, where -1 leaves the slot out. The true asks for the
    // colour table to be copied too. Slot 4 is drawn last, and its cell 5 holds 5 + 1 + 10 = 16.
    area.draw(target, 1, 1, dirty, true, {-1, 3, -1, -1, 5, -1, -1, -1});
    EXPECT_EQ(target.getPixel(1, 1), 16) << "slot 4 drawn over slot 1 though hidden and paused";
    // Slot 1's tint makes the red 107. A table copied from slot 4 would give 207.
    EXPECT_EQ(target.getPaletteColor(7), pf::COLORREF(7 + 100) | 7u << 8 | 7u << 16)
        << "the table of slot 1, the first drawn";
    // Drawing chosen cells also records them as the slots' current cells.
    EXPECT_EQ(area.getSlot(1)->getCurrentCell(), 3);
    EXPECT_EQ(area.getSlot(4)->getCurrentCell(), 5);
    EXPECT_EQ(dirty, FCRect(1, 1, 3, 3));

    FCVSurface24 full(4, 4);
    area.draw(full, 0, 0, dirty, {0, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(full.getPixel(0, 0), 0u) << "slot 0 has no record";
    // A 24-bit target takes colours, not indices: cell 2 holds index 3, which slot 1's table turns
    // into red 103, green 3, blue 3.
    area.draw(full, 0, 0, dirty, {-1, 2, -1, -1, -1, -1, -1, -1});
    EXPECT_EQ(full.getPixel(0, 0), 0x030303u + 100u) << "red from slot 1's table";
}

TEST(UxAnimationArea, SetAndRestoreSequence) {
    UxAnimationArea area;
    fillSlot(area, 0, "ab", -1);
    // Replacing the text stores the old one, which restoreSequence() below brings back.
    area.setSequence(0, "c", false, -1);
    EXPECT_STREQ(area.getSlot(0)->getSavedText().getText(), "ab");
    FCVSurface target(4, 4, 0);
    FCRect dirty;
    area.step(target, 1, 0, 0, dirty);
    EXPECT_EQ(area.getSlot(0)->getCurrentCell(), 2);
    area.restoreSequence(0, true, -1);
    // The restore goes to the first cell at once, before any step. The first step then yields cell
    // 0 again instead of moving on to cell 1.
    EXPECT_EQ(area.getSlot(0)->getCurrentCell(), 0);
    std::vector<int> cells;
    for (int i = 0; i < 4; ++i) {
        area.step(target, 1, 0, 0, dirty);
        cells.push_back(area.getSlot(0)->getCurrentCell());
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 0, 1})) << "the text before setSequence, looping";

    // Filling the slot again keeps its pause and hidden bits.
    area.pause(0, UxAnimationAreaData::kPaused | UxAnimationAreaData::kHidden);
    // Filling replaces picture, text and fixed cell, but what was paused or hidden has to stay so.
    fillSlot(area, 0, "ab", 1);
    EXPECT_EQ(area.getSlot(0)->getState() & 0xFF, UxAnimationAreaData::kPaused | UxAnimationAreaData::kHidden);
    // An ordinary pause does not make the slot the lip slot.
    EXPECT_EQ(area.getLipSlot(), -1);
}

TEST(UxAnimationArea, LipSyncNotices) {
    UxAnimationArea area;
    fillSlot(area, 2, "bc", 3);
    area.onSound(5);  // no record
    area.onStop(true);  // no lip slot
    // Pausing with the lip bit is what makes slot 2 the lip slot, the one onStop() acts on.
    area.pause(2, UxAnimationAreaData::kLipPaused);
    EXPECT_EQ(area.getLipSlot(), 2);
    FCVSurface target(4, 4, 0);
    FCRect dirty;
    area.step(target, 1, 0, 0, dirty);
    EXPECT_EQ(target.getPixel(0, 0), 4) << "the closed mouth";
    // Sound lifts the lip pause, so the sequence runs and shows b, pixel 2. Silence sets it again
    // and brings back the fixed cell 3, pixel 4.
    area.onSound(2);
    area.step(target, 1, 0, 0, dirty);
    EXPECT_EQ(target.getPixel(0, 0), 2) << "running";
    area.onSilent(2);
    area.step(target, 1, 0, 0, dirty);
    EXPECT_EQ(target.getPixel(0, 0), 4);
    area.onSound(2);
    // The stop closes the mouth without a silent notice before it.
    area.onStop(false);
    EXPECT_NE(area.getSlot(2)->getState() & UxAnimationAreaData::kLipPaused, 0) << "closed on stop";

    // The ordinary pause does not follow the voice.
    area.pause(2, UxAnimationAreaData::kPaused);
    area.onSound(2);
    EXPECT_NE(area.getSlot(2)->getState() & UxAnimationAreaData::kPaused, 0);

    // A removed lip slot is forgotten.
    area.removeSlot(2);
    EXPECT_EQ(area.getLipSlot(), -1);
    // The slot number is in use again, but the new record is not the lip slot, so the stop notice
    // below must leave it unpaused.
    fillSlot(area, 2, "bc", 0);
    area.onStop(true);
    EXPECT_EQ(area.getSlot(2)->getState() & UxAnimationAreaData::kLipPaused, 0);
}

TEST(UxAnimationArea, NoticesAndSequencesFromOtherThreadsWhileStepping) {
    UxAnimationArea area;
    for (int slot = 0; slot < 3; ++slot) fillSlot(area, slot, "abc#9(2)d", 0);
    // Slot 1 is the lip slot, so the voice thread's notices switch it between running and paused
    // while the steps draw it.
    area.pause(1, UxAnimationAreaData::kLipPaused);
    std::atomic<bool> stop{false};
    std::atomic<int> notices{0};
    std::atomic<int> changes{0};
    std::thread voice([&] {
        for (int i = 0; !stop; ++i) {
            area.onSound(1);
            // Slots 0 and 2 get silent notices too, without ever being given sound.
            area.onSilent(i % 3);
            if (i % 50 == 0) area.onStop(true);
            ++notices;
        }
    });
    std::thread scenario([&] {
        for (int i = 0; !stop; ++i) {
            // Each text goes to a slot while it may be in the middle of the old one. The -1 keeps
            // this thread from waiting for a frame.
            area.setSequence(i % 3, i % 2 == 0 ? "ab" : "cd.e", i % 4 < 2, -1);
            int w = 0, h = 0;
            area.getCellSize(i % 3, w, h);
            if (i % 7 == 0) area.restoreSequence(2, true, -1);
            ++changes;
        }
    });
    // Steps go on until both other threads have done a good share of work
    // between them, within the bound.
    FCVSurface24 target(8, 8);
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    // At least 3000 steps are taken. After that the loop goes on only while one of the counts is
    // below 500 and the time bound has not passed, so a stalled thread ends in a failed check and
    // not in a hang.
    for (int i = 0; i < 3000 || ((notices < 500 || changes < 500) && std::chrono::steady_clock::now() < end); ++i) {
        FCRect dirty;
        area.step(target, 1 + i % 3, 0, 0, dirty);
        if (area.getLastCommand() == 9) area.clearLastCommand();
    }
    // Both threads use the area and the counters by reference, so they must be joined before these
    // go out of scope.
    stop = true;
    voice.join();
    scenario.join();
    EXPECT_GE(notices, 500);
    EXPECT_GE(changes, 500);
}

// ---- Frame waits ----

TEST(UxAnimationArea, FrameWaitEndsWhenTheFrameIsShown) {
    UxAnimationArea area;
    fillSlot(area, 0, "abcd", -1);
    // With -1 there is no frame to wait for, and the call returns at once.
    EXPECT_EQ(area.waitFrame(0, -1), -1);
    EXPECT_EQ(area.waitFrame(6, 1), -1) << "no record";
    auto waiter = std::async(std::launch::async, [&] {
        // The change is held back until the old text "abcd" shows cell 2, its c. Only then does
        // "ef" take over, whose f is the cell 5 waited for next. Both waits need the steps taken
        // by the main thread below.
        area.setSequence(0, "ef", false, 2);
        return area.waitFrame(0, 5);
    });
    FCVSurface target(4, 4, 0);
    FCRect dirty;
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    // The 1 ms wait on the future also paces the steps.
    while (waiter.wait_for(1ms) != std::future_status::ready && std::chrono::steady_clock::now() < end)
        area.step(target, 1, 0, 0, dirty);
    ASSERT_EQ(waiter.wait_for(0s), std::future_status::ready);
    // 0 means that the frame was shown; -1 would mean that the wait ended for another reason.
    EXPECT_EQ(waiter.get(), 0);
    EXPECT_STREQ(area.getSlot(0)->getSavedText().getText(), "abcd");
}

TEST(UxAnimationArea, FrameWaitFailsWhenTheSlotGoesOrIsFilledAgain) {
    // What ends the wait, and whether the waiter was setSequence (which
    // then changes nothing) or waitFrame.
    struct WaitCase {
        bool remove;
        bool bySetSequence;
    };
    // Without the removal, filling the slot again has to end the wait by itself.
    for (const WaitCase c : {WaitCase{true, false}, WaitCase{false, false}, WaitCase{true, true},
                             WaitCase{false, true}}) {
        UxAnimationArea area;
        fillSlot(area, 0, "ab", -1);
        auto waiter = std::async(std::launch::async, [&] {
            // Cell 7 is the letter h, which neither "ab" nor "cd" contains, so only a change to
            // the slot can end the wait.
            if (!c.bySetSequence) return area.waitFrame(0, 7);  // cell 7 never shows
            area.setSequence(0, "z", true, 7);
            // Just a mark that setSequence() came back; it differs from both results of
            // waitFrame().
            return 1;
        });
        // The wait frame is set under the lock before the wait begins.
        const auto end = std::chrono::steady_clock::now() + kWaitBound;
        // Changing the slot before the waiter has begun would leave it waiting on the new record,
        // which is not the case tested here.
        while (waitFrameOf(area, 0) != 7 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        if (c.remove) area.removeSlot(0);
        fillSlot(area, 0, "cd", -1);
        ASSERT_EQ(waiter.wait_for(kWaitBound), std::future_status::ready) << c.remove << c.bySetSequence;
        EXPECT_EQ(waiter.get(), c.bySetSequence ? 1 : -1);
        // The waiter's "z" was meant for the old record and must not replace the text of the new
        // one.
        EXPECT_STREQ(area.getSlot(0)->getSequence().getText().getText(), "cd") << "the new set-up left alone";
    }
}

// The fixture supplies the manager_ through which the quit is requested.
class UxAnimationAreaQuit : public host::test::ScenarioFixture {};

TEST_F(UxAnimationAreaQuit, FrameWaitRaisesWhenTheGameQuits) {
    UxAnimationArea area;
    fillSlot(area, 0, "ab", -1);
    // The exception becomes a result here, so the test can tell a raised quit (true) from a wait
    // that simply returned (false).
    auto waiter = std::async(std::launch::async, [&] {
        try {
            area.waitFrame(0, 7);
        } catch (const ExitScenarioException&) {
            return true;
        }
        return false;
    });
    const auto end = std::chrono::steady_clock::now() + kWaitBound;
    // The quit has to arrive while the thread is already waiting; the call made after a quit is
    // checked separately below.
    while (waitFrameOf(area, 0) != 7 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    manager_->requestQuit();
    ASSERT_EQ(waiter.wait_for(kWaitBound), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
    // The quit stays in force, so a wait begun after it raises without needing any step.
    EXPECT_THROW(area.setSequence(0, "b", true, 1), ExitScenarioException) << "after the quit at once";
    // With -1 nothing is waited for, and the text still changes after the quit.
    area.setSequence(0, "b", true, -1);
    EXPECT_STREQ(area.getSlot(0)->getSequence().getText().getText(), "b") << "no wait, no quit check";
}

}  // namespace
