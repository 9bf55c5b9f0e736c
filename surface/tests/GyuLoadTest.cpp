// The surfaces' loaders and savers with GYU pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/tests/GyuTestSupport.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using platform::testing::TempDrive;
using surface::test::Bytes;
using surface::test::makeDib;
using surface::test::smooth;

// Gives each test its own temporary drive. The letter of drive_ has to match the "T:\\" that
// save() and the tests put in front of their file names.
class GyuLoad : public ::testing::Test {
protected:
    // Writes the picture as the named file of the drive.
    void save(const UxGyuImage& image, const char* name) { image.writeFile(("T:\\" + std::string(name)).c_str()); }

    TempDrive drive_{'T'};
};

// Loads one picture with alpha stored as levels and one with alpha stored as values into the same
// surface, then drops the alpha by option. The last argument of encodeWithAlpha chooses the kind:
// false for levels, true for values.
TEST_F(GyuLoad, TheTrueColourSurfaceTakesColourAndAlpha) {
    FCDib color;
    makeDib(color, 21, 13, 24, smooth);
    FCDib alpha;
    // The modulus keeps the numbers within 0 to 16, the range of levels this test expects to be
    // scaled up to 255.
    makeDib(alpha, 21, 13, 8, [](int x, int y, int) { return (x + y) % 17; });
    UxGyuImage levels;
    ASSERT_TRUE(levels.encodeWithAlpha(color, alpha, 0x3131, UxGyuHeader::kPayloadLzss2, false));
    save(levels, "levels.gyu");
    UxGyuImage values;
    ASSERT_TRUE(values.encodeWithAlpha(color, alpha, -1, UxGyuHeader::kPayloadLzss, true));
    save(values, "values.gyu");

    FCVSurface24 surface(false);
    surface.loadFile("T:\\levels.gyu", 0, 0);
    ASSERT_EQ(surface.getWidth(), 21);
    ASSERT_EQ(surface.getHeight(), 13);
    // The load info joins a flag for the kind of alpha with the picture's bit count.
    EXPECT_EQ(surface.getLoadInfo(), FCVSurface24::kLoadAlphaFromLevels | 24);
    const pf::BYTE* pixel = color.pixelAddress(4, 9);
    // The DIB pixel's three bytes go into the word in memory order, the first one lowest, and the
    // top byte stays 0.
    EXPECT_EQ(*surface.pixelAddress(4, 9), pf::DWORD(pixel[0]) | pf::DWORD(pixel[1]) << 8 | pf::DWORD(pixel[2]) << 16);
    ASSERT_TRUE(surface.isAlphaEnabled());
    const std::vector<int> opacities = surface::test::alphaBytes(surface);
    EXPECT_EQ(opacities[0], 0);
    EXPECT_EQ(opacities[1], 16);
    EXPECT_EQ(opacities[16], 255) << "level 16";
    // Entry 21 + 16 is x 16 in the second row of 21 pixels.
    EXPECT_EQ(opacities[21 + 16], 0) << "level 17 % 17";

    surface.loadFile("T:\\values.gyu", 0, 0);
    EXPECT_EQ(surface.getLoadInfo(), FCVSurface24::kLoadAlphaValues | 24);
    // The same 16 that became 255 as a level stays 16 when it is stored as a value.
    EXPECT_EQ(surface::test::alphaBytes(surface)[16], 16);

    // The surface still holds the plane of the previous load, so this also shows that a
    // colour-only load leaves no old alpha enabled.
    surface.loadFile("T:\\values.gyu", FCVSurface24::kLoadColorOnly, 0);
    EXPECT_EQ(surface.getLoadInfo(), 24u);
    EXPECT_FALSE(surface.isAlphaEnabled());
}

