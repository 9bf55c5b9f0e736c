/*
 * Checks the JPEG reader, probe and writer against outside tools. For reading, a picture of flat
 * coloured squares is written as a PPM on a temporary drive, encoded by cjpeg or ImageMagick, and
 * compared pixel by pixel after the code under test has read it. For writing, the direction is
 * turned round and the outside tools decode. The damage tests start from a well-formed file,
 * search its bytes for the frame marker FF C0 or the scan marker FF DA, and cut or overwrite from
 * there. They then check both the failure result and what is left in the destination.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/testing/LargestAllocation.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxJpeg.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

// JPEG is lossy: flat 8 × 8 blocks at the highest quality without chroma
// subsampling come back within this much per channel.
constexpr int kTolerance = 4;

// Four flat quadrants of side × side pixels, 0x00RRGGBB, repeated.
pf::DWORD quadrant(int x, int y, int side = 8) {
    static constexpr pf::DWORD kColours[4] = {0xC83214, 0x1E8CDC, 0x50A050, 0xF0E6D2};
    // Bit 0 of the index is the column of the square and bit 1 its row. With side 8, (9, 2) gives
    // 1 + 2 × 0 = 1, which is 0x1E8CDC, and (3, 12) gives 0 + 2 × 1 = 2, which is 0x50A050.
    return kColours[((x / side) & 1) + 2 * ((y / side) & 1)];
}

// Pixels run row by row from the top, so (x, y) is at y * width + x. At a width of 24 the third
// square of a row repeats the first.
std::vector<pf::DWORD> jpegPicture(int width, int height) {
    std::vector<pf::DWORD> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(quadrant(x, y));
    }
    return pixels;
}

// The three colour bytes may differ by kTolerance, but the top byte must be exactly zero. A caller
// whose pixels carry something there has to mask it off first.
void expectNear(pf::DWORD actual, pf::DWORD expected, int x, int y) {
    for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), kTolerance)
            << "at " << x << "," << y << " byte " << shift / 8;
    }
    EXPECT_EQ(actual >> 24, 0u) << "fourth byte at " << x << "," << y;
}

// The BT.601 luma that cjpeg gives a grey picture.
int luma(pf::DWORD colour) {
    // Adding 500 before the division rounds to nearest. For 0xC83214 the sum is 59800 + 29350 +
    // 2280 = 91430, which gives 91.
    return static_cast<int>((299 * ((colour >> 16) & 0xFF) + 587 * ((colour >> 8) & 0xFF) + 114 * (colour & 0xFF) + 500) /
                            1000);
}

// One file has two names here: win() gives the drive path that the code under test opens, host()
// the path for command-line tools and raw byte helpers. GoogleTest builds a new fixture for each
// test, so tests can reuse file names without seeing one another's files.
class UxJpegTest : public ::testing::Test {
protected:
    std::string win(const std::string& name) const { return "T:\\" + name; }
    std::string host(const std::string& name) const { return drive_.hostPath(name); }

    // cjpeg's JPEG of the quadrant picture.
    std::string makeJpeg(const std::string& name, int width, int height, const std::string& options) {
        // The source picture has a fixed name and is overwritten by each call, so an encoded file
        // must be complete before the next one is made.
        writeNetpbm(host("source.ppm"), width, height, jpegPicture(width, height), false);
        // Sampling of 1x1 keeps chroma at full resolution. Each 8 × 8 block then covers a single
        // flat square; with halved chroma one block would span four squares and mix their colours
        // beyond the tolerance.
        const std::string command = "cjpeg -quality 100 -sample 1x1 " + options + " -outfile '" + host(name) + "' '" +
                                    host("source.ppm") + "'";
        // GoogleTest's ASSERT macros need a void function, so a failed command is recorded here
        // and the name is returned all the same.
        EXPECT_EQ(runCommand(command), 0) << command;
        return name;
    }

    // ImageMagick's JPEG of the quadrant picture.
    std::string convertJpeg(const std::string& name, int width, int height, const std::string& options) {
        writeNetpbm(host("source.ppm"), width, height, jpegPicture(width, height), false);
        // The "JPEG:" prefix fixes the output format whatever the file name ends in.
        const std::string arguments = "'" + host("source.ppm") + "' -quality 100 -sampling-factor 1x1 " + options +
                                      " 'JPEG:" + host(name) + "'";
        EXPECT_TRUE(runConvert(arguments)) << arguments;
        return name;
    }

    TempDrive drive_;
};

TEST_F(UxJpegTest, ColourGreyAndNarrowPicturesRead) {
    struct Case {
        const char* name;
        int width;
        int height;
        const char* options;
        bool grey;
        bool imageMagick;
    };
    // The 24 × 16 pictures consist of whole blocks. The 1 × 9 ones leave partial blocks both ways:
    // one column of a block, and a ninth row that reaches into a second block.
    const Case cases[] = {
        {"colour", 24, 16, "", false, false},
        {"progressive", 24, 16, "-progressive", false, false},
        {"grey", 24, 16, "-grayscale", true, false},
        {"one pixel wide", 1, 9, "", false, false},
        {"one pixel wide, grey", 1, 9, "-grayscale", true, false},
        {"ImageMagick colour", 24, 16, "", false, true},
        {"ImageMagick grey", 24, 16, "-colorspace Gray", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.imageMagick ? convertJpeg("in.jpg", c.width, c.height, c.options)
                                               : makeJpeg("in.jpg", c.width, c.height, c.options);
        // The surface starts with another size and an alpha plane, so the checks below show that a
        // read replaces the dimensions and switches alpha off.
        FCVSurface24 surface(3, 3);
        surface.createAlpha(5);
        ASSERT_TRUE(jpegReadSurface(surface, win(file).c_str()));
        ASSERT_EQ(surface.getWidth(), c.width);
        ASSERT_EQ(surface.getHeight(), c.height);
        EXPECT_FALSE(surface.isAlphaEnabled());
        // ImageMagick's grey has weights of its own: its decoder judges.
        const std::vector<pf::DWORD> decoded =
            c.imageMagick ? decodeWithImageMagick(host(file)) : std::vector<pf::DWORD>{};
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // Multiplying by 0x010101 copies the luma into all three channels: 91 is 0x5B and
                // becomes 0x5B5B5B. The ImageMagick pixels lose their top byte because expectNear
                // wants zero there.
                const pf::DWORD want = c.imageMagick ? decoded.at(static_cast<std::size_t>(y * c.width + x)) & 0xFFFFFF
                                       : c.grey      ? static_cast<pf::DWORD>(luma(quadrant(x, y))) * 0x010101
                                                     : quadrant(x, y);
                expectNear(*surface.pixelAddress(x, y), want, x, y);
            }
        }
        // Grey stays grey: red, green and blue are the same byte.
        if (c.grey) {
            const pf::DWORD p = *surface.pixelAddress(0, 0);
            EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
            EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
        }
    }
}

TEST_F(UxJpegTest, DibsHoldBlueFirstColourOrGrey) {
    const std::string colour = makeJpeg("colour.jpg", 16, 16, "");
    FCFile file;
    file.openRead(win(colour).c_str());
    FCDib dib;
    ASSERT_TRUE(jpegReadDib(dib, file, 0));
    EXPECT_EQ(dib.bitDepth(), 24);
    EXPECT_EQ(dib.getWidth(), 16);
    // The position is chosen to reveal a flipped picture: (9, 2) is in square 1, while its
    // vertical mirror (9, 13) is in square 3 and its horizontal mirror (6, 2) in square 0. The
    // bytes lie blue, green, red and are put back into 0x00RRGGBB order for the comparison.
    const pf::BYTE* pixel = dib.pixelAddress(9, 2);
    expectNear(pf::DWORD{pixel[2]} << 16 | pf::DWORD{pixel[1]} << 8 | pixel[0], quadrant(9, 2), 9, 2);

    const std::string grey = makeJpeg("grey.jpg", 16, 16, "-grayscale");
    // The same file object and DIB are used again, so the second read also has to turn a 24-bit
    // DIB into an 8-bit one.
    file.openRead(win(grey).c_str());
    ASSERT_TRUE(jpegReadDib(dib, file, 0));
    EXPECT_EQ(dib.bitDepth(), 8);
    // The stored byte is a table index, compared directly with the grey level 127 of square 2.
    // That holds as long as entry n of the colour table is grey n, which the next check samples at
    // 200.
    EXPECT_NEAR(*dib.pixelAddress(3, 12), luma(quadrant(3, 12)), kTolerance);
    EXPECT_EQ(dib.colorTable()[200].rgbGreen, 200);
}

TEST_F(UxJpegTest, CutAndCorruptFiles) {
    const std::string file = makeJpeg("good.jpg", 32, 32, "");
    const std::vector<pf::BYTE> good = fileBytes(host(file));

    // Cut inside the pixels: the read fails where the data ends. The
    // surface has the header's size; rows decoded before the cut hold the
    // picture, the rest stay black.
    std::size_t scan = 0;
    // Zero can serve as "not found" because the file begins with FF D8, so no match is possible at
    // index 0.
    for (std::size_t i = 0; i + 1 < good.size() && scan == 0; ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i;
    }
    ASSERT_NE(scan, 0u);
    // Keeps two thirds of what follows the start of the scan marker. With the marker at 600 in a
    // file of 900 bytes, the cut falls at 800.
    const std::size_t cut = scan + (good.size() - scan) * 2 / 3;
    writeBytes(host("cut.jpg"), std::vector<pf::BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    FCVSurface24 surface(2, 2);
    EXPECT_FALSE(jpegReadSurface(surface, win("cut.jpg").c_str()));
    EXPECT_EQ(surface.getWidth(), 32);
    expectNear(*surface.pixelAddress(1, 1), quadrant(1, 1), 1, 1);
    // Row 31 belongs to the last of four rows of blocks, which the cut removes, whereas (1, 1)
    // above is in the first.
    EXPECT_EQ(*surface.pixelAddress(1, 31), 0u);
    FCFile cutFile;
    cutFile.openRead(win("cut.jpg").c_str());
    FCDib cutDib;
    EXPECT_FALSE(jpegReadDib(cutDib, cutFile, 0));
    // A failed DIB read leaves no partial picture, unlike the surface read above, which keeps the
    // rows it got.
    EXPECT_EQ(cutDib.getHeader(), nullptr);

    // Cut inside the header, and data that is no JPEG behind a start of
    // image: nothing is read and the surface stays as it was.
    const std::vector<std::vector<pf::BYTE>> broken = {
        std::vector<pf::BYTE>(good.begin(), good.begin() + 100),
        {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x02, 0x55, 0xAA, 0x01, 0x02},
        {0xFF, 0xD8},
    };
    for (const std::vector<pf::BYTE>& bytes : broken) {
        writeBytes(host("broken.jpg"), bytes);
        FCVSurface24 untouched(3, 2);
        // Painting first lets the test tell a surface left alone from one cleared or reallocated
        // at the same size.
        paint24(untouched, [](int x, int y) { return marker(x, y); });
        EXPECT_FALSE(jpegReadSurface(untouched, win("broken.jpg").c_str()));
        EXPECT_EQ(untouched.getWidth(), 3);
        EXPECT_EQ(*untouched.pixelAddress(2, 1), marker(2, 1));
        FCFile input;
        input.openRead(win("broken.jpg").c_str());
        FCDib dib;
        EXPECT_FALSE(jpegReadDib(dib, input, 0));
        EXPECT_EQ(dib.getHeader(), nullptr);
    }

    // A frame header claiming 60000 × 60000 pixels in a file of a few
    // hundred bytes is refused before any picture memory is taken.
    std::vector<pf::BYTE> huge = good;
    std::size_t frame = 0;
    for (std::size_t i = 0; i + 1 < huge.size() && frame == 0; ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) frame = i;
    }
    ASSERT_NE(frame, 0u);
    // After the marker come two length bytes and one precision byte, so height starts at offset 5
    // and width at 7, both high byte first. 60000 is 0xEA60 and is stored as EA 60.
    for (std::size_t at : {frame + 5, frame + 7}) {
        huge[at] = 60000 >> 8;
        huge[at + 1] = 60000 & 0xFF;
    }
    writeBytes(host("huge.jpg"), huge);
    UxImageInfo info;
    // The probe still reports the claimed width, so the header itself is readable and it is the
    // picture readers that refuse the file.
    ASSERT_TRUE(info.probe(win("huge.jpg").c_str(), 0));
    EXPECT_EQ(info.getWidth(), 60000);
    FCVSurface24 small(3, 2);
    EXPECT_FALSE(jpegReadSurface(small, win("huge.jpg").c_str()));
    EXPECT_EQ(small.getWidth(), 3);
    FCFile hugeFile;
    hugeFile.openRead(win("huge.jpg").c_str());
    FCDib none;
    EXPECT_FALSE(jpegReadDib(none, hugeFile, 0));
    EXPECT_EQ(none.getHeader(), nullptr);

    // Damage in the entropy-coded data decodes to something, or fails; it
    // never ends the process.
    std::vector<pf::BYTE> damaged = good;
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 40; ++i) damaged[i] = 0xFF;
    writeBytes(host("damaged.jpg"), damaged);
    FCVSurface24 any(1, 1);
    // The result is ignored on purpose, since either outcome is acceptable; the test passes by
    // getting past this call.
    jpegReadSurface(any, win("damaged.jpg").c_str());
}

TEST_F(UxJpegTest, AHugeFrameOverAFewBytesOfScanFailsWhereTheDataEnds) {
    // A frame header of 5133 × 65281 colour pixels (a DIB just under the
    // size limit) with a dozen bytes of scan data behind it.
    std::vector<pf::BYTE> bytes = fileBytes(host(makeJpeg("small.jpg", 16, 16, "")));
    std::size_t frame = 0, scan = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // The tests for zero keep the first match of each marker, since the loop runs on to the
        // end of the file.
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0 && frame == 0) frame = i;
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && scan == 0) scan = i;
    }
    ASSERT_NE(frame, 0u);
    ASSERT_NE(scan, 0u);
    // 65281 is 0xFF01 and 5133 is 0x140D. A 24-bit row takes 15399 bytes, padded to 15400, so the
    // DIB would need 15400 × 65281 = 1005327400 bytes.
    bytes[frame + 5] = 65281 >> 8;  // height
    bytes[frame + 6] = 65281 & 0xFF;
    bytes[frame + 7] = 5133 >> 8;  // width
    bytes[frame + 8] = 5133 & 0xFF;
    // The length field counts its own two bytes but not the marker, hence the extra 2. A
    // three-component scan header has length 12, so its data begin 14 bytes after the marker. The
    // resize also drops the end-of-image marker, leaving the data to stop at the end of the file.
    const std::size_t scanHeader = 2 + (std::size_t{bytes[scan + 2]} << 8 | bytes[scan + 3]);
    bytes.resize(scan + scanHeader + 12);
    writeBytes(host("hostile.jpg"), bytes);

    UxImageInfo info;
    ASSERT_TRUE(info.probe(win("hostile.jpg").c_str(), 0));
    EXPECT_EQ(info.getWidth(), 5133);
    EXPECT_EQ(info.getHeight(), 65281);
    FCFile file;
    file.openRead(win("hostile.jpg").c_str());
    FCDib dib;
    EXPECT_FALSE(jpegReadDib(dib, file, 0));
    EXPECT_EQ(dib.getHeader(), nullptr);
    FCDib viaLoader;
    // The general loader has to come to the same result as the direct call: an empty DIB and no
    // exception.
    viaLoader.loadFile(FCString(win("hostile.jpg").c_str()), 0);
    EXPECT_EQ(viaLoader.getHeader(), nullptr);
}

TEST_F(UxJpegTest, ProbeReadsTheHeaderOnly) {
    const std::string file = makeJpeg("probe.jpg", 40, 24, "");
    UxImageInfo info;
    ASSERT_TRUE(jpegProbe(info, win(file).c_str()));
    EXPECT_EQ(info.kind(), UxImageInfo::kJpeg);
    EXPECT_EQ(info.getWidth(), 40);
    EXPECT_EQ(info.getHeight(), 24);
    EXPECT_EQ(info.getDepth(), 24);

    FCFile input;
    input.openRead(win(makeJpeg("grey.jpg", 8, 8, "-grayscale")).c_str());
    input.seek(pf::FILE_BEGIN, 0);
    ASSERT_TRUE(jpegProbe(info, input, 0));
    EXPECT_EQ(info.getDepth(), 8);
    // The probe has to put the file position back to where it was, so that the caller can go on to
    // read the picture from the same file object.
    EXPECT_EQ(input.getPosition(), 0u);

    // The first four bytes look like a JPEG with an application segment, but its length is 0, less
    // than the 2 that the length field takes itself. The failed probe must leave the earlier
    // result in place, so the depth is still 8.
    const pf::BYTE notJpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0};
    EXPECT_FALSE(jpegProbe(info, notJpeg, sizeof notJpeg));
    EXPECT_EQ(info.getDepth(), 8);
    EXPECT_FALSE(jpegProbe(info, win("missing.jpg").c_str()));
}

TEST_F(UxJpegTest, WrittenSnapshotsDecodeElsewhere) {
    // The writer subsamples colour by two, and decoders smooth colour
    // across block edges: away from the quadrants' edges they come back
    // flat.
    FCVSurface24 surface(48, 32);
    // The squares are 16 pixels wide because halved chroma makes one 8 × 8 chroma block cover 16 ×
    // 16 pixels. Each square then fills whole blocks in every channel.
    paint24(surface, [](int x, int y) { return quadrant(x, y, 16); });
    ASSERT_EQ(jpegWriteSurface(win("snap.jpg").c_str(), surface, 100), 0);

    std::string report;
    // djpeg is run for its exit status alone, as a second opinion that the file is well formed.
    // The pixels compared below come from ImageMagick.
    ASSERT_EQ(runCommand("djpeg -pnm -outfile '" + host("snap.ppm") + "' '" + host("snap.jpg") + "'", &report), 0)
        << report;
    const std::vector<pf::DWORD> decoded = decodeWithImageMagick(host("snap.jpg"));
    ASSERT_EQ(decoded.size(), std::size_t{48 * 32});
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Leaves positions 2 to 13 of each 16 in both directions, so 144 of the 256 pixels of
            // a square are compared.
            const bool nearEdge = x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13;
            if (!nearEdge) expectNear(decoded[y * 48 + x] & 0x00FFFFFF, quadrant(x, y, 16), x, y);
        }
    }
    // Baseline: the frame is SOF0.
    const std::vector<pf::BYTE> bytes = fileBytes(host("snap.jpg"));
    bool baseline = false;
    // In scan data a 0xFF byte is followed by 00 or a restart marker, so coded pixels cannot
    // produce the pair FF C0.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) baseline = baseline || (bytes[i] == 0xFF && bytes[i + 1] == 0xC0);
    EXPECT_TRUE(baseline);
}

TEST_F(UxJpegTest, QualityIsClampedAndFailuresReported) {
    FCVSurface24 surface(16, 16);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    const struct {
        int asked;
        int written;
    } clamps[] = {{150, 100}, {-5, 0}};
    // Clamping is shown by comparing whole files: quality 150 must give the same bytes as 100, and
    // -5 the same as 0.
    for (const auto& c : clamps) {
        ASSERT_EQ(jpegWriteSurface(win("asked.jpg").c_str(), surface, c.asked), 0);
        ASSERT_EQ(jpegWriteSurface(win("written.jpg").c_str(), surface, c.written), 0);
        EXPECT_EQ(fileBytes(host("asked.jpg")), fileBytes(host("written.jpg"))) << c.asked;
    }
    // A longer file of the same name is replaced whole.
    drive_.writeFile("long.jpg", std::string(100000, 'x'));
    ASSERT_EQ(jpegWriteSurface(win("long.jpg").c_str(), surface, 50), 0);
    const std::vector<pf::BYTE> replaced = fileBytes(host("long.jpg"));
    ASSERT_LT(replaced.size(), 100000u);
    EXPECT_EQ(replaced[0], 0xFF);
    EXPECT_EQ(replaced[1], 0xD8);
    // The file must end with the end-of-image marker FF D9. Had the old content not been
    // truncated, its last bytes would still be 'x'.
    EXPECT_EQ(replaced[replaced.size() - 2], 0xFF);
    EXPECT_EQ(replaced.back(), 0xD9);

    // A surface without pixels and a folder that does not exist both give -2. In the first case no
    // file may be left behind, which the last check confirms.
    FCVSurface24 empty(false);
    EXPECT_EQ(jpegWriteSurface(win("empty.jpg").c_str(), empty, 80), -2);
    EXPECT_EQ(jpegWriteSurface(win("no\\folder\\x.jpg").c_str(), surface, 80), -2);
    EXPECT_FALSE(drive_.exists("empty.jpg"));
}

// Scan data that meet the end-of-image marker before the last row: libjpeg
// warns and would decode the rest from zeros. Both readers fail at once
// instead, and take no more memory than the data justify.
TEST_F(UxJpegTest, ScanDataEndingAtAMarkerFail) {
    struct Case {
        const char* what;
        int width;   // 0: as made
        int height;
        std::size_t scanBytes;  // 0: two thirds of the scan
    };
    const Case cases[] = {
        {"a picture whose scan stops two thirds in", 0, 0, 0},
        {"a grey frame of 32768 x 32768 over a few bytes", 32768, 32768, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<pf::BYTE> bytes = fileBytes(host(makeJpeg("grey.jpg", 32, 32, "-grayscale")));
        std::size_t frame = 0, scan = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0 && frame == 0) frame = i;
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA && scan == 0) scan = i;
        }
        ASSERT_NE(frame, 0u);
        ASSERT_NE(scan, 0u);
        if (c.width != 0) {
            bytes[frame + 5] = static_cast<pf::BYTE>(c.height >> 8);
            bytes[frame + 6] = static_cast<pf::BYTE>(c.height & 0xFF);
            bytes[frame + 7] = static_cast<pf::BYTE>(c.width >> 8);
            bytes[frame + 8] = static_cast<pf::BYTE>(c.width & 0xFF);
        }
        // Index of the first byte of coded data, just past the scan header. The bytes kept are
        // counted from here, so that header stays whole in both cases.
        const std::size_t data = scan + 2 + (std::size_t{bytes[scan + 2]} << 8 | bytes[scan + 3]);
        bytes.resize(c.scanBytes != 0 ? data + c.scanBytes : data + (bytes.size() - data) * 2 / 3);
        // An end-of-image marker goes back on after the cut, so the decoder meets a marker, not
        // the end of the file as in the tests above.
        bytes.push_back(0xFF);
        bytes.push_back(0xD9);
        writeBytes(host("marker.jpg"), bytes);

        // Memory and time are measured from here, after cjpeg has run, so that making the file
        // does not count against the limits.
        pf::testing::LargestAllocation largest;
        const auto start = std::chrono::steady_clock::now();
        FCVSurface24 surface(2, 2);
        EXPECT_FALSE(jpegReadSurface(surface, win("marker.jpg").c_str()));
        FCFile file;
        file.openRead(win("marker.jpg").c_str());
        FCDib dib;
        EXPECT_FALSE(jpegReadDib(dib, file, 0));
        EXPECT_EQ(dib.getHeader(), nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        // The limit is 16 MiB. At one byte per pixel, 32768 × 32768 would take 1 GiB, so
        // allocating the full picture before looking at the data would fail this check.
        EXPECT_LT(largest.bytes(), std::size_t{16} << 20);
    }
}

}  // namespace
