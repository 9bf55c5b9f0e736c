/*
 * Checks the box blur of 24-bit and 8-bit surfaces against ImageMagick, against values worked out
 * by hand and against its own cached base. The caller passes a work surface that keeps an
 * edge-padded copy of the picture; a later blur with the same margin reads that copy instead of
 * the picture, unless the refresh flag is set. The order of calls on one work surface therefore
 * decides the result, and tests that want an independent blur start with an empty one. The random
 * pictures come from fixed seeds, so a failure can be repeated.
 */
#include "viewport/SurfaceBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

using platform::testing::TempDrive;

// Width and height differ, so a mix-up of the two shows. Both are smaller than the largest box
// tested, 31, whose window can therefore hang over two opposite edges at once.
constexpr int kBlurWidth = 23;
constexpr int kBlurHeight = 17;

// A picture of random bytes, the fourth byte included.
void paintRandom(FCVSurface24& s, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) *s.pixelAddress(x, y) = static_cast<pf::DWORD>(random());
    }
}

void paintRandom(FCVSurface& s, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) *s.pixelAddress(x, y) = static_cast<pf::BYTE>(random());
    }
}

// Reads the stored values through pixelAddress, so comparing two of these lists also compares the
// fourth byte. Pixel (x, y) is at index y * width + x.
std::vector<pf::DWORD> pixels(const FCVSurface24& s) {
    std::vector<pf::DWORD> out;
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) out.push_back(*s.pixelAddress(x, y));
    }
    return out;
}

// A file that cannot be opened gives an empty string, which the callers catch by comparing sizes.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ImageMagick's box of the size whose origin sits at size / 2 (Correlate
// does not turn the kernel round, so an even box reaches up and left as
// ours does), edges repeated, over raw pixels of the format ("rgb" or
// "gray").
std::string magickBox(const TempDrive& drive, const std::string& format, const std::string& raw, int size) {
    const std::string in = drive.hostPath("in.raw");
    const std::string out = drive.hostPath("out.raw");
    writeAll(in, raw);
    const int k = size / 2;
    // For size 8 this gives "Rectangle:8x8+4+4", for size 3 "Rectangle:3x3+1+1". The scale "!" in
    // the command below normalises the kernel to a sum of 1; without it the result would be the
    // sum of the box, not its mean.
    const std::string box = "Rectangle:" + std::to_string(size) + "x" + std::to_string(size) + "+" +
                            std::to_string(k) + "+" + std::to_string(k);
    const std::string command = "/usr/bin/convert -size " + std::to_string(kBlurWidth) + "x" + std::to_string(kBlurHeight) +
                                " -depth 8 " + format + ":'" + in + "' -virtual-pixel edge -define convolve:scale=!" +
                                " -morphology Correlate " + box + " -depth 8 " + format + ":'" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readAll(out);
}

TEST(SurfaceBlur, MarginsAndPaddedSizes) {
    struct Case {
        int size, margin;
    };
    // The margin is what both sides add together: twice the half of the size, where sizes below 9
    // count as 9. So 3 gives 2 * (9 / 2) = 8, and 11 gives 2 * (11 / 2) = 10.
    const Case cases[] = {{0, 8}, {1, 8}, {3, 8}, {8, 8}, {9, 8}, {10, 10}, {11, 10}, {31, 30}, {32, 32}};
    FCVSurface24 picture(20, 10);
    FCVSurface plane(7, 5, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(blurMargin(c.size), c.margin) << c.size;
        int w = 0;
        int h = 0;
        paddedSize(picture, c.size, w, h);
        EXPECT_EQ(w, 20 + c.margin);
        EXPECT_EQ(h, 10 + c.margin);
        paddedSize(plane, c.size, w, h);
        EXPECT_EQ(w, 7 + c.margin);
        EXPECT_EQ(h, 5 + c.margin);
    }
}

