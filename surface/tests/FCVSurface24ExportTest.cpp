#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

constexpr int kWithAlpha = FCVSurface24::kSaveWithAlpha;

// 7 × 3 with distinct pixels and an alpha plane of distinct opacities.
FCVSurface24 sample() {
    FCVSurface24 surface(7, 3);
    paint24(surface, marker);
    // Values run from 5 at (0, 0) to 60 + 54 + 5 = 119 at (6, 2). No two pixels share one, so a
    // swapped row or column shows up.
    paintAlpha(surface, [](int x, int y) { return 30 * y + 9 * x + 5; });
    return surface;
}

// pngcheck's verdict and report on a written file.
std::string pngReport(const TempDrive& drive, const char* name) {
    std::string report;
    EXPECT_TRUE(pngcheckAccepts(drive.hostPath(name), &report)) << name << ": " << report;
    return report;
}

bool mentions(const std::string& report, const char* text) { return report.find(text) != std::string::npos; }

TEST(FCVSurface24Export, PngWithTheAlphaPlaneAsASecondFile) {
    TempDrive drive;
    FCVSurface24 surface = sample();

    // With no alpha path given, the second name is made from the first by turning its dot into an
    // underscore: pic.png gives pic_png.
    ASSERT_TRUE(surface.saveAs(4 | kWithAlpha, "T:\\pic.png", nullptr, 0, 0, nullptr));
    EXPECT_TRUE(mentions(pngReport(drive, "pic.png"), "24-bit RGB"));
    EXPECT_TRUE(mentions(pngReport(drive, "pic_png"), "8-bit palette"));
    // The second file holds the plane's bytes.
    const std::vector<pf::DWORD> plane = decodeWithImageMagick(drive.hostPath("pic_png"));
    ASSERT_EQ(plane.size(), 21u);
    EXPECT_EQ(plane[0] & 0xFF, 5u);
    // Index 20 is the last of the 21 pixels, (6, 2), so the low byte must be 119.
    EXPECT_EQ(plane[20] & 0xFF, 30u * 2 + 9 * 6 + 5);

    // A given alpha path is taken as it is; 68 writes a palette picture.
    ASSERT_TRUE(surface.saveAs(68 | kWithAlpha, "T:\\pal.png", "T:\\mask.png", 0, 0, nullptr));
    EXPECT_TRUE(mentions(pngReport(drive, "pal.png"), "8-bit palette"));
    EXPECT_TRUE(mentions(pngReport(drive, "mask.png"), "8-bit palette"));
    EXPECT_FALSE(drive.exists("pal_png"));
}

