// The frame-counted full-colour draw and the magnifier over the background
// surface, ticked by hand: the cross-fade's levels step by step, the four
// pushes against ImageMagick's crops of the same two pictures put side by
// side, the draws at once; the magnifier's rectangles, its last frame
// against ImageMagick's crop, and its trail switched on and off.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/AsyncDraw24.h"
#include "effects/AsyncMagnify.h"
#include "effects/tests/ScrollFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"

namespace {

using effects::test::magickRgb;
using effects::test::surfaceRgb;
// Two random pictures of 400 × 48 made by ImageMagick; the background
// surface of their size holds the old one.
class BackgroundDraws : public effects::test::ScrollFixture {
protected:
    static constexpr int kPictureWidth = 400;
    static constexpr int kPictureHeight = 48;

    // Makes both pictures and loads them, then creates the background in their size and fills it
    // with the old one.
    BackgroundDraws() : drive_('B') {
        for (const char* name : {"new", "old"}) {
            // Fixed seeds give the same two pictures on every run, and different seeds keep new
            // and old apart. PNG24 at depth 8 stores three plain bytes per pixel, so later
            // comparisons can be exact.
            const std::string make = "convert -size 400x48 -seed " + std::string(name[0] == 'n' ? "5" : "6") +
                                     " xc: +noise Random -depth 8 'PNG24:" + host(name) + "' 2>/dev/null";
            EXPECT_EQ(std::system(make.c_str()), 0);
        }
        newPicture_ = std::make_unique<FCVSurface24>((drive_.root() + "new.png").c_str());
        oldPicture_ = std::make_unique<FCVSurface24>((drive_.root() + "old.png").c_str());
        // The base has to exist before background() is used, which dereferences it.
        viewport_->createLayerBase(kPictureWidth, kPictureHeight);
        oldPicture_->copyTo(background(), 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    }
    std::string host(const std::string& name) const { return "'" + drive_.hostPath(name + ".png") + "'"; }
    // Asked of the viewport on each call rather than kept, because some tests create the base
    // again in another size.
    FCVSurface24& background() { return *viewport_->getBasePicture(); }
public:
    // ImageMagick's crop w × h + x + y of the picture, as a convert operand.
    std::string crop(const std::string& name, int w, int h, int x, int y) const {
        // The parentheses limit the crop to this one picture, and the backslashes hide them from
        // the shell. +repage drops the offset that a crop remembers, so appended pieces join by
        // their sizes alone.
        return "\\( " + host(name) + " -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
               std::to_string(x) + "+" + std::to_string(y) + " +repage \\)";
    }

protected:

    pf::testing::TempDrive drive_;
    std::unique_ptr<FCVSurface24> newPicture_;
    std::unique_ptr<FCVSurface24> oldPicture_;
};

// The level at step k is k times the amount, at most 16: an amount of 5 gives 5, 10, 15 and then
// 16 instead of 20. Each step blends over what the step before left, so the expected picture is
// built up the same way and not from the old picture each time.
TEST_F(BackgroundDraws, ACrossFadeBlendsItsGrowingLevelOverEachStepsResult) {
    const struct {
        const char* name;
        int amount;
        int interval;
        std::vector<int> levels;
    } cases[] = {
        {"amount 4", 4, 1, {4, 8, 12, 16}},
        {"amount 5: the 4th step is held at 16", 5, 1, {5, 10, 15, 16}},
        {"amount 0 counts as 1: 16 steps", 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"interval 2", 8, 2, {8, 8, 16}},
    };
    for (const auto& c : cases) {
        // The previous case left the new picture in the background, so the old one is put back.
        oldPicture_->copyTo(background(), 0, 0, 0, 0, kPictureWidth, kPictureHeight);
        FCVSurface24 expected(*oldPicture_);
        AsyncDraw24 fade(newPicture_.get(), nullptr, 0, 0, AsyncDraw24::kCrossFade, c.amount, c.interval);
        run(fade);
        // -1 stands for the background; an effect that draws into a layer reports the layer's
        // number here.
        EXPECT_EQ(fade.getCmpValue(), -1);
        int last = 0;
        for (size_t tick = 1; tick <= c.levels.size(); ++tick) {
            const std::vector<FCRect> dirty = frame();
            // A repeated level marks a tick between two steps. With interval 2 the levels are 8,
            // 8, 16, so tick 2 must neither blend again nor ask for a redraw.
            if (c.levels[tick - 1] != last) {
                newPicture_->blend(expected, 0, 0, 0, 0, kPictureWidth, kPictureHeight, c.levels[tick - 1]);
                EXPECT_EQ(dirty, std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)}) << c.name << ", tick " << tick;
            } else {
                EXPECT_TRUE(dirty.empty()) << c.name << ", tick " << tick;
            }
            last = c.levels[tick - 1];
            EXPECT_TRUE(surfaceRgb(background()) == surfaceRgb(expected)) << c.name << ", tick " << tick;
            // The fade ends on the very tick that reaches its last level, not one later.
            EXPECT_EQ(fade.isExec(), tick < c.levels.size()) << c.name << ", tick " << tick;
        }
        EXPECT_TRUE(surfaceRgb(background()) == surfaceRgb(*newPicture_)) << c.name;
        // The effect is a local of this loop, so the scheduler must let go of it before it is
        // destroyed.
        scheduler_->unregister(&fade);
    }
}

