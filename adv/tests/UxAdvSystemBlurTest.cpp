// The blurred background on the 800 x 600 view with its render thread
// running, over a 60 x 40 plasma work surface: the blurred picture (the
// blur work and the view's base picture it is drawn into) against numpy's
// edge-padded, truncating box mean for each type and flag, the picture
// record's blur bits and values, the short form, leaving, restoreCg's blur
// after a store; the Gauss blur bit, the colour-filter wrappers' string
// register 4 and the Parax2 table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "adv/stage/CgState.h"
#include "adv/tests/AdvClipFixture.h"
#include "adv/tests/StagingCharacters.h"

namespace {

using adv::test::AdvClipFixture;

constexpr int kBlurTestWidth = 60;
constexpr int kBlurTestHeight = 40;

class AdvSystemBlur : private adv::test::StagingCharactersInstall, public AdvClipFixture {
protected:
    AdvSystemBlur() : AdvClipFixture(false) {
        makePlasma("blur.png", kBlurTestWidth, kBlurTestHeight, 11);
        runInDrive("convert blur.png -depth 8 RGB:blur.rgb");
    }
    // numpy's box mean of blur.rgb for each size into "box<size>.rgb": the
    // box of size k over columns x - k/2 .. x - k/2 + k - 1 (rows alike),
    // edges repeated, the sum divided and truncated.
    void numpyBoxes(const std::vector<int>& sizes) {
        std::string list;
        for (const int k : sizes) list += std::to_string(k) + ",";
        runInDrive(adv::test::clipPython() + " -c \"\nimport numpy as np\n"
                   "p=np.fromfile('blur.rgb',np.uint8).reshape(" + std::to_string(kBlurTestHeight) + "," +
                   std::to_string(kBlurTestWidth) + ",3).astype(np.int64)\n"
                   "for k in [" + list + "]:\n"
                   "  h=k//2\n"
                   "  q=np.pad(p,((h,k-1-h),(h,k-1-h),(0,0)),mode='edge')\n"
                   "  c=np.pad(q.cumsum(0).cumsum(1),((1,0),(1,0),(0,0)))\n"
                   "  s=c[k:,k:]-c[:-k,k:]-c[k:,:-k]+c[:-k,:-k]\n"
                   "  (s//(k*k)).astype(np.uint8).tofile('box%d.rgb'%k)\n\"");
    }
    std::vector<std::uint8_t> workBytes() {
        const FCVSurface24& work = system_->blurWork();
        return rgbBytes(work, FCRect(0, 0, work.getWidth(), work.getHeight()));
    }
    void prepareWork() { system_->prepareClip("U:\\blur.png", 0, 0, kBlurTestWidth, kBlurTestHeight, 0); }
};

// Each type and flag word at once from the work surface (0x2) or the kept
// base (0): the kernel, the blurred work and the view's base picture
// against numpy, and the record: bits 0x300, -100, the type and the flags
// without the source bits plus 0x2 (the base measures the work surface).
TEST_F(AdvSystemBlur, BlurredFrameAgainstNumpy) {
    struct Case {
        const char* what;
        int type;
        pf::ULONG flags;
        int kernel;
        bool releaseFirst;
    };
    const Case cases[] = {
        {"type 4 is 9", 4, 0x2, 9, true},
        {"type 9 with 0x80 is 9", 9, 0x82, 9, true},
        {"type 5 is 1: the picture", 5, 0x2, 1, true},
        {"type 1 is 3", 1, 0x2, 3, true},
        {"an even kernel with 0x80", 2, 0x82, 2, true},
        {"a kernel beyond the base's margin", 11, 0x82, 11, true},
        {"no source: the kept base, type 3 is 7", 3, 0x40, 7, false},
    };
    numpyBoxes({1, 2, 3, 7, 9, 11});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UxAdvSystem::blurKernelSize(c.type, c.flags), c.kernel);
        std::vector<std::uint8_t> work;
        onScenario([&] {
            prepareWork();
            if (c.releaseFirst) system_->leaveBlur(0, true);
            system_->enterBlur(0, 0, 0, c.type, c.flags);
            work = workBytes();
            const CgState& s = system_->cgState();
            EXPECT_EQ(s.flags & 0x300, 0x300U);
            EXPECT_EQ(s.blur[0], -100);
            EXPECT_EQ(s.blur[1], c.type);
            EXPECT_EQ(s.blur[2], static_cast<int>((c.flags & ~0x3U) | 0x2));
        });
        const std::vector<std::uint8_t> want = readDrive("box" + std::to_string(c.kernel) + ".rgb");
        EXPECT_EQ(differentBytes(work, want, 0), 0);
        EXPECT_EQ(differentBytes(baseBytes(FCRect(0, 0, kBlurTestWidth, kBlurTestHeight)), want, 0), 0);
    }
}

