// Pictures drawn into the base picture: every transition's frames at 250,
// 500 and 750 ms of 1000 and its end against python3's frames (and the
// slides, pushes and opens against ImageMagick), the phases, the silent
// code, the box's still frames and the animated mask.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "animation/tests/DltFixture.h"
#include "effects/TmAsyncDraw.h"
#include "effects/tests/DrawFixture.h"
#include "foundation/FCRect.h"

namespace {

using effects::test::DrawFixture;

// Plays one drawing job over the fixture's base picture and compares the result, pixel by pixel,
// with a frame made outside this program. A test writes one text line per frame, beginning with a
// name; the python script turns the lines into pictures, and againstReference finds each by that
// name once exec has been called with the matching clock value. The references must exist before
// the first comparison, and a name must be unique within its test, or two frames would share one
// picture.
class BackgroundDraw : public DrawFixture {
protected:
    // Writes the cases for python3 and makes their reference frames in the
    // drive's folder.
    void makeReferences(const std::string& cases) {
        // The script takes its cases from standard input, so this file must be written before the
        // command runs. The single quotes in the command keep a path with spaces in one piece.
        drive_.writeFile("cases.txt", cases);
        const std::string command = effects::test::drawPython() + " '" TEST_DATA_DIR "/draw_reference.py' '" +
                                    host("old.ppm") + "' '" + host("new.ppm") + "' '" + drive_.host() + "' < '" +
                                    host("cases.txt") + "'";
        // A fatal assertion returns only from the function it stands in: after a failed command
        // the calling test still goes on, and the message holds the full command line.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Returns how many pixels differ, so 0 is a match and any other number shows how far off the
    // frame is.
    long againstReference(const std::string& name) { return differingPixels("got_" + name, host(name + ".ppm")); }
    // The pixel of the base picture and of a picture as 0x00BBGGRR.
    pf::COLORREF at(int x, int y) { return base().getPixel(x, y); }
};

struct Case {
    int code;
    pf::DWORD param;
};

// The param is part of the name because code 9 runs with 16, 32 and 8: at 500 ms that gives
// c9p16t500, c9p32t500 and c9p8t500, which would otherwise claim the same reference.
std::string caseName(const Case& c, pf::DWORD t) {
    return "c" + std::to_string(c.code) + "p" + std::to_string(c.param) + "t" + std::to_string(t);
}

// The 29 cases at 4 times go to the script as 116 lines in a single run. Each case then plays on
// one effect with the clock moving forward, so whatever an effect carries from one frame to the
// next is tested along with the frame itself.
TEST_F(BackgroundDraw, EveryCodeMatchesThePythonFramesAndEndsOnTheNewPicture) {
    // Cross-fades take their level as param (32 is opaque half-way, 8
    // jumps to opaque at the end); the others their curve, 0.
    const std::vector<Case> cases = {
        {1, 0},   {10, 0},  {9, 16},  {520, 16}, {9, 32},  {9, 8},   {11, 0},  {13, 0},  {15, 0},  {17, 0},
        {31, 0},  {33, 0},  {35, 0},  {37, 0},   {18, 0},  {19, 0},  {20, 0},  {81, 0},  {82, 0},  {83, 0},
        {84, 0},  {85, 0},  {86, 0},  {87, 0},   {88, 0},  {518, 0}, {530, 0}, {255, 0}, {60, 0},
    };
    // The last time equals the duration, so that call is the closing draw. A code that ends
    // sooner, such as 255, still receives the later calls, and they must leave its finished
    // picture as it is.
    const pf::DWORD times[] = {250, 500, 750, 1000};
    std::ostringstream lines;
    for (const Case& c : cases) {
        for (pf::DWORD t : times) lines << caseName(c, t) << ' ' << c.code << ' ' << c.param << ' ' << t << " 1000\n";
    }
    makeReferences(lines.str());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " param " << c.param);
        // The case before left the new picture in the base. Without the old one put back, a
        // transition would be drawn from the new picture to itself.
        restoreOldBase();
        TmAsyncDraw effect(scheduler_->view(), backgroundJob(c.code, c.param, 1000));
        effect.enableExec();
        // The first call sets the time from which the later clock values count; it draws nothing
        // yet.
        execAt(effect, kStart);
        for (pf::DWORD t : times) {
            execAt(effect, kStart + t);
            EXPECT_EQ(againstReference(caseName(c, t)), 0) << "at " << t << " ms";
        }
        EXPECT_FALSE(effect.isExec()) << "the draw has ended";
    }
}