// With an amount of 4 the picture moves in by a quarter of its side per step: 100, 200 and 300 of
// 400 columns, or 12, 24 and 36 of 48 rows. The fourth step completes it.
TEST_F(BackgroundDraws, APushSlidesThePictureInAndTheOldOneOutAsImageMagickCropsThem) {
    const int w = kPictureWidth;
    const int h = kPictureHeight;
    // The lambdas capture nothing, so they convert to plain function pointers and get the fixture
    // as an argument. They reach it through a base class reference, which is why crop() is public.
    const struct {
        int mode;
        // The convert operands of the frame at b columns or rows pushed in.
        std::string (*frame)(const BackgroundDraws& f, int b);
        int side;
    } cases[] = {
        {AsyncDraw24::kPushRight,
         [](const BackgroundDraws& f, int b) {
             // At b = 100 the new picture's columns 300 to 399 stand on the left, followed by the
             // old one's columns 0 to 299. +append joins from left to right.
             return f.crop("new", b, kPictureHeight, kPictureWidth - b, 0) + " " +
                    f.crop("old", kPictureWidth - b, kPictureHeight, 0, 0) + " +append";
         },
         w},
        {AsyncDraw24::kPushUp,
         [](const BackgroundDraws& f, int b) {
             // At b = 12 the old picture's rows 12 to 47 stand on top and the new one's rows 0 to
             // 11 below them. -append joins from top to bottom.
             return f.crop("old", kPictureWidth, kPictureHeight - b, 0, b) + " " +
                    f.crop("new", kPictureWidth, b, 0, 0) + " -append";
         },
         h},
        {AsyncDraw24::kPushLeft,
         [](const BackgroundDraws& f, int b) {
             return f.crop("old", kPictureWidth - b, kPictureHeight, b, 0) + " " +
                    f.crop("new", b, kPictureHeight, 0, 0) + " +append";
         },
         w},
        {AsyncDraw24::kPushDown,
         [](const BackgroundDraws& f, int b) {
             return f.crop("new", kPictureWidth, b, 0, kPictureHeight - b) + " " +
                    f.crop("old", kPictureWidth, kPictureHeight - b, 0, 0) + " -append";
         },
         h},
    };
    for (const auto& c : cases) {
        oldPicture_->copyTo(background(), 0, 0, 0, 0, w, h);
        AsyncDraw24 push(newPicture_.get(), oldPicture_.get(), 0, 0, c.mode, 4, 1);
        run(push);
        // The fourth step is checked apart, against the whole new picture, because the old one's
        // crop would have no width or height left.
        for (int step = 1; step <= 3; ++step) {
            frame();
            const std::string expected = magickRgb(c.frame(*this, step * c.side / 4));
            // 400 × 48 pixels of 3 bytes are 57600 bytes. A convert command that failed stops the
            // test here and is not mistaken for a wrong push.
            ASSERT_EQ(expected.size(), size_t{400} * 48 * 3) << "mode " << c.mode;
            EXPECT_TRUE(surfaceRgb(background()) == expected) << "mode " << c.mode << ", step " << step;
        }
        EXPECT_TRUE(push.isExec());
        frame();
        EXPECT_FALSE(push.isExec()) << "mode " << c.mode;
        EXPECT_TRUE(surfaceRgb(background()) == surfaceRgb(*newPicture_)) << "mode " << c.mode;
        scheduler_->unregister(&push);
    }
}