// 0x1 blurs the composed view (recorded with 0x1); 0x10 draws the opaque
// work surface back over the blur; 0x20 takes the clip's part; without a base nothing is drawn or
// recorded; leaving without release keeps the base, with release the work
// goes back to 16 x 16 and the bits go.
TEST_F(AdvSystemBlur, SourcesOverlayAndLeaving) {
    std::vector<std::uint8_t> overlaid;
    onScenario([&] {
        prepareWork();
        system_->enterBlur(0, 0, 0, 2, pf::ULONG{0x1});
        EXPECT_EQ(system_->blurWork().getWidth(), 800);
        EXPECT_EQ(system_->cgState().blur[2], 0x1);
        system_->enterBlur(0, 0, 0, 4, pf::ULONG{0x12});
        overlaid = workBytes();
        // 0x20: a clip of the work's size is its area; another clip's area
        // is stretched to the client size.
        system_->enterBlur(0, 0, 0, 4, pf::ULONG{0x22});
        EXPECT_EQ(system_->blurWork().getWidth(), 60);
        system_->setClipRect(FCRect(10, 5, 40, 25));
        system_->enterBlur(0, 0, 0, 4, pf::ULONG{0x22});
        EXPECT_EQ(system_->blurWork().getWidth(), 800);
        EXPECT_EQ(system_->blurWork().getHeight(), 600);
        system_->leaveBlur(0, false);
        EXPECT_TRUE(system_->isEnableBlurBase());
        EXPECT_EQ(system_->cgState().flags & 0x300, 0x300U);
        system_->leaveBlur(0, true);
        EXPECT_FALSE(system_->isEnableBlurBase());
        EXPECT_EQ(system_->blurWork().getWidth(), 16);
        EXPECT_EQ(system_->blurWork().getHeight(), 16);
        EXPECT_EQ(system_->cgState().flags & 0x300, 0U);
        system_->enterBlur(0, 0, 0, 4, pf::ULONG{0});
        EXPECT_EQ(system_->blurWork().getWidth(), 16);
        EXPECT_EQ(system_->cgState().flags & 0x300, 0U);
    });
    EXPECT_EQ(differentBytes(overlaid, readDrive("blur.rgb"), 0), 0);
}

