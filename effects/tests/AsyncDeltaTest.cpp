// The run-coded frame effect: the pattern's holds, loop and the last
// frame's end, and damaged files that end it without writing outside the
// layer's picture.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effects/AsyncDelta.h"
#include "effects/tests/SchedulerFixture.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

constexpr int kLayer = 2;
using Bytes = std::vector<std::uint8_t>;

// Frame k (from 1) writes the value k at pixel k - 1 of the bitmap after
// skipping the pixels before it.
Bytes frameFile(int frames) {
    Bytes out;
    appendU32(out, 0);
    appendU32(out, static_cast<std::uint32_t>(frames));
    for (int k = 1; k <= frames; ++k) {
        for (std::uint32_t w : {0u, 0u, 8u, 1u}) appendU32(out, w);
        if (k > 1) out.insert(out.end(), {0, static_cast<std::uint8_t>(k - 1)});
        out.insert(out.end(), {static_cast<std::uint8_t>(k), 0, 0});
    }
    return out;
}

class AsyncDeltaTest : public effects::test::SchedulerFixture {
protected:
    AsyncDeltaTest() { viewport_->createLayer(kLayer, 8, 4, 0, 0, 8, 4, 0, 0, 8, 4, 0, 0, -2, 16, -1, 0); }
    std::string write(const Bytes& bytes) {
        drive_.writeFile("frames.bin", std::string(bytes.begin(), bytes.end()));
        return drive_.root() + "frames.bin";
    }
    // The bottom row of the bitmap, the first bytes of its memory.
    int bitmapByte(int i) { return scheduler_->view()->getLayerSurface(kLayer)->getPixel(i, 3) & 0xFF; }
    // Runs ticks, noting for each the next frame number, 0 once ended.
    std::vector<int> run(AsyncDelta& effect, int ticks) {
        std::vector<int> seen;
        effect.enableExec();
        FCLock hold(viewport_->getViewportLock());
        for (int i = 0; i < ticks; ++i) {
            effect.exec(scheduler_->view(), 0);
            seen.push_back(effect.isExec() ? effect.nextFrame() : 0);
        }
        return seen;
    }
    platform::testing::TempDrive drive_;
};

TEST_F(AsyncDeltaTest, PatternsHoldLoopAndEnd) {
    struct Case {
        int frames;
        const char* pattern;
        bool loop;
        std::vector<int> seen;
    };
    const Case cases[] = {
        {4, "a.a.", false, {2, 2, 3, 3, 0}},
        {4, "a.a.", true, {2, 2, 3, 3, 2, 2, 3}},
        {2, nullptr, false, {2, 0}},
        {2, "a.a.", true, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        AsyncDelta effect(kLayer, write(frameFile(c.frames)).c_str(), c.pattern, c.loop);
        EXPECT_EQ(run(effect, static_cast<int>(c.seen.size())), c.seen) << c.frames << (c.pattern ? c.pattern : "");
    }
}

TEST_F(AsyncDeltaTest, FramesWriteFromTheStartOfTheBitmap) {
    AsyncDelta effect(kLayer, write(frameFile(3)).c_str(), nullptr, false);
    run(effect, 3);
    EXPECT_EQ(bitmapByte(0), 1);
    EXPECT_EQ(bitmapByte(1), 2);
    EXPECT_EQ(bitmapByte(2), 3);
}

TEST_F(AsyncDeltaTest, AnOverlongOrTruncatedFileEndsCleanly) {
    Bytes overlong;
    appendU32(overlong, 0);
    appendU32(overlong, 1);
    for (std::uint32_t w : {0u, 0u, 8u, 4u}) appendU32(overlong, w);
    for (int i = 0; i < 200; ++i) overlong.insert(overlong.end(), {0, 255});
    overlong.insert(overlong.end(), {9, 0, 0});
    AsyncDelta runsPast(kLayer, write(overlong).c_str(), nullptr, false);
    EXPECT_EQ(run(runsPast, 2), (std::vector<int>{0, 0})) << "nothing drawn, the last frame passed";
    EXPECT_EQ(bitmapByte(0), 0);

    Bytes truncated = frameFile(3);
    truncated.resize(truncated.size() - 2);
    AsyncDelta cut(kLayer, write(truncated).c_str(), nullptr, false);
    EXPECT_EQ(run(cut, 3), (std::vector<int>{2, 3, 0}));

    Bytes tooMany = frameFile(1);
    storeU32(tooMany.data() + 4, 0x7FFFFFFF);
    AsyncDelta counted(kLayer, write(tooMany).c_str(), "aa", false);
    EXPECT_EQ(run(counted, 1), (std::vector<int>{0})) << "a count the file cannot hold plays nothing";
}

// The layer's 8 × 4 picture is 32 bytes in a pixel block that the
// platform allocates in whole 64-byte units: the 32 bytes after the picture
// lie inside the block, where AddressSanitizer would not see a write. They
// hold guard bytes, which no damaged file may change; the frames write from
// the picture's first byte on, never before it.
TEST_F(AsyncDeltaTest, DamagedStreamsNeverWriteOutsideThePicture) {
    constexpr std::size_t kPictureBytes = 32;
    constexpr std::size_t kGuardBytes = 32;
    FCVSurface* picture = scheduler_->view()->getLayerSurface(kLayer)->surface8();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(picture->getStride() * picture->getHeight()), kPictureBytes);
    pf::BYTE* guard = picture->getBits() + kPictureBytes;
    for (std::size_t i = 0; i < kGuardBytes; ++i) guard[i] = static_cast<pf::BYTE>(0xA5 ^ i);
    auto guardKept = [&] {
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            if (guard[i] != static_cast<pf::BYTE>(0xA5 ^ i)) return false;
        }
        return true;
    };
    // A frame that skips 28 bytes and writes 4 ends on the picture's last
    // byte; one that skips 30 and writes 4 would pass it by two and is not
    // drawn.
    for (const std::uint8_t skip : {30, 28}) {
        Bytes edge;
        appendU32(edge, 0);
        appendU32(edge, 1);
        for (std::uint32_t w : {0u, 0u, 8u, 4u}) appendU32(edge, w);
        edge.insert(edge.end(), {0, skip, 9, 9, 9, 9, 0, 0});
        AsyncDelta effect(kLayer, write(edge).c_str(), nullptr, false);
        run(effect, 1);
        EXPECT_TRUE(guardKept()) << "a frame skipping " << int(skip);
        EXPECT_EQ(picture->getBits()[kPictureBytes - 1], skip == 28 ? 9 : 0) << "a frame skipping " << int(skip);
    }
    std::mt19937 gen(79);
    const Bytes seed = frameFile(6);
    for (int round = 0; round < 300; ++round) {
        Bytes bytes = seed;
        const unsigned edits = 1 + gen() % 4;
        for (unsigned e = 0; e < edits && bytes.size() > 8; ++e) {
            const std::size_t at = 8 + gen() % (bytes.size() - 8);
            switch (gen() % 3) {
            case 0:
                bytes[at] = static_cast<std::uint8_t>(gen());
                break;
            case 1:
                bytes.resize(at);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<std::uint8_t>(gen()));
                break;
            }
        }
        AsyncDelta effect(kLayer, write(bytes).c_str(), nullptr, true);
        run(effect, 20);
        ASSERT_TRUE(guardKept()) << "round " << round;
    }
}

}  // namespace
