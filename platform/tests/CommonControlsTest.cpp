/*
 * Drives the trackbar and the progress bar purely through window messages and checks the position,
 * the old value a setter hands back and the scroll messages that reach the parent. The trackbar
 * fixture builds a parent whose handler logs scroll messages, then a bar inside it, so each test
 * can send input to the bar and compare both its state and the log. Input that a user would give
 * is reported to the parent, while positions and ranges set by message are not. The progress bar
 * tests need no log, because the return values and later queries tell everything.
 */
#include "platform/controls/CommonControls.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/windows/Keyboard.h"
#include "platform/testing/TestWindow.h"

namespace {

using platform::testing::TestWindow;

// A parent that records the scroll messages of a trackbar.
class TrackbarTest : public ::testing::Test {
protected:
    // The bar needs the parent's handle, so it is created in the body, after the parent. The
    // handler captures this and may run as soon as the parent exists, which is why the members it
    // touches are declared, and so initialised, before it.
    TrackbarTest()
        : parent_(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 400, 200}, nullptr,
                  [this](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message == pf::WM_HSCROLL || message == pf::WM_VSCROLL) {
                          EXPECT_EQ(reinterpret_cast<pf::HWND>(lParam), bar_);
                          // The low word is the TB_ code and the high word the position sent with
                          // it. The order of arrival is kept, since the tests compare whole
                          // sequences.
                          scrolls_.push_back({pf::LOWORD(wParam), pf::HIWORD(wParam)});
                          vertical_ = message == pf::WM_VSCROLL;
                      }
                      return std::nullopt;
                  }) {
        // The width of 220 matters to the mouse test: its pixel numbers assume a thumb that
        // travels from x = 9 to x = 211, which is 220 - 9.
        bar_ = pf::CreateWindowExA(0, pf::TRACKBAR_CLASSA, "", pf::WS_CHILD | pf::WS_VISIBLE, 10, 10, 220, 30,
                                   parent_.handle(), reinterpret_cast<pf::HMENU>(std::intptr_t{9}), nullptr, nullptr);
        pf::SendMessageA(bar_, pf::TBM_SETRANGE, 1, pf::MAKELPARAM(0, 100));
        // Pages become 20 wide, while the line size stays at its initial 1. The key table relies
        // on both.
        pf::SendMessageA(bar_, pf::TBM_SETPAGESIZE, 0, 20);
    }
    pf::LRESULT position() const { return pf::SendMessageA(bar_, pf::TBM_GETPOS, 0, 0); }

    // Before the parent: it still reports while it is destroyed.
    std::vector<std::pair<pf::WORD, pf::WORD>> scrolls_;
    // Holds the kind of the last scroll message only; a later horizontal one sets it back to
    // false.
    bool vertical_ = false;
    pf::HWND bar_ = nullptr;
    TestWindow parent_;
};

TEST_F(TrackbarTest, KeysStepByLinesAndPagesAndReportTheirCodes) {
    struct Case {
        int key;
        int from;
        pf::WORD code;
        int to;
    };
    // A step that would pass an end stops there but is still reported: Page Down from 90 would
    // give 110 and ends at 100, and Down at 100 stays put yet sends TB_LINEDOWN.
    const Case cases[] = {
        {pf::VK_NEXT, 50, pf::TB_PAGEDOWN, 70}, {pf::VK_PRIOR, 50, pf::TB_PAGEUP, 30},
        {pf::VK_NEXT, 90, pf::TB_PAGEDOWN, 100}, {pf::VK_PRIOR, 10, pf::TB_PAGEUP, 0},
        {pf::VK_RIGHT, 50, pf::TB_LINEDOWN, 51}, {pf::VK_DOWN, 100, pf::TB_LINEDOWN, 100},
        {pf::VK_LEFT, 50, pf::TB_LINEUP, 49},   {pf::VK_UP, 0, pf::TB_LINEUP, 0},
        {pf::VK_HOME, 50, pf::TB_TOP, 0},       {pf::VK_END, 50, pf::TB_BOTTOM, 100},
    };
    for (const Case& c : cases) {
        pf::SendMessageA(bar_, pf::TBM_SETPOS, 0, c.from);
        // Cleared after the position is set, so the log holds just what the key press and its
        // release cause: the step's code, then TB_ENDTRACK.
        scrolls_.clear();
        pf::SendMessageA(bar_, pf::WM_KEYDOWN, static_cast<pf::WPARAM>(c.key), 0);
        pf::SendMessageA(bar_, pf::WM_KEYUP, static_cast<pf::WPARAM>(c.key), 0);
        EXPECT_EQ(position(), c.to) << c.key << " from " << c.from;
        EXPECT_EQ(scrolls_, (std::vector<std::pair<pf::WORD, pf::WORD>>{{c.code, 0}, {pf::TB_ENDTRACK, 0}}))
            << c.key << " from " << c.from;
    }
    EXPECT_FALSE(vertical_);
    EXPECT_EQ(pf::SendMessageA(bar_, pf::TBM_SETPAGESIZE, 0, 5), 20) << "the previous page size";
    EXPECT_EQ(pf::SendMessageA(bar_, pf::TBM_SETLINESIZE, 0, 3), 1);
}

