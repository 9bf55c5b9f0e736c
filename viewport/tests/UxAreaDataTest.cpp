// The interpolated tracks: the curve in long durations, the integer track,
// the rectangle track's motion, destination and mappings, block copies, and
// drawing scaled or through an alpha source.
#include "viewport/UxAreaData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCRectSet.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/UxIntData.h"
#include "viewport/tests/ShellPictures.h"

namespace {

using pf::testing::TempDrive;

TEST(UxCalcDataCurve, QuadraticLongDurationsMatchPython) {
    struct Case {
        int delta;
        std::uint32_t t, duration;
    };
    // The values push the products past 32 and 64 bits. In the second case t * t is 4,900,000,000,
    // more than 32 bits hold, and the result is 490. In the third the square of the duration is
    // exactly 2^32, which would wrap to 0 in 32 bits.
    const std::vector<Case> cases = {
        {100, 25, 100},           {1000, 70000, 100000},      {-5000, 65535, 65536},
        {2147483647, 99999, 100000}, {-300, 4000000000u, 4000000001u}, {640, 1, 200000},
    };
    std::string script = "for d,t,n in [";
    for (const Case& c : cases) {
        script += "(" + std::to_string(c.delta) + "," + std::to_string(c.t) + "," + std::to_string(c.duration) + "),";
    }
    // Python's integers do not overflow, so it can multiply before it divides. It works on the
    // magnitude and puts the sign back afterwards, because // rounds down: -5000 * 65535^2 /
    // 65536^2 is about -4999.8 and must become -4999, not -5000.
    script += "]: m=abs(d); v=min(t*t*m//(n*n), m); print(v if d>=0 else -v)";
    std::istringstream expected(viewport::test::output("python3 -c '" + script + "'"));
    for (const Case& c : cases) {
        int want = 0;
        // The output includes the error stream, so a missing or failing python3 leaves text that
        // does not read as a number and stops the test here.
        ASSERT_TRUE(expected >> want) << "python3 gave no value";
        EXPECT_EQ(UxCalcData::curve(1, c.delta, c.t, c.duration), want) << c.delta << " " << c.t << " " << c.duration;
    }
}

TEST(UxCalcDataCurve, TrackShortcutsUseItsDurationAndCurve) {
    UxIntData track;
    // A linear track from 0 to 16 over a duration of 160. The -1 passed to calc below picks the
    // track's own curve rather than a given one.
    track.set(160, 0, 16, 0);
    struct Case {
        std::uint32_t t;
        int value;
    };
    // The fraction is dropped: at 159 the exact value is 15.9 and the track gives 15. From the
    // duration on, the end value holds.
    for (const Case& c : {Case{0, 0}, Case{80, 8}, Case{159, 15}, Case{160, 16}, Case{1000, 16}}) {
        track.calc(c.t, -1);
        EXPECT_EQ(track.getCurrent(), c.value) << c.t;
    }
    track.setType(1);
    // Half of the duration is a quarter of the way on the quadratic curve: 160 * 80 * 80 / (160 *
    // 160) = 40, with the sign of the delta. An explicit curve overrides the track's own for that
    // call.
    EXPECT_EQ(track.calcDelta(-160, 80, -1), -40) << "the track's quadratic curve";
    EXPECT_EQ(track.calcDelta(-160, 80, 0), -80) << "the given linear curve";
    // The same quarter of the way, added to the start: 100 + 160 / 4 = 140. The next call is past
    // the duration, so it gives the end value.
    EXPECT_EQ(track.interpolate(100, 260, 80, -1), 140);
    EXPECT_EQ(track.interpolate(100, 260, 500, 2), 260);

    // A track whose start equals its end leaves the current value alone.
    track.init(5);
    track.setCurrent(9);
    track.calc(10, -1);
    EXPECT_EQ(track.getCurrent(), 9);
}

TEST(UxAreaDataTrack, AnimationPairsMoveAndDirtyRectangles) {
    UxAreaData area;
    // The area's origin is at (10, 20) on the screen, its source is 20 x 10 and its destination
    // starts at (40, 30). A destination size of 0 takes the source's size, hence the right and
    // bottom edges 60 and 40.
    area.setRects(10, 20, 0, 0, 20, 10, 40, 30, 0, 0);
    ASSERT_EQ(area.getDestination(), FCRect(40, 30, 60, 40));

    // Only an end rectangle (screen): from the current destination.
    const FCRect end(110, 20, 130, 30);
    area.setAnimation(100, nullptr, nullptr, nullptr, &end, false, 0);
    EXPECT_TRUE(area.hasDstAnimation());
    EXPECT_FALSE(area.hasSrcAnimation());
    area.calc(50, -1);
    EXPECT_EQ(area.getDestination(), FCRect(70, 15, 90, 25));
    area.calc(100, -1);
    EXPECT_EQ(area.getDestination(), FCRect(100, 0, 120, 10));

    // Neither rectangle: no motion, the destination stays.
    area.setAnimation(100, nullptr, nullptr, nullptr, nullptr, false, 0);
    EXPECT_FALSE(area.hasDstAnimation());
    area.calc(50, -1);
    EXPECT_EQ(area.getDestination(), FCRect(100, 0, 120, 10));

    FCRectSet dirty;
    // Drops what earlier moves left behind, so that the bounds measure just the move that follows.
    area.clearTrail();
    area.moveTo(100, 0);
    // The two numbers shift the reported rectangle: (100, 0, 120, 10) becomes (101, 2, 121, 12).
    // The destination itself stays where it is.
    area.addDirty(dirty, 1, 2);
    EXPECT_EQ(dirty.getBounds(true), FCRect(101, 2, 121, 12)) << "moving to the same place leaves no trail";

    dirty.clear();
    // The trail still holds the place at x = 100, so the bounds join 100 to 120 with 110 to 130.
    area.moveTo(110, 0);
    area.addDirty(dirty, 0, 0);
    EXPECT_EQ(dirty.getBounds(true), FCRect(100, 0, 130, 10)) << "the old place and the new one";
}

TEST(UxAreaDataTrack, SetDestination) {
    struct Case {
        int x, y, w, h;
        bool local;
        FCRect want;
    };
    // A position that is not local is a screen position and loses the origin: (50, 60) less (10,
    // 20) is (40, 40). A width or height of -1 keeps the present 20 or 10. The width -5 is a real
    // one and reaches left from x, so 50 becomes the right edge and 45 the left.
    const Case cases[] = {
        {50, 60, -1, -1, false, FCRect(40, 40, 60, 50)},
        {50, 60, -1, -1, true, FCRect(50, 60, 70, 70)},
        {50, 60, -5, 8, true, FCRect(45, 60, 50, 68)},
        {0, 0, 7, -1, true, FCRect(0, 0, 7, 10)},
    };
    for (const Case& c : cases) {
        UxAreaData area;
        area.setRects(10, 20, 0, 0, 20, 10, 0, 0, 0, 0);
        area.setDestination(c.x, c.y, c.w, c.h, c.local);
        EXPECT_EQ(area.getDestination(), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(UxAreaDataTrack, Mappings) {
    enum Map { kToScreen, kFromScreen, kSrcToDst, kDstToSrc, kSrcToScreen, kScreenToSrc };
    struct Case {
        Map map;
        bool sameSize;
        bool clip;
        FCRect in;
        bool ok;
        FCRect out;
    };
    // The source is (5, 5, 25, 15) and the destination (40, 30, 60, 40), or (40, 30, 80, 50) when
    // scaled; the screen adds (10, 20). At equal sizes a rectangle is shifted, after clipping if
    // asked: the source's (0, 0, 10, 10) is cut to (5, 5, 10, 10) and moves by (35, 25) to (40,
    // 30, 45, 35). When scaled, a rectangle that touches the area maps to the whole of the other
    // side. An empty rectangle or one clipped away gives false.
    const Case cases[] = {
        {kToScreen, true, true, FCRect(35, 25, 50, 35), true, FCRect(50, 50, 60, 55)},
        {kToScreen, true, false, FCRect(35, 25, 50, 35), true, FCRect(45, 45, 60, 55)},
        {kToScreen, true, true, FCRect(0, 0, 10, 10), false, FCRect()},
        {kFromScreen, true, true, FCRect(50, 50, 60, 55), true, FCRect(40, 30, 50, 35)},
        {kFromScreen, true, true, FCRect(0, 0, 5, 5), false, FCRect()},
        {kFromScreen, true, false, FCRect(0, 0, 5, 5), true, FCRect(-10, -20, -5, -15)},
        {kSrcToDst, true, true, FCRect(0, 0, 10, 10), true, FCRect(40, 30, 45, 35)},
        {kSrcToDst, true, false, FCRect(0, 0, 10, 10), true, FCRect(35, 25, 45, 35)},
        {kSrcToDst, true, true, FCRect(30, 0, 40, 4), false, FCRect()},
        {kSrcToDst, true, false, FCRect(3, 3, 3, 9), false, FCRect()},
        {kSrcToDst, false, true, FCRect(6, 6, 8, 8), true, FCRect(40, 30, 80, 50)},
        {kSrcToDst, false, true, FCRect(30, 0, 40, 4), false, FCRect()},
        {kDstToSrc, true, true, FCRect(38, 28, 45, 35), true, FCRect(5, 5, 10, 10)},
        {kDstToSrc, true, false, FCRect(38, 28, 45, 35), true, FCRect(3, 3, 10, 10)},
        {kDstToSrc, false, true, FCRect(50, 35, 51, 36), true, FCRect(5, 5, 25, 15)},
        {kDstToSrc, false, true, FCRect(0, 0, 5, 5), false, FCRect()},
        {kSrcToScreen, true, true, FCRect(0, 0, 10, 10), true, FCRect(50, 50, 55, 55)},
        {kSrcToScreen, false, false, FCRect(6, 6, 8, 8), true, FCRect(50, 50, 90, 70)},
        {kScreenToSrc, true, true, FCRect(50, 50, 55, 55), true, FCRect(5, 5, 10, 10)},
        {kScreenToSrc, true, true, FCRect(0, 0, 5, 5), false, FCRect()},
        {kScreenToSrc, false, true, FCRect(55, 55, 56, 56), true, FCRect(5, 5, 25, 15)},
    };
    for (const Case& c : cases) {
        UxAreaData area;
        // The destination size 0 means the same size as the source; 40 x 20 is twice as large.
        area.setRects(10, 20, 5, 5, 20, 10, 40, 30, c.sameSize ? 0 : 40, c.sameSize ? 0 : 20);
        FCRect rect = c.in;
        bool ok = false;
        switch (c.map) {
        case kToScreen: ok = area.toScreen(rect, c.clip); break;
        case kFromScreen: ok = area.fromScreen(rect, c.clip); break;
        case kSrcToDst: ok = area.srcToDst(rect, c.clip); break;
        case kDstToSrc: ok = area.dstToSrc(rect, c.clip); break;
        case kSrcToScreen: ok = area.srcToScreen(rect, c.clip); break;
        case kScreenToSrc: ok = area.screenToSrc(rect, c.clip); break;
        }
        // The row number comes from the element's address, so the loop variable has to stay a
        // reference into the array.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(ok, c.ok) << "case " << row;
        // After a failed mapping the rectangle is not compared, so these rows say nothing about
        // what it then holds.
        if (c.ok) {
            EXPECT_EQ(rect, c.out) << "case " << row;
        }
    }
}

TEST(UxAreaDataTrack, CopyBlockCopiesColourAndAlphaOpaquely) {
    FCVSurface24 picture(8, 8);
    picture.fill(pf::RGB(200, 0, 0), nullptr);
    // The plane starts clear and its rows 0 to 2 are made opaque. The block copied below starts at
    // row 2, so it holds one opaque row and two clear ones.
    picture.createAlpha(0);
    const FCRect opaqueHalf(0, 0, 8, 3);
    picture.getAlphaSurface()->fill(255, &opaqueHalf);

    for (bool targetAlpha : {true, false}) {
        FCVSurface24 target(16, 16);
        target.fill(pf::RGB(0, 0, 90), nullptr);
        // The 7 occurs nowhere in the picture's alpha, so it marks the places that the copy did
        // not touch.
        if (targetAlpha) target.createAlpha(7);
        // An empty block is refused and the target keeps its colour. The last two numbers are an
        // offset added to the block's own position, not a target position: (2, 2) plus (3, 4) is
        // (5, 6).
        EXPECT_FALSE(UxAreaData::copyBlock(target, picture, FCRect(2, 2, 2, 5), 3, 4));
        EXPECT_EQ(target.getPixel(5, 6), pf::RGB(0, 0, 90));
        ASSERT_TRUE(UxAreaData::copyBlock(target, picture, FCRect(2, 2, 6, 5), 3, 4));
        // The block lands at (5, 6) .. (8, 8), even where its alpha is 0.
        EXPECT_EQ(target.getPixel(5, 6), pf::RGB(200, 0, 0));
        EXPECT_EQ(target.getPixel(8, 8), pf::RGB(200, 0, 0));
        EXPECT_EQ(target.getPixel(9, 8), pf::RGB(0, 0, 90));
        EXPECT_EQ(target.getPixel(5, 9), pf::RGB(0, 0, 90));
        if (targetAlpha) {
            const FCVSurface& alpha = *target.getAlphaSurface();
            EXPECT_EQ(alpha.getPixel(5, 6), 255) << "picture row 2 is opaque";
            EXPECT_EQ(alpha.getPixel(5, 7), 0) << "picture row 3 is clear";
            EXPECT_EQ(alpha.getPixel(4, 6), 7) << "outside the block";
        }
    }
}

TEST(UxAreaDataDraw, AlphaSourceGivesTheOpacity) {
    // Opacities 0, 255 and 128 in pairs of columns over the top two rows of
    // an 8 × 4 picture: where the source does not reach nothing is drawn.
    FCVSurface alphaSource(6, 2, 0);
    // Columns 0 and 1 keep the opacity 0 from the constructor, 2 and 3 get 255, and 4 and 5 get
    // 128. The right and bottom edges of a rectangle are exclusive.
    const FCRect full(2, 0, 4, 2), half(4, 0, 6, 2);
    alphaSource.fill(255, &full);
    alphaSource.fill(128, &half);
    FCVSurface24 picture24(8, 4);
    picture24.fill(pf::RGB(200, 0, 0), nullptr);
    picture24.createAlpha(255);  // replaced by the alpha source
    FCVSurface picture8(8, 4, 1);
    // Index 1, which the 8-bit picture holds, gets the same red as the 24-bit picture, so one
    // expected result serves both depths.
    picture8.setPaletteEntry(1, 200, 0, 0);
    // The same picture with the alpha source as its own plane.
    FCVSurface24 ownAlpha(8, 4);
    ownAlpha.fill(pf::RGB(200, 0, 0), nullptr);
    // Starts clear so that the pixels beyond the 6 x 2 block stay clear after the blt, which
    // matches an alpha source that does not reach them.
    ownAlpha.createAlpha(0);
    alphaSource.blt(*ownAlpha.getAlphaSurface(), 0, 0, 0, 0, 6, 2, FCVSurface::kNoKey);

    for (bool eightBit : {false, true}) {
        for (bool scaled : {false, true}) {
            const std::string what = std::string(eightBit ? "8-bit" : "24-bit") + (scaled ? " scaled" : "");
            // The lambda returns a surface, and a fatal assertion would need a void function, so a
            // failed draw is reported with EXPECT and the target is compared all the same.
            auto draw = [&](bool viaSource) {
                UxAreaData area;
                area.setRects(0, 0, 0, 0, 8, 4, 0, 0, scaled ? 16 : 8, scaled ? 8 : 4);
                FCVSurface24 target(16, 8);
                target.fill(pf::RGB(0, 0, 100), nullptr);
                std::unique_ptr<FCVSurface24> work;
                bool drawn;
                if (!viaSource) {
                    drawn = area.draw24(ownAlpha, target, nullptr, 16, 0, 0, work, nullptr, nullptr);
                } else if (eightBit) {
                    drawn = area.draw8(picture8, target, nullptr, 16, 0, 0, work, nullptr, &alphaSource);
                } else {
                    drawn = area.draw24(picture24, target, nullptr, 16, 0, 0, work, nullptr, &alphaSource);
                }
                EXPECT_TRUE(drawn) << what;
                return target;
            };
            // The picture with its own alpha plane is the reference. Drawing through the separate
            // source must give exactly the same pixels, also when the plane has to be enlarged.
            const FCVSurface24 target = draw(true);
            const FCVSurface24 expected = draw(false);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(target.getPixel(x, y), expected.getPixel(x, y)) << what << " " << x << "," << y;
            // The fixed positions below hold for the unscaled picture alone; at twice the size
            // column 2 would still show source column 1.
            if (scaled) continue;
            EXPECT_EQ(target.getPixel(0, 0), pf::RGB(0, 0, 100)) << what;
            EXPECT_EQ(target.getPixel(2, 1), pf::RGB(200, 0, 0)) << what;
            EXPECT_EQ(target.getPixel(7, 0), pf::RGB(0, 0, 100)) << what << ": right of the alpha source";
            EXPECT_EQ(target.getPixel(2, 2), pf::RGB(0, 0, 100)) << what << ": below the alpha source";
            // An opacity of 128 is about half: red 200 * 128 / 255 is about 100, and the blue
            // below it 100 * 127 / 255 about 50. The tolerance of 2 leaves room for rounding.
            const pf::COLORREF mixed = target.getPixel(4, 0);
            EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 100, 2) << what;
            EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 50, 2) << what;
        }
    }
}

// A 100 × 50 picture drawn into 200 × 100 against ImageMagick's Lanczos
// enlargement, and the right half alone against the whole.
class UxAreaDataScaled : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell commands need the directory's path on the host, while the surfaces open the
        // same files through the drive's root.
        dir_ = drive_.hostPath("");
        // One gradient runs down and the other, turned by 90 degrees, runs across, so their
        // product changes in both directions and an error along either axis shows.
        ASSERT_TRUE(viewport::test::run(
            "convert -size 100x50 gradient:red-blue \\( -size 50x100 gradient:yellow-black -rotate 90 \\) "
            "-compose Multiply -composite -depth 8 PNG24:" + dir_ + "picture.png"));
        ASSERT_TRUE(viewport::test::run("convert " + dir_ + "picture.png -colors 64 PNG8:" + dir_ + "picture8.png"));
    }

