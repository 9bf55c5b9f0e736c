// Mutation fuzzing of the delta animation: damaged files loaded and played
// by the loader with jumps, offsets and stop-at-end requests, and damaged
// list files parsed and built, so that the address sanitizer catches any
// access outside the data, the targets or the pictures, and nothing hangs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "animation/UxDeltaAnimation.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"

using namespace dlt_test;

namespace {

TEST(UxDeltaAnimationFuzz, DamagedFilesPlayWithinTheirBuffers) {
    const std::vector<Bytes> seeds = fuzzSeeds();
    platform::testing::TempDrive drive;
    std::mt19937 gen(75);
    for (int i = 0; i < 1500; ++i) {
        const Bytes bytes = damage(seeds[gen() % seeds.size()], gen);
        UxDeltaAnimation animation;
        const int ox = static_cast<int>(gen() % 7) - 3;
        const int oy = static_cast<int>(gen() % 7) - 3;
        if (gen() % 8 == 0) {
            drive.writeFile("d.dlt", std::string(bytes.begin(), bytes.end()));
            animation.load("T:\\d.dlt", ox, oy);
        } else {
            readBytes(animation, bytes, ox, oy);
        }
        const int w = 1 + static_cast<int>(gen() % 10);
        const int h = 1 + static_cast<int>(gen() % 6);
        FCVSurface24 full(w, h);
        if (gen() % 2 == 0) full.createAlpha(0);
        FCVSurface indexed(w, h, 0);
        if (gen() % 2 == 0) indexed.createAlpha(FCVSurface::kNoKey, true, 0);
        UxLayerSurface layer;
        layer.create(gen() % 2 == 0 ? UxLayerSurface::k8Bit : UxLayerSurface::k32Bit, w, h, nullptr);
        for (int call = 0; call < 24; ++call) {
            if (gen() % 10 == 0) animation.setJumpFrame(static_cast<int>(gen() % 60) - 5);
            if (gen() % 10 == 0) animation.requestStopAtEnd(true);
            if (gen() % 16 == 0) animation.setOffset(static_cast<int>(gen() % 9) - 4, static_cast<int>(gen() % 9) - 4);
            int result = 0;
            switch (gen() % 3) {
            case 0:
                result = animation.decodePage(full);
                break;
            case 1:
                result = animation.decodePage(indexed);
                break;
            default:
                result = animation.decodePage(layer);
                break;
            }
            ASSERT_TRUE(result >= 0 && result <= 2) << "iteration " << i;
            FCRect rect;
            animation.getUpdateRect(rect, true);
            animation.frameNumber();
            if (result == 0) break;
        }
        animation.getMaskMode();
        animation.rate();
    }
}

// The frames the damaged lists name: numbered f0 .. f3 and listed A, B,
// with masks beside some.
void writeFuzzFrames() {
    for (int n = 0; n < 4; ++n) {
        FCVSurface24 picture(6, 4);
        picture.createAlpha(40 * n);
        *picture.pixelAddress(n, n % 4) = 0x102030u * static_cast<pf::DWORD>(n + 1);
        const std::string name = "T:\\f" + std::to_string(n) + ".png";
        ASSERT_TRUE(picture.saveAs(UxImageInfo::kPngAlpha, name.c_str(), nullptr, 0, 0, nullptr));
    }
    FCVSurface indexed(5, 3, 7);
    ASSERT_TRUE(indexed.saveImage(UxImageInfo::kPng8, "T:\\A.png", nullptr, 0));
    *indexed.pixelAddress(1, 1) = 0;
    ASSERT_TRUE(indexed.saveImage(UxImageInfo::kPng8, "T:\\B.png", nullptr, 0));
}

// Whether every picture the list names is there, in a list short enough
// for the test: a missing one is FCFile's error box, and long runs are the
// list's own request.
bool picturesThere(DeltaFrameList frames) {
    DeltaFrameList::Names names;
    for (int n = 0; n < 12; ++n) {
        const int next = frames.next(names);
        if (next == DeltaFrameList::kNoMore) return n > 0;
        if (next == DeltaFrameList::kSkip) continue;
        if (!FCFileUty::isFile(names.compare.c_str()) || !FCFileUty::isFile(names.source.c_str())) return false;
    }
    return false;
}

TEST(UxDeltaAnimationFuzz, DamagedListsBuildOrRefuse) {
    platform::testing::TempDrive drive;
    writeFuzzFrames();
    const std::string base = "src T:\\\ncmpsrc T:\\\nmasksrc T:\\\nmask 256, 0\nfname f*.png\nstart 0\nend 3\n"
                             "snap 1\npalette 1\nfullcolor 1\nmode 2\nkeepwidth 0\nloop 1\nsx 0\nsy 0\n"
                             "dest T:\\out*.dlt, 1\ndata 2, 0, 1, 1, 0xFFFF, 1, 1, 1, 1, 40, list\n"
                             "#2\nA.png\t{\t2\nB.png\t}\n#END\n";
    std::mt19937 gen(1975);
    int built = 0;
    for (int round = 0; round < 120; ++round) {
        const std::string text = damageList(base, gen);
        drive.writeFile("a.lst", text);
        UxDeltaAnimation animation;
        animation.parseList("T:\\a.lst", [](const char*, int) {}, static_cast<int>(gen() % 3));
        if (!picturesThere(animation.frameList())) continue;
        if (animation.build("T:\\fuzz.dlt") == 0) continue;
        ++built;
        // What was built reads back to its end.
        UxDeltaDecoder decoder;
        ASSERT_TRUE(decoder.load("T:\\fuzz.dlt", 0, 0));
        FCVSurface24 target(decoder.getWidth(), decoder.getHeight());
        int pages = 0;
        while (decoder.decodePage(target) == 1 && pages < 200) ++pages;
        EXPECT_TRUE(decoder.hasEnded() || decoder.isLooping()) << text;
    }
    EXPECT_GT(built, 10);
}

}  // namespace