TEST_F(GyuLoad, TheIndexedSurfaceTakesIndicesTableAndAlpha) {
    FCDib color;
    makeDib(color, 21, 13, 8, smooth);
    FCDib alpha;
    // The largest number is 20 * 10 + 12 = 212, so it fits a byte without wrapping.
    makeDib(alpha, 21, 13, 8, [](int x, int y, int) { return x * 10 + y; });
    UxGyuImage image;
    ASSERT_TRUE(image.encodeWithAlpha(color, alpha, 0x4242, UxGyuHeader::kPayloadLzss, true));
    save(image, "indexed.gyu");

    FCVSurface surface("T:\\indexed.gyu");
    ASSERT_EQ(surface.getWidth(), 21);
    EXPECT_EQ(surface.getPixel(7, 3), *color.pixelAddress(7, 3));
    // makeDib gives entry i a red of i * 3, so entry 9 has 27. A grey ramp would give 9.
    EXPECT_EQ(surface.getColorTable()[9].rgbRed, 27);
    ASSERT_TRUE(surface.isAlphaReady());
    EXPECT_EQ(surface.getAlphaSurface()->getPixel(7, 3), 73);

    // Levels stay levels in the 8-bit surface's plane.
    UxGyuImage levels;
    // The numbers go far above 16, and the 8-bit surface still returns 73 unscaled, unlike the
    // true-colour surface, which turns levels into opacities.
    ASSERT_TRUE(levels.encodeWithAlpha(color, alpha, -1, UxGyuHeader::kPayloadLzss2, false));
    save(levels, "levels8.gyu");
    FCVSurface leveled("T:\\levels8.gyu");
    ASSERT_TRUE(leveled.isAlphaLevels());
    EXPECT_EQ(leveled.getAlphaSurface()->getPixel(7, 3), 73);
}

TEST_F(GyuLoad, APictureWithoutItsKeyBecomesStripes) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    pf::LONG key = 0;
    // key receives the key the picture was really scrambled with; the load at the end of this test
    // needs it.
    Bytes bytes = surface::test::keylessGyu(color, 0x6161, UxGyuHeader::kPayloadLzss, key);
    drive_.writeFile("keyless.gyu", std::string(bytes.begin(), bytes.end()));

    FCVSurface24 striped(false);
    striped.loadFile("T:\\keyless.gyu", 0, 0);
    ASSERT_EQ(striped.getWidth(), 40);
    ASSERT_EQ(striped.getHeight(), 30);
    // No bit count is joined in here, because the picture itself was not decoded. With the right
    // key below, 24 appears beside the flag.
    EXPECT_EQ(striped.getLoadInfo(), FCVSurface24::kLoadKeyFromCaller);
    for (int y = 0; y < 4; ++y) {
        // Every third row from the top is green, so rows 0 and 3 are striped and rows 1 and 2 are
        // black.
        EXPECT_EQ(*striped.pixelAddress(39, y), y % 3 == 0 ? 0x0000FF00u : 0u) << y;
    }
    FCVSurface striped8("T:\\keyless.gyu");
    ASSERT_EQ(striped8.getWidth(), 40);
    // The 8-bit stripes follow the same rhythm: row 3 holds index 255 and row 4 index 0.
    EXPECT_EQ(striped8.getPixel(5, 3), 255);
    EXPECT_EQ(striped8.getPixel(5, 4), 0);

    // With the caller's key the picture itself.
    FCVSurface24 keyed(false);
    keyed.loadFile("T:\\keyless.gyu", 0, key);
    EXPECT_EQ(keyed.getLoadInfo(), FCVSurface24::kLoadKeyFromCaller | 24);
    EXPECT_EQ(*keyed.pixelAddress(0, 0) & 0xFF, *color.pixelAddress(0, 0));

    // A height of 0 or below gives the stand-in's own height, the width
    // stays; a size its blocks cannot hold gives the stand-in's own size.
    struct Case {
        pf::DWORD width;
        pf::DWORD height;
        int expectedWidth;
        int expectedHeight;
    };
    for (const Case& c : {Case{40, static_cast<pf::DWORD>(-30), 40, 240}, Case{0, 30, 320, 30},
                          Case{100000, 30, 320, 240}, Case{0x7FFFFFFF, 0x7FFFFFFF, 320, 240}}) {
        // Width and height lie at offsets 16 and 20 of the file. Both are rewritten on each pass,
        // so nothing of the previous case remains, and the stored key stays 0 throughout.
        storeU32(&bytes[16], c.width);
        storeU32(&bytes[20], c.height);
        drive_.writeFile("odd.gyu", std::string(bytes.begin(), bytes.end()));
        striped.loadFile("T:\\odd.gyu", 0, 0);
        EXPECT_EQ(striped.getWidth(), c.expectedWidth) << c.width << " x " << static_cast<int>(c.height);
        EXPECT_EQ(striped.getHeight(), c.expectedHeight) << c.width << " x " << static_cast<int>(c.height);
        FCVSurface indexed("T:\\odd.gyu");
        EXPECT_EQ(indexed.getWidth(), c.expectedWidth);
        EXPECT_EQ(indexed.getHeight(), c.expectedHeight);
    }
}

