// Timed printing through the scheduler's print slots, frame by frame on the
// fake clock (a frame every 20 ms): a print area in glyph mode on an 8-bit
// layer of the view, beside a fresh area on another layer where the same text
// is printed at once, so that after every frame the printed picture
// can be compared, byte for byte, with the characters the wait makes due.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SchedulerFixture.h"
#include "effects/TmAsyncPrint.h"
#include "platform/kernel/Clock.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"

namespace effects::test {
namespace {

// Checks text that appears character by character against the same text drawn in one go on a
// second area. A test puts a job into a numbered print slot, starts it, and then runs frames by
// hand: a bare tick() is the frame at elapsed 0, and each frame() after it moves the clock before
// it ticks. dueAt turns elapsed time into a character count, and shows compares the pixels for
// that count. Key states and new waits take effect from the next frame, so they are set between
// frames. Only the blocking test starts the render thread.
constexpr pf::DWORD kPrintFrame = 20;
// Three lines of the area.
const std::string kLines = "ABCDEFGHIJKLMNOPQRSTUVWX";

// Keeps the area under test on one layer and leaves the other to the comparison. Key states are
// not reset here, so a test that presses a key clears it itself.
class Printing : public SchedulerFixture {
protected:
    static constexpr int kPrintLayer = 1;
    // bind creates this layer again on every shows call, so no comparison sees characters left by
    // the previous one.
    static constexpr int kReferenceLayer = 2;

    // The clock is faked before the scheduler starts, so the first tick already reads the
    // controlled time.
    Printing() {
        pf::installFakeClock(1000);
        bind(area_, kPrintLayer);
        startWithoutRenderThread();
        tick();
    }
    ~Printing() override {
        // This body runs before area_ is destroyed, so the slots are emptied while the area they
        // print on still exists.
        scheduler_->tmAllExitPrint();
        pf::removeFakeClock();
    }

    // Both areas must get identical settings, as a setting changed on one alone would show up in
    // shows as a pixel difference. A failing ASSERT_TRUE leaves with a plain return, which needs a
    // void function; the constructor therefore calls this one instead of asserting itself.
    void bind(FCPrintArea& area, int layer) {
        viewport_->createLayer(layer, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0, -2, 16,
                               -1, 0);
        ASSERT_TRUE(area.setLayer(viewport_->getLayer(layer), false));
        // Two pixels of border remain on each side. pixels copies them as well, so printing that
        // strays there on one area alone is noticed.
        area.setArea(FCRect(2, 2, kWidth - 2, kHeight - 2));
        area.setFont(12, -1, -1, -1, -1, nullptr);
        area.setLinePitch(14);
        area.setGlyphMode(true);
        area.setBackgroundIndex(7);
        area.clear(0);
    }

    // One frame 20 ms after the last.
    void frame() {
        pf::advanceFakeClock(kPrintFrame);
        tick();
    }
    // Null while the slot is empty. The cast is unchecked and relies on print slots holding
    // nothing but TmAsyncPrint.
    TmAsyncPrint* print(int index) const {
        return static_cast<TmAsyncPrint*>(
            scheduler_->tmSlot(UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kPrint, index)));
    }
    // Copying row by row through pixelAddress gives exactly kWidth * kHeight bytes, whatever the
    // distance between rows in memory.
    static std::vector<std::uint8_t> pixels(FCPrintArea& area) {
        const FCVSurface& s = *area.getTarget();
        std::vector<std::uint8_t> out;
        for (int y = 0; y < kHeight; ++y) out.insert(out.end(), s.pixelAddress(0, y), s.pixelAddress(0, y) + kWidth);
        return out;
    }
    // Whether the print area shows exactly the first n characters of the
    // text, as a fresh area of the same settings prints them at once.
    ::testing::AssertionResult shows(const std::string& text, int n) {
        // n is 0 for a cleared area and -1 for the whole text.
        FCPrintArea reference;
        bind(reference, kReferenceLayer);
        UxPrintData job(&reference);
        job.setText(text.c_str());
        FCRect dirty;
        job.printChars(dirty, n);
        const auto a = pixels(area_);
        const auto b = pixels(reference);
        if (a == b) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the area does not show the first " << n << " characters";
        // Only the first difference is reported. Index i maps back to column i % kWidth and row i
        // / kWidth because pixels stores full rows one after another.
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                failure << "; first difference at (" << i % kWidth << ", " << i / kWidth << "): " << int(a[i]) << " vs "
                        << int(b[i]);
                break;
            }
        }
        return failure;
    }

    FCPrintArea area_;
};