TEST_F(BackgroundDraw, SlidesPushesAndOpensMatchImageMagicksComposition) {
    // Half-way, 32 columns (24 rows) are in; the open shows 24 rows of the
    // new picture between the old halves pushed 12 rows apart.
    struct Composed {
        int code;
        std::string layers;
    };
    // In the crop texts the size comes first, then the offset in the source; the geometry is the
    // place in the result. For 18, new rows 12 to 35 stay in place, old rows 12 to 23 move up to 0
    // and old rows 24 to 35 move down to 36. For 11, the right half of the new picture enters at
    // the left edge.
    const std::vector<Composed> cases = {
        {11, "\\( NEW -crop 32x48+32+0 +repage \\) -geometry +0+0 -composite"},
        {31, "\\( NEW -crop 32x48+32+0 +repage \\) -geometry +0+0 -composite "
             "\\( OLD -crop 32x48+0+0 +repage \\) -geometry +32+0 -composite"},
        {33, "\\( NEW -crop 64x24+0+0 +repage \\) -geometry +0+24 -composite "
             "\\( OLD -crop 64x24+0+24 +repage \\) -geometry +0+0 -composite"},
        {18, "\\( NEW -crop 64x24+0+12 +repage \\) -geometry +0+12 -composite "
             "\\( OLD -crop 64x12+0+12 +repage \\) -geometry +0+0 -composite "
             "\\( OLD -crop 64x12+0+24 +repage \\) -geometry +0+36 -composite"},
    };
    for (const Composed& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        std::string layers = c.layers;
        // Each search starts again at the beginning of the text, so the path put in must not
        // itself contain the capital letters NEW; otherwise the loop would not end. The same holds
        // for OLD below, which also runs over the paths inserted here.
        for (std::size_t at = layers.find("NEW"); at != std::string::npos; at = layers.find("NEW")) {
            layers.replace(at, 3, "'" + host("new.png") + "'");
        }
        for (std::size_t at = layers.find("OLD"); at != std::string::npos; at = layers.find("OLD")) {
            layers.replace(at, 3, "'" + host("old.png") + "'");
        }
        const std::string want = host("want" + std::to_string(c.code) + ".png");
        // The PNG24 prefix makes the result a full-colour file, even where ImageMagick could store
        // it with a palette.
        const std::string make = "convert '" + host("old.png") + "' " + layers + " PNG24:'" + want + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        restoreOldBase();
        // enableExec is left out: exec draws when it is called directly, and the flag matters only
        // where a test reads isExec.
        TmAsyncDraw effect(scheduler_->view(), backgroundJob(c.code, 0, 1000));
        execAt(effect, kStart);
        execAt(effect, kStart + 500);
        EXPECT_EQ(differingPixels("im" + std::to_string(c.code), want), 0);
    }
}

// Both calls carry the same clock value, so elapsed time cannot tell them apart. The first is
// passed over because it is the first; at the second, 0 ms of 0 ms have passed, which already
// counts as the end.
TEST_F(BackgroundDraw, TheFirstCallNeverDrawsAndADurationOf0DrawsAtTheSecond) {
    TmAsyncDraw effect(scheduler_->view(), backgroundJob(11, 0, 0));
    effect.enableExec();
    viewport_->clearDirtyRects();
    execAt(effect, kStart);
    EXPECT_EQ(differingPixels("first", host("old.ppm")), 0);
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    EXPECT_TRUE(effect.isExec());
    execAt(effect, kStart);
    EXPECT_EQ(differingPixels("second", host("new.ppm")), 0);
    EXPECT_FALSE(effect.isExec());
    EXPECT_FALSE(viewport_->getDirtyRects().empty());
}

// With a duration of 100000 and only 1 ms passed, the end can come from the code alone. The dirty
// areas are cleared after the first call, so the check covers just the call that draws.
TEST_F(BackgroundDraw, Code255DrawsAtOnceAndMarksNothingDirty) {
    TmAsyncDraw effect(scheduler_->view(), backgroundJob(255, 0, 100000));
    effect.enableExec();
    execAt(effect, kStart);
    viewport_->clearDirtyRects();
    execAt(effect, kStart + 1);
    EXPECT_EQ(differingPixels("silent", host("new.ppm")), 0);
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    EXPECT_FALSE(effect.isExec());
}

TEST_F(BackgroundDraw, JobsWithoutAPictureOrOutsideThePictureEndAtTheirFirstCall) {
    TmAsyncDrawData none = backgroundJob(11, 0, 1000);
    // A bare nullptr would fit more than one setPicture overload; the cast picks the full-colour
    // one.
    none.setPicture(static_cast<FCVSurface24*>(nullptr), 0, 0, -1, -1);
    TmAsyncDrawData beside = backgroundJob(11, 0, 1000);
    // A width and height of 0 describe an empty area, unlike -1, which stands for the full size.
    beside.setDestination(scheduler_->view(), TmAsyncDrawData::kBackground, 0, 0, 0, 0);
    for (TmAsyncDrawData* job : {&none, &beside}) {
        TmAsyncDraw effect(scheduler_->view(), *job);
        effect.enableExec();
        viewport_->clearDirtyRects();
        execAt(effect, kStart);
        EXPECT_FALSE(effect.isExec());
        EXPECT_TRUE(viewport_->getDirtyRects().empty());
    }
    EXPECT_EQ(differingPixels("untouched", host("old.ppm")), 0);
}

