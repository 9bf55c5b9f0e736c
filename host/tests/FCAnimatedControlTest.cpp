// The animation control over the common control, with an 8-bit clip that
// ffmpeg makes and the RLE8 clip that the program ships.
#include "host/FCAnimatedControl.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using pf::testing::TempDrive;
using pf::testing::TestWindow;

// The tests share one temporary drive N with two clips, set up once for the suite, while each test
// gets a parent window of its own. The parent is visible because IsWindowVisible also checks the
// ancestors: under a hidden parent the control would count as hidden whatever play did.
class AnimatedControl : public testing::Test {
protected:
    static void SetUpTestSuite() {
        drive_ = new TempDrive('N');
        // Three frames, 0.3 s at 10 a second. The && makes the command fail when either ffmpeg or
        // cp fails, so a clip that could not be put in place shows up at this assertion.
        const std::string made = "ffmpeg -y -loglevel error -f lavfi -i testsrc=size=32x24:rate=10:duration=0.3 "
                                 "-c:v rawvideo -pix_fmt pal8 '" +
                                 drive_->hostPath("pal8.avi") + "' && cp '" BUNDLE_DIR "/clips/wait925.avi' '" +
                                 drive_->hostPath("rle8.avi") + "'";
        ASSERT_EQ(std::system(made.c_str()), 0);
    }
    static void TearDownTestSuite() {
        delete drive_;
        drive_ = nullptr;
    }

    TestWindow parent_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 150}};
    static TempDrive* drive_;
};

TempDrive* AnimatedControl::drive_ = nullptr;

TEST_F(AnimatedControl, AnUnopenedControlDoesNotPlayAndStaysHidden) {
    FCAnimatedControl control(parent_.handle(), "wait", FCRect(10, 10, 42, 34));
    EXPECT_EQ(control.windowKind(), FCVWin::kAnimatedControl);
    ASSERT_EQ(control.createShown(0), 1);
    char name[32];
    pf::GetClassNameA(control.getHwnd(), name, sizeof name);
    EXPECT_STREQ(name, "SysAnimate32");
    EXPECT_EQ(pf::GetParent(control.getHwnd()), parent_.handle());
    EXPECT_FALSE(pf::IsWindowVisible(control.getHwnd()));
    EXPECT_EQ(control.play(0, 0xFFFF, 1), 0);
    EXPECT_FALSE(pf::IsWindowVisible(control.getHwnd()));
    // A clip that cannot be opened leaves it closed.
    EXPECT_EQ(control.open("N:\\missing.avi"), 0);
    EXPECT_FALSE(control.isOpened());
    EXPECT_EQ(control.play(0, 0xFFFF, 1), 0);
    EXPECT_FALSE(pf::IsWindowVisible(control.getHwnd()));
}

TEST_F(AnimatedControl, TheFirstPlayShowsTheControl) {
    for (const char* clip : {"N:\\pal8.avi", "N:\\rle8.avi"}) {
        SCOPED_TRACE(clip);
        FCAnimatedControl control(parent_.handle(), 10, 10, 32, 24);
        ASSERT_EQ(control.createShown(0), 1);
        EXPECT_NE(control.open(clip), 0);
        EXPECT_TRUE(control.isOpened());
        // Opening a clip must not show the control; only the play below does, so the two checks
        // have to stay on either side of it.
        EXPECT_FALSE(pf::IsWindowVisible(control.getHwnd()));
        EXPECT_NE(control.play(0, 0xFFFF, -1), 0);
        EXPECT_TRUE(pf::IsWindowVisible(control.getHwnd()));
        // Hidden by someone else, a later play leaves it so.
        pf::ShowWindow(control.getHwnd(), pf::SW_HIDE);
        // The nonzero result shows that the clip was accepted for playing even though the window
        // stays hidden.
        EXPECT_NE(control.play(0, 0xFFFF, 1), 0);
        EXPECT_FALSE(pf::IsWindowVisible(control.getHwnd()));
        control.close();
        EXPECT_FALSE(control.isOpened());
        // After close the control refuses to play, as one that never opened a clip does.
        EXPECT_EQ(control.play(0, 0xFFFF, 1), 0);
    }
}

}  // namespace
