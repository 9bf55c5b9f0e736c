/*
 * Checks the mask blur against a Python reference script and then against hand-worked kernel
 * values. A shared fixture supplies a random picture and a ramp mask; the mask goes through a
 * bitmap on a temporary drive because the blur loads it by file name. A blur has to be given its
 * kernels, its mask and a base picture, and it draws on a target only when mask, base and target
 * agree in size. The later tests take these parts away or swap them one at a time, and finish with
 * the text form that stores a blur's settings.
 */
#include "viewport/UxMaskBlur.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "platform/testing/CommandOutput.h"

namespace {

using platform::testing::TempDrive;

constexpr int kWidth = 24;
constexpr int kHeight = 16;

using platform::testing::commandOutput;

// A random picture and the ramp mask x × 10 + y.
struct Fixture {
    // Picture and mask share one size because the blur pairs them pixel by pixel.
    FCVSurface24 picture{kWidth, kHeight};
    FCVSurface mask{kWidth, kHeight, 0};

    // The fixed seed gives every test and every run the same picture. The ramp stays within a
    // byte: its largest value is 23 × 10 + 15 = 245, so no mask pixel ever reaches 255.
    Fixture() {
        std::mt19937 random(99);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(random()) & 0x00FFFFFF;
                *mask.pixelAddress(x, y) = static_cast<pf::BYTE>(x * 10 + y);
            }
        }
    }

    // The fixture file of the reference script.
    std::string bytes() const {
        std::string out;
        // Width and height go first, four bytes each with the lowest byte first, independent of
        // the host's byte order. Four bytes per pixel and one per mask value follow, row by row: 8
        // + 24 × 16 × 4 + 24 × 16 = 1928 bytes.
        for (int v : {kWidth, kHeight}) {
            for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const pf::DWORD p = *picture.pixelAddress(x, y);
                for (int i = 0; i < 4; ++i) out += static_cast<char>(p >> (8 * i));
            }
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) out += static_cast<char>(mask.getPixel(x, y));
        }
        return out;
    }
};

TEST(UxMaskBlur, KernelsAndPixelsMatchTheReference) {
    TempDrive drive;
    Fixture f;
    f.mask.saveBmp("T:\\mask.bmp");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the script is started to read the file.
    std::ofstream(drive.hostPath("fixture.bin"), std::ios::binary) << f.bytes();
    struct Case {
        const char* from;
        const char* to;
        int flags, total, level;
    };
    // The wide ranges reach sigmas whose weights all truncate to 0.
    const Case cases[] = {
        {"0.5", "2.0", 1, 256, 50},    {"0.5", "2.0", 0, 8192, 50},   {"0.1", "12", 1, 256, 120},
        {"0.3", "60", 0, 8192, 0},     {"3", "-0.2", 1, 256, 255},
    };
    // The total is passed to the script but not to the blur, which derives it from the flags: bit
    // 1 set means weights that add up to 256, clear means 8192.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to + " total " + std::to_string(c.total));
        UxMaskBlur blur;
        blur.setRange(c.from, c.to, c.flags | UxMaskBlur::kClearTexts);
        EXPECT_EQ(blur.getSigmaFrom(), FCString(c.from));
        ASSERT_TRUE(blur.loadMask("T:\\mask.bmp"));
        blur.prepareBase(&f.picture, false);
        FCVSurface24 target(kWidth, kHeight);
        ASSERT_TRUE(blur.isReady(target));
        blur.apply(target, c.level);

        // The script's output is one run of numbers: first the weights of each kernel, then blue,
        // green and red of each pixel. The loops below must read it in exactly this order, since
        // one skipped number would shift all later comparisons.
        std::istringstream reference(commandOutput("python3 '" TEST_DATA_DIR "/mask_blur_reference.py' " +
                                                   std::string(c.from) + " " + c.to + " " +
                                                   std::to_string(c.total) + " " + std::to_string(c.level) + " '" +
                                                   drive.hostPath("fixture.bin") + "'"));
        for (int k = 0; k < UxMaskBlur::kKernelCount; ++k) {
            const std::int32_t* weights = blur.kernel(k);
            int sum = 0;
            for (int i = 0; i < UxMaskBlur::kKernelSize; ++i) {
                int expected = -1;
                ASSERT_TRUE(reference >> expected);
                ASSERT_EQ(weights[i], expected) << "kernel " << k << " weight " << i;
                ASSERT_GE(weights[i], 0);
                sum += weights[i];
            }
            // Rounding must not change the brightness, so what truncation loses has to be put back
            // into the kernel.
            ASSERT_EQ(sum, c.total) << "kernel " << k;
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                int b = -1, g = -1, r = -1;
                ASSERT_TRUE(reference >> b >> g >> r);
                const pf::DWORD expected = static_cast<pf::DWORD>(r << 16 | g << 8 | b);
                ASSERT_EQ(*target.pixelAddress(x, y), expected) << x << "," << y;
                // Where the mask equals the level the picture stays sharp. With level 50 that
                // holds at (5, 0) and (4, 10), among others; level 255 lies above the ramp's
                // maximum, so that case has no such pixel.
                if (f.mask.getPixel(x, y) == c.level) {
                    ASSERT_EQ(expected, *f.picture.pixelAddress(x, y));
                }
            }
        }
    }
}

