// An area animation in a plain viewport window: its frames shown in the
// window and in a magnified copy, and the end notice of an area that ends
// by itself (a value to a click map, or a Space key press to the window's
// parent), which a stopped area never sends.
#include "animation/FCAnimationArea.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "animation/FCAnimationSequence.h"
#include "foundation/FCLock.h"
#include "host/FCClickMap.h"
#include "host/FCViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCAnimationSurface.h"

namespace {

using host::test::serveUntil;

// Cell colours of indexes 1..3 and the background's, 9.
constexpr pf::DWORD kNoticeColours[] = {0x000000, 0xE02010, 0x10C040, 0x3050F0};
constexpr pf::DWORD kNoticeBackground = 0x808080;

// A parent window that counts Space presses, a 32 × 16 view inside it and three cells for the
// areas. The members are built in the order they are declared: the counter before the window whose
// handler raises it, and the window before the view that needs its handle.
class AreaInWindow : public ::testing::Test {
protected:
    AreaInWindow() {
        for (int n = 0; n < 3; ++n) cells_.add(FCVSurface(4, 4, n + 1), FCAnimationSurfaceContainer::kOpaque);
        view_.createShown(pf::SW_SHOWNORMAL);
        pf::RGBQUAD palette[10] = {};
        // Entries 0 to 3 take the cell colours and 4 to 9 the background, so the fill with index 9
        // shows as grey.
        for (int i = 0; i < 10; ++i) {
            const pf::DWORD rgb = i < 4 ? kNoticeColours[i] : kNoticeBackground;
            // RGBQUAD holds blue first: 0xE02010 becomes blue 0x10, green 0x20, red 0xE0.
            palette[i] = pf::RGBQUAD{static_cast<pf::BYTE>(rgb & 0xFF), static_cast<pf::BYTE>((rgb >> 8) & 0xFF),
                                     static_cast<pf::BYTE>((rgb >> 16) & 0xFF), 0};
        }
        {
            FCLock hold(view_.pictureLock());
            view_.getPicture().setPalette(palette, 0, 10);
            view_.getPicture().fill(9);
        }
        view_.redraw(nullptr, false);
    }

    // An area at (4, 4) of the view with the sequence's text.
    void place(FCAnimationArea& area, FCAnimationSequence& steps, const char* text, int stopAtEnd) {
        steps.setSequence(text, stopAtEnd);
        area.setPosition(4, 4);
        area.relate(&cells_);
        area.relate(&steps);
        area.setViewport(&view_);
    }

    // Serves the windows (the area updates them from its thread) until it
    // has ended, then takes what was posted.
    bool serveUntilEnded(FCAnimationArea& area) {
        const bool ended = serveUntil([&] { return area.hasEnded(); });
        // A posted key press is counted when the window's handler gets it, so the queue is emptied
        // before a test reads spaces_.
        pf::testing::pumpMessages();
        return ended;
    }

    std::atomic<int> spaces_{0};
    pf::testing::TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE,
                                 {0, 0, 120, 60},
                                 nullptr,
                                 [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                                        pf::LPARAM) -> std::optional<pf::LRESULT> {
                                     if (message == pf::WM_KEYDOWN && wParam == pf::VK_SPACE) ++spaces_;
                                     return std::nullopt;
                                 }};
    FCViewport view_{top_.handle(), FCString("area"), FCRect(0, 0, 32, 16)};
    FCAnimationSurface cells_;
};

TEST_F(AreaInWindow, ShowsItsFramesInTheWindowAndItsMagnifiedCopy) {
    // 64 × 32 pixels, the view's size times the factor of 2 given to magnify.
    FCViewport big(top_.handle(), FCString("big"), FCRect(40, 0, 104, 32));
    big.createShown(pf::SW_SHOWNORMAL);
    view_.magnify(&big, 0, 0, 2, 2);
    FCAnimationSequence steps;
    FCAnimationArea area;
    place(area, steps, "ab", 1);
    area.start(true, nullptr, nullptr);
    ASSERT_TRUE(serveUntilEnded(area));

    pf::testing::WindowFrame frame(top_.handle());
    ASSERT_TRUE(frame.read());
    EXPECT_EQ(frame.at(5, 5), kNoticeColours[2]) << "b, the last frame, in the window";
    EXPECT_EQ(frame.at(3, 5), kNoticeBackground);
    // The copy starts at x = 40, so this is its pixel (10, 10), which shows the view's (5, 5).
    EXPECT_EQ(frame.at(40 + 10, 10), kNoticeColours[2]) << "and in the magnified copy";
    FCLock hold(big.pictureLock());
    // The cell covers 4 to 7 in the view and therefore 8 to 15 in the copy: (15, 15) is its last
    // pixel and (16, 15) is already background.
    EXPECT_EQ(big.getPicture().getPixel(15, 15), 2u);
    EXPECT_EQ(big.getPicture().getPixel(16, 15), 9u);
    EXPECT_EQ(spaces_.load(), 0) << "no notify entry, no notice";
}