// Each case finishes on its first frame although an interval of 3 is passed.
TEST_F(BackgroundDraws, TheOtherFormsDrawAtOnce) {
    const struct {
        const char* name;
        int mode;
        int amount;
        FCVSurface24* old;
        bool redraw;
    } cases[] = {
        {"a push of amount 0", AsyncDraw24::kPushRight, 0, nullptr, true},
        {"a push without an old picture", AsyncDraw24::kPushUp, 4, nullptr, true},
        {"mode 32", 32, 4, nullptr, true},
        {"mode 255 asks for no redraw", AsyncDraw24::kWithoutRedraw, 4, nullptr, false},
    };
    for (const auto& c : cases) {
        oldPicture_->copyTo(background(), 0, 0, 0, 0, kPictureWidth, kPictureHeight);
        AsyncDraw24 draw(newPicture_.get(), c.old, 0, 0, c.mode, c.amount, 3);
        run(draw);
        const std::vector<FCRect> dirty = frame();
        // Only the redraw request differs between the cases; the picture must reach the background
        // in all of them.
        EXPECT_EQ(dirty.empty(), !c.redraw) << c.name;
        EXPECT_FALSE(draw.isExec()) << c.name;
        EXPECT_TRUE(surfaceRgb(background()) == surfaceRgb(*newPicture_)) << c.name;
        scheduler_->unregister(&draw);
    }
    // Without a new picture the effect ends on its first tick and marks nothing for redraw.
    AsyncDraw24 none(nullptr, nullptr, 0, 0, AsyncDraw24::kCrossFade, 4, 1);
    run(none);
    EXPECT_TRUE(frame().empty());
    EXPECT_FALSE(none.isExec());
    scheduler_->unregister(&none);
}

TEST_F(BackgroundDraws, TheMagnifierShowsItsRectanglesStepByStep) {
    viewport_->createLayerBase(kWidth, kHeight);
    FCVSurface24 source(800, 600);
    // The view goes from 800 × 600 at (0, 0) to 400 × 300 at (200, 150) in 4 steps, one every 2
    // ticks.
    AsyncMagnify zoom(scheduler_->view(), 0, 0, 800, 600, 200, 150, 400, 300, 4, 2, &source);
    run(zoom);
    EXPECT_EQ(zoom.getCmpValue(), -1);
    // Each edge moves a quarter of its way per step and fractions are dropped. After step 1 the
    // left edge is 200 / 4 = 50, the top 37.5 becomes 37 and the bottom 562.5 becomes 562.
    const FCRect rects[] = {FCRect(50, 37, 750, 562), FCRect(100, 75, 700, 525), FCRect(150, 112, 650, 487),
                            FCRect(200, 150, 600, 450)};
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(frame(), std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)}) << "step " << step;
        EXPECT_EQ(zoom.nowRect(), rects[step - 1]) << "step " << step;
        EXPECT_EQ(zoom.isExec(), step < 4) << "step " << step;
        // After the last step the effect has ended, so only the first three steps have an idle
        // tick behind them.
        if (step < 4) {
            EXPECT_TRUE(frame().empty()) << "interval 2";
        }
    }
    scheduler_->unregister(&zoom);
}

