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

Bytes damage(Bytes bytes, std::mt19937& gen) {
    const unsigned edits = 1 + gen() % 4;
    for (unsigned e = 0; e < edits; ++e) {
        // The header stays readable most of the time, so that the records
        // are reached.
        const std::size_t first = gen() % 8 == 0 ? 0 : std::min<std::size_t>(32, bytes.size());
        if (bytes.size() <= first) {
            bytes.push_back(static_cast<std::uint8_t>(gen()));
            continue;
        }
        const std::size_t at = first + gen() % (bytes.size() - first);
        switch (gen() % 6) {
        case 0:
            bytes[at] ^= static_cast<std::uint8_t>(1u << (gen() % 8));
            break;
        case 1:
            bytes[at] = static_cast<std::uint8_t>(gen());
            break;
        case 2:
            bytes.resize(at);
            break;
        case 3: {
            // A word set to a small, a large or an extreme value.
            static const pf::DWORD values[] = {0, 1, 3, 4, 255, 0x8000, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
            const std::size_t word = at & ~std::size_t{3};
            if (word + 4 <= bytes.size()) storeU32(bytes.data() + word, values[gen() % std::size(values)]);
            break;
        }
        case 4: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, bytes.size() - at);
            bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
            break;
        }
        default: {
            const std::size_t n = std::min<std::size_t>(1 + gen() % 16, bytes.size() - at);
            const Bytes slice(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
            bytes.insert(bytes.begin() + static_cast<long>(gen() % (bytes.size() + 1)), slice.begin(), slice.end());
            break;
        }
        }
    }
    // The version stays known: a newer one only adds its warning box.
    if (bytes.size() >= 4) storeU32(bytes.data(), 0x0103);
    return bytes;
}

// Valid files of each kind: 256 colours with palette, snapshot, LZ and raw
// deltas, masks and loop points; full colour with an LZ snapshot, pages
// for both LZ paths and the loop option.
std::vector<Bytes> seedFiles() {
    std::vector<Bytes> seeds;
    {
        DltFile f(8, 4, kIndexed | D::kHeaderMaskBits | D::kHeaderLoop);
        Bytes picture(32);
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 5);
        const Bytes mask(32, 200);
        f.palette().snapshotRaw(picture, &mask);
        f.lz({0, 0, 8, 4}, Bytes(32, 3), &mask, loopStart(2));
        f.raw({2, 1, 3, 2}, Bytes(6, 7), nullptr, D::kPageLoopEnd).noUpdate();
        f.lz({1, 1, 4, 2}, Bytes(8, 9)).blockEnd();
        seeds.push_back(f.bytes());
    }
    {
        DltFile f(8, 4, kFull | D::kHeaderMaskBits | D::kHeaderLoop);
        std::vector<pf::DWORD> pixels(32);
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<pf::DWORD>(i * 0x030201);
        Bytes mask(32);
        for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<std::uint8_t>(i * 8);
        f.snapshotLz(pixelBytes(pixels), &mask);
        f.lz({0, 1, 8, 2}, pixelBytes(std::vector<pf::DWORD>(16, 0x00AA0000)), &mask);
        f.lz({2, 0, 4, 4}, pixelBytes(std::vector<pf::DWORD>(16, 0x44)), nullptr, loopStart(3));
        f.raw({0, 0, 2, 2}, pixelBytes({1, 2, 3, 4}), nullptr, D::kPageLoopEnd | loopStart(2), true);
        f.raw({7, 3, 1, 1}, pixelBytes({5}), nullptr, D::kPageLoopEnd);
        f.blockEnd();
        seeds.push_back(f.bytes());
    }
    {
        DltFile f(4, 2, kIndexed | D::kHeaderAlphaOnly);
        f.snapshotLz(Bytes(8, 100)).lz({0, 0, 4, 2}, Bytes{254, 254, 3, 3, 254, 254, 3, 3}).blockEnd();
        seeds.push_back(f.bytes());
    }
    return seeds;
}

TEST(UxDeltaDecoderFuzz, DamagedFilesNeverLeaveTheirBuffers) {
    const std::vector<Bytes> seeds = seedFiles();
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
    const std::vector<Bytes> seeds = seedFiles();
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
