// The scenario object of numbered picture files: frames made by ImageMagick
// played into a plain viewport, each frame read back from the window as it
// is shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/FCSCObjects.h"
#include "host/FCViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"
#include "platform/windows/WindowMessages.h"

namespace {

using host::test::commandOutput;
using host::test::run;
using pf::testing::TempDrive;
using pf::testing::TestWindow;
using pf::testing::WindowFrame;

constexpr int kFrames = 4;
constexpr int kScAnimationWidth = 20;
constexpr int kScAnimationHeight = 24;
constexpr int kLeft = 8;
constexpr int kTop = 6;

// What the window showed after each frame: the frame's block of it, read on
// the playing thread in the callback.
struct Shown {
    pf::HWND top = nullptr;
    std::vector<int> frames;
    std::vector<int> values;
    std::vector<std::vector<pf::DWORD>> pictures;
};
Shown* shown = nullptr;

void readBack(FCDrawAnimation* animation, int value) {
    // The window's thread may have begun the frame's paint itself before the
    // player's update, which then returns at once; a message sent to the
    // window is served only after that paint.
    pf::SendMessageA(shown->top, pf::WM_GETTEXTLENGTH, 0, 0);
    WindowFrame frame(shown->top);
    frame.read();
    std::vector<pf::DWORD> block;
    for (int y = 0; y < kScAnimationHeight; ++y)
        for (int x = 0; x < kScAnimationWidth; ++x) block.push_back(frame.at(kLeft + x, kTop + y));
    shown->frames.push_back(animation->getFrame());
    shown->values.push_back(value);
    shown->pictures.push_back(block);
}

class DrawAnimationObject : public ::testing::Test {
protected:
    void SetUp() override {
        pf::installFakeClock(1000);
        // Frame 0 a gradient, each other one it rolled down by 5 rows more.
        ASSERT_TRUE(run("convert -size " + std::to_string(kScAnimationWidth) + "x" +
                        std::to_string(kScAnimationHeight) +
                        " gradient:'#ff0000'-'#0000ff' -type palette 'BMP3:" + hostFile(0) + "'"));
        for (int i = 1; i < kFrames; ++i)
            ASSERT_TRUE(run("convert '" + hostFile(0) + "' -roll +0+" + std::to_string(5 * i) +
                            " -type palette 'BMP3:" + hostFile(i) + "'"));
        ASSERT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
    }
    void TearDown() override { pf::removeFakeClock(); }

    std::string hostFile(int i) const {
        char name[32];
        std::snprintf(name, sizeof name, "walk%04d.bmp", i);
        return drive_.hostPath(name);
    }
    // ImageMagick's own reading of the file, as 0x00RRGGBB.
    std::vector<pf::DWORD> picture(int i) const {
        std::istringstream bytes(commandOutput("convert '" + hostFile(i) + "' -depth 8 rgb:- | od -An -v -tu1"));
        std::vector<pf::DWORD> pixels;
        for (unsigned r = 0, g = 0, b = 0; bytes >> r >> g >> b;) pixels.push_back(r << 16 | g << 8 | b);
        return pixels;
    }
    // Serves the window (the player paints through it) until the animation
    // is idle.
    static bool serveWhilePlaying(FCSCDrawAnimation& animation) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (animation.body()->isPlaying()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            pf::testing::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TempDrive drive_{'K'};
    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 100, 80}};
    FCViewport view_{top_.handle(), "anim", kLeft, kTop, 32, 32};
};

TEST_F(DrawAnimationObject, PlaysEveryFrameIntoTheViewportAsItsFileShowsIt) {
    FCSCDrawAnimation animation("walk");
    animation.load("K:\\walk", ".bmp");
    ASSERT_EQ(animation.frameCount(), kFrames);
    EXPECT_EQ(animation.width(), kScAnimationWidth);
    EXPECT_EQ(animation.height(), kScAnimationHeight);
    EXPECT_FALSE(animation.stop()) << "nothing plays yet";

    Shown record;
    record.top = top_.handle();
    shown = &record;
    animation.setCallback(readBack);
    EXPECT_EQ(animation.play(&view_, 42, false), 1u);
    ASSERT_TRUE(serveWhilePlaying(animation));
    shown = nullptr;

    EXPECT_EQ(record.frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(record.values, std::vector<int>(kFrames, 42));
    ASSERT_EQ(record.pictures.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(record.pictures[static_cast<std::size_t>(i)], picture(i)) << "frame " << i;
    EXPECT_NE(record.pictures[0], record.pictures[1]) << "the frames differ";
    EXPECT_FALSE(animation.stop()) << "the play has ended";
}

}  // namespace