// The sides are rounded to the nearest pixel and a frame is drawn only if both have changed. A
// strip 2 rows high makes that visible, since its height stands still for half the duration.
TEST_F(BackgroundDraw, TheBoxDrawsNothingInAFrameWhereOneSideStandsStill) {
    // A 64 × 2 area: the height step is 1 from 250 ms to 749 ms.
    TmAsyncDrawData job = backgroundJob(20, 0, 1000);
    job.setDestination(scheduler_->view(), TmAsyncDrawData::kBackground, 0, 0, 64, 2);
    TmAsyncDraw effect(scheduler_->view(), job);
    execAt(effect, kStart);
    // The width is 64 * 300 / 1000 = 19.2, so 19; the height is 2 * 300 / 1000 = 0.6, so 1.
    // Centred, the left edge is (64 - 19) / 2 = 22, which makes column 21 the last old one.
    execAt(effect, kStart + 300);  // 19 × 1 at (22, 0)
    EXPECT_EQ(at(22, 0), newPicture_->getPixel(22, 0));
    EXPECT_EQ(at(21, 0), oldPicture_->getPixel(21, 0));
    viewport_->clearDirtyRects();
    execAt(effect, kStart + 400);  // the width grew to 26, the height did not
    // A box 26 wide would begin at (64 - 26) / 2 = 19 and cover column 21, so the old pixel here
    // proves that the frame was left out.
    EXPECT_EQ(at(21, 0), oldPicture_->getPixel(21, 0));
    EXPECT_TRUE(viewport_->getDirtyRects().empty());
    // The closing draw fills the whole area whatever was skipped before, hence the check of both
    // rows from edge to edge.
    execAt(effect, kStart + 1000);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(at(x, 0), newPicture_->getPixel(x, 0));
        EXPECT_EQ(at(x, 1), newPicture_->getPixel(x, 1));
    }
    EXPECT_EQ(at(5, 2), oldPicture_->getPixel(5, 2)) << "outside the area";
    EXPECT_FALSE(effect.isExec());
}

// With param 16 the level is 8 at 500 ms and 4 at 250 ms. A quarter of the new picture blended
// over the half-faded frame would leave five eighths of it; over the restored old picture it
// leaves the quarter that the reference shows.
TEST_F(BackgroundDraw, ACrossFadeRestoresTheOldPictureUnderEachLevel) {
    // Two calls at the same level and a call back at a lower one: the blend
    // never accumulates.
    TmAsyncDraw effect(scheduler_->view(), backgroundJob(9, 16, 1000));
    execAt(effect, kStart);
    execAt(effect, kStart + 500);
    execAt(effect, kStart + 250);
    std::ostringstream lines;
    lines << "fade250 9 16 250 1000\n";
    makeReferences(lines.str());
    EXPECT_EQ(againstReference("fade250"), 0);
}

// ---- The animated mask (531) ----

class AnimatedMask : public BackgroundDraw {
protected:
    static constexpr int kFrames = 4;

    // Uses each grey frame twice: as a raw file that the script reads and as a page of mask.dlt
    // that the effect decodes. Both sides thus start from the same bytes, and a difference can
    // only come from decoding or composing.
    AnimatedMask() {
        // Four grey frames: ramps down and up, a shifted ramp and a plasma.
        const char* const makes[kFrames] = {"gradient:black-white", "gradient:white-black",
                                            "gradient:black-white -evaluate add 50%", "-seed 5 plasma: -colorspace gray"};
        dlt_test::DltFile file(kWidth, kHeight, dlt_test::kIndexed);
        std::ostringstream lines;
        for (int k = 0; k < kFrames; ++k) {
            const std::string raw = host("frame" + std::to_string(k) + ".gray");
            const std::string make = "convert -size 64x48 " + std::string(makes[k]) + " -depth 8 gray:'" + raw + "'";
            // ASSERT_EQ contains a return statement that a constructor does not accept, so the
            // checks here are the non-fatal ones.
            EXPECT_EQ(std::system(make.c_str()), 0) << make;
            const std::string top = drive_.readFile("frame" + std::to_string(k) + ".gray");
            EXPECT_EQ(top.size(), static_cast<std::size_t>(kWidth * kHeight));
            // Snapshot pages hold their rows bottom-up.
            dlt_test::Bytes rows;
            // Starts at row 47, bytes 3008 to 3071 of the raw file, and ends with row 0. In file
            // order the mask would come out upside down against the script's frame.
            for (int y = kHeight - 1; y >= 0; --y) {
                rows.insert(rows.end(), top.begin() + y * kWidth, top.begin() + (y + 1) * kWidth);
            }
            file.snapshotRaw(rows);
            lines << "frame" << k << " mask " << raw << '\n';
        }
        file.blockEnd();
        drive_.writeFile("mask.dlt", file.text());
        // The closing mask is computed rather than read from a frame, so it gets a reference of
        // its own under the name final.
        lines << "final mask formula\n";
        makeReferences(lines.str());
    }

