/*
 * Builds small delta animations in memory, plays them with UxDeltaDecoder into 8-bit and 32-bit
 * surfaces and checks pixels, return values and counters. Most tests pass DltFile's bytes to
 * readBytes and then call decodePage once per expected frame: 0 means the end, 1 a page played, 2
 * a page played after going round the loop. The decoder carries its position, seek and counters
 * from call to call, so the order of calls is part of each expectation, and a new read starts
 * again. The last tests reach the decoder through hooks that surfaces and layers use to open
 * files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "animation/AnimationStartup.h"
#include "animation/DeltaPictureLoader.h"
#include "animation/UxDeltaDecoder.h"
#include "animation/UxSpriteManager.h"
#include "animation/tests/DltFixture.h"
#include "foundation/FCFile.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TempDrive.h"
#include "platform/text/CodePage.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerSurfaceAnimation.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/ViewportServices.h"

using namespace dlt_test;

namespace {

// y counts from the top here, whereas data rows usually run bottom-up: in a picture two rows high,
// data row 0 is read back at y = 1.
pf::DWORD px(const FCVSurface24& s, int x, int y) { return *s.pixelAddress(x, y); }

// Puts a known value everywhere, so that a later check can tell a pixel that was kept from one
// that was drawn.
void fillPixels(FCVSurface24& s, pf::DWORD value) {
    for (int y = 0; y < s.getHeight(); ++y) {
        for (int x = 0; x < s.getWidth(); ++x) *s.pixelAddress(x, y) = value;
    }
}

// Indices of a 4 x 2 snapshot, rows bottom-up: the bottom row 10..13, the
// top row 14..17.
Bytes snapshotIndices() { return {10, 11, 12, 13, 14, 15, 16, 17}; }

// 256 colours with palette, snapshot, two deltas and the loop option.
Bytes indexedLoopFile() {
    // Five records: palette at page 0, snapshot at 1, deltas at 2 and 3, block end at 4. The first
    // delta turns index 15 at (1, 0) into 50, the second turns index 12 at (2, 1) into 60. Several
    // tests rely on these page numbers.
    DltFile f(4, 2, kIndexed | D::kHeaderLoop);
    f.palette().snapshotRaw(snapshotIndices());
    f.raw({1, 0, 1, 1}, {50}).raw({2, 1, 1, 1}, {60}).blockEnd();
    return f.bytes();
}

// The eight header words in file order, four bytes each, so pages lies at byte 12 and flags at
// byte 16. Other tests patch those two offsets directly.
struct HeaderWords {
    pf::DWORD version, width, height, pages, flags, wait, reserved, tag;
};

// Writes the words without any check, so a test can form headers that must be refused, such as a
// zero width or a wrong tag.
std::string headerBytes(const HeaderWords& w) {
    std::string bytes(32, '\0');
    const pf::DWORD words[8] = {w.version, w.width, w.height, w.pages, w.flags, w.wait, w.reserved, w.tag};
    for (int i = 0; i < 8; ++i) storeU32(reinterpret_cast<unsigned char*>(&bytes[4 * i]), words[i]);
    return bytes;
}

// ---- The header ----

struct HeaderCase {
    const char* name;
    HeaderWords words;
    bool accepted;
};

// The tag alone makes a header acceptable. Without it the version must be in range (0x00FF and
// 0x0104 fail), pages and flags must not be 0, and the reserved and tag words must be 0.
TEST(UxDeltaDecoder, HeaderTestTable) {
    const HeaderCase cases[] = {
        {"tagged", {0x0103, 64, 48, 5, 1, 50, 0, UxDeltaDecoder::kTag}, true},
        {"tag alone decides", {0x9999, 0, 0, 0, 0, 0, 7, UxDeltaDecoder::kTag}, true},
        {"untagged 0x0102", {0x0102, 64, 48, 5, 1, 50, 0, 0}, true},
        {"untagged 0x0100", {0x0100, 64, 48, 1, 2, 50, 0, 0}, true},
        {"untagged, no pages", {0x0102, 64, 48, 0, 1, 50, 0, 0}, false},
        {"untagged, no flags", {0x0102, 64, 48, 5, 0, 50, 0, 0}, false},
        {"untagged, version too new", {0x0104, 64, 48, 5, 1, 50, 0, 0}, false},
        {"untagged, version too old", {0x00FF, 64, 48, 5, 1, 50, 0, 0}, false},
        {"reserved word set", {0x0102, 64, 48, 5, 1, 50, 1, 0}, false},
        {"other tag", {0x0102, 64, 48, 5, 1, 50, 0, 0x00544C45}, false},
    };
    for (const HeaderCase& c : cases) {
        const std::string bytes = headerBytes(c.words);
        pf::BYTE copy[32] = {};
        // With false the first argument points at the header bytes, with true it is a file path.
        // The copy is filled for refused headers too, as the next check runs for every case.
        EXPECT_EQ(UxDeltaDecoder::isDltHeader(bytes.data(), false, copy), c.accepted) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy), 32), bytes) << c.name;
    }
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader(nullptr, false));
}

TEST(UxDeltaDecoder, HeaderTestAndSizeFromFile) {
    platform::testing::TempDrive drive;
    const std::string tagged = headerBytes({0x0103, 8, 6, 2, 1, 50, 0, UxDeltaDecoder::kTag});
    drive.writeFile("a.dlt", tagged + "page data");
    // One byte short of a header. The tag sits in the last four bytes, so it is incomplete here.
    drive.writeFile("short.dlt", tagged.substr(0, 31));

    pf::BYTE header[32] = {};
    EXPECT_TRUE(UxDeltaDecoder::isDltHeader("T:\\a.dlt", true, header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), 32), tagged);
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader("T:\\short.dlt", true));
    EXPECT_FALSE(UxDeltaDecoder::isDltHeader("T:\\missing.dlt", true));

    // Starting at -1 shows that readSize writes both values, also when it has to report 0.
    int w = -1;
    int h = -1;
    UxDeltaDecoder::readSize("T:\\a.dlt", w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
    // Eight bytes hold the version and the width but no height. Both values must become 0, not
    // just the one that could not be read.
    drive.writeFile("tiny.dlt", tagged.substr(0, 8));
    UxDeltaDecoder::readSize("T:\\tiny.dlt", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

struct RefusalCase {
    const char* name;
    std::string bytes;
};

// Side and area have separate limits: kMaxSide + 1 by 1 breaks only the first, while kMaxSide by
// kMaxSide keeps every side within bounds and breaks the second. After a refusal the decoder holds
// no data, and decodePage answers 0 without drawing.
TEST(UxDeltaDecoder, ReadRefusesShortDataAndUnboundedAreas) {
    const std::string end = "\x00\x80\x00\x00";
    const RefusalCase cases[] = {
        {"shorter than the header", headerBytes({0x0103, 4, 4, 1, 0, 50, 0, D::kTag}).substr(0, 31)},
        {"width 0", headerBytes({0x0103, 0, 4, 1, 0, 50, 0, D::kTag}) + end},
        {"height 0", headerBytes({0x0103, 4, 0, 1, 0, 50, 0, D::kTag}) + end},
        {"side too long", headerBytes({0x0103, D::kMaxSide + 1, 1, 1, 0, 50, 0, D::kTag}) + end},
        {"area too large", headerBytes({0x0103, D::kMaxSide, D::kMaxSide, 1, 0, 50, 0, D::kTag}) + end},
    };
    for (const RefusalCase& c : cases) {
        UxDeltaDecoder decoder;
        EXPECT_FALSE(readBytes(decoder, Bytes(c.bytes.begin(), c.bytes.end()))) << c.name;
        EXPECT_FALSE(decoder.hasData()) << c.name;
        FCVSurface24 target(4, 4);
        EXPECT_EQ(decoder.decodePage(target), 0) << c.name;
    }
    // A buffer that cannot be had.
    UxDeltaDecoder decoder;
    const Bytes bytes = indexedLoopFile();
    FCFile file;
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    // Writing leaves the position at the end of the memory file, so it has to go back to the start
    // before the decoder reads.
    file.seek(pf::FILE_BEGIN, 0);
    {
        // The memory file is filled before allocations start to fail, so the refusal comes from
        // the read. The block ends the failure before the remaining checks.
        platform::testing::ScopedAllocationFailure failure;
        EXPECT_FALSE(decoder.read(file, 0, 0, 0, nullptr));
    }
    EXPECT_FALSE(decoder.hasData());
}

// A version above 0x0103 makes load and read return false after a message box, yet the data stay.
// Callers cannot take false to mean that nothing is loaded, as the last lines play the page.
TEST(UxDeltaDecoder, NewerVersionWarnsAndStaysLoaded) {
    using platform::testing::messageBoxScript;
    DltFile f(4, 1, kFull, 0x0104);
    f.raw({0, 0, 1, 1}, pixelBytes({0x123456})).blockEnd();
    platform::testing::TempDrive drive;
    drive.writeFile("new.dlt", f.text());

    // The answer must be queued before the call that opens the box, one for each box expected.
    messageBoxScript().expect(pf::IDOK, "data version checker");
    UxDeltaDecoder decoder;
    EXPECT_FALSE(decoder.load("T:\\new.dlt", 0, 0));
    messageBoxScript().expect(pf::IDOK, "data version checker");
    EXPECT_FALSE(readBytes(decoder, f.bytes()));
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 2u);
    const std::string rest =
        "のデータバージョンは、ver.0104 です。\nこのアプリケーションで想定されているデータバージョンは、ver.0103 "
        "までなので、再生できない可能性があります。\n\n最新のアプリケーションをご利用ください。";
    EXPECT_EQ(shown[0].textUtf8, "new.dlt" + rest);
    // Data read from memory have no file name, so the message puts a general phrase in its place;
    // the rest of the text is the same for both.
    EXPECT_EQ(shown[1].textUtf8, "指定されたDLT" + rest);
    EXPECT_EQ(shown[0].captionUtf8, "data version checker");
    // Masking with the three flags checks that each is set and leaves the other style bits open.
    EXPECT_EQ(shown[0].style & (pf::MB_ICONWARNING | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND),
              pf::MB_ICONWARNING | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);

    FCVSurface24 target(4, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 0, 0), 0x123456u);
}

// The false leaves out the tag, so this file is accepted by its version, page count and flags
// alone.
TEST(UxDeltaDecoder, UntaggedHeaderReadsAndPlays) {
    DltFile f(2, 1, kFull, 0x0102, false);
    f.raw({1, 0, 1, 1}, pixelBytes({0xABCDEF})).blockEnd();
    UxDeltaDecoder decoder;
    EXPECT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 target(2, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 0), 0xABCDEFu);
}

// ---- Leading pages ----

TEST(UxDeltaDecoder, IndexedLoopInto8BitsSetsPaletteAndSnapshotOnce) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, indexedLoopFile()));
    EXPECT_TRUE(decoder.hasPalettePage());
    EXPECT_TRUE(decoder.hasSnapshot());
    FCVSurface target(4, 2, 0);

    // The palette page does not use up a frame: the snapshot comes with it.
    EXPECT_EQ(decoder.decodePage(target), 1);
    // Entry i of the fixture's palette has blue i and green 255 - i, which gives 5 and 250 for
    // entry 5.
    EXPECT_EQ(target.getColorTable()[5].rgbBlue, 5);
    EXPECT_EQ(target.getColorTable()[5].rgbGreen, 250);
    EXPECT_EQ(target.getColorTable()[5].rgbRed, 7);
    EXPECT_EQ(target.getPixel(0, 1), 10);
    EXPECT_EQ(target.getPixel(3, 0), 17);
    // One call went through both leading pages, so the next page is 2, the first delta.
    EXPECT_EQ(decoder.getPageIndex(), 2);
    EXPECT_TRUE(decoder.lastWentTo8());

    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(target.getPixel(1, 0), 50);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(target.getPixel(2, 1), 60);

    // Past the block end the first delta is drawn; palette and snapshot are
    // not applied again.
    target.fill(99);
    // Entry 5 gets marker values, and the pixels were set to 99 before, so a palette or snapshot
    // applied again after the loop would show.
    target.setPaletteEntry(5, 1, 2, 3);
    // The 2 reports that the block end was passed. The same call also draws the first delta, so
    // going round costs no extra call.
    EXPECT_EQ(decoder.decodePage(target), 2);
    EXPECT_EQ(target.getPixel(1, 0), 50);
    EXPECT_EQ(target.getPixel(0, 1), 99);
    EXPECT_EQ(target.getPixel(2, 1), 99);
    EXPECT_EQ(target.getColorTable()[5].rgbRed, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(target.getPixel(2, 1), 60);
}

TEST(UxDeltaDecoder, IndexedInto32BitsDrawsThroughThePalette) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, indexedLoopFile()));
    FCVSurface24 target(4, 2);
    EXPECT_EQ(decoder.decodePage(target), 1);
    // Unlike the 8-bit case, the palette page takes a call of its own here: the target is still
    // black, and the snapshot arrives with the next call.
    EXPECT_EQ(px(target, 0, 1), 0u);  // only the palette
    EXPECT_TRUE(decoder.lastWentTo32());
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 0, 1), DltFile::paletteColour(10));
    EXPECT_EQ(px(target, 3, 0), DltFile::paletteColour(17));
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 0), DltFile::paletteColour(50));

    // Without a palette page indices are grey.
    DltFile grey(2, 1, kIndexed);
    // Index 0 means keep, so the first pixel stays 0x777777, and index 3 becomes 0x030303. The
    // decoder held a palette from the file before, which must not colour this one.
    grey.raw({0, 0, 2, 1}, {0, 3}).blockEnd();
    ASSERT_TRUE(readBytes(decoder, grey.bytes()));
    fillPixels(target, 0x777777);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 0, 0), 0x777777u);
    EXPECT_EQ(px(target, 1, 0), 0x030303u);
}

// A no-update page takes up a call and counts as processed but not as drawn. After three pages the
// counts therefore differ: three processed, two drawn.
TEST(UxDeltaDecoder, EndWithoutLoopAndNoUpdatePages) {
    DltFile f(2, 1, kFull);
    f.snapshotRaw(pixelBytes({0x10, 0x20})).noUpdate().raw({1, 0, 1, 1}, pixelBytes({0x30})).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 target(2, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    // The fill replaces the snapshot's pixels, so anything the no-update page drew would be
    // visible.
    fillPixels(target, 0x99);
    EXPECT_EQ(decoder.decodePage(target), 1);  // no update: counted, nothing drawn
    EXPECT_EQ(px(target, 0, 0), 0x99u);
    EXPECT_EQ(decoder.getProcessedPages(), 2);
    EXPECT_EQ(decoder.getPageIndex(), 2);
    FCRect rect;
    decoder.getUpdateRect(rect, false);
    EXPECT_TRUE(rect.isEmpty());
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 0), 0x30u);
    EXPECT_EQ(decoder.decodePage(target), 0);
    EXPECT_TRUE(decoder.hasEnded());
    // Once ended without a loop, the decoder stays ended, and further calls keep answering 0.
    EXPECT_EQ(decoder.decodePage(target), 0);
    EXPECT_EQ(decoder.getDrawnPages(), 2);
}

// Shows where the first picture ends: at the snapshot if there is one, otherwise at the block end.
// The first-frame mode is switched on only for the length of the call, so normal playing can
// follow.
TEST(UxDeltaDecoder, FirstFrameStopsAtTheSnapshot) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, indexedLoopFile()));
    FCVSurface target(4, 2, 0);
    decoder.decodeFirstFrame(target);
    EXPECT_FALSE(decoder.isFirstFrameMode());
    EXPECT_EQ(target.getPixel(0, 1), 10);
    // 15 is the snapshot's own value; 50 would mean that the first delta had been drawn as well.
    EXPECT_EQ(target.getPixel(1, 0), 15);
    EXPECT_EQ(decoder.getPageIndex(), 1);  // still at the snapshot page
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getPageIndex(), 2);

    // Without a snapshot every delta up to the block end is drawn.
    DltFile f(2, 1, kFull | D::kHeaderLoop);
    // The loop flag is set on purpose: even so, decoding has to stop at the block end and not go
    // round again.
    f.raw({0, 0, 1, 1}, pixelBytes({0x11})).raw({1, 0, 1, 1}, pixelBytes({0x22})).blockEnd();
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 full(2, 1);
    decoder.decodeFirstFrame(full);
    EXPECT_EQ(px(full, 0, 0), 0x11u);
    EXPECT_EQ(px(full, 1, 0), 0x22u);
    EXPECT_FALSE(decoder.isFirstFrameMode());
}

// ---- Keep rules ----

// Four pixels repeated so that LZ coding shrinks them: a changed pixel with
// a zero colour byte, a kept one, the writer's black and a blue one.
std::vector<pf::DWORD> keepPattern(int repeats) {
    std::vector<pf::DWORD> out;
    for (int i = 0; i < repeats; ++i) out.insert(out.end(), {0x00AA0000, 0, 1, 0x00000044});
    return out;
}

// A zero means keep, but the unit differs by path. LZ data decoded straight into the target keep
// each zero byte, so 0x00AA0000 over 0x00112233 gives 0x00AA2233. Raw data and LZ data from the
// work buffer keep only pixels that are 0 as a whole, so the same pixel gives 0x00AA0000.
TEST(UxDeltaDecoder, KeepRulesOfBothLzPathsAndRaw) {
    struct Case {
        const char* name;
        Rect rect;
        bool lz;
        pf::DWORD first;  // what the first pattern pixel becomes over 0x00112233
        pf::DWORD third;
    };
    const Case cases[] = {
        // Whole target rows: decoded straight in, zero bytes kept.
        {"lz direct", {0, 0, 16, 2}, true, 0x00AA2233, 0x00112201},
        // Part of the rows: through the work buffer, whole pixels.
        {"lz work buffer", {0, 0, 8, 2}, true, 0x00AA0000, 0x00000001},
        {"raw", {0, 0, 16, 2}, false, 0x00AA0000, 0x00000001},
    };
    for (const Case& c : cases) {
        // The pattern has four pixels, so 16 x 2 needs 8 repeats and 8 x 2 needs 4.
        const Bytes data = pixelBytes(keepPattern(static_cast<int>(c.rect.w * c.rect.h / 4)));
        DltFile f(16, 2, kFull);
        if (c.lz) {
            // Makes sure that the data really shrink; stored data would not go through the LZ path
            // this case is about.
            bool stored = true;
            lzCode(data, &stored);
            ASSERT_FALSE(stored) << c.name;
            f.lz(c.rect, data);
        } else {
            f.raw(c.rect, data);
        }
        f.blockEnd();
        UxDeltaDecoder decoder;
        ASSERT_TRUE(readBytes(decoder, f.bytes())) << c.name;
        FCVSurface24 target(16, 2);
        fillPixels(target, 0x00112233);
        EXPECT_EQ(decoder.decodePage(target), 1) << c.name;
        // Data row 0 is the bottom row.
        EXPECT_EQ(px(target, 0, 1), c.first) << c.name;
        EXPECT_EQ(px(target, 1, 1), 0x00112233u) << c.name;
        EXPECT_EQ(px(target, 2, 1), c.third) << c.name;
        // The blue pixel 0x00000044 is checked in the second data row, which is the top row of the
        // target. Byte by byte it becomes 0x00112244, as a whole pixel 0x44.
        EXPECT_EQ(px(target, 3, 0), c.lz && c.rect.w == 16 ? 0x00112244u : 0x44u) << c.name;
        // Column 8 lies just right of the narrower rectangle and must keep the fill colour.
        if (c.rect.w < 16) {
            EXPECT_EQ(px(target, 8, 0), 0x00112233u) << c.name;
        }
    }
}

// In a mask, 254 keeps the alpha value and every other value is written, 0 included. That differs
// from colours, where 0 is the value that keeps. The rule has to hold on all three paths.
TEST(UxDeltaDecoder, MaskKeepsAt254AndSets255) {
    struct Case {
        const char* name;
        Rect rect;
        bool lz;
    };
    const Case cases[] = {{"raw", {0, 0, 16, 2}, false}, {"lz direct", {0, 0, 16, 2}, true}, {"lz work", {0, 0, 8, 2}, true}};
    for (const Case& c : cases) {
        const std::size_t n = c.rect.w * c.rect.h;
        Bytes mask;
        for (std::size_t i = 0; i < n / 4; ++i) mask.insert(mask.end(), {254, 255, 0, 7});
        // Colours of 0 keep every pixel, so only the alpha plane can change.
        const Bytes colour(n * 4, 0);
        DltFile f(16, 2, kFull | D::kHeaderMaskBits);
        if (c.lz) {
            f.lz(c.rect, colour, &mask);
        } else {
            f.raw(c.rect, colour, &mask);
        }
        f.blockEnd();
        if (c.lz) {
            // The header takes 32 bytes, so byte 33 is the second byte of the first record's
            // flags, and 0x20 there is 0x2000 in the whole word. It must be clear, or the mask
            // would be stored and not LZ coded.
            ASSERT_EQ(f.bytes()[32 + 1] & 0x20, 0) << c.name << ": the mask is coded";
        }
        UxDeltaDecoder decoder;
        ASSERT_TRUE(readBytes(decoder, f.bytes())) << c.name;
        FCVSurface24 target(16, 2);
        target.createAlpha(100);
        EXPECT_EQ(decoder.decodePage(target), 1) << c.name;
        const FCVSurface& alpha = *target.getAlphaSurface();
        EXPECT_EQ(alpha.getPixel(0, 1), 100) << c.name;
        EXPECT_EQ(alpha.getPixel(1, 1), 255) << c.name;
        EXPECT_EQ(alpha.getPixel(2, 1), 0) << c.name;
        EXPECT_EQ(alpha.getPixel(3, 0), 7) << c.name;
        EXPECT_EQ(px(target, 0, 0), 0u) << c.name;
        // Switched off, the plane takes nothing.
        target.getAlphaSurface()->fill(100);
        target.setFlags(FCVSurface24::kAlphaOff);
        // The only page has been played, so the file is read again to offer the same mask to the
        // switched-off plane.
        ASSERT_TRUE(readBytes(decoder, f.bytes()));
        EXPECT_EQ(decoder.decodePage(target), 1) << c.name;
        EXPECT_EQ(target.getAlphaSurface()->getPixel(1, 1), 100) << c.name;
    }
}

// For alpha-only data the keep value is 254, as in a mask: over a fill of 5 the bytes 254, 0, 9
// give 5, 0, 9. Ordinary indexed pictures keep at 0 instead.
TEST(UxDeltaDecoder, AlphaOnlyDataKeep254Into8Bits) {
    DltFile f(4, 1, kIndexed | D::kHeaderAlphaOnly);
    f.raw({0, 0, 4, 1}, {254, 0, 9, 254}).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface target(4, 1, 5);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(target.getPixel(0, 0), 5);
    EXPECT_EQ(target.getPixel(1, 0), 0);
    EXPECT_EQ(target.getPixel(2, 0), 9);
}

// ---- Loops, seeks, stops ----

// The rectangle lefts of the pages drawn by successive calls until one
// returns 0 (at most 40).
std::vector<int> playedLefts(UxDeltaDecoder& decoder, FCVSurface24& target) {
    std::vector<int> lefts;
    // The limit of 40 calls lets a loop that never ends fail the comparison and not hang the test.
    for (int i = 0; i < 40 && decoder.decodePage(target) != 0; ++i) {
        FCRect rect;
        decoder.getUpdateRect(rect, false);
        lefts.push_back(rect.getLeft());
    }
    return lefts;
}

// Each page draws one pixel at its own column, so the list of rectangle lefts is the order in
// which pages were played.
TEST(UxDeltaDecoder, LoopPointsPlayTheirSectionsTheirCount) {
    struct Case {
        const char* name;
        pf::DWORD a, b, c;
        std::vector<int> played;
    };
    // The count is the total number of passes: 3 plays pages 0 and 1 three times, 1 plays them
    // once. In the chained case page 1 ends one loop and starts the next, so after 0, 1, 0, 1 its
    // last showing is also the first pass of the second loop, which goes on 2, 1, 2.
    const Case cases[] = {
        {"three passes", loopStart(3), D::kPageLoopEnd, 0, {0, 1, 0, 1, 0, 1, 2}},
        {"one pass", loopStart(1), D::kPageLoopEnd, 0, {0, 1, 2}},
        {"end without start", 0, D::kPageLoopEnd, 0, {0, 1, 2}},
        {"}{ chains two loops", loopStart(2), D::kPageLoopEnd | loopStart(2), D::kPageLoopEnd, {0, 1, 0, 1, 2, 1, 2}},
    };
    for (const Case& c : cases) {
        DltFile f(4, 1, kFull);
        const Bytes one = pixelBytes({1});
        f.raw({0, 0, 1, 1}, one, nullptr, c.a).raw({1, 0, 1, 1}, one, nullptr, c.b).raw({2, 0, 1, 1}, one, nullptr, c.c);
        f.blockEnd();
        UxDeltaDecoder decoder;
        ASSERT_TRUE(readBytes(decoder, f.bytes()));
        FCVSurface24 target(4, 1);
        EXPECT_EQ(playedLefts(decoder, target), c.played) << c.name;
    }
}

// A snapshot of 0x100 everywhere, then delta k setting pixel k to k, for k
// of 1 to 8; 10 records.
Bytes countingFile(pf::DWORD flags = 0) {
    DltFile f(16, 1, kFull | flags);
    f.snapshotRaw(pixelBytes(std::vector<pf::DWORD>(16, 0x100)));
    // The snapshot is page 0, so delta k is page k; the seek tests read the page number off the
    // pixel that changed. The block end is page 9.
    for (pf::DWORD k = 1; k <= 8; ++k) f.raw({k, 0, 1, 1}, pixelBytes({k}));
    f.blockEnd();
    return f.bytes();
}

TEST(UxDeltaDecoder, SeeksDrawThePagesTheyPass) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, countingFile()));
    FCVSurface24 target(16, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.decodePage(target), 1);

    // The true asks for a seek from the start, which shows as mode 2; a jump by frame number shows
    // as mode 1.
    decoder.seekPage(5, true);
    EXPECT_EQ(decoder.seekMode(), 2);
    EXPECT_TRUE(decoder.isSeekFromStart());
    FCRect whole;
    decoder.getUpdateRect(whole, false);
    // A pending seek may touch any pixel on its way, so the update rectangle is the whole area
    // until the seek is done.
    EXPECT_EQ(whole.getWidth(), 16);
    // Clearing the target proves that the single call replays the snapshot and deltas 1 to 5,
    // which makes six processed pages. Pixel 6 still shows the snapshot's 0x100.
    fillPixels(target, 0);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getProcessedPages(), 6);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(px(target, k, 0), static_cast<pf::DWORD>(k)) << k;
    EXPECT_EQ(px(target, 6, 0), 0x100u);
    EXPECT_EQ(decoder.seekMode(), 0);

    decoder.seekPage(10, true);  // beyond the pages: no seek
    EXPECT_EQ(decoder.seekMode(), 0);
    decoder.seekPage(2, false);  // back: rewinds
    EXPECT_EQ(decoder.decodePage(target), 1);
    // Page 2 lies behind the current position, so even without the from-start argument the decoder
    // begins again and processes pages 0, 1 and 2.
    EXPECT_EQ(decoder.getProcessedPages(), 3);
    FCRect rect;
    decoder.getUpdateRect(rect, false);
    EXPECT_EQ(rect.getLeft(), 2);

    // A jump to frame 4 with one leading page lands on page 4.
    decoder.setJumpFrame(4);
    // Frames count from 1 after the leading pages: frame 4 plus one leading page less 1 is page 4.
    EXPECT_EQ(decoder.seekMode(), 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getLastPageIndex(), 4);
    decoder.setJumpFrame(0);  // the last page: the block end
    EXPECT_EQ(decoder.decodePage(target), 0);
    decoder.setJumpFrame(-1);
    EXPECT_EQ(decoder.seekMode(), 0);
}

TEST(UxDeltaDecoder, SeekToAPageNoPassReachesEndsWithinOnePass) {
    Bytes file = countingFile(D::kHeaderLoop);
    // The header now claims far more pages than the ten records, so the seek to 90000 is accepted
    // although no record has that number.
    storeU32(file.data() + 12, 100000);  // a page count the records do not have
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, file));
    FCVSurface24 target(16, 1);
    decoder.seekPage(90000, true);
    // With the loop on, a page that is never found could keep the search going round for ever. The
    // call must come back after a pass and clear the seek.
    EXPECT_NE(decoder.decodePage(target), 0);
    EXPECT_EQ(decoder.seekMode(), 0);
    decoder.setJumpFrame(50000);
    EXPECT_NE(decoder.decodePage(target), 0);

    // Without the loop the pass ends at the block end.
    storeU32(file.data() + 16, kFull);
    // The flags word at byte 16 was rewritten without the loop bit, so the same search now runs
    // into the end of the animation.
    ASSERT_TRUE(readBytes(decoder, file));
    decoder.seekPage(90000, false);
    EXPECT_EQ(decoder.decodePage(target), 0);
    EXPECT_TRUE(decoder.hasEnded());
}

// A stop page of 3 allows three pages: the third call still draws page 2, and only the call after
// it answers 0. Pausing is different, as the call answers 1 but moves nothing on, and the page
// count stays 0.
TEST(UxDeltaDecoder, StopPageAndPause) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, countingFile()));
    FCVSurface24 target(16, 1);
    decoder.setStopPage(3);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.decodePage(target), 1);  // reaches 3 and still draws
    EXPECT_EQ(px(target, 2, 0), 2u);
    EXPECT_TRUE(decoder.isStopped());
    EXPECT_EQ(decoder.decodePage(target), 0);

    ASSERT_TRUE(readBytes(decoder, countingFile()));
    decoder.setPaused(true);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getProcessedPages(), 0);
    decoder.setPaused(false);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getProcessedPages(), 1);
}

TEST(UxDeltaDecoder, FrameNumbersAndJumpTargets) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, indexedLoopFile()));  // 5 records, two leading
    FCVSurface target(4, 2, 0);
    EXPECT_EQ(decoder.frameNumber(), 0);
    decoder.decodePage(target);
    decoder.decodePage(target);
    decoder.decodePage(target);
    EXPECT_EQ(decoder.getPageIndex(), 4);
    // Page 3 was drawn last; less the two leading pages, that is frame 1.
    EXPECT_EQ(decoder.frameNumber(), 1);
    decoder.setJumpFrame(1);  // two leading pages: page 2
    // Clearing the target shows that the jump draws page 2 itself, which is frame 1 plus two
    // leading pages less 1.
    target.fill(0);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.getLastPageIndex(), 2);
    EXPECT_EQ(target.getPixel(1, 0), 50);
    // The file has five records, so the last index is 4.
    EXPECT_TRUE(decoder.isLastPage(4));
    EXPECT_FALSE(decoder.isLastPage(3));
}

// ---- Offsets and clipping ----

TEST(UxDeltaDecoder, OffsetMovesPagesAndSnapshotsUseThePrimitives) {
    // The snapshot's first pixel is 0, which tells a plain copy, where 0 is written, from drawing
    // through the primitives, where 0 is kept.
    DltFile f(2, 1, kFull);
    f.snapshotRaw(pixelBytes({0, 0x55})).raw({0, 0, 1, 1}, pixelBytes({0x66})).blockEnd();

    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 same(2, 1);
    fillPixels(same, 0x123456);
    EXPECT_EQ(decoder.decodePage(same), 1);
    EXPECT_EQ(px(same, 0, 0), 0u);  // copied as it is

    // The offset moves the picture to (1, 1), and the target is now larger than the area. Both
    // differ from the case above, where the snapshot is copied.
    ASSERT_TRUE(readBytes(decoder, f.bytes(), 1, 1));
    FCVSurface24 target(4, 3);
    fillPixels(target, 0x123456);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 1), 0x123456u);  // 0 kept
    EXPECT_EQ(px(target, 2, 1), 0x55u);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 1), 0x66u);
    FCRect rect;
    // With true the rectangle includes the offset, so the delta at (0, 0) of size 1 x 1 is
    // reported as (1, 1, 2, 2).
    decoder.getUpdateRect(rect, true);
    EXPECT_EQ(rect, FCRect(1, 1, 2, 2));

    // Moved partly outside the target: what lies inside is drawn.
    ASSERT_TRUE(readBytes(decoder, f.bytes(), -1, 0));
    FCVSurface24 small(1, 1);
    // Shifted left by one, the picture's second pixel falls on column 0 of the 1 x 1 target and
    // the first is clipped.
    EXPECT_EQ(decoder.decodePage(small), 1);
    EXPECT_EQ(px(small, 0, 0), 0x55u);
    ASSERT_TRUE(readBytes(decoder, f.bytes(), 5000, -5000));
    // A page wholly outside the target still counts as played and answers 1, so an offset never
    // ends an animation early.
    EXPECT_EQ(decoder.decodePage(small), 1);
    EXPECT_EQ(decoder.decodePage(small), 1);
}

// ---- Record walks ----

TEST(UxDeltaDecoder, MaskModeAndPicturePages) {
    struct Case {
        const char* name;
        pf::DWORD version;
        pf::DWORD flags;
        bool lzMask;
        int mode;
    };
    // Mode 2 stands for 256 levels, 1 for 17 levels, 0 for no mask. From 0x0101 on, the header
    // flags decide. A 0x0100 file is judged by its first LZ page, so the last case gives 0
    // although its header claims a mask.
    const Case cases[] = {
        {"256 levels", 0x0103, D::kHeaderMaskBits, false, 2},
        {"17 levels", 0x0102, D::kHeaderMask, false, 1},
        {"none", 0x0101, 0, false, 0},
        {"old file, masked page", 0x0100, 0, true, 2},
        {"old file, unmasked page", 0x0100, D::kHeaderMaskBits, false, 0},
    };
    for (const Case& c : cases) {
        const Bytes mask(4, 16);
        const Bytes colour = pixelBytes({1, 1, 1, 1});
        DltFile f(4, 1, kFull | c.flags, c.version);
        f.raw({0, 0, 4, 1}, colour).lz({0, 0, 4, 1}, colour, c.lzMask ? &mask : nullptr).blockEnd();
        UxDeltaDecoder decoder;
        ASSERT_TRUE(readBytes(decoder, f.bytes())) << c.name;
        EXPECT_EQ(decoder.getMaskMode(), c.mode) << c.name;
    }
    // With neither a header that counts nor an LZ page to look at, the mode stays undecided, which
    // is -1.
    DltFile rawOnly(4, 1, kFull, 0x0100);
    rawOnly.raw({0, 0, 1, 1}, pixelBytes({1})).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, rawOnly.bytes()));
    EXPECT_EQ(decoder.getMaskMode(), -1);

    DltFile pages(4, 1, kIndexed);
    pages.palette().snapshotRaw({1, 2, 3, 4}).raw({0, 0, 1, 1}, {1}).lz({0, 0, 4, 1}, {1, 1, 1, 1}).noUpdate();
    pages.lz({0, 0, 4, 1}, {2, 2, 2, 2}).blockEnd();
    ASSERT_TRUE(readBytes(decoder, pages.bytes()));
    // Pictures are counted from 0 and must be a snapshot or an LZ page. Here those are pages 1, 3
    // and 5; the raw delta at 2 and the no-update page at 4 are passed over.
    EXPECT_EQ(decoder.findPicturePage(0), 1);
    EXPECT_EQ(decoder.findPicturePage(1), 3);
    EXPECT_EQ(decoder.findPicturePage(2), 5);
    EXPECT_EQ(decoder.findPicturePage(3), 7);  // all seven records walked
    // A number above the seven records gives 0, not the record count.
    EXPECT_EQ(decoder.findPicturePage(8), 0);
}

// The fake clock moves only when told to, so the rate is exact: 4 pages in 200 ms give 4 * 10000 /
// 200 = 200, which is 20 pages per second in tenths.
TEST(UxDeltaDecoder, RateCountsDrawnPagesPerTime) {
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, countingFile()));
    FCVSurface24 target(16, 1);
    platform::installFakeClock(1000);
    decoder.startRate();
    EXPECT_EQ(decoder.rate(), 0);
    for (int i = 0; i < 4; ++i) decoder.decodePage(target);
    platform::advanceFakeClock(200);
    EXPECT_EQ(decoder.rate(), 4 * 10000 / 200);
    // The fake clock would otherwise stay in place for the tests that follow.
    platform::removeFakeClock();
}

// ---- Damaged files ----

Bytes withBadRecord(const Bytes& bad, pf::DWORD headerFlags = kFull) {
    // A good page comes first, so a test can see that playing works up to the damaged record and
    // ends exactly there.
    DltFile f(4, 2, headerFlags);
    f.raw({0, 0, 1, 1}, pixelBytes({0x11}));
    Bytes out = f.bytes();
    out.insert(out.end(), bad.begin(), bad.end());
    return out;
}

// Records are spelled out as little-endian words: flags, data size, left, top, width, height, then
// the mask size if the flags announce a mask, then the data.
Bytes words(std::initializer_list<pf::DWORD> list) {
    Bytes out;
    for (pf::DWORD w : list) appendU32(out, w);
    return out;
}

// A damaged record ends the animation for good and draws nothing outside the target. The read
// itself succeeds, since records are only looked at when their turn comes.
TEST(UxDeltaDecoder, DamagedRecordsEndTheAnimation) {
    const pf::DWORD rawPage = coding(D::kRaw) | D::kPageBottomUp;
    const pf::DWORD lzPage = coding(D::kLz) | D::kPageBottomUp;
    Bytes longStream = lzCode(Bytes(64, 0x42));
    // The stream holds 64 bytes, but 4 x 1 pixels take 16. The rectangle covers the whole row, so
    // it is decoded straight into the target.
    Bytes lzTooLong = words({lzPage, static_cast<pf::DWORD>(longStream.size()), 0, 0, 4, 1});
    lzTooLong.insert(lzTooLong.end(), longStream.begin(), longStream.end());
    // The same stream for 2 x 1 pixels, only 8 bytes. This rectangle covers part of the row, so
    // the data go through the work buffer, which has a check of its own to meet.
    Bytes lzTooLongWork = words({lzPage, static_cast<pf::DWORD>(longStream.size()), 1, 0, 2, 1});
    lzTooLongWork.insert(lzTooLongWork.end(), longStream.begin(), longStream.end());
    struct Case {
        const char* name;
        Bytes record;
    };
    // In the wrapping case left 0xFFFFFFFF plus width 2 is 1 in 32 bits, which looks as if it were
    // inside the width of 4; a check of the sum alone would let it pass.
    const Case cases[] = {
        {"only the flags", words({rawPage})},
        {"rectangle cut off", words({rawPage, 4, 0, 0})},
        {"size beyond the data", words({rawPage, 400, 0, 0, 1, 1, 0x22})},
        {"mask size beyond the data", words({rawPage | D::kPageMask, 4, 0, 0, 1, 1, 100, 0x22})},
        {"rectangle outside the area", words({rawPage, 4, 4, 0, 1, 1, 0x22})},
        {"rectangle wrapping around", words({rawPage, 4, 0xFFFFFFFF, 0, 2, 1, 0x22})},
        {"raw data shorter than the rectangle", words({rawPage, 4, 0, 0, 2, 1, 0x22})},
        {"raw mask shorter than the rectangle", words({rawPage | D::kPageMask, 8, 0, 0, 2, 1, 1, 0x22, 0x22, 0})},
        {"lz stream longer than the rows", lzTooLong},
        {"lz stream longer than the buffer", lzTooLongWork},
        {"short palette", words({0xE02, 8, 0, 0})},
        {"short snapshot", words({coding(D::kSnapshotRaw) | D::kPageWholeArea, 8, 1, 2})},
    };
    for (const Case& c : cases) {
        // With the loop flag on, a damaged record must still end the animation and not send it
        // back to the first page.
        for (pf::DWORD loop : {pf::DWORD{0}, D::kHeaderLoop}) {
            UxDeltaDecoder decoder;
            ASSERT_TRUE(readBytes(decoder, withBadRecord(c.record, kFull | loop))) << c.name;
            FCVSurface24 target(4, 2);
            EXPECT_EQ(decoder.decodePage(target), 1) << c.name;
            EXPECT_EQ(decoder.decodePage(target), 0) << c.name;
            EXPECT_TRUE(decoder.hasEnded()) << c.name;
            EXPECT_EQ(decoder.decodePage(target), 0) << c.name;
            // Full-colour LZ data are not decoded into 8 bits, so those
            // pages pass there.
            FCVSurface indexed(4, 2, 0);
            if ((c.record[1] & 0xF) != D::kLz) {
                EXPECT_EQ(decoder.decodePage(indexed), 0) << c.name;
            }
        }
    }
}

TEST(UxDeltaDecoder, ZeroRunPagesArePassedAndCounted) {
    DltFile f(4, 1, kFull);
    f.raw({0, 0, 1, 1}, pixelBytes({0x11}));
    // Eight bytes for a rectangle of 16: the data are not decoded in this coding, so their length
    // does not matter. The page counts as processed, and the animation goes on.
    f.record(coding(D::kZeroRun) | D::kPageBottomUp, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 4, 1});
    f.raw({2, 0, 1, 1}, pixelBytes({0x33})).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 target(4, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 1, 0), 0u);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 2, 0), 0x33u);
    EXPECT_EQ(decoder.getProcessedPages(), 3);
}

TEST(UxDeltaDecoder, ShortLzStreamKeepsTheRestAfterALargerPage) {
    // The second snapshot's stream ends after 8 of its 32 pixels: the rest
    // decodes to 0 and is kept, whatever the page before held.
    DltFile f(16, 2, kFull);
    f.snapshotLz(pixelBytes(std::vector<pf::DWORD>(32, 0x00AA0000)))
        .snapshotLz(pixelBytes(std::vector<pf::DWORD>(8, 0x0000BB00)))
        .blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 target(16, 2);
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(px(target, 15, 0), 0x00AA0000u);
    fillPixels(target, 0x00112233);
    EXPECT_EQ(decoder.decodePage(target), 1);
    // Data row 0 is the bottom row.
    for (int x = 0; x < 16; ++x) {
        // The result is 0x0000BB00 and not 0x0011BB33, so this snapshot keeps whole pixels
        // although it covers full rows, where an LZ delta would keep single bytes.
        EXPECT_EQ(px(target, x, 1), x < 8 ? 0x0000BB00u : 0x00112233u) << x;
        EXPECT_EQ(px(target, x, 0), 0x00112233u) << x;
    }
}

TEST(UxDeltaDecoder, WorkBufferThatCannotBeHadLeavesThePageUndrawn) {
    const Bytes data = pixelBytes(keepPattern(4));
    DltFile f(16, 1, kFull);
    f.lz({0, 0, 16, 1}, data, nullptr).lz({0, 0, 8, 1}, pixelBytes(keepPattern(2))).blockEnd();
    // The first page goes straight in; the second needs a buffer.
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    FCVSurface24 target(16, 1);
    EXPECT_EQ(decoder.decodePage(target), 1);
    fillPixels(target, 0x00112233);
    {
        // Allocations fail only during this one call. The page is given up and its pixels stay,
        // but it counts as processed, and the next call reaches the block end as usual.
        platform::testing::ScopedAllocationFailure failure;
        EXPECT_EQ(decoder.decodePage(target), 1);
    }
    EXPECT_EQ(px(target, 0, 0), 0x00112233u);
    EXPECT_EQ(decoder.getProcessedPages(), 2);
    EXPECT_EQ(decoder.decodePage(target), 0);
}

// ---- Targets ----

TEST(UxDeltaDecoder, LayerSurfaceTargetsByKind) {
    DltFile f(4, 1, kFull);
    f.raw({0, 0, 1, 1}, pixelBytes({0x11})).raw({1, 0, 1, 1}, pixelBytes({0x22})).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    UxLayerSurface empty;
    // A layer without a surface answers 0 and uses up no page: the next call still draws the first
    // delta at (0, 0).
    EXPECT_EQ(decoder.decodePage(empty), 0);
    UxLayerSurface layer;
    layer.create(UxLayerSurface::k32Bit, 4, 1, nullptr);
    EXPECT_EQ(decoder.decodePage(layer), 1);
    EXPECT_EQ(*layer.surface24()->pixelAddress(0, 0), 0x11u);
    UxLayerSurface layer8;
    layer8.create(UxLayerSurface::k8Bit, 4, 1, nullptr);
    // The page is used up all the same, so playing one animation into layers of different kinds
    // keeps its place.
    EXPECT_EQ(decoder.decodePage(layer8), 1);  // full colour: nothing drawn into 8 bits
    EXPECT_TRUE(decoder.lastWentTo8());
}

TEST(UxDeltaDecoder, FullColourSnapshotInto8BitsGoesThroughA32BitPicture) {
    DltFile f(4, 1, kFull);
    f.snapshotRaw(pixelBytes({0xFFFFFF, 0, 0xFFFFFF, 0})).blockEnd();
    UxDeltaDecoder decoder;
    ASSERT_TRUE(readBytes(decoder, f.bytes()));
    // The fill of 7 shows that black is written and not kept: white goes to entry 255 and black to
    // entry 0 of the grey ramp.
    FCVSurface target(4, 1, 7);  // grey ramp
    EXPECT_EQ(decoder.decodePage(target), 1);
    EXPECT_EQ(target.getPixel(0, 0), 255);
    EXPECT_EQ(target.getPixel(1, 0), 0);
}

// ---- Pictures by file ----

class DeltaHooks : public ::testing::Test {
protected:
    // Each install call returns what was there before. The factory and the manager are set to null
    // first to fetch the old ones; if the startup ran earlier, its own hooks would be saved and
    // later put back as the old ones.
    void SetUp() override {
        oldReader_ = SurfaceServices::installDeltaPictureReader(&DeltaPictureLoader::instance());
        oldFactory_ = ViewportServices::installFrameSourceFactory(nullptr);
        oldManager_ = ViewportServices::installSpriteManager(nullptr);
        AnimationStartup::installLayerAnimationSources();
    }
    void TearDown() override {
        SurfaceServices::installDeltaPictureReader(oldReader_);
        ViewportServices::installFrameSourceFactory(oldFactory_);
        ViewportServices::installSpriteManager(oldManager_);
    }

    platform::testing::TempDrive drive_;

private:
    // Plain pointers kept only to be handed back in TearDown; the fixture does not own what they
    // point to.
    SurfaceServices::DeltaPictureReader* oldReader_ = nullptr;
    ViewportServices::FrameSourceFactory oldFactory_ = nullptr;
    LayerSpriteManager* oldManager_ = nullptr;
};

TEST_F(DeltaHooks, SurfacesLoadTheFirstPictureIn8BitsAndTheLastFrameIn24) {
    const Bytes file = indexedLoopFile();
    drive_.writeFile("loop.dlt", std::string(file.begin(), file.end()));
    FCVSurface first("T:\\loop.dlt");
    ASSERT_EQ(first.getWidth(), 4);
    ASSERT_EQ(first.getHeight(), 2);
    EXPECT_EQ(first.getPixel(1, 0), 15);  // the snapshot, not the delta
    EXPECT_EQ(first.getColorTable()[15].rgbGreen, 240);

    // The 32-bit surface plays on to the last frame: both deltas show at (1, 0) and (2, 1), while
    // (0, 0) still has index 14 from the snapshot's top row.
    FCVSurface24 last("T:\\loop.dlt");
    ASSERT_EQ(last.getWidth(), 4);
    EXPECT_EQ(px(last, 1, 0), DltFile::paletteColour(50));
    EXPECT_EQ(px(last, 2, 1), DltFile::paletteColour(60));
    EXPECT_EQ(px(last, 0, 0), DltFile::paletteColour(14));
    EXPECT_EQ(last.getLoadInfo() & 0xFF, 8u);

    // Without the reader the file is a picture nobody reads.
    SurfaceServices::installDeltaPictureReader(nullptr);
    FCVSurface24 none("T:\\loop.dlt");
    // An unread file leaves a surface 32 wide, which cannot be mistaken for the animation's 4.
    EXPECT_EQ(none.getWidth(), 32);
}

TEST_F(DeltaHooks, ALayerPlaysADeltaAnimation) {
    EXPECT_NE(dynamic_cast<UxDeltaDecoder*>(ViewportServices::makeFrameSource().get()), nullptr);
    DltFile f(4, 2, kFull | D::kHeaderMaskBits);
    const Bytes mask(8, 255);
    f.snapshotRaw(pixelBytes(std::vector<pf::DWORD>(8, 0x404040)), &mask);
    f.raw({1, 1, 1, 1}, pixelBytes({0x808080})).blockEnd();
    drive_.writeFile("a.dlt", f.text());

    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    viewport.createLayer(0, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 16, -1, 0);
    FCLayerSurface& layer = *viewport.getLayer(0);
    // The wait is passed as 0, and the animation takes the 50 from the file's header; the mask
    // flag there also gives the frame its alpha plane.
    ASSERT_TRUE(layer.addAnimation(1, 2, 3, 16, 0x200000, "T:\\a.dlt", 0, 0, nullptr, 0, 0, true));
    FCLayerSurface::DeltaDecodeSurface* delta = layer.findAnimation(1)->getDelta();
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->getWait(), 50);
    EXPECT_TRUE(delta->getFrame().isAlphaEnabled());
    // The first call shows the snapshot at time 1000. At 1050 the wait of 50 has passed and the
    // delta follows; at 1100 only the block end is left, so the call answers false.
    EXPECT_TRUE(layer.advanceAnimation(1, 1000));
    EXPECT_EQ(px(delta->getFrame(), 1, 1), 0x404040u);
    EXPECT_EQ(delta->getFrame().getAlphaSurface()->getPixel(1, 1), 255);
    EXPECT_TRUE(layer.advanceAnimation(1, 1050));
    EXPECT_EQ(px(delta->getFrame(), 1, 1), 0x808080u);
    EXPECT_EQ(px(delta->getFrame(), 1, 0), 0x404040u);
    EXPECT_FALSE(layer.advanceAnimation(1, 1100));  // the end
    EXPECT_TRUE(layer.findAnimation(1)->hasEnded());

    // Sprites come from the sprite manager; a picture of no cells cannot be played.
    EXPECT_EQ(ViewportServices::spriteManager(), &UxSpriteManager::instance());
    EXPECT_FALSE(layer.addAnimation(2, 0, 0, 16, 0x100000, "T:\\a.spr", 0, 0, nullptr, 0, 50, true));
    EXPECT_EQ(layer.findAnimation(2), nullptr);
}

}  // namespace