TEST_F(TrackbarTest, RangeAndPositionsAreClamped) {
    pf::SendMessageA(bar_, pf::TBM_SETPOS, 1, 150);
    EXPECT_EQ(position(), 100);
    // Narrowing the range pulls the position along: 100 becomes 60 here, and 10 after the next
    // range.
    pf::SendMessageA(bar_, pf::TBM_SETRANGEMAX, 1, 60);
    EXPECT_EQ(position(), 60);
    // The limits travel as 16-bit words, so -10 is packed as 0xFFF6 and has to be read back with
    // its sign.
    pf::SendMessageA(bar_, pf::TBM_SETRANGE, 1, pf::MAKELPARAM(static_cast<pf::WORD>(-10), 10));
    EXPECT_EQ(pf::SendMessageA(bar_, pf::TBM_GETRANGEMIN, 0, 0), -10);
    EXPECT_EQ(position(), 10);
    EXPECT_TRUE(scrolls_.empty()) << "messages from the program are not reported";
}

TEST_F(TrackbarTest, TheMousePagesOnTheChannelAndDragsTheThumb) {
    pf::SendMessageA(bar_, pf::TBM_SETPOS, 0, 50);
    // At position 50 the thumb lies at 9 + 50 * 202 / 100 = 110, so x = 210 hits the channel to
    // its right and pages once, from 50 to 70.
    pf::SendMessageA(bar_, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(210, 15));
    pf::SendMessageA(bar_, pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(210, 15));
    EXPECT_EQ(position(), 70);
    EXPECT_EQ(scrolls_, (std::vector<std::pair<pf::WORD, pf::WORD>>{{pf::TB_PAGEDOWN, 0}, {pf::TB_ENDTRACK, 0}}));
    // The thumb at 70 lies at 9 + 70 * (211 - 9) / 100 = 150.
    scrolls_.clear();
    pf::SendMessageA(bar_, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, pf::MAKELPARAM(150, 15));
    // x = 9 is the left end of the thumb's travel, hence position 0. Grabbing the thumb reports
    // nothing by itself; the move and the release do.
    pf::SendMessageA(bar_, pf::WM_MOUSEMOVE, pf::MK_LBUTTON, pf::MAKELPARAM(9, 15));
    pf::SendMessageA(bar_, pf::WM_LBUTTONUP, 0, pf::MAKELPARAM(9, 15));
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(scrolls_, (std::vector<std::pair<pf::WORD, pf::WORD>>{
                            {pf::TB_THUMBTRACK, 0}, {pf::TB_THUMBPOSITION, 0}, {pf::TB_ENDTRACK, 0}}));
}

TEST(VerticalTrackbar, ReportsWithWmVscroll) {
    bool vertical = false;
    TestWindow parent(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 300}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                          // Accumulated with ||, so a different message that arrives later cannot
                          // erase the sighting.
                          vertical = vertical || message == pf::WM_VSCROLL;
                          return std::nullopt;
                      });
    pf::HWND bar = pf::CreateWindowExA(0, pf::TRACKBAR_CLASSA, "", pf::WS_CHILD | pf::TBS_VERT, 0, 0, 30, 200,
                                       parent.handle(), nullptr, nullptr, nullptr);
    pf::SendMessageA(bar, pf::WM_KEYDOWN, pf::VK_DOWN, 0);
    EXPECT_TRUE(vertical);
    EXPECT_EQ(pf::SendMessageA(bar, pf::TBM_GETPOS, 0, 0), 1);
}

TEST(ProgressBar, RangesPositionsAndSteps) {
    TestWindow parent(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 300, 100});
    pf::HWND bar = pf::CreateWindowExA(0, pf::PROGRESS_CLASSA, "", pf::WS_CHILD | pf::WS_VISIBLE, 0, 0, 200, 20,
                                       parent.handle(), nullptr, nullptr, nullptr);
    // The setters return the old value, which lets the initial range 0 to 100 and the initial step
    // 10 be checked while they are replaced.
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_SETRANGE, 0, pf::MAKELPARAM(0, 3)), pf::MAKELPARAM(0, 100))
        << "the previous range";
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_SETSTEP, 1, 0), 10) << "the previous step";
    pf::SendMessageA(bar, pf::PBM_SETPOS, 2, 0);
    // Stepping to the maximum stops there; one step past it starts again
    // from the minimum with what went past.
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_STEPIT, 0, 0), 2);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETPOS, 0, 0), 3);
    // 3 + 1 = 4 lies 1 past the maximum 3, so the bar restarts at 0 + 1 = 1. The return value is
    // still the position before the step.
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_STEPIT, 0, 0), 3);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETPOS, 0, 0), 1);
    pf::SendMessageA(bar, pf::PBM_SETRANGE32, 10, 1000);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETPOS, 0, 0), 10) << "clamped into the new range";
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_SETPOS, 5000, 0), 10);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETPOS, 0, 0), 1000);
    // The negative amount passes through the unsigned WPARAM and must be taken as signed: 1000 -
    // 300 = 700.
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_DELTAPOS, static_cast<pf::WPARAM>(-300), 0), 1000);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETPOS, 0, 0), 700);
    pf::PBRANGE range{};
    // A nonzero wParam asks for the low limit as the return value and zero for the high one. The
    // structure is optional, as the next call passes none.
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETRANGE, 1, reinterpret_cast<pf::LPARAM>(&range)), 10);
    EXPECT_EQ(pf::SendMessageA(bar, pf::PBM_GETRANGE, 0, 0), 1000);
    EXPECT_EQ(range.iLow, 10);
    EXPECT_EQ(range.iHigh, 1000);
}

}  // namespace
