/*
 * Checks how the kind, size, depth, alpha and key of a picture are found from its header, without
 * decoding pixels. Small builders assemble the leading bytes of each format, and a table runs them
 * through parseHeader() with an expected result for every field. The later tests go through
 * probe() with real files on a temporary drive, covering folders, embedded pictures, text blocks
 * and headers that lie deep in the file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxJpeg.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;
using Bytes = std::vector<pf::BYTE>;

// The key passed in by the caller. PNG, MPEG and unrecognised data report it back; GYU reports the
// key of its header, and the MCG, JPEG, BMP and DLT cases report 0.
constexpr pf::LONG kArgument = 0x5151;

Bytes wordBytes(std::initializer_list<pf::DWORD> values) {
    Bytes bytes;
    for (pf::DWORD v : values) appendU32(bytes, v);
    return bytes;
}

// Works on its own copy and grows it with zeros when the words do not fit. Putting three words at
// offset 28 behind a single magic word gives 40 bytes, with zeros between.
Bytes withWordsAt(Bytes bytes, std::size_t offset, std::initializer_list<pf::DWORD> values) {
    if (bytes.size() < offset + 4 * values.size()) bytes.resize(offset + 4 * values.size());
    for (pf::DWORD v : values) {
        storeU32(&bytes[offset], v);
        offset += 4;
    }
    return bytes;
}

Bytes pngHeader(int colorType) {
    // The eight-byte signature, then the length 13 and the name of the IHDR chunk. PNG numbers are
    // big-endian, so 01 40 below is a width of 320 and 00 F0 a height of 240; the chunk's checksum
    // is left off.
    Bytes bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    bytes.insert(bytes.end(), {0, 0, 0x01, 0x40, 0, 0, 0x00, 0xF0, 8, static_cast<pf::BYTE>(colorType), 0, 0, 0});
    return bytes;
}

// Shortens a header to its first bytes. The size of a PNG starts at offset 16, so keeping 18 bytes
// ends in the middle of the width.
Bytes cut(Bytes bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Builds either BMP header form. The core form has 12 bytes with 16-bit width and height. The
// other has 40 bytes with 32-bit fields, and its height of -20 marks a top-down picture that must
// be reported as 20.
Bytes bmpHeader(bool core) {
    Bytes bytes = {'B', 'M'};
    bytes.resize(14);
    if (core) {
        appendU32(bytes, 12);
        appendU16(bytes, 300);
        appendU16(bytes, 200);
        appendU16(bytes, 1);
        appendU16(bytes, 24);
    } else {
        bytes = withWordsAt(bytes, 14, {40, 33, static_cast<pf::DWORD>(-20)});
        appendU16(bytes, 1);
        appendU16(bytes, 8);
        bytes.resize(54);
    }
    return bytes;
}

// A pack start code, then zeros up to a sequence header at the given offset, which must be at
// least 8 to keep the pack bytes. Width and height are 12 bits each: 14 00 F0 splits into 0x140 =
// 320 and 0x0F0 = 240. The top bits of packFlags tell MPEG-1 (0x21) from MPEG-2 (0x44).
Bytes mpeg(std::size_t sequenceAt, pf::BYTE packFlags) {
    Bytes bytes = {0x00, 0x00, 0x01, 0xBA, packFlags, 0, 0, 0};
    bytes.resize(sequenceAt);
    bytes.insert(bytes.end(), {0x00, 0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x13});
    return bytes;
}

// A JPEG of the size as written by the snapshot writer.
Bytes jpegBytes(const TempDrive& drive, int width, int height) {
    FCVSurface24 surface(width, height);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    // The writer uses the T: path while the bytes are read back through the host path, so the
    // caller's drive has to exist for the whole call.
    EXPECT_EQ(jpegWriteSurface("T:\\probe.jpg", surface, 75), 0);
    return fileBytes(drive.hostPath("probe.jpg"));
}

// The same JPEG with an application segment of n bytes behind its start.
Bytes withSegment(const Bytes& jpeg, pf::BYTE marker, std::size_t n) {
    Bytes bytes(jpeg.begin(), jpeg.begin() + 2);
    // The big-endian length of a JPEG segment counts its own two bytes but not the marker: for n =
    // 6000 it is 6002, written 17 72.
    bytes.insert(bytes.end(), {0xFF, marker, static_cast<pf::BYTE>((n + 2) >> 8), static_cast<pf::BYTE>(n + 2)});
    bytes.insert(bytes.end(), n, 'e');
    bytes.insert(bytes.end(), jpeg.begin() + 2, jpeg.end());
    return bytes;
}

// One header with what has to be learnt from it. The result is what parseHeader() returns, a kind
// that may carry request bits; kind is the plain one, and detailedKind comes from kind(true),
// which splits PNG further: 68 is 4 + 64 and 132 is 4 + 128.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    int result;
    int kind;
    int detailedKind;
    int width;
    int height;
    int depth;
    int alpha;
    pf::LONG key;
};

TEST(UxImageInfo, HeadersOfEveryKind) {
    TempDrive drive;
    const Bytes jpeg = jpegBytes(drive, 40, 24);
    const pf::DWORD gyuMagic = UxGyuHeader::kMagic;
    // The bytes DLT and a zero as a little-endian word. The second DLT case has 0 here and must be
    // recognised without it.
    const pf::DWORD tag = 0x00544C44;
    // The GYU words are magic, flags, key, depth, width and height, then block sizes. Flag bits 3
    // give alpha kind 2 and 1 gives kind 1. Data that matches nothing asks for a full load, but an
    // empty buffer, or a JPEG or MPEG-1 start that leads to no size, does not.
    const HeaderCase cases[] = {
        {"GYU with values alpha and a text block", wordBytes({gyuMagic, 0x43, 0x1234, 24, 640, 480, 0, 0, 0}),
         3 | UxImageInfo::kReadTextBlock, 3, 3, 640, 480, 24, 2, 0x1234},
        {"GYU with levels alpha", wordBytes({gyuMagic, 0x1, 0, 8, 16, 8, 0, 0, 0}), 3, 3, 3, 16, 8, 8, 1, 0},
        {"MCG", withWordsAt(wordBytes({0x2047434D}), 28, {100, 50, 8}), 1, 1, 1, 100, 50, 8, 0, 0},
        {"PNG palette", pngHeader(3), 4, 4, 68, 320, 240, 8, 0, kArgument},
        {"PNG grey", pngHeader(0), 4, 4, 68, 320, 240, 8, 0, kArgument},
        {"PNG RGB", pngHeader(2), 4, 4, 4, 320, 240, 24, 0, kArgument},
        {"PNG RGB with alpha", pngHeader(6), 4, 4, 132, 320, 240, 24, 2, kArgument},
        {"PNG grey with alpha", pngHeader(4), 4, 4, 132, 320, 240, 8, 2, kArgument},
        {"PNG cut before its size", cut(pngHeader(2), 18), 4, 4, 68, 0, 0, 8, 0,
         kArgument},
        {"JPEG", jpeg, 5, 5, 5, 40, 24, 24, 0, 0},
        {"JPEG with Exif", withSegment(jpeg, 0xE1, 20), 5, 5, 5, 40, 24, 24, 0, 0},
        {"BMP", bmpHeader(false), 6, 6, 6, 33, 20, 8, 0, 0},
        {"BMP core header", bmpHeader(true), 6, 6, 6, 300, 200, 24, 0, 0},
        {"DLT, 256 colours, values mask", wordBytes({0x0103, 64, 48, 3, 0x0806, 50, 0, tag}), 241, 241, 241, 64, 48, 8,
         2, 0},
        {"DLT untagged, full colour, levels mask", wordBytes({0x0102, 64, 48, 3, 0x0003, 50, 0, 0}), 241, 241, 241, 64,
         48, 24, 1, 0},
        {"MPEG-1, sequence header near the start", mpeg(100, 0x21), 242, 242, 242, 320, 240, 24, 0, kArgument},
        {"MPEG-1, sequence header far in", mpeg(3000, 0x21), 242, 242, 242, 320, 240, 24, 0, kArgument},
        {"MPEG-1 without sequence header", Bytes{0x00, 0x00, 0x01, 0xBA, 0x21, 0, 0, 0, 0, 0}, 240, 240, 240, 0, 0,
         0, 0, kArgument},
        {"MPEG-2 pack", mpeg(100, 0x44), 240 | UxImageInfo::kNeedsFullLoad, 240, 240, 0, 0, 0, 0, kArgument},
        {"seven bytes", Bytes{'B', 'M', 0, 0, 0, 0, 0}, 240 | UxImageInfo::kNeedsFullLoad, 240, 240, 0, 0, 0, 0,
         kArgument},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, 240 | UxImageInfo::kNeedsFullLoad, 240,
         240, 0, 0, 0, 0, kArgument},
        {"JPEG start without a frame", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0}, 240, 240, 240, 0, 0, 0, 0,
         kArgument},
        {"nothing", Bytes{}, 240, 240, 240, 0, 0, 0, 0, kArgument},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        UxImageInfo info;
        EXPECT_EQ(info.parseHeader(c.bytes.data(), c.bytes.size(), kArgument), c.result);
        EXPECT_EQ(info.kind(), c.kind);
        EXPECT_EQ(info.kind(true), c.detailedKind);
        EXPECT_EQ(info.getWidth(), c.width);
        EXPECT_EQ(info.getHeight(), c.height);
        EXPECT_EQ(info.getDepth(), c.depth);
        EXPECT_EQ(info.alphaKind(), c.alpha);
        EXPECT_EQ(info.getKey(), c.key);
    }
}

TEST(UxImageInfo, ExtensionsAndClearing) {
    // Bit 0 of the flags puts a dot in front and bit 1 makes the extension upper case, so 2 gives
    // DLT without a dot.
    const struct {
        int kind;
        int flags;
        const char* expected;
    } cases[] = {
        {UxImageInfo::kGyu, 3, "x.GYU"}, {UxImageInfo::kJpeg, 0, "xjpg"},  {UxImageInfo::kMcg, 1, "x.mcg"},
        {UxImageInfo::kDelta, 2, "xDLT"}, {UxImageInfo::kMpeg, 0, "xmpg"}, {UxImageInfo::kPng, 1, "x.png"},
        {UxImageInfo::kBmp, 3, "x.BMP"}, {UxImageInfo::kUnknown, 3, "x"},  {UxImageInfo::kFolder, 1, "x"},
    };
    for (const auto& c : cases) {
        UxImageInfo info;
        info.set(c.kind, 1, 1, 8);
        FCString text("x");
        // Kinds without an extension must return false and leave the text alone, so the expected
        // return value follows from whether the text stays at x.
        EXPECT_EQ(info.extension(text, c.flags), std::string(c.expected) != "x") << c.kind;
        EXPECT_STREQ(text.getText(), c.expected);
    }
    UxImageInfo info;
    EXPECT_EQ(info.kind(), UxImageInfo::kNotProbed);
    info.setTextType(2);
    EXPECT_EQ(info.textType(), 2);
    info.clear();
    EXPECT_EQ(info.getFlags(), 0u);
    EXPECT_EQ(info.getEmbedded(0), -1);
}

class UxImageInfoFiles : public ::testing::Test {
protected:
    // A 4 × 2 GYU picture whose text block is a record with the numbers
    // and text.
    void writeGyu(const char* name, int first, const char* text) {
        // The pixels do not matter here, so the DIB is left as created. The second record number
        // is 7 in every file, and just the first one changes what probe() makes of the text.
        FCDib dib;
        dib.create(4, 2, 8);
        UxGyuImage picture;
        ASSERT_TRUE(picture.encode(dib, UxGyuHeader::kNoKey, UxGyuHeader::kPayloadLzss));
        ASSERT_TRUE(picture.setTextRecord(first, 7, text));
        picture.writeFile((std::string("T:\\") + name).c_str());
    }

    TempDrive drive_;
};

TEST_F(UxImageInfoFiles, TextRecordsCarryAnEmbeddedPoint) {
    // A first number of 2 marks text that holds three integers, separated by commas with spaces or
    // tabs around them. The second and third form the point, here 20 and 30.
    writeGyu("point.gyu", 2, "10, 20,\t30");
    UxImageInfo info;
    ASSERT_TRUE(info.probe("T:\\point.gyu", 0));
    EXPECT_EQ(info.kind(), UxImageInfo::kGyu);
    EXPECT_EQ(info.getWidth(), 4);
    EXPECT_EQ(info.textType(), 2);
    EXPECT_EQ(info.getTextSize(), 1024u);
    EXPECT_EQ((std::vector<int>{info.getEmbedded(0), info.getEmbedded(1), info.getEmbedded(2)}),
              (std::vector<int>{10, 20, 30}));
    // -5 cannot come from the text, so it shows whether the call wrote to its arguments.
    int x = -5;
    int y = -5;
    ASSERT_TRUE(info.getEmbeddedPoint(x, y));
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    FCString text;
    ASSERT_TRUE(info.getText(text));
    EXPECT_STREQ(text.getText(), "0002000700000000" "10, 20,\t30");

    writeGyu("other.gyu", 5, "10, 20, 30");
    // Probes with the same object again: the numbers of the earlier file must be gone, as 5 does
    // not mark embedded numbers.
    ASSERT_TRUE(info.probe("T:\\other.gyu", 0));
    EXPECT_EQ(info.getEmbedded(0), -1);
    x = y = -5;
    EXPECT_FALSE(info.getEmbeddedPoint(x, y));
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, -5);
}

TEST_F(UxImageInfoFiles, ProbeKeepsThePositionAndKnowsFolders) {
    // A PNG behind ten other bytes, probed from where it starts.
    Bytes bytes(10, 'z');
    const Bytes png = pngHeader(6);
    bytes.insert(bytes.end(), png.begin(), png.end());
    writeBytes(drive_.hostPath("inside.bin"), bytes);
    FCFile file;
    file.openRead("T:\\inside.bin");
    file.seek(pf::FILE_BEGIN, 10);
    UxImageInfo info;
    ASSERT_TRUE(info.probe(file, kArgument));
    EXPECT_EQ(info.kind(true), UxImageInfo::kPngAlpha);
    // The caller's position is restored, so a loader can start reading the picture from the same
    // place.
    EXPECT_EQ(file.getPosition(), 10u);
    file.close();
    // A closed file gives false instead of an unknown kind.
    EXPECT_FALSE(info.probe(file, kArgument));

    drive_.writeFile("folder/keep", "");
    ASSERT_TRUE(info.probe("T:\\folder", kArgument));
    EXPECT_EQ(info.kind(), UxImageInfo::kFolder);
    EXPECT_EQ(info.getKey(), kArgument);
    EXPECT_FALSE(info.probe("T:\\missing.png", kArgument));
    // A failed probe must not leave the folder result of the previous call behind.
    EXPECT_EQ(info.kind(), UxImageInfo::kNotProbed);

    drive_.writeFile("strange.dat", std::string(5000, '\x01'));
    // True means that the file could be examined, not that its format was recognised; callers have
    // to look at the kind as well.
    ASSERT_TRUE(info.probe("T:\\strange.dat", kArgument));
    EXPECT_EQ(info.kind(), UxImageInfo::kUnknown);
}

TEST_F(UxImageInfoFiles, JpegFrameBehindLargeMetadata) {
    // The frame header with the size now lies at least 2 + 4 + 6000 = 6006 bytes into the file, so
    // the probe has to follow the segment lengths that far to find 40 × 24.
    const Bytes jpeg = withSegment(jpegBytes(drive_, 40, 24), 0xE1, 6000);
    writeBytes(drive_.hostPath("exif.jpg"), jpeg);
    UxImageInfo info;
    ASSERT_TRUE(info.probe("T:\\exif.jpg", 0));
    EXPECT_EQ(info.kind(), UxImageInfo::kJpeg);
    EXPECT_EQ(info.getWidth(), 40);
    EXPECT_EQ(info.getHeight(), 24);
}

}  // namespace
