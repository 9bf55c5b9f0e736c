// The judge of cell drawing in the animation tests: ImageMagick makes a
// 40 × 20 background and 30 × 12 strips of three 10 × 12 cells (with an
// alpha ramp, opaque, and 8-bit), decodes them, and composites cells over
// the background as the reference a drawn target must match.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"

namespace animation::test {

using surface::test::decodeWithImageMagick;
using surface::test::haveConvert;
using surface::test::runCommand;
using surface::test::runConvert;
using surface::test::writeNetpbm;

class CellComposite : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
        // A 40 × 20 background, a 30 × 12 strip of three cells with a
        // horizontal alpha ramp, the same strip opaque, and an 8-bit one.
        ASSERT_TRUE(runConvert("-size 40x20 gradient:'#20c040'-'#f0f020' 'PNG24:" + host("bg.png") + "'"));
        ASSERT_TRUE(runConvert("-size 30x12 gradient:'#ff2000'-'#0030ff' \\( -size 12x30 gradient:white-black "
                               "-rotate 90 \\) -alpha off -compose CopyOpacity -composite 'PNG32:" +
                               host("strip32.png") + "'"));
        ASSERT_TRUE(runConvert("-size 30x12 gradient:'#ff2000'-'#0030ff' 'PNG24:" + host("opaque.png") + "'"));
        ASSERT_TRUE(runConvert("-size 30x12 gradient:yellow-purple -colors 200 -type Palette 'PNG8:" +
                               host("strip8.png") + "'"));
    }

    std::string host(const char* name) const { return drive_.hostPath(name); }

    // The cell's pixels (0xAARRGGBB) as ImageMagick decodes the strip, with
    // alpha replaced by the given plane when there is one.
    std::vector<pf::DWORD> cellPixels(const char* strip, int cell, const std::vector<int>* alpha = nullptr) {
        const std::vector<pf::DWORD> all = decodeWithImageMagick(host(strip));
        std::vector<pf::DWORD> pixels;
        for (int y = 0; y < 12; ++y) {
            for (int x = 10 * cell; x < 10 * cell + 10; ++x) {
                pf::DWORD p = all.at(static_cast<std::size_t>(y * 30 + x));
                if (alpha != nullptr) p = (p & 0xFFFFFF) | pf::DWORD(alpha->at(y * 30 + x)) << 24;
                pixels.push_back(p);
            }
        }
        return pixels;
    }

    // The pixels as drawn at a level: its opacity o = 16 × level (255 at
    // 16) scales each alpha byte v to ((o + 1) × v) >> 8, as the 32-bit
    // blends define it.
    static std::vector<pf::DWORD> atLevel(std::vector<pf::DWORD> pixels, int level) {
        const pf::DWORD opacity = level >= 16 ? 255 : 16 * static_cast<pf::DWORD>(level);
        for (pf::DWORD& p : pixels) {
            const pf::DWORD v = p >> 24;
            p = (p & 0xFFFFFF) | (opacity >= 255 ? v : ((opacity + 1) * v) >> 8) << 24;
        }
        return pixels;
    }

    // The background loaded as the 32-bit target.
    FCVSurface24 background() {
        FCVSurface24 target(false);
        target.load("T:\\bg.png", 0, 0);
        return target;
    }

    // The target matches ImageMagick's composite of the pixels (w × h) over
    // the background at (x, y) within the fuzz (percent).
    void expectComposite(FCVSurface24& target, const std::vector<pf::DWORD>& pixels, int w, int h, int x, int y,
                         const char* fuzz) {
        writeNetpbm(host("cell.pam"), w, h, pixels, true);
        ASSERT_TRUE(runConvert("'" + host("bg.png") + "' '" + host("cell.pam") + "' -geometry +" + std::to_string(x) +
                               "+" + std::to_string(y) + " -composite 'PNG24:" + host("expected.png") + "'"));
        target.saveBmp("T:\\out.bmp");
        std::string output;
        const int status = runCommand("/usr/bin/compare -metric AE -fuzz " + std::string(fuzz) + " '" +
                                          host("out.bmp") + "' '" + host("expected.png") + "' null:",
                                      &output);
        EXPECT_EQ(status, 0) << output;
        EXPECT_EQ(output, "0") << "pixels differing beyond " << fuzz;
        if (output != "0") {
            std::string peak;
            runCommand("/usr/bin/compare -metric PAE '" + host("out.bmp") + "' '" + host("expected.png") + "' null:",
                       &peak);
            ADD_FAILURE() << "peak difference " << peak;
        }
    }

    platform::testing::TempDrive drive_{'T'};
};

}  // namespace animation::test
