// The surfaces' and the DIB's loaders with PNG, JPEG and movie files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxJpeg.h"
#include "surface/UxPNG.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

// Writes the picture files from two 6 × 4 surfaces, which stay as members so that the tests can
// compare what they load with what was saved. The checks here are EXPECTs because gtest's fatal
// macros return from the function, which a constructor does not allow.
class PictureLoadTest : public ::testing::Test {
protected:
    PictureLoadTest() {
        colour_.createAlpha(0);
        paint24(colour_, [](int x, int y) { return marker(x, y); });
        // Alpha tells the position too and stays within a byte: the largest is 40 × 5 + 3 = 203.
        paintAlpha(colour_, [](int x, int y) { return 40 * x + y; });
        paint(indexed_, [](int x, int y) { return 3 * x + 50 * y; });
        // Index 53 is the pixel at (1, 1), 3 × 1 + 50 × 1, so the tests can follow this one colour
        // through a load.
        indexed_.setPaletteEntry(53, 1, 2, 3);
        EXPECT_EQ(UxPNG::saveSurface("T:\\rgba.png", colour_, true), UxPNG::kWritten);
        PngRequest request;
        request.path = "T:\\palette.png";
        request.surface8 = &indexed_;
        request.colorType = 3;
        EXPECT_EQ(UxPNG::writePng(request), UxPNG::kWritten);
        EXPECT_TRUE(pngcheckAccepts(drive_.hostPath("rgba.png")));
        EXPECT_TRUE(pngcheckAccepts(drive_.hostPath("palette.png")));
        EXPECT_EQ(jpegWriteSurface("T:\\photo.jpg", colour_, 90), 0);
        // An MPEG-1 pack and sequence header.
        writeBytes(drive_.hostPath("movie.mpg"), {0x00, 0x00, 0x01, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 0x01, 0x00,
                                                  0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x13});
        // A PNG whose header is damaged.
        std::vector<pf::BYTE> bad = fileBytes(drive_.hostPath("rgba.png"));
        // Byte 17 lies in the width field, which starts at 16 after the signature, chunk length
        // and chunk type. The width 6 turns into 0x00FF0006, and the header's checksum no longer
        // fits.
        bad[17] ^= 0xFF;
        writeBytes(drive_.hostPath("bad.png"), bad);
    }

    TempDrive drive_;
    FCVSurface24 colour_{6, 4};
    FCVSurface indexed_{6, 4, 0};
};

TEST_F(PictureLoadTest, TrueColourSurfaces) {
    FCVSurface24 surface;
    surface.loadFile("T:\\rgba.png", 0, 0);
    EXPECT_EQ(words(surface), words(colour_));
    EXPECT_EQ(alphaBytes(surface), alphaBytes(colour_));
    EXPECT_EQ(surface.getLoadInfo() & 0xFF, 24u);

    // Same size: the surface is kept, and its alpha plane becomes opaque.
    surface.loadFile("T:\\palette.png", 0, 0);
    // 24 is the pixel count, 6 × 4; the plane still held the first picture's alpha before this
    // load.
    EXPECT_EQ(alphaBytes(surface), std::vector<int>(24, 255));
    EXPECT_EQ(*surface.pixelAddress(1, 1), 0x010203u);
    EXPECT_EQ(surface.getLoadInfo() & 0xFF, 8u);

    // JPEG loses detail, so only the size and the depth are compared, not the pixels.
    surface.loadFile("T:\\photo.jpg", 0, 0);
    EXPECT_EQ(surface.getWidth(), 6);
    EXPECT_EQ(surface.getLoadInfo() & 0xFF, 24u);

    // Files that no reader takes leave the surface alone.
    FCVSurface24 kept(2, 2);
    paint24(kept, [](int x, int y) { return marker(x, y); });
    kept.loadFile("T:\\bad.png", 0, 0);
    kept.loadFile("T:\\movie.mpg", 0, 0);
    EXPECT_EQ(kept.getWidth(), 2);
    EXPECT_EQ(*kept.pixelAddress(1, 1), marker(1, 1));
    // Two refused loads in a row must leave the load info at the 0 of a fresh surface.
    EXPECT_EQ(kept.getLoadInfo(), 0u);
}

TEST_F(PictureLoadTest, EightBitSurfaces) {
    FCVSurface surface;
    surface.loadFile("T:\\palette.png", nullptr, 0);
    EXPECT_EQ(indices(surface), indices(indexed_));
    EXPECT_EQ(colorOf(surface.getColorTable()[53]), 0x010203u);

    surface.loadFile("T:\\rgba.png", nullptr, 0);
    EXPECT_EQ(surface.getWidth(), 6);
    ASSERT_TRUE(surface.isAlphaReady());
    // 40 × 2 + 3 = 83, the alpha the fixture painted at (2, 3).
    EXPECT_EQ(surface.getAlphaSurface()->getPixel(2, 3), 83);

    // JPEG reaches 8 bits through the DIB reader, as grey.
    surface.loadFile("T:\\photo.jpg", nullptr, 0);
    EXPECT_EQ(surface.getWidth(), 6);
    EXPECT_EQ(surface.getHeight(), 4);

    FCVSurface kept(3, 3, 7);
    kept.loadFile("T:\\bad.png", nullptr, 0);
    // A 3 × 3 surface filled with 7 has nine indices, all still 7 after the refused load.
    EXPECT_EQ(indices(kept), std::vector<int>(9, 7));
}

TEST_F(PictureLoadTest, DibsFromPngAndJpeg) {
    const struct {
        const char* name;
        int depth;
    } cases[] = {{"T:\\palette.png", 8}, {"T:\\rgba.png", 24}, {"T:\\photo.jpg", 24}, {"T:\\movie.mpg", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FCFile file;
        file.openRead(c.name);
        FCDib dib;
        dib.loadFromFile(file, 0);
        EXPECT_EQ(dib.bitDepth(), c.depth);
        // The loader has to give the file back at the position where it got it, also for the movie
        // it cannot use.
        EXPECT_EQ(file.getPosition(), 0u);
        EXPECT_EQ(dib.getWidth(), c.depth != 0 ? 6 : 0);
    }
}

}  // namespace