TEST(SurfaceBlur, EdgeCopyRepeatsTheBorder) {
    FCVSurface24 source(3, 2);
    for (int y = 0; y < 2; ++y) {
        // The six pixels get the distinct values 1, 2, 3 and 11, 12, 13, so a pixel taken from a
        // wrong row or column cannot pass.
        for (int x = 0; x < 3; ++x) *source.pixelAddress(x, y) = static_cast<pf::DWORD>(10 * y + x + 1);
    }
    for (int size : {3, 10, 11}) {
        FCVSurface24 work(false);
        copyWithEdges24(work, source, size);
        // The padding on one side: 4 for size 3 because of the minimum of 9, and 5 for both 10 and
        // 11.
        const int m = std::max(size, 9) / 2;
        ASSERT_EQ(work.getWidth(), 3 + 2 * m);
        ASSERT_EQ(work.getHeight(), 2 + 2 * m);
        for (int y = 0; y < work.getHeight(); ++y) {
            for (int x = 0; x < work.getWidth(); ++x) {
                // A position in the padding clamps to the nearest source pixel. With m = 4, x = 0
                // gives -4 and so column 0, while x = 10 gives 6 and so column 2.
                const int sx = std::clamp(x - m, 0, 2);
                const int sy = std::clamp(y - m, 0, 1);
                ASSERT_EQ(*work.pixelAddress(x, y), *source.pixelAddress(sx, sy)) << size << " " << x << "," << y;
            }
        }
    }
    FCVSurface plane(3, 2, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) *plane.pixelAddress(x, y) = static_cast<pf::BYTE>(10 * y + x + 1);
    }
    FCVSurface work8(FCVSurface::NoBitmap{});
    // Size 12 pads by 6 on either side, so the width becomes 3 + 12 = 15.
    copyWithEdges8(work8, plane, 12);
    ASSERT_EQ(work8.getWidth(), 15);
    for (int y = 0; y < work8.getHeight(); ++y) {
        for (int x = 0; x < work8.getWidth(); ++x) {
            ASSERT_EQ(work8.getPixel(x, y), plane.getPixel(std::clamp(x - 6, 0, 2), std::clamp(y - 6, 0, 1)));
        }
    }
}

TEST(SurfaceBlur, BoxBlursAgreeWithImageMagick) {
    TempDrive drive;
    for (int size : {2, 3, 8, 9, 10, 31}) {
        SCOPED_TRACE("size " + std::to_string(size));
        FCVSurface24 picture(kBlurWidth, kBlurHeight);
        paintRandom(picture, 7);
        std::string rgb;
        for (int y = 0; y < kBlurHeight; ++y) {
            for (int x = 0; x < kBlurWidth; ++x) {
                const pf::DWORD p = *picture.pixelAddress(x, y);
                // The stored pixel has red in bits 16 to 23, unlike a COLORREF, so the bytes are
                // shifted out in the order red, green, blue that the "rgb" format expects.
                rgb += {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            }
        }
        // Taken before the blur, which works in place; the fourth bytes are compared with it
        // below.
        const std::vector<pf::DWORD> before = pixels(picture);
        FCVSurface24 work(false);
        boxBlur24(picture, work, size, false);
        const std::string expected = magickBox(drive, "rgb", rgb, size);
        ASSERT_EQ(expected.size(), rgb.size());
        for (int i = 0; i < kBlurWidth * kBlurHeight; ++i) {
            const pf::DWORD p = *picture.pixelAddress(i % kBlurWidth, i / kBlurWidth);
            const int ours[3] = {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                 static_cast<int>(p & 0xFF)};
            for (int c = 0; c < 3; ++c) {
                // Goes through unsigned char, since a plain char may be signed and would turn
                // bytes above 127 negative.
                const int theirs = static_cast<unsigned char>(expected[static_cast<std::size_t>(i * 3 + c)]);
                // Our blur drops the fraction of the mean where ImageMagick rounds, so its value
                // may be one higher but never lower. A mean of 56.67 is 56 here and 57 there.
                ASSERT_LE(theirs - ours[c], 1) << "pixel " << i << " channel " << c;
                ASSERT_GE(theirs - ours[c], 0) << "pixel " << i << " channel " << c;
            }
            ASSERT_EQ(p >> 24, before[static_cast<std::size_t>(i)] >> 24) << "fourth byte of pixel " << i;
        }

        FCVSurface plane(kBlurWidth, kBlurHeight, 0);
        paintRandom(plane, 11);
        std::string grey;
        for (int y = 0; y < kBlurHeight; ++y) {
            for (int x = 0; x < kBlurWidth; ++x) grey += static_cast<char>(plane.getPixel(x, y));
        }
        FCVSurface work8(FCVSurface::NoBitmap{});
        boxBlur8(plane, work8, size, false);
        const std::string expectedGrey = magickBox(drive, "gray", grey, size);
        ASSERT_EQ(expectedGrey.size(), grey.size());
        for (int i = 0; i < kBlurWidth * kBlurHeight; ++i) {
            const int theirs = static_cast<unsigned char>(expectedGrey[static_cast<std::size_t>(i)]);
            const int ours = plane.getPixel(i % kBlurWidth, i / kBlurWidth);
            ASSERT_LE(theirs - ours, 1) << "pixel " << i;
            ASSERT_GE(theirs - ours, 0) << "pixel " << i;
        }
    }
}

TEST(SurfaceBlur, SingleWhitePixelSpreadsOverTheBox) {
    FCVSurface24 picture(7, 7);
    picture.fill(0);
    *picture.pixelAddress(3, 3) = 0xFFFFFF;
    // Either surface may be null and is then left out. The mean of one white pixel among nine is
    // 255 / 9 = 28, which is 0x1C in all three channels.
    blurSurface(3, &picture, nullptr);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool inside = std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1;
            EXPECT_EQ(*picture.pixelAddress(x, y), inside ? 0x1C1C1Cu : 0u) << x << "," << y;
        }
    }
    // In the corner the repeated edge counts the pixel four times.
    FCVSurface corner(5, 5, 0);
    *corner.pixelAddress(0, 0) = 255;
    blurSurface(3, nullptr, &corner);
    // The 3 x 3 box at (0, 0) covers columns and rows -1 to 1, and four of its nine places clamp
    // to the white pixel: 1020 / 9 = 113. At (1, 0) two places do, giving 56, and at (1, 1) one,
    // giving 28.
    EXPECT_EQ(corner.getPixel(0, 0), 4 * 255 / 9);
    EXPECT_EQ(corner.getPixel(1, 0), 2 * 255 / 9);
    EXPECT_EQ(corner.getPixel(1, 1), 255 / 9);
    EXPECT_EQ(corner.getPixel(2, 2), 0);
}