TEST_F(GyuLoad, TheDibReaderDecodesWithThePicturesOwnKey) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    UxGyuImage plain;
    ASSERT_TRUE(plain.encode(color, -1, UxGyuHeader::kPayloadLzss));
    UxGyuImage keyed;
    ASSERT_TRUE(keyed.encode(color, 0x1357, UxGyuHeader::kPayloadLzss2));
    pf::LONG key = 0;
    const Bytes keyless = surface::test::keylessGyu(color, 0x2468, UxGyuHeader::kPayloadLzss, key);

    // A caller's key replaces only a stored key of 0: a picture stored
    // unscrambled or with its own key is decoded as stored.
    struct Case {
        const char* what;
        Bytes bytes;
        pf::LONG callerKey;
    };
    for (const Case& c : {Case{"unscrambled", plain.bytes(), 0x5555}, Case{"own key", keyed.bytes(), 0x5555},
                          Case{"caller's key", keyless, key}}) {
        // Inside a larger file, read from the position, which stays.
        Bytes bytes(7, 'p');
        // The picture starts at offset 7, behind the filler bytes, so a reader that counted from
        // the start of the file would miss it.
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        FCFile file;
        surface::test::openBytes(file, bytes);
        file.seek(pf::FILE_BEGIN, 7);
        FCDib dib;
        dib.loadFromFile(file, c.callerKey);
        // loadFromFile must put the position back where it found it, at the picture's first byte.
        EXPECT_EQ(file.getPosition(), 7u) << c.what;
        ASSERT_NE(dib.getBits(), nullptr) << c.what;
        EXPECT_EQ(surface::test::pixelBytes(dib), surface::test::pixelBytes(color)) << c.what;
    }
}

TEST_F(GyuLoad, PictureFilesEncodeAndPathsLoadFromAnOffset) {
    // BMP files written by the surfaces: a colour picture and its alpha.
    FCVSurface24 colour(19, 7);
    surface::test::paint24(colour, [](int x, int y) { return (x / 3) * 0x102030 + y * 0x050505; });
    colour.saveBmp("T:\\colour.bmp");
    FCVSurface plane(19, 7, 0);
    surface::test::paint(plane, [](int x, int y) { return (x + y) % 17; });
    plane.saveBmp("T:\\alpha.bmp");
    FCDib colourDib;
    colourDib.loadFile(FCString("T:\\colour.bmp"), 0);
    FCDib planeDib;
    planeDib.loadFile(FCString("T:\\alpha.bmp"), 0);
    // Stops here if a BMP did not load, since the comparisons at the end read these two DIBs.
    ASSERT_NE(colourDib.getBits(), nullptr);
    ASSERT_NE(planeDib.getBits(), nullptr);

    UxGyuImage single;
    ASSERT_TRUE(single.encodeFile("T:\\colour.bmp", -1, UxGyuHeader::kPayloadLzss2));
    EXPECT_FALSE(single.hasAlpha());
    UxGyuImage both;
    ASSERT_TRUE(both.encodeFilesWithAlpha("T:\\colour.bmp", "T:\\alpha.bmp", 0x4321, UxGyuHeader::kPayloadLzss));
    EXPECT_TRUE(both.hasAlpha());
    EXPECT_FALSE(both.hasAlphaValues()) << "levels";

    // The picture behind 5 other bytes of a file, loaded by path and offset.
    Bytes bytes(5, 'z');
    // Kept in one vector so that begin and end belong to the same container, whatever bytes()
    // returns.
    const Bytes picture = both.bytes();
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    drive_.writeFile("packed.bin", std::string(bytes.begin(), bytes.end()));
    FCDib dib;
    // No key is passed: the picture was encoded with one and is decoded with what its own file
    // stores.
    dib.loadPath(FCPathName("T:\\packed.bin"), 5);
    ASSERT_NE(dib.getBits(), nullptr);
    EXPECT_EQ(surface::test::pixelBytes(dib), surface::test::pixelBytes(colourDib));
    FCDib alpha;
    // The alpha is not part of the DIB loaded by path, so it is decoded separately from the
    // encoded image.
    ASSERT_TRUE(both.decodeAlphaToDib(alpha));
    EXPECT_EQ(surface::test::pixelBytes(alpha), surface::test::pixelBytes(planeDib));
}

TEST_F(GyuLoad, DamagedPicturesGiveThePlaceholders) {
    FCDib color;
    makeDib(color, 40, 30, 24, smooth);
    UxGyuImage image;
    ASSERT_TRUE(image.encode(color, -1, UxGyuHeader::kPayloadLzss));
    const Bytes bytes = image.bytes();
    // Keeps only the first 100 bytes, so the picture data ends early.
    drive_.writeFile("cut.gyu", std::string(bytes.begin(), bytes.begin() + 100));

    FCVSurface24 surface(false);
    surface.loadFile("T:\\cut.gyu", 0, 0);
    ASSERT_EQ(surface.getWidth(), 32);
    // Unlike the stripes, which take the picture's size, the placeholder is 32 wide. It is red in
    // the true-colour surface and blue in the 8-bit one below.
    EXPECT_EQ(*surface.pixelAddress(3, 3), 0x00FF0000u);
    FCVSurface indexed("T:\\cut.gyu");
    ASSERT_EQ(indexed.getWidth(), 32);
    EXPECT_EQ(surface::test::colorOf(indexed.getColorTable()[indexed.getPixel(0, 0)]), 0x0000FFu);
}

