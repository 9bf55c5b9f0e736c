// Mutation fuzzing of the delta decoder: files that were valid are damaged
// in many small ways, read, and played into targets of the animation's
// size, smaller and larger, with offsets, seeks and jumps, so that the
// address sanitizer catches any read or write outside the data or the
// targets; the text description walks the same damaged files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

using namespace dlt_test;

namespace {

TEST(UxDeltaDecoderFuzz, DamagedFilesNeverLeaveTheirBuffers) {
    const std::vector<Bytes> seeds = fuzzSeeds();
    std::mt19937 gen(1907);
    int ended = 0;
    for (int i = 0; i < 2500; ++i) {
        const Bytes bytes = damage(seeds[gen() % seeds.size()], gen);
        const int ox = static_cast<int>(gen() % 7) - 3;
        const int oy = static_cast<int>(gen() % 7) - 3;
        UxDeltaDecoder decoder;
        readBytes(decoder, bytes, ox, oy);
        // Targets of the area's size (when it is small), smaller and
        // larger, with and without alpha planes.
        const int w = 1 + static_cast<int>(gen() % 10);
        const int h = 1 + static_cast<int>(gen() % 6);
        FCVSurface24 full(w, h);
        if (gen() % 2 == 0) full.createAlpha(0);
        FCVSurface indexed(w, h, 0);
        if (gen() % 2 == 0) indexed.createAlpha(FCVSurface::kNoKey, false, 0);
        for (int call = 0; call < 24; ++call) {
            if (gen() % 10 == 0) decoder.seekPage(static_cast<int>(gen() % 12), gen() % 2 == 0);
            if (gen() % 12 == 0) decoder.setJumpFrame(static_cast<int>(gen() % 10));
            const int result = gen() % 2 == 0 ? decoder.decodePage(full) : decoder.decodePage(indexed);
            ASSERT_TRUE(result >= 0 && result <= 2) << "iteration " << i;
            if (result == 0) break;
        }
        if (decoder.hasEnded()) ++ended;
        decoder.getMaskMode();
        decoder.findPicturePage(static_cast<int>(gen() % 8));
        if (gen() % 4 == 0) {
            FCVSurface24 last(w, h);
            decoder.decodeToEnd(last);
            FCVSurface first(w, h, 0);
            decoder.decodeFirstFrame(first);
        }
    }
    EXPECT_GT(ended, 0);
}

TEST(UxDeltaDecoderFuzz, DamagedFilesDescribeThemselvesWithinTheFile) {
    const std::vector<Bytes> seeds = fuzzSeeds();
    platform::testing::TempDrive drive;
    std::mt19937 gen(2718);
    for (int i = 0; i < 300; ++i) {
        const Bytes bytes = damage(seeds[gen() % seeds.size()], gen);
        drive.writeFile("d.dlt", std::string(bytes.begin(), bytes.end()));
        FCString text;
        UxDeltaDecoder::dumpText("T:\\d.dlt", text, gen() % 3 == 0 ? static_cast<int>(gen() % 6) : -1);
        // Each record read is described once: no more records than the
        // bytes after the header could hold.
        int records = 0;
        for (const char* at = text.getText(); (at = std::strstr(at, "---- page data")) != nullptr; ++at) ++records;
        ASSERT_LE(records, static_cast<int>(bytes.size() / 4)) << "iteration " << i;
    }
}

}  // namespace