TEST_F(AreaInWindow, TheEndNoticeGoesOutOnlyWhenTheAreaEndsByItself) {
    enum Setup { kEntry0ToMap, kEntry0NoTarget, kEntry1, kCleared, kAllCleared, kTargetByOtherIndex };
    struct Case {
        const char* what;
        Setup setup;
        bool stopped;
        int posted;  // the value the map receives, -1 none
        int spaces;
    };
    const Case cases[] = {
        {"entry 0 posts its value to the click map", kEntry0ToMap, false, 77, 0},
        {"entry 0 without a target: Space to the viewport's parent", kEntry0NoTarget, false, -1, 1},
        {"a stopped area sends nothing", kEntry0ToMap, true, -1, 0},
        {"a stopped area sends no Space either", kEntry0NoTarget, true, -1, 0},
        {"entries 1 to 3 are stored, not used", kEntry1, false, -1, 0},
        {"a cleared entry", kCleared, false, -1, 0},
        {"all entries cleared", kAllCleared, false, -1, 0},
        {"the target is stored whatever the index", kTargetByOtherIndex, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The fixture and its counter serve all the cases, while the map, steps and area are new
        // in each, so no entry or queued value carries over.
        spaces_ = 0;
        FCClickMap map;
        FCAnimationSequence steps;
        FCAnimationArea area;
        // A case that ends by itself plays one frame with the end flag set. A case to be stopped
        // gets a sequence without it, so that the area cannot end before the stop is asked for.
        place(area, steps, c.stopped ? "ab" : "a", c.stopped ? 0 : 1);
        switch (c.setup) {
        case kEntry0ToMap:
            area.setNotify(&map, 77, 0);
            break;
        case kEntry0NoTarget:
            area.setNotify(nullptr, 77, 0);
            break;
        case kEntry1:
            area.setNotify(&map, 77, 1);
            break;
        case kCleared:
            area.setNotify(&map, 77, 0);
            area.clearNotify(0);
            break;
        case kAllCleared:
            area.setNotify(&map, 77, 0);
            area.setNotify(&map, 78, 3);
            area.clearNotifies();
            break;
        case kTargetByOtherIndex:
            // Entry 0 holds the value 0 and has no target yet. The next call's index 9 names no
            // entry, as isNotify(9) confirms below, but its map is still kept as the target. The
            // area therefore posts entry 0's value 0 to the map, not the 5, and no Space is sent.
            area.setNotify(nullptr, 0, 0);
            area.setNotify(&map, 5, 9);
            break;
        }
        // True where entry 0 was set and not cleared afterwards, whether or not it has a target.
        EXPECT_EQ(area.isNotify(0), c.setup == kEntry0ToMap || c.setup == kEntry0NoTarget ||
                                        c.setup == kTargetByOtherIndex)
            << c.what;
        EXPECT_FALSE(area.isNotify(9)) << c.what;
        area.start(false, nullptr, nullptr);
        if (c.stopped) {
            // The stop waits for a thread that updates this thread's
            // window: it is asked from another thread while this one serves.
            std::thread stopper([&] { area.stop(false); });
            // Expected and not asserted: an assertion would leave the function before the join,
            // and destroying a thread that is still joinable terminates the program.
            EXPECT_TRUE(serveUntilEnded(area)) << c.what;
            stopper.join();
        } else {
            ASSERT_TRUE(serveUntilEnded(area)) << c.what;
        }
        // The queue is asked first because 0 is a valid posted value; -1 stands for an empty map.
        EXPECT_EQ(map.hasQueued() ? map.takeQueued() : -1, c.posted) << c.what;
        EXPECT_EQ(spaces_.load(), c.spaces) << c.what;
    }
}

}  // namespace
