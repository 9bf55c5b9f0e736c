// The character wait of a message's T blocks, on the fake clock that the
// scheduler's render thread moves on by its frames. An extension entry of
// the scheduler notes, frame by frame, the rightmost inked column of the
// message layer: a part printed at once goes from its start to its end in
// one frame, a part printed with a wait shows columns in between. So a T
// block of 0 shows the rest at once, a later T block of 50 brings the wait
// back, but after a key skip (Space held past the print's key-skip delay)
// a T block of 50 leaves the rest at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "message/tests/TimedPrintFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::TimedPrintFixture;
using message::test::TimedPrintLayout;

constexpr int kCharWaitLayer = 139;
constexpr int kCharWaitEntry = 0;
constexpr pf::ULONG kCharWaitStart = 50;

// The rightmost inked column of the message layer at each frame where it
// changed (-1: no ink), noted under the viewport lock by the render thread.
std::vector<int> charWaitSeen;

int charWaitRightmost(FCLayerViewport& viewport) {
    const FCVSurface* picture = viewport.getLayer(kCharWaitLayer)->getSurface().surface8();
    if (picture == nullptr) return -1;
    for (int x = picture->getWidth() - 1; x >= 0; --x) {
        for (int y = 0; y < picture->getHeight(); ++y) {
            if (picture->getPixel(x, y) != 0) return x;
        }
    }
    return -1;
}

void charWaitWatch(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    if (viewport == nullptr || !viewport->isLayerInUse(kCharWaitLayer)) return;
    const int rightmost = charWaitRightmost(*viewport);
    if (charWaitSeen.empty() || charWaitSeen.back() != rightmost) charWaitSeen.push_back(rightmost);
}

// The markup's T block in code page 932 brackets.
std::string charWaitBlock(int wait) { return "\x81\x73T:" + std::to_string(wait) + "\x81\x74"; }

TimedPrintLayout charWaitLayout() {
    TimedPrintLayout layout;
    layout.layer = kCharWaitLayer;
    layout.entry = kCharWaitEntry;
    layout.watch = &charWaitWatch;
    return layout;
}

class PrintCharWait : public TimedPrintFixture {
protected:
    PrintCharWait() : TimedPrintFixture(charWaitLayout()) {}

    // The text printed at the wait in a cleared window; the rightmost inked
    // columns its frames showed, and the last.
    std::vector<int> print(const std::string& text, pf::ULONG wait) {
        {
            FCLock hold(viewport().getViewportLock());
            charWaitSeen.clear();
        }
        onScenario([&] {
            manager_->clear2(0, 0);
            manager_->printEx(-1, 4, nullptr, text.c_str(), 0, wait, nullptr);
        });
        FCLock hold(viewport().getViewportLock());
        std::vector<int> seen = charWaitSeen;
        const int last = charWaitRightmost(viewport());
        if (seen.empty() || seen.back() != last) seen.push_back(last);
        return seen;
    }
    // Where a text printed at once ends.
    int endOf(const std::string& text) { return print(text, 0).back(); }
    // The columns seen strictly between from and to.
    static int between(const std::vector<int>& seen, int from, int to) {
        int count = 0;
        for (int x : seen) count += x > from && x < to;
        return count;
    }
};

TEST_F(PrintCharWait, ZeroShowsTheRestAndAKeySkipKeepsTheWaitOff) {
    ASSERT_TRUE(manager_->isNewPrinting());
    const std::string head = "abcdefghij";
    const int headEnd = endOf(head);
    const int middleEnd = endOf(head + "klmno");
    const int fullEnd = endOf(head + "klmnopqrst");
    ASSERT_LT(headEnd, middleEnd);
    ASSERT_LT(middleEnd, fullEnd);

    // At 50 ms a character the head shows column after column.
    std::vector<int> seen = print(head, kCharWaitStart);
    EXPECT_GE(between(seen, -1, headEnd), 5) << "the head waits";
    // T 0: the rest at once.
    seen = print(head + charWaitBlock(0) + "klmnopqrst", kCharWaitStart);
    EXPECT_EQ(seen.back(), fullEnd);
    EXPECT_EQ(between(seen, headEnd, fullEnd), 0) << "after T 0 the rest comes in one frame";
    // T 0, then T 50: the last five characters wait again.
    seen = print(head + charWaitBlock(0) + "klmno" + charWaitBlock(50) + "pqrst", kCharWaitStart);
    EXPECT_EQ(between(seen, headEnd, middleEnd), 0) << "after T 0";
    EXPECT_GE(between(seen, middleEnd, fullEnd), 2) << "T 50 after T 0 brings the wait back";

    // Space held: the head is skipped once the key-skip delay has passed;
    // T 50 after that skip leaves the rest at once (waiting, it would show
    // its first characters one by one before Space could skip it).
    pf::setKeyState(pf::VK_SPACE, true);
    seen = print(head + charWaitBlock(50) + "klmnopqrst", kCharWaitStart);
    pf::setKeyState(pf::VK_SPACE, false);
    EXPECT_EQ(seen.back(), fullEnd);
    EXPECT_EQ(between(seen, headEnd, fullEnd), 0) << "T 50 after a key skip";
}

}  // namespace