TEST(UxMaskBlur, KernelsFollowTheSigmaRange) {
    UxMaskBlur blur;
    EXPECT_EQ(blur.kernel(0), nullptr);
    blur.setRange("0.5", "2.0", 1 | UxMaskBlur::kClearTexts);
    // The texts are kept: setRange never passes the clearing bit on.
    EXPECT_EQ(blur.getSigmaTo(), FCString("2.0"));
    EXPECT_EQ(blur.getFlags(), 1u);
    const std::int32_t* identity = blur.kernel(0);
    // Kernel 0 leaves a pixel as it is: the whole total of 256 sits on the centre weight, index 40
    // of the window.
    for (int i = 0; i < UxMaskBlur::kKernelSize; ++i) EXPECT_EQ(identity[i], i == 40 ? 256 : 0);
    // Kernel 1 (sigma about 0.512) is sharp, kernel 255 spreads wider.
    EXPECT_GT(blur.kernel(1)[40], 128);
    EXPECT_LT(blur.kernel(255)[40], blur.kernel(1)[40]);

    // A sigma too wide for the window gives the flat kernel.
    blur.buildKernels(100, 100, 0);
    EXPECT_EQ(blur.getFlags(), 0u);
    // 8192 / 81 truncates to 101, and 81 × 101 = 8181 leaves 11, which the centre takes: 112. With
    // a total of 256 below, 256 / 81 gives 3, and the remaining 13 make the centre 16.
    for (int i = 0; i < UxMaskBlur::kKernelSize; ++i) EXPECT_EQ(blur.kernel(5)[i], i == 40 ? 112 : 101);
    blur.buildKernels(100, 100, 1 | UxMaskBlur::kClearTexts);
    for (int i = 0; i < UxMaskBlur::kKernelSize; ++i) EXPECT_EQ(blur.kernel(5)[i], i == 40 ? 16 : 3);
    // Here the clearing bit does take effect: buildKernels() works from numbers, so the texts kept
    // by setRange() would no longer describe the kernels.
    EXPECT_TRUE(blur.getSigmaFrom().isEmpty());
    EXPECT_TRUE(blur.getSigmaTo().isEmpty());
}

