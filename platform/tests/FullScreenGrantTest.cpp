// Whether a window that asks for full screen gets the whole screen: where
// the desktop was asked (X11), only a window manager grants it, unless the
// window already has the screen's size; elsewhere SDL's word stands.
#include <gtest/gtest.h>

#include "platform/windows/detail/FullScreenGrant.h"

namespace {

using platform::SIZE;
using platform::detail::FullScreenDesktop;
using platform::detail::fullScreenGranted;

TEST(FullScreenGrant, OnlyAManagerOrTheScreensOwnSizeGivesTheScreenWhereTheDesktopWasAsked) {
    struct Case {
        const char* what;
        FullScreenDesktop desktop;
        bool granted;
    };
    const SIZE screen{1280, 1024};
    const Case cases[] = {
        {"not asked (not X11)", {false, false, {800, 600}}, true},
        {"a manager runs", {true, true, {800, 600}}, true},
        {"no manager, a window of 800 x 600", {true, false, {800, 600}}, false},
        {"no manager, the screen's width only", {true, false, {1280, 600}}, false},
        {"no manager, the screen's height only", {true, false, {800, 1024}}, false},
        {"no manager, the window has the screen's size", {true, false, {1280, 1024}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(fullScreenGranted(c.desktop, screen), c.granted) << c.what;
}

TEST(FullScreenGrant, WithoutAWindowTheDesktopIsNotAsked) {
    EXPECT_FALSE(platform::detail::askFullScreenDesktop(nullptr).asked);
}

}  // namespace