// The short form from the kept base: size 5 for params[0], 3 for
// params[6], else 1, over 200 ms through the draw slot; the record copies
// the 25 values.
TEST_F(AdvSystemBlur, ShortFormSizesAndRecord) {
    struct Case {
        const char* what;
        int first;
        int seventh;
        int kernel;
    };
    const Case cases[] = {{"params[0]", 1, 1, 5}, {"params[6]", 0, 2, 3}, {"neither", 0, 0, 1}};
    numpyBoxes({1, 3, 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<int, 25> params{};
        for (int i = 0; i < 25; ++i) params[static_cast<std::size_t>(i)] = i + 10;
        params[0] = c.first;
        params[6] = c.seventh;
        std::vector<std::uint8_t> work;
        onScenario([&] {
            prepareWork();
            system_->leaveBlur(0, true);
            system_->enterBlur(0, 0, 0, 5, pf::ULONG{0x2});  // makes the base
            system_->enterBlur(0, 0, 200, false, params.data());
            work = workBytes();
            system_->leaveBlur(0, false);
            const CgState& s = system_->cgState();
            EXPECT_EQ(s.flags & 0x300, 0x300U);
            for (int i = 0; i < 25; ++i) EXPECT_EQ(s.blur[static_cast<std::size_t>(i)], params[static_cast<std::size_t>(i)]);
        });
        const std::vector<std::uint8_t> want = readDrive("box" + std::to_string(c.kernel) + ".rgb");
        EXPECT_EQ(differentBytes(work, want, 0), 0);
        EXPECT_EQ(differentBytes(baseBytes(FCRect(0, 0, kBlurTestWidth, kBlurTestHeight)), want, 0), 0)
            << "drawn once the slot ended";
    }
}

// A picture blurred with type 2 is stored, released, and restored by
// restoreCg: the blur entered again from the redrawn work surface.
TEST_F(AdvSystemBlur, RestoreCgEntersTheStoredBlur) {
    makePicture(256, "blur.png");
    numpyBoxes({5});
    std::vector<std::uint8_t> work;
    onScenario([&] {
        const FCRect region(0, 0, kBlurTestWidth, kBlurTestHeight);
        system_->draw(256, 1, 0, 0, 0, 0, 0, &region, -1, -1, UxAdvSystem::kDrawKeepClip, 0, 0);
        system_->enterBlur(0, 0, 0, 2, pf::ULONG{0x2});
        system_->storeScene(-1, -2, -2);
        system_->leaveBlur(0, true);
        system_->paint(0, 1, 0, 0, 0);
        system_->restoreScene(-1, -2, -2);
        EXPECT_TRUE(system_->isEnableBlurBase());
        EXPECT_EQ(system_->cgState().flags & 0x300, 0x300U);
        EXPECT_EQ(system_->cgState().blur[1], 2);
        work = workBytes();
    });
    const std::vector<std::uint8_t> want = readDrive("box5.rgb");
    EXPECT_EQ(differentBytes(work, want, 0), 0);
    EXPECT_EQ(differentBytes(baseBytes(FCRect(0, 0, kBlurTestWidth, kBlurTestHeight)), want, 0), 0);
}

// Bit 0x100 of system register 42, the other bits kept.
TEST_F(AdvSystemBlur, GaussBlurTypeBit) {
    onScenario([&] {
        system_->sreg(42, 0x1001);
        EXPECT_EQ(system_->getGaussBlurType(), 0);
        system_->setGaussBlurType(7);
        EXPECT_EQ(system_->sreg(42), 0x1101);
        EXPECT_EQ(system_->getGaussBlurType(), 1);
        system_->setGaussBlurType(0);
        EXPECT_EQ(system_->sreg(42), 0x1001);
    });
}

// saveColorFilter: the manager's text while a filter is on; off, a
// non-empty register 4 is emptied. clearColorFilter reaches the manager.
TEST_F(AdvSystemBlur, ColorFilterWrappers) {
    onScenario([&] {
        adv::test::stagingColorFilter().on = true;
        system_->saveColorFilter();
        EXPECT_STREQ(system_->treg(4).getText(), adv::test::StagingCharacters::kFilterText);
        system_->clearColorFilter();
        EXPECT_EQ(adv::test::stagingColorFilter().clears, 1);
        system_->saveColorFilter();
        EXPECT_STREQ(system_->treg(4).getText(), "");
    });
}

// Keys (a << 16) | b; ignore always false; all four edges compared; a
// second set replaces.
TEST_F(AdvSystemBlur, Parax2Areas) {
    onScenario([&] {
        const FCRect r(10, 20, 110, 220);
        system_->setParax2Area(1, 2, r);
        system_->setParax2Area(2, 1, FCRect(0, 0, 5, 5));
        struct Case {
            const char* what;
            int a, b;
            FCRect rect;
            bool ignore;
            bool want;
        };
        const Case cases[] = {
            {"the same rect", 1, 2, r, false, true},
            {"ignore set", 1, 2, r, true, false},
            {"another key", 1, 3, r, false, false},
            {"a and b swapped", 2, 1, r, false, false},
            {"another right edge", 1, 2, FCRect(10, 20, 111, 220), false, false},
            {"another bottom edge", 1, 2, FCRect(10, 20, 110, 221), false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(system_->checkParax2Area(c.a, c.b, c.rect, c.ignore), c.want);
        }
        system_->setParax2Area(1, 2, FCRect(0, 0, 1, 1));
        EXPECT_FALSE(system_->checkParax2Area(1, 2, r, false));
        EXPECT_TRUE(system_->checkParax2Area(1, 2, FCRect(0, 0, 1, 1), false));
    });
}

}  // namespace