TEST(UxMaskBlur, ReadinessAndMaskValues) {
    TempDrive drive;
    Fixture f;
    f.mask.saveBmp("T:\\mask.bmp");
    UxMaskBlur blur;
    EXPECT_EQ(blur.maskValue(0, 0), -1);
    EXPECT_FALSE(blur.loadMask(nullptr));
    EXPECT_FALSE(blur.loadMask("T:\\missing.bmp"));
    ASSERT_TRUE(blur.loadMask("T:\\mask.bmp"));
    EXPECT_EQ(blur.maskValue(3, 2), 32);
    // One step outside each of the four edges; -1 cannot be confused with a mask value, which is 0
    // to 255.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {kWidth, 0}, {0, kHeight}}) EXPECT_EQ(blur.maskValue(x, y), -1);

    FCVSurface24 target(kWidth, kHeight);
    EXPECT_FALSE(blur.isReady(target));  // no base yet
    blur.prepareBase(nullptr, true);
    EXPECT_FALSE(blur.isReady(target));
    // A base of another picture is never read, even by a target of the mask's size.
    FCVSurface24 other(10, 10);
    blur.prepareBase(&other, false);
    EXPECT_FALSE(blur.isReady(target));
    target.fill(0x0000FF);
    // Kernels and mask are now both present, so the base of the wrong size is the one thing that
    // keeps apply() from drawing.
    blur.buildKernels(0.5, 2, 1);
    blur.apply(target, 0);
    // fill() takes red in the low byte while a stored pixel has it in bits 16 to 23, so 0x0000FF
    // reads back as 0xFF0000: the target still holds its fill.
    EXPECT_EQ(*target.pixelAddress(0, 0), 0xFF0000u);

    // The base is captured once and kept until a refresh is asked.
    blur.prepareBase(&f.picture, false);
    // The 10 × 10 base did not count as captured for this mask, so the picture was taken although
    // no refresh was asked.
    ASSERT_TRUE(blur.isReady(target));
    FCVSurface24 changed(f.picture);
    changed.fill(0);
    blur.prepareBase(&changed, false);
    blur.apply(target, 32);
    // The mask is 32 at (3, 2), so level 32 shows the base pixel unblurred, which tells which
    // picture the base was taken from.
    EXPECT_EQ(*target.pixelAddress(3, 2), *f.picture.pixelAddress(3, 2));
    blur.apply(target, 300);  // a level outside 0..255 does nothing
    EXPECT_EQ(*target.pixelAddress(3, 2), *f.picture.pixelAddress(3, 2));
    blur.prepareBase(&changed, true);
    blur.apply(target, 32);
    EXPECT_EQ(*target.pixelAddress(3, 2), 0u);
    // A mask of another size is not ready.
    FCVSurface24 smaller(kWidth - 1, kHeight);
    EXPECT_FALSE(blur.isReady(smaller));
    blur.releaseSurfaces();
    EXPECT_FALSE(blur.isReady(target));
    // Surfaces and kernels are released separately; dropping the pictures does not cost a rebuild
    // of the kernels.
    EXPECT_NE(blur.kernel(3), nullptr);
    blur.releaseKernels();
    EXPECT_EQ(blur.kernel(3), nullptr);
}

TEST(UxMaskBlur, DescribeAndRestore) {
    TempDrive drive;
    Fixture f;
    f.mask.saveBmp("T:\\mask.bmp");
    UxMaskBlur blur;
    blur.setRange("0.5", "2.0", 1);
    ASSERT_TRUE(blur.loadMask("T:\\mask.bmp"));
    FCString text;
    blur.describe(text);
    EXPECT_EQ(text, FCString("1,0.5,2.0,T:\\mask.bmp"));

    UxMaskBlur copy;
    copy.restore(" 7 ,\t0.5 , 2.0 , T:\\mask.bmp ", false);
    // Blanks and tabs around the fields are dropped. With false as second argument the flags come
    // out as 0 although the text says 7; with true, below, the 1 in the text is taken over.
    EXPECT_EQ(copy.getFlags(), 0u);
    EXPECT_EQ(copy.getSigmaFrom(), FCString("0.5"));
    EXPECT_EQ(copy.getMaskFile(), FCString("T:\\mask.bmp"));
    EXPECT_EQ(copy.maskValue(3, 2), 32);
    copy.restore(text.getText(), true);
    EXPECT_EQ(copy.getFlags(), 1u);
    EXPECT_EQ(copy.kernel(100)[40], blur.kernel(100)[40]);

    // No mask file: released and nothing rebuilt; an empty text just releases.
    copy.restore("1,0.5,2.0,", true);
    EXPECT_EQ(copy.kernel(0), nullptr);
    EXPECT_EQ(copy.maskValue(0, 0), -1);
    blur.restore("", false);
    EXPECT_EQ(blur.kernel(0), nullptr);
    EXPECT_EQ(blur.maskValue(0, 0), -1);
}

}  // namespace