TEST_F(BackgroundDraws, TheMagnifiersLastFrameIsTheEndRectangleAndItsTrailCanBeSwitchedOff) {
    // The end rectangle has the background's size, so the last frame is a
    // plain copy: ImageMagick's crop of the picture.
    viewport_->createLayerBase(kWidth, kHeight);
    const std::string end = magickRgb(crop("new", kWidth, kHeight, 30, 0));
    // Runs a magnifier without a trail to its end and returns the background after every tick.
    // With interval 1 each tick is one step, so the count of frames is the count of steps.
    const auto plain = [&](int steps) {
        AsyncMagnify zoom(scheduler_->view(), 0, 0, 400, 48, 30, 0, kWidth, kHeight, steps, 1, newPicture_.get());
        run(zoom);
        std::vector<std::string> frames;
        while (zoom.isExec()) {
            frame();
            frames.push_back(surfaceRgb(background()));
        }
        scheduler_->unregister(&zoom);
        return frames;
    };
    // These frames are the reference for both trail runs below.
    const std::vector<std::string> plainFrames = plain(3);
    ASSERT_EQ(plainFrames.size(), 3u);
    EXPECT_TRUE(plainFrames.back() == end);
    EXPECT_EQ(plain(0).size(), 1u) << "steps of 0 count as 1";

    // A trail of 8: each frame blends the previous one over it, and the end
    // comes one tick later, blended with the half-way frame.
    AsyncMagnify trail(scheduler_->view(), 0, 0, 400, 48, 30, 0, kWidth, kHeight, 3, 1, newPicture_.get());
    trail.setBlur(8);
    EXPECT_EQ(trail.blur(), 8);
    run(trail);
    std::vector<std::string> trailFrames;
    while (trail.isExec()) {
        frame();
        trailFrames.push_back(surfaceRgb(background()));
    }
    // The trail adds one frame to the three steps: the third still differs from the end picture,
    // and the fourth equals it.
    ASSERT_EQ(trailFrames.size(), 4u);
    EXPECT_TRUE(trailFrames[0] == plainFrames[0]) << "the first frame has nothing before it";
    EXPECT_FALSE(trailFrames[1] == plainFrames[1]);
    EXPECT_FALSE(trailFrames[2] == end);
    EXPECT_TRUE(trailFrames[3] == end);
    EXPECT_EQ(trail.nowRect(), FCRect(30, 0, 30 + kWidth, kHeight));
    scheduler_->unregister(&trail);

    // Switched off after the first frame: the following frames are plain.
    AsyncMagnify off(scheduler_->view(), 0, 0, 400, 48, 30, 0, kWidth, kHeight, 3, 1, newPicture_.get());
    off.setBlur(8);
    run(off);
    frame();
    {
        // The effect is already running, so its trail is changed under the viewport lock. The
        // block releases the lock before the next frame().
        FCLock hold(viewport_->getViewportLock());
        off.clearBlur();
    }
    frame();
    // The second frame must match the plain one exactly, with nothing left of the first frame in
    // it.
    EXPECT_TRUE(surfaceRgb(background()) == plainFrames[1]);
    frame();
    EXPECT_FALSE(off.isExec()) << "without a trail it ends on its last step";
    scheduler_->unregister(&off);
}

TEST_F(BackgroundDraws, TheMagnifierZoomsACopyOfTheBackgroundAndResamplesItsLastView) {
    // Without a picture it zooms a copy of the background taken at
    // construction; resampling redraws the last view smoothly.
    AsyncMagnify zoom(scheduler_->view(), 0, 0, 400, 48, 100, 0, 200, 24, 1, 1, nullptr);
    FCVSurface24 blank(kPictureWidth, kPictureHeight);
    blank.copyTo(background(), 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    run(zoom);
    frame();
    EXPECT_FALSE(zoom.isExec());
    EXPECT_EQ(zoom.nowRect(), FCRect(100, 0, 300, 24));
    EXPECT_FALSE(surfaceRgb(background()) == surfaceRgb(blank)) << "the old background, enlarged";
    FCVSurface24 smooth(kPictureWidth, kPictureHeight);
    // The 200 × 24 view is enlarged to 400 × 48, twice its size, to give the picture that
    // resampling must produce.
    oldPicture_->stretchFast(smooth, FCRect(100, 0, 300, 24));
    // The background is blanked and the dirty rectangles are cleared, so what is checked next can
    // come only from resampling().
    blank.copyTo(background(), 0, 0, 0, 0, kPictureWidth, kPictureHeight);
    viewport_->clearDirtyRects();
    zoom.resampling(*scheduler_->view(), true);
    EXPECT_TRUE(surfaceRgb(background()) == surfaceRgb(smooth));
    EXPECT_EQ(viewport_->getDirtyRects(), std::vector<FCRect>{FCRect(0, 0, kWidth, kHeight)});
    scheduler_->unregister(&zoom);
}

}  // namespace