    // The enlargement of the named picture, loaded.
    FCVSurface24 enlarged(const std::string& name) {
        // The "!" forces exactly 200 x 100. The enlargement is made from the named picture itself,
        // so the colours lost in the 64-colour one do not count as scaling errors. Later calls
        // overwrite big.png, which is why it is loaded at once.
        EXPECT_TRUE(viewport::test::run("convert " + dir_ + name + " -filter Lanczos -resize 200x100! -depth 8 PNG24:" +
                                        dir_ + "big.png"));
        return FCVSurface24((drive_.root() + "big.png").c_str());
    }

    // Takes the draw method as a member pointer, so the 24-bit and the 8-bit drawing go through
    // the same checks.
    template <class Picture>
    void check(const Picture& picture, const FCVSurface24& reference,
               bool (UxAreaData::*draw)(const Picture&, FCVSurface24&, const FCRect*, int, int, int,
                                        std::unique_ptr<FCVSurface24>&, const FCVSurface*, const FCVSurface*)) {
        FCVSurface24 whole(200, 100);
        whole.fill(0, nullptr);
        {
            // The area and its work surface end with this block. The clipped draw further down
            // starts with new ones and cannot use an enlargement left over from here.
            UxAreaData area;
            area.setRects(0, 0, 0, 0, 100, 50, 0, 0, 200, 100);
            std::unique_ptr<FCVSurface24> work;
            ASSERT_TRUE((area.*draw)(picture, whole, nullptr, 16, 0, 0, work, nullptr, nullptr));
        }
        long total = 0;
        int worst = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                const pf::COLORREF a = whole.getPixel(x, y);
                const pf::COLORREF b = reference.getPixel(x, y);
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                    total += d;
                    worst = std::max(worst, d);
                }
            }
        // The mean runs over 200 * 100 * 3 = 60000 channel values. It bounds the overall error,
        // while the worst value catches a single bad pixel that the mean would hide.
        EXPECT_LT(static_cast<double>(total) / (200 * 100 * 3), 1.5);
        EXPECT_LE(worst, 12);

        FCVSurface24 half(200, 100);
        half.fill(0, nullptr);
        UxAreaData area;
        area.setRects(0, 0, 0, 0, 100, 50, 0, 0, 200, 100);
        std::unique_ptr<FCVSurface24> work;
        // The clip covers the right half of the target. The pixels beside the cut must equal those
        // of the whole drawing, so the filter has to read source pixels from beyond it, and the
        // left half must stay black.
        const FCRect right(100, 0, 200, 100);
        ASSERT_TRUE((area.*draw)(picture, half, &right, 16, 0, 0, work, nullptr, nullptr));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) {
                ASSERT_EQ(half.getPixel(x, y), x < 100 ? 0u : whole.getPixel(x, y)) << x << "," << y;
            }
    }

    TempDrive drive_{'C'};
    std::string dir_;
};

TEST_F(UxAreaDataScaled, Draw24MatchesImageMagick) {
    const FCVSurface24 picture((drive_.root() + "picture.png").c_str());
    ASSERT_EQ(picture.getWidth(), 100);
    check<FCVSurface24>(picture, enlarged("picture.png"), &UxAreaData::draw24);
}

TEST_F(UxAreaDataScaled, Draw8MatchesImageMagick) {
    const FCVSurface picture((drive_.root() + "picture8.png").c_str());
    ASSERT_EQ(picture.getWidth(), 100);
    check<FCVSurface>(picture, enlarged("picture8.png"), &UxAreaData::draw8);
}

}  // namespace
