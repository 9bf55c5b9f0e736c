// The delta animation's loader: the decoder with the loader's options (no
// seeks, stop page or pause; the mask mode from the header; the warning
// naming the file as given), the stop-at-end request, jumps and offsets.
#include <gtest/gtest.h>

#include <string>

#include "animation/UxDeltaAnimation.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCRect.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"

using namespace dlt_test;

namespace {

pf::DWORD pixel(const FCVSurface24& s, int x, int y) { return *s.pixelAddress(x, y); }

// Three raw pages of a 3 × 1 area, each setting its own pixel to 10 + its
// number, then the block end.
DltFile threePages(pf::DWORD flags = 0) {
    DltFile f(3, 1, kFull | flags);
    for (pf::DWORD i = 0; i < 3; ++i) f.raw({i, 0, 1, 1}, pixelBytes({10 + i}));
    f.blockEnd();
    return f;
}

TEST(UxDeltaAnimationPlay, WarningNamesTheFileAsGiven) {
    using platform::testing::messageBoxScript;
    DltFile f(4, 1, kFull, 0x0104);
    f.raw({0, 0, 1, 1}, pixelBytes({0x123456})).blockEnd();
    platform::testing::TempDrive drive;
    drive.writeFile("new.dlt", f.text());
    messageBoxScript().expect(pf::IDOK, "data version checker");
    UxDeltaAnimation animation;
    EXPECT_FALSE(animation.load("T:\\new.dlt", 0, 0));
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textUtf8,
              "T:\\new.dlt のデータバージョンは、ver.0104 です。\nこのアプリケーションで想定されているデータバージョンは"
              "、ver.0103 までなので、再生できない可能性があります。\n\n最新のアプリケーションをご利用ください。");
    // The data stay and play.
    FCVSurface24 target(4, 1);
    EXPECT_EQ(animation.decodePage(target), 1);
    EXPECT_EQ(pixel(target, 0, 0), 0x123456u);
}

TEST(UxDeltaAnimationPlay, NoSeekStopPageOrPause) {
    UxDeltaAnimation animation;
    ASSERT_TRUE(readBytes(animation, threePages().bytes()));
    animation.seekPage(2, true);
    EXPECT_EQ(animation.seekMode(), 0);
    animation.setStopPage(1);
    animation.setPaused(true);
    FCVSurface24 target(3, 1);
    for (int page = 0; page < 3; ++page) {
        ASSERT_EQ(animation.decodePage(target), 1) << page;
        EXPECT_EQ(pixel(target, page, 0), 10u + static_cast<pf::DWORD>(page));
    }
    EXPECT_EQ(animation.decodePage(target), 0);
    EXPECT_TRUE(animation.hasEnded());

    // The decoder itself keeps all three.
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, threePages().bytes()));
    decoder.setPaused(true);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getProcessedPages(), 0);
}

TEST(UxDeltaAnimationPlay, MaskModeFromTheHeaderAlone) {
    struct Case {
        pf::DWORD version;
        pf::DWORD flags;
        int loader;
        int decoder;
    };
    const Case cases[] = {
        {0x0100, 0, -1, 2},
        {0x0100, D::kHeaderMaskBits, -1, 2},
        {0x0103, D::kHeaderMaskBits, 2, 2},
        {0x0103, D::kHeaderMask, 1, 1},
        {0x0101, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 16 + c.flags);
        DltFile f(2, 1, kFull | c.flags, c.version);
        const Bytes mask{16, 16};
        f.snapshotRaw(pixelBytes({1, 2}), &mask).blockEnd();
        UxDeltaAnimation animation;
        UxDeltaDecoder decoder;
        readBytes(animation, f.bytes());
        readBytes(decoder, f.bytes());
        EXPECT_EQ(animation.getMaskMode(), c.loader);
        EXPECT_EQ(decoder.getMaskMode(), c.decoder);
    }
}

TEST(UxDeltaAnimationPlay, StopAtEndEndsALoopAtItsBlockEnd) {
    UxDeltaAnimation animation;
    ASSERT_TRUE(readBytes(animation, threePages(D::kHeaderLoop).bytes()));
    FCVSurface24 target(3, 1);
    for (int page = 0; page < 3; ++page) ASSERT_EQ(animation.decodePage(target), 1);
    // Without the request the block end loops.
    EXPECT_EQ(animation.decodePage(target), 2);
    EXPECT_EQ(animation.decodePage(target), 1);
    animation.requestStopAtEnd(true);
    EXPECT_EQ(animation.decodePage(target), 1);
    EXPECT_EQ(animation.decodePage(target), 0);
    EXPECT_TRUE(animation.hasEnded());
    EXPECT_FALSE(animation.isStopAtEndRequested());
    // The request is used up: the next block end loops again.
    EXPECT_EQ(animation.decodePage(target), 2);
}

TEST(UxDeltaAnimationPlay, JumpsAndOffsets) {
    FCVSurface24 target(4, 1);
    UxDeltaAnimation animation;
    ASSERT_TRUE(readBytes(animation, threePages().bytes()));
    // Frame 2 of a file without leading pages stands at page 1: the jump
    // draws page 0 on the way, then page 1 itself.
    animation.setJumpFrame(2);
    FCRect whole;
    animation.getUpdateRect(whole, false);
    EXPECT_EQ(whole.getWidth(), 3);
    EXPECT_EQ(animation.decodePage(target), 1);
    EXPECT_EQ(pixel(target, 0, 0), 10u);
    EXPECT_EQ(pixel(target, 1, 0), 11u);
    EXPECT_EQ(pixel(target, 2, 0), 0u);
    EXPECT_EQ(animation.frameNumber(), 1);
    animation.setOffset(1, 0);
    EXPECT_EQ(animation.decodePage(target), 1);
    EXPECT_EQ(pixel(target, 3, 0), 12u);
    FCRect rect;
    animation.getUpdateRect(rect, true);
    EXPECT_EQ(rect.getLeft(), 3);
}

// A header that counts more pages than there are: a jump to a frame the
// records never reach ends after one pass, looping or not.
TEST(UxDeltaAnimationPlay, JumpToAFrameNeverReachedReturns) {
    for (const pf::DWORD flags : {pf::DWORD{0}, D::kHeaderLoop}) {
        SCOPED_TRACE(flags);
        Bytes bytes = threePages(flags).bytes();
        storeU32(bytes.data() + 12, 40);
        UxDeltaAnimation animation;
        ASSERT_TRUE(readBytes(animation, bytes));
        animation.setJumpFrame(30);
        FCVSurface24 target(3, 1);
        const int result = animation.decodePage(target);
        EXPECT_EQ(result, flags == 0 ? 0 : 1);
        EXPECT_EQ(animation.seekMode(), 0);
        EXPECT_EQ(pixel(target, 2, 0), 12u);
    }
}

}  // namespace