// The count of characters the wait makes due at elapsed, the whole text at
// most.
int dueAt(pf::DWORD elapsed, pf::DWORD wait, const std::string& text) {
    // Only whole waits count: 140 ms at a wait of 50 gives 2, and 1200 ms gives all 24 characters
    // of kLines. A wait of 0 would divide by zero, so checks at that wait pass -1 to shows
    // instead.
    const pf::DWORD due = elapsed / wait;
    return due < text.size() ? static_cast<int>(due) : static_cast<int>(text.size());
}

TEST_F(Printing, EachFrameShowsTheCharactersTheWaitMakesDueAcrossLines) {
    const struct {
        const char* name;
        pf::DWORD wait;
        pf::DWORD keySkipDelay;
        bool ctrl;
        bool decide;
    } cases[] = {
        {"50 ms, no key", 50, 200, false, false},
        {"30 ms, unskippable under Ctrl and Space", 30, TmAsyncPrint::kNoSkip, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area_.clear(0);
        UxPrintData job(&area_);
        job.setText(kLines.c_str());
        scheduler_->tmInitPrint(0, &job, c.wait, c.keySkipDelay);
        // Set before the start, so the keys are already down on the first frame; the kNoSkip case
        // must keep its normal pace all the same.
        pf::setKeyState(pf::VK_CONTROL, c.ctrl);
        pf::setKeyState(pf::VK_SPACE, c.decide);
        EXPECT_FALSE(scheduler_->tmExecPrint(0, true));
        pf::DWORD elapsed = 0;
        // The condition is tested after each frame, so elapsed ends as the time of the frame that
        // finished the print, and that frame is checked after the loop.
        for (tick(); print(0)->isExec(); frame(), elapsed += kPrintFrame) {
            ASSERT_TRUE(shows(kLines, dueAt(elapsed, c.wait, kLines))) << "at " << elapsed << " ms";
            // Stops a print that never ends; the slower case needs only 24 * 50 = 1200 ms.
            ASSERT_LT(elapsed, 2000u);
        }
        // 1200 / 50 and 720 / 30 both give 24, and both end times fall on a 20 ms frame.
        EXPECT_EQ(elapsed / c.wait, kLines.size()) << "ends on the frame the last character is due";
        EXPECT_TRUE(shows(kLines, -1));
        pf::clearKeyStates();
        // The result tells whether a key skipped the print, so it is false here even with both
        // keys held.
        EXPECT_FALSE(scheduler_->tmExitPrint(0, false));
        EXPECT_EQ(print(0), nullptr);
    }
}

TEST_F(Printing, CtrlSkipsAtOnceAndADecideKeyOnlyAfterTheKeySkipDelay) {
    // At 50 ms the fourth character falls on the frame at 200, which is not yet past the delay;
    // the fifth is due at 250 and drawn at 260, where Space works. At 70 ms the third is due at
    // 210, hence the frame at 220. Ctrl ignores the delay and acts on the frame at 60.
    const struct {
        const char* name;
        pf::DWORD wait;
        int key;
        pf::DWORD skippedAt;
    } cases[] = {
        // Held from 40 ms on, a decide key is first looked at on the first
        // frame after 200 ms on which a character is due.
        {"Space, 50 ms", 50, pf::VK_SPACE, 260},
        {"left button, 70 ms", 70, pf::VK_LBUTTON, 220},
        {"Ctrl, 50 ms", 50, pf::VK_CONTROL, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area_.clear(0);
        UxPrintData job(&area_);
        job.setText(kLines.c_str());
        scheduler_->tmInitPrint(0, &job, c.wait, 200);
        scheduler_->tmExecPrint(0, true);
        pf::DWORD elapsed = 0;
        tick();
        for (; elapsed < c.skippedAt; frame(), elapsed += kPrintFrame) {
            // The frame at 40 has already run, so the one at 60 is the first to see the key.
            if (elapsed == 40) pf::setKeyState(c.key, true);
            ASSERT_TRUE(print(0)->isExec()) << elapsed;
            ASSERT_TRUE(shows(kLines, dueAt(elapsed, c.wait, kLines))) << "at " << elapsed << " ms";
        }
        EXPECT_FALSE(print(0)->isExec()) << "skipped at " << elapsed;
        EXPECT_TRUE(shows(kLines, -1));
        EXPECT_TRUE(print(0)->isKeySkip());
        pf::clearKeyStates();
        EXPECT_TRUE(scheduler_->tmExitPrint(0, false));
    }
}

TEST_F(Printing, AWaitOfZeroPrintsAllOnTheFirstFrameWithoutAKeySkip) {
    // The empty text and the blank line check that a job with few or no glyphs also finishes in a
    // single frame.
    const std::string texts[] = {kLines, "", "A\n\nB"};
    for (const std::string& text : texts) {
        area_.clear(0);
        UxPrintData job(&area_);
        job.setText(text.c_str());
        scheduler_->tmInitPrint(0, &job, 0, 200);
        pf::setKeyState(pf::VK_CONTROL, true);
        scheduler_->tmExecPrint(0, true);
        tick();
        EXPECT_FALSE(print(0)->isExec()) << text;
        EXPECT_TRUE(shows(text, -1)) << text;
        EXPECT_FALSE(scheduler_->tmExitPrint(0, true)) << "Ctrl held, but nothing was skipped";
        pf::clearKeyStates();
    }
    // An empty job at 50 ms ends on the first frame with a character due;
    // so does a job without an area.
    for (UxPrintData* job : {new UxPrintData(&area_), new UxPrintData(nullptr)}) {
        // Takes ownership of the job for this round; the slot is exited at the end of the body,
        // before the job is deleted.
        std::unique_ptr<UxPrintData> owned(job);
        job->setText("");
        scheduler_->tmInitPrint(0, job, 50, 200);
        scheduler_->tmExecPrint(0, true);
        // The frames at 0, 20 and 40 come before the first wait of 50 ms is over, so the print
        // still runs although it has nothing to draw.
        tick();
        frame();
        frame();
        EXPECT_TRUE(print(0)->isExec());
        frame();
        EXPECT_FALSE(print(0)->isExec()) << "ended at 60 ms";
        scheduler_->tmExitPrint(0, false);
    }
}

TEST_F(Printing, APauseMovesEveryLaterCharacterByItsLength) {
    UxPrintData job(&area_);
    job.setText(kLines.c_str());
    scheduler_->tmInitPrint(0, &job, 40, 200);
    scheduler_->tmExecPrint(0, true);
    tick();
    pf::DWORD elapsed = 0;
    for (; elapsed < 100; elapsed += kPrintFrame) frame();
    ASSERT_TRUE(shows(kLines, 2));
    // 200 ms of pause (the caller's, then the system's): nothing moves.
    print(0)->setPause(true);
    // These five frames add 100 ms to elapsed, the amount taken off again in the last loop.
    for (int i = 0; i < 5; ++i, elapsed += kPrintFrame) {
        frame();
        // The system pause is set before the caller's is lifted, so there is no frame between them
        // without a pause; either one alone holds the print.
        if (i == 2) print(0)->setSystemPause(true);
        if (i == 2) print(0)->setPause(false);
        EXPECT_TRUE(print(0)->isPause());
        EXPECT_TRUE(shows(kLines, 2)) << elapsed;
    }
    print(0)->setSystemPause(false);
    for (int i = 0; i < 20; ++i) {
        frame();
        elapsed += kPrintFrame;
        // The first frame after the pause is at 220 ms and counts as 120, so the third character
        // appears, as 120 / 40 = 3.
        ASSERT_TRUE(shows(kLines, dueAt(elapsed - 100, 40, kLines))) << "at " << elapsed << " ms";
    }
}

TEST_F(Printing, ANewWaitRestartsARunningPrintFromItsFirstCharacterAfterClearingIt) {
    UxPrintData job(&area_);
    job.setText(kLines.c_str());
    // Not executing: only the value changes.
    scheduler_->tmInitPrint(0, &job, 40, 200);
    scheduler_->tmSetCharWait(0, 30);
    EXPECT_EQ(print(0)->getCharWait(), 30u);
    EXPECT_EQ(print(0)->getFlags(), 0u);

    scheduler_->tmExecPrint(0, true);
    tick();
    pf::DWORD elapsed = 0;
    // Past the first line: the restart lays the text out again.
    for (; elapsed < 480; elapsed += kPrintFrame) frame();
    // 480 ms at the wait of 30 set above make 16 characters.
    ASSERT_TRUE(shows(kLines, 16));
    scheduler_->tmSetCharWait(0, 20);
    frame();
    EXPECT_TRUE(shows(kLines, 0)) << "cleared";
    EXPECT_EQ(print(0)->getPrinted(), 0u);
    // The clearing frame is time 0 of the new run, so each frame after it adds one character at a
    // wait of 20.
    for (pf::DWORD restarted = 0; restarted < 200; restarted += kPrintFrame) {
        ASSERT_TRUE(shows(kLines, dueAt(restarted, 20, kLines))) << restarted;
        frame();
    }
}

TEST_F(Printing, ALoopCountOfTwoPrintsTheJobThreeTimesClearingBetween) {
    const std::string text = "ABC";
    UxPrintData job(&area_);
    job.setText(text.c_str());
    scheduler_->tmInitPrint(0, &job, 20, 200);
    // The effect exists only after tmInitPrint, so the loop count is set between init and start.
    print(0)->setLoop(2);
    scheduler_->tmExecPrint(0, true);
    tick();
    int passes = 1;
    int frames = 0;
    for (pf::DWORD before = 0; print(0)->isExec() && frames < 100; ++frames) {
        frame();
        // The printed count runs 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3; each of the two drops marks the
        // start of another pass.
        if (print(0)->getPrinted() < before) ++passes;
        before = print(0)->getPrinted();
    }
    EXPECT_EQ(passes, 3);
    EXPECT_FALSE(print(0)->isExec());
    EXPECT_TRUE(shows(text, -1));
    // Each pass: 3 characters at 20 ms, then one frame to clear again.
    EXPECT_EQ(frames, 3 + 4 + 4);
}

TEST_F(Printing, ALoopPrintAtWaitZeroHoldsInTheSystemPauseUntilANewWait) {
    const std::string text = "ABCDE";
    // The caller passes only text and an area; the effect owns the job it prints, unlike in
    // tmInitPrint, where the test keeps it.
    scheduler_->tmInitLoopPrint(1, &area_, text.c_str(), 0);
    ASSERT_NE(print(1), nullptr);
    EXPECT_TRUE(print(1)->isNoSkip());
    EXPECT_TRUE(print(1)->isNotify(TmAsyncPrint::kOwnsJob));
    scheduler_->tmExecPrint(1, true);
    tick();
    EXPECT_TRUE(shows(text, -1));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(print(1)->isSystemPause());
    EXPECT_TRUE(print(1)->isExec());
    EXPECT_TRUE(shows(text, -1));
    scheduler_->tmSetCharWait(1, 40);
    EXPECT_FALSE(print(1)->isSystemPause());
    // The first frame after the new wait clears the area and counts as 0 ms; the fifth character
    // is out at 200.
    for (pf::DWORD elapsed = 0; elapsed <= 200; elapsed += kPrintFrame) {
        frame();
        ASSERT_TRUE(shows(text, dueAt(elapsed, 40, text))) << elapsed;
    }
    frame();
    EXPECT_TRUE(shows(text, 0)) << "endless: cleared for the next pass";
    EXPECT_TRUE(print(1)->isExec());
    EXPECT_FALSE(scheduler_->tmExitPrint(1, false));
}

TEST_F(Printing, ABlockingPrintOnTheRenderThreadReturnsOnceTheJobIsOut) {
    const std::string text = "ABCDEFGHIJKL";
    UxPrintData job(&area_);
    job.setText(text.c_str());
    scheduler_->start(50);
    scheduler_->tmInitPrint(0, &job, 30, 200);
    // With false as its second argument the call waits for the end and also empties the slot, so
    // no tmExitPrint follows.
    EXPECT_FALSE(scheduler_->tmExecPrint(0, false));
    EXPECT_EQ(print(0), nullptr) << "exited";
    // The render thread is stopped before shows creates a layer and reads pixels from this thread.
    scheduler_->stop();
    EXPECT_TRUE(shows(text, -1));
}

TEST_F(Printing, BadIndexesAndEmptySlotsDoNothingAndPrepareMakesAnIdlePrint) {
    UxPrintData job(&area_);
    job.setText("AB");
    // Print slots are 0 and 1, so these are the nearest indexes on either side.
    for (int index : {2, -1}) {
        scheduler_->tmInitPrint(index, &job, 0, 0);
        scheduler_->tmPreparePrint(index, &job);
        scheduler_->tmSetCharWait(index, 5);
        EXPECT_FALSE(scheduler_->tmExecPrint(index, false));
        EXPECT_FALSE(scheduler_->tmExitPrint(index, true));
    }
    EXPECT_FALSE(scheduler_->tmExecPrint(0, false));
    EXPECT_FALSE(scheduler_->tmExitPrint(1, true));
    scheduler_->tmPreparePrint(0, nullptr);
    EXPECT_EQ(print(0), nullptr);
    // A prepared print sits in its slot without running, and getEffectCount does not count it.
    scheduler_->tmPreparePrint(0, &job);
    ASSERT_NE(print(0), nullptr);
    EXPECT_EQ(print(0)->getCharWait(), 0u);
    EXPECT_FALSE(print(0)->isNoSkip());
    EXPECT_FALSE(print(0)->isExec());
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    // Prepared again on the same effect: a fresh run of the new job.
    UxPrintData other(&area_);
    // Gives the effect a flag first, so the zero expected below shows that preparing again resets
    // the flags.
    print(0)->notify(0x40);
    scheduler_->tmPreparePrint(0, &other);
    EXPECT_EQ(print(0)->getJob(), &other);
    EXPECT_EQ(print(0)->getFlags(), 0u);
}

}  // namespace
}  // namespace effects::test