TEST_F(GyuLoad, SavedSurfacesLoadBack) {
    FCVSurface24 surface(30, 20);
    // Flat blocks that compress.
    surface::test::paint24(surface, [](int x, int y) { return (x / 4) * 0x0A1420 + (y / 3) * 0x1E0A05; });
    // Reaches 29 * 8 + 19 = 251, far above the levels of 0 to 16, so the save below asks for alpha
    // values.
    surface::test::paintAlpha(surface, [](int x, int y) { return x * 8 + y; });

    struct Case {
        int options;
        pf::DWORD mode;
        bool secondForm;
    };
    // The options choose the packing: 1 and 0x101 give the same payload mode and differ in the
    // stored form, while 0x31 gives another mode. Each pass writes over the same file.
    for (const Case& c : {Case{1, UxGyuHeader::kPayloadLzssAlt, false}, Case{0x101, UxGyuHeader::kPayloadLzssAlt, true},
                          Case{0x31, UxGyuHeader::kPayloadLzss2, false}}) {
        SCOPED_TRACE(c.options);
        // The length of 5 counts the terminating zero of "memo", and reading the text back returns
        // the same 5.
        ASSERT_TRUE(UxGyuImage::saveSurfaceWithText(&surface, surface.getAlphaSurface(), "T:\\shot.gyu", 0,
                                                    c.options | UxGyuImage::kSaveAlphaValues, "memo", 5));
        FCFile file;
        file.openRead("T:\\shot.gyu");
        UxGyuImage stored;
        ASSERT_TRUE(stored.read(file, 0));
        EXPECT_EQ(stored.payloadMode(), c.mode);
        // The second form is recognised by bit 0x40000000 of the stored key being clear.
        EXPECT_EQ((static_cast<pf::DWORD>(stored.getKey()) & 0x40000000) == 0, c.secondForm);
        char text[8] = {};
        EXPECT_EQ(readGyuText("T:\\shot.gyu", 0, text, 5, 0), 5);
        EXPECT_STREQ(text, "memo");

        FCVSurface24 loaded(false);
        loaded.loadFile("T:\\shot.gyu", 0, 0);
        // The load gets a caller key of 0, so the saved file alone has to be enough to restore
        // colour and alpha.
        EXPECT_EQ(surface::test::words(loaded), surface::test::words(surface));
        EXPECT_EQ(surface::test::alphaBytes(loaded), surface::test::alphaBytes(surface));
    }

    // The 8-bit save keeps indices, table and alpha values.
    FCVSurface indexed(9, 5, 0);
    surface::test::paint(indexed, [](int x, int y) { return x * 20 + y; });
    // Index 21 is in use, at pixel (1, 1), so the changed entry belongs to a colour the picture
    // shows.
    indexed.setPaletteEntry(21, 1, 2, 3);
    FCVSurface plane(9, 5, 0);
    surface::test::paint(plane, [](int x, int y) { return 200 + x + y; });
    ASSERT_TRUE(UxGyuImage::saveSurface8(&indexed, &plane, "T:\\indexed.gyu", 0x1234, 0x81, nullptr));
    FCVSurface back("T:\\indexed.gyu");
    EXPECT_EQ(surface::test::indices(back), surface::test::indices(indexed));
    EXPECT_EQ(surface::test::colorOf(back.getColorTable()[21]), 0x010203u);
    ASSERT_TRUE(back.isAlphaReady());
    // 200 + 8 + 4 = 212, the plane's last pixel, comes back unscaled.
    EXPECT_EQ(back.getAlphaSurface()->getPixel(8, 4), 212);

    // Nothing is written for a folder or without a surface.
    EXPECT_FALSE(UxGyuImage::saveSurface(&surface, nullptr, "T:\\folder\\", 0, 1, nullptr));
    EXPECT_FALSE(UxGyuImage::saveSurface(nullptr, nullptr, "T:\\none.gyu", 0, 1, nullptr));
    EXPECT_FALSE(drive_.exists("none.gyu"));
}

}  // namespace