    // Here duration is the time of one mask frame, not of the whole transition: four frames at 100
    // last 400 ms.
    TmAsyncDrawData maskJob(pf::DWORD interval) {
        TmAsyncDrawData job;
        job.duration = interval;
        job.setSourceFile(531, path("mask.dlt").c_str(), mask_.get(), 0, 0);
        job.setPicture(newPicture_.get(), 0, 0, -1, -1);
        job.setDestination(scheduler_->view(), TmAsyncDrawData::kBackground, 0, 0, -1, -1);
        return job;
    }
};

TEST_F(AnimatedMask, EachFrameComposesTheOldAndNewPicturesAndTheFinalMaskEnds) {
    TmAsyncDraw effect(scheduler_->view(), maskJob(100));
    effect.enableExec();
    execAt(effect, kStart);
    EXPECT_EQ(differingPixels("none", host("old.ppm")), 0) << "the first call draws nothing";
    for (int k = 0; k < kFrames; ++k) {
        // The calls fall 10 ms into each frame's time: 10, 110, 210 and 310 ms belong to frames 0
        // to 3. At 450 ms the count is 4, past the last frame, and the final mask is due.
        execAt(effect, kStart + 10 + 100 * k);
        EXPECT_EQ(againstReference("frame" + std::to_string(k)), 0) << "frame " << k;
        EXPECT_TRUE(effect.isExec());
    }
    execAt(effect, kStart + 50 + 100 * kFrames);
    EXPECT_EQ(againstReference("final"), 0);
    EXPECT_FALSE(effect.isExec());
}

// Elapsed time chooses the frame: 210 ms at 100 each is frame 2, although frame 1 was never shown.
// 400 ms lies exactly on the end of frame 3, which is already time for the final mask.
TEST_F(AnimatedMask, AClockThatJumpsTwoFrameTimesSkipsAFrameAndStillEndsOnTheFinalMask) {
    TmAsyncDraw effect(scheduler_->view(), maskJob(100));
    effect.enableExec();
    execAt(effect, kStart);
    execAt(effect, kStart + 10);
    EXPECT_EQ(againstReference("frame0"), 0);
    execAt(effect, kStart + 210);  // frame 1 decoded, not drawn
    EXPECT_EQ(againstReference("frame2"), 0);
    execAt(effect, kStart + 400);
    EXPECT_EQ(againstReference("final"), 0);
    EXPECT_FALSE(effect.isExec());
}

TEST_F(AnimatedMask, AMissingAnimationEndsAtTheFirstDrawingTickWithTheFinalMask) {
    // Also when the frame interval was to come from the animation.
    for (pf::DWORD interval : {pf::DWORD{100}, TmAsyncDrawData::kDefaultParam}) {
        restoreOldBase();
        TmAsyncDrawData job = maskJob(interval);
        job.setSourceFile(531, path("missing.dlt").c_str(), mask_.get(), 0, 0);
        TmAsyncDraw effect(scheduler_->view(), job);
        effect.enableExec();
        execAt(effect, kStart);
        // 1 ms is far less than the interval of 100, so the end comes from the absent file and not
        // from the clock.
        execAt(effect, kStart + 1);
        EXPECT_EQ(againstReference("final"), 0);
        EXPECT_FALSE(effect.isExec());
    }
}

TEST_F(AnimatedMask, TheDefaultIntervalIsTheAnimationsOwnWait) {
    TmAsyncDraw effect(scheduler_->view(), maskJob(TmAsyncDrawData::kDefaultParam));
    // The wait is read while the effect is constructed; no call of exec is needed before duration
    // holds it.
    EXPECT_EQ(effect.getJob().duration, 50u);
    ASSERT_NE(effect.getSnapshot(), nullptr);
}

TEST_F(AnimatedMask, AnIntervalOf0RunsThroughTheFramesAtOnce) {
    TmAsyncDraw effect(scheduler_->view(), maskJob(0));
    effect.enableExec();
    execAt(effect, kStart);
    // The clock has not moved, yet this one call passes all four frames and draws the final mask.
    execAt(effect, kStart);
    EXPECT_EQ(againstReference("final"), 0);
    EXPECT_FALSE(effect.isExec());
}

}  // namespace