TEST(SurfaceBlur, TheCachedBaseIsBlurredAgainAndRestored) {
    FCVSurface24 original(kBlurWidth, kBlurHeight);
    paintRandom(original, 3);
    const std::vector<pf::DWORD> start = pixels(original);

    // Blurring twice with one base gives the same picture; a refresh blurs the blur.
    FCVSurface24 picture(original);
    FCVSurface24 work(false);
    boxBlur24(picture, work, 5, false);
    const std::vector<pf::DWORD> once = pixels(picture);
    // Sizes 5 and 3 share the margin 4, so both blurs read the base captured by the first call.
    // Had this one captured the picture again, the next blur of size 5 could not match the first.
    boxBlur24(picture, work, 3, false);
    boxBlur24(picture, work, 5, false);
    EXPECT_EQ(pixels(picture), once);
    boxBlur24(picture, work, 5, true);
    EXPECT_NE(pixels(picture), once);

    // Size 1 with a base of margin 4 puts the captured picture back.
    FCVSurface24 restored(original);
    FCVSurface24 cache(false);
    boxBlur24(restored, cache, 3, false);
    EXPECT_NE(pixels(restored), start);
    boxBlur24(restored, cache, 1, false);
    EXPECT_EQ(pixels(restored), start);

    // Without a cache size 1 captures and leaves the picture; a later size 1 restores it.
    FCVSurface24 fresh(original);
    FCVSurface24 empty(false);
    boxBlur24(fresh, empty, 1, false);
    EXPECT_EQ(pixels(fresh), start);
    // Overwrites the picture, so that the next call can get the old pixels from nowhere but the
    // cache.
    fresh.fill(0x123456);
    boxBlur24(fresh, empty, 0, false);
    EXPECT_EQ(pixels(fresh), start);
    // A base of another margin is captured anew rather than read.
    FCVSurface24 wide(original);
    FCVSurface24 wideWork(false);
    boxBlur24(wide, wideWork, 12, false);
    const std::vector<pf::DWORD> blurred = pixels(wide);
    // Size 12 left a base with 6 pixels on either side, but size 1 needs 4. The base is captured
    // again from the picture as it is now, already blurred, so the unblurred pixels are lost and
    // the new base is 23 + 8 = 31 wide.
    boxBlur24(wide, wideWork, 1, false);
    EXPECT_EQ(pixels(wide), blurred);
    EXPECT_EQ(wideWork.getWidth(), kBlurWidth + 8);

    // The 8-bit blur restores the same way.
    FCVSurface plane(kBlurWidth, kBlurHeight, 0);
    paintRandom(plane, 5);
    FCVSurface planeWork(FCVSurface::NoBitmap{});
    boxBlur8(plane, planeWork, 9, false);
    // Kept for the comparison, because the plane itself is created anew before the restore.
    FCVSurface blurredPlane(plane);
    boxBlur8(plane, planeWork, 1, true);  // a refresh captures the blurred picture
    plane.create(kBlurWidth, kBlurHeight, 0);
    boxBlur8(plane, planeWork, 1, false);
    for (int y = 0; y < kBlurHeight; ++y) {
        for (int x = 0; x < kBlurWidth; ++x) ASSERT_EQ(plane.getPixel(x, y), blurredPlane.getPixel(x, y));
    }
    // Size 0 leaves the picture as it was. The original is still unblurred here, since the blurs
    // above worked on copies of it.
    blurSurface(0, &original, &plane);
    EXPECT_EQ(pixels(original), start);
}

}  // namespace