TEST(FCVSurface24Export, OnlyOnePngUnlessTheEnabledPlaneIsAskedFor) {
    struct Case {
        const char* name;
        int type;
        bool alphaOff;
    };
    const Case cases[] = {
        {"type 4", 4, false},
        {"plane switched off", 4 | kWithAlpha, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drive for each case keeps a pic.png left by one case from passing the check of the
        // next.
        TempDrive drive;
        FCVSurface24 surface = sample();
        if (c.alphaOff) surface.setFlags(FCVSurface24::kAlphaOff);
        ASSERT_TRUE(surface.saveAs(c.type, "T:\\pic.png", nullptr, 0, 0, nullptr));
        EXPECT_TRUE(mentions(pngReport(drive, "pic.png"), "24-bit RGB"));
        EXPECT_FALSE(drive.exists("pic_png"));
    }

    // 132 carries the alpha inside and never writes a second file.
    TempDrive drive;
    FCVSurface24 surface = sample();
    ASSERT_TRUE(surface.saveAs(132 | kWithAlpha, "T:\\rgba.png", nullptr, 0, 0, nullptr));
    EXPECT_TRUE(mentions(pngReport(drive, "rgba.png"), "RGB+alpha"));
    EXPECT_FALSE(drive.exists("rgba_png"));
    const std::vector<pf::DWORD> pixels = decodeWithImageMagick(drive.hostPath("rgba.png"));
    ASSERT_EQ(pixels.size(), 21u);
    // Index 8 is 1 * 7 + 1, the pixel at (1, 1). Its alpha, 44, sits in the top byte above the
    // colour.
    EXPECT_EQ(pixels[8], (30u + 9 + 5) << 24 | marker(1, 1));
}

TEST(FCVSurface24Export, GyuLoadsBackWithItsAlphaAndText) {
    TempDrive drive;
    FCVSurface24 surface = sample();
    GyuTextDescriptor text;
    text.type = UxGyuHeader::kTextPlain;
    text.source = "note";
    // The length counts the closing zero: four letters and one more byte.
    text.length = 5;

    // Default options, options without the 0..255 mark, and a key of the
    // caller's: the plane comes back byte for byte every time.
    struct Case {
        const char* path;
        pf::DWORD code;
        int flags;
    };
    const Case cases[] = {{"T:\\a.gyu", 0, 0}, {"T:\\b.gyu", 0, 1}, {"T:\\c.gyu", 0x2345, 0x31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Type 3 is used without kWithAlpha and the plane still comes back, because this format
        // keeps it in the same file.
        ASSERT_TRUE(surface.saveAs(3, c.path, nullptr, c.code, c.flags, &text));
        FCVSurface24 back(false);
        back.loadFile(c.path, 0, static_cast<pf::LONG>(c.code));
        ASSERT_EQ(back.getWidth(), 7);
        EXPECT_EQ(words(back), words(surface));
        ASSERT_TRUE(back.isAlphaEnabled());
        EXPECT_EQ(alphaBytes(back), alphaBytes(surface));
        EXPECT_NE(back.getLoadInfo() & FCVSurface24::kLoadAlphaValues, 0u);

        FCFile file(c.path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ);
        UxGyuImage image;
        // Key 0 is enough for the text even in the file saved with code 0x2345.
        ASSERT_TRUE(image.read(file, 0));
        int first = 0;
        int second = 0;
        FCString note;
        ASSERT_TRUE(image.getTextInfo(first, second, note));
        EXPECT_STREQ(note.getText(), "note");
    }
    EXPECT_FALSE(drive.exists("a_gyu"));
}

TEST(FCVSurface24Export, BmpPlainAndScrambled) {
    TempDrive drive;
    FCVSurface24 surface = sample();

    ASSERT_TRUE(surface.saveAs(6 | kWithAlpha, "T:\\plain.bmp", nullptr, 0, 0, nullptr));
    FCVSurface24 plain(false);
    plain.loadFile("T:\\plain.bmp", 0, 0);
    EXPECT_EQ(words(plain), words(surface));
    // For BMP the derived name also gets an extension, so plain.bmp gives plain_bmp.bmp. The mask
    // is an 8-bit picture whose indices are the alpha values themselves.
    FCVSurface plainMask("T:\\plain_bmp.bmp");
    std::vector<int> expected = alphaBytes(surface);
    EXPECT_EQ(indices(plainMask), expected);

    // With a code both files hold scrambled rows that unscramble back to
    // the picture and its plane.
    const pf::DWORD code = 0x1234;
    ASSERT_TRUE(surface.saveAs(6 | kWithAlpha, "T:\\coded.bmp", "T:\\codedmask.bmp", code, 0, nullptr));
    FCVSurface24 coded(false);
    // Loading leaves the rows scrambled, so the caller has to run unscrambleRows with the code
    // used for saving, on the picture and on the mask.
    coded.loadFile("T:\\coded.bmp", 0, 0);
    EXPECT_NE(words(coded), words(plain));
    coded.unscrambleRows(code);
    EXPECT_EQ(words(coded), words(plain));
    FCVSurface codedMask("T:\\codedmask.bmp");
    EXPECT_NE(indices(codedMask), expected);
    codedMask.unscrambleRows(code);
    EXPECT_EQ(indices(codedMask), expected);
}

TEST(FCVSurface24Export, OtherFormatsWriteNothing) {
    TempDrive drive;
    FCVSurface24 surface = sample();
    // The case with kWithAlpha makes sure that a refused format does not leave a lone alpha file
    // behind.
    for (int type : {0, 5, 7 | kWithAlpha, 0x200}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(surface.saveAs(type, "T:\\x.png", nullptr, 0, 0, nullptr));
        EXPECT_FALSE(drive.exists("x.png"));
        EXPECT_FALSE(drive.exists("x_png"));
    }
    // Type 4 is a format that works, so the missing path alone makes this call fail.
    EXPECT_FALSE(surface.saveAs(4, nullptr, nullptr, 0, 0, nullptr));
}

}  // namespace
