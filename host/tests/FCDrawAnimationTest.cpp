#include "host/FCDrawAnimation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Kernel.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/Thread.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/ViewWindowStandIn.h"

namespace {

using namespace surface::test;
using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

constexpr int kWidth = 20;
constexpr int kHeight = 24;

// Numbered 8-bit BMP frames made by ImageMagick: "walk0000.bmp" ... with a
// gradient of their own each.
class AnimationFrames : public ::testing::Test {
protected:
    // Frame 0 is a gradient; the others are it rolled down by 5 rows
    // each (one colour table for all, as an animation's frames have), or
    // plain copies of it.
    void make(int count, bool distinct) {
        if (!haveConvert()) GTEST_SKIP() << "no ImageMagick";
        ASSERT_TRUE(runConvert("-size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                               " gradient:'#ff0000'-'#0000ff' -type Palette 'BMP3:" + host(0) + "'"));
        for (int i = 1; i < count; ++i) {
            if (distinct) {
                // A count of 4 gives rolls of 5, 10 and 15 rows. As 5 and the height 24 share no
                // factor, no offset repeats within 24 frames, so a wrong frame on screen can't
                // pass for the right one.
                ASSERT_TRUE(runConvert("'" + host(0) + "' -roll +0+" + std::to_string(5 * i) +
                                       " -type Palette 'BMP3:" + host(i) + "'"));
            } else {
                std::filesystem::copy_file(host(0), host(i));
            }
        }
    }
    std::string host(int i) const {
        char name[32];
        std::snprintf(name, sizeof name, "walk%04d.bmp", i);
        return drive_.hostPath(name);
    }
    std::string base() const { return drive_.root() + "walk"; }
    std::vector<pf::DWORD> expectedPicture(int i) const {
        std::vector<pf::DWORD> pixels = decodeWithImageMagick(host(i));
        for (pf::DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    // The top-left kWidth × kHeight pixels of the 32 pixels wide window.
    static std::vector<pf::DWORD> shown(const StandInViewport& viewport) {
        const std::vector<pf::DWORD> frame = viewport.frame();
        std::vector<pf::DWORD> block;
        // A frame under 32 × 24 = 768 pixels gives an empty block, so the caller's comparison
        // fails instead of indexing past the end.
        if (frame.size() < 32u * kHeight) return block;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) block.push_back(frame[static_cast<std::size_t>(y * 32 + x)]);
        return block;
    }

    TempDrive drive_;
};

// What the callback saw: the frames in order and their user values.
struct Seen {
    std::vector<int> frames;
    std::vector<int> users;
    // Atomic, like release, because the test's thread and the player's thread share it during
    // playback. The vectors are plain, so the tests read them once playback is over.
    std::atomic<bool> holdFirst{false};
    std::atomic<bool> release{false};
    pf::HANDLE inFirst = nullptr;
};
Seen* seen = nullptr;

void record(FCDrawAnimation* animation, int user) {
    seen->frames.push_back(animation->currentFrame());
    seen->users.push_back(user);
    // The size is tested after the push, so this branch belongs to the first call alone. Without
    // the pause at its end the player could reach frame 1 before the stop arrives, and the
    // expected {0} would fail.
    if (seen->holdFirst && seen->frames.size() == 1) {
        pf::SetEvent(seen->inFirst);
        while (!seen->release) pf::Sleep(1);
        // Time for the stop that follows the release to be asked for.
        pf::Sleep(100);
    }
}

TEST_F(AnimationFrames, FrameCountRunsUpToTheFirstMissingFile) {
    make(12, false);
    // Files 0 to 11 exist and 12 doesn't, so the count must end at 12 although 13 is there.
    drive_.writeFile("walk0013.bmp", "not reached");
    FCDrawAnimation animation(base().c_str());
    EXPECT_EQ(animation.frameCount(), 12);
    EXPECT_EQ(animation.width(), kWidth);
    EXPECT_EQ(animation.height(), kHeight);
    EXPECT_STREQ(animation.frameName(7).getText(), (base() + "0007.bmp").c_str());
    EXPECT_STREQ(animation.frameName(12345).getText(), (base() + "12345.bmp").c_str());

    // The answer is queued first, since the box for a missing frame 0 comes up inside the
    // constructor.
    messageBoxScript().expect(pf::IDOK, "System Manager - inquire reading", "");
    FCDrawAnimation missing((drive_.root() + "run").c_str());
    EXPECT_EQ(missing.frameCount(), 0);
    ASSERT_EQ(messageBoxScript().shown().size(), 1u);
    EXPECT_NE(messageBoxScript().shown()[0].text.find("run0000.bmp"), std::string::npos);
    EXPECT_NE(messageBoxScript().shown()[0].style & pf::MB_TASKMODAL, 0u);
}

TEST_F(AnimationFrames, PlayingShowsEveryFrameInTheWindow) {
    make(4, true);
    FCDrawAnimation animation(base().c_str());
    StandInViewport viewport(5, 32, 32);
    Seen record_;
    seen = &record_;
    animation.setCallback(record);
    EXPECT_FALSE(animation.stop());
    // With true as the last argument the call returns after playback has ended, so the log is
    // complete on the next line.
    EXPECT_EQ(animation.start(&viewport, 77, true), pf::WAIT_OBJECT_0);
    EXPECT_EQ(record_.frames, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(record_.users, std::vector<int>(4, 77));
    EXPECT_EQ(viewport.painted().size(), 4u);
    for (const FCRect& area : viewport.painted()) EXPECT_EQ(area, FCRect(0, 0, kWidth, kHeight));
    ASSERT_EQ(viewport.magnified().size(), 4u);
    EXPECT_EQ(viewport.magnified()[3], FCRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(shown(viewport), expectedPicture(3));
    EXPECT_EQ(animation.currentFrame(), 4);

    // One frame drawn at once, without the thread.
    animation.setCurrentFrame(1);
    animation.drawFrameNow(&viewport, 5);
    EXPECT_EQ(shown(viewport), expectedPicture(1));
    EXPECT_EQ(record_.users.back(), 5);
    seen = nullptr;
}

TEST_F(AnimationFrames, StartWhilePlayingAndDestroyingWhilePlaying) {
    make(3, false);
    auto animation = std::make_unique<FCDrawAnimation>(base().c_str());
    StandInViewport viewport(5, 32, 32);
    Seen record_;
    record_.holdFirst = true;
    record_.inFirst = pf::CreateEventA(1, 0);
    seen = &record_;
    animation->setCallback(record);
    EXPECT_EQ(animation->start(&viewport, 1, false), 1u);
    // The viewport's own thread waits here; the player's repaints reach it
    // in the wait.
    ASSERT_EQ(pf::WaitForSingleObject(record_.inFirst, 10000), pf::WAIT_OBJECT_0);
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_EQ(animation->start(&viewport, 2, false), 1u);
    // The release must come before the reset, as the callback loops until it is set. The lines
    // after the reset read the log and close the event, so they count on the player having
    // finished by then.
    record_.release = true;
    animation.reset();
    EXPECT_EQ(record_.frames, std::vector<int>{0});
    EXPECT_EQ(viewport.painted().size(), 1u);
    pf::CloseHandle(record_.inFirst);
    seen = nullptr;
}

}  // namespace
