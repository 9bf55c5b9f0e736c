/*
 * Tests PNG reading and writing against two outside judges: ImageMagick decodes the files
 * independently, and pngcheck validates their structure. For reading, one generated source picture
 * is converted into many PNG forms, loaded into 32-bit surfaces, 8-bit surfaces, DIBs, layer
 * handles or raw buffers, and compared pixel by pixel. For writing, surfaces are saved and then
 * decoded again. Targets are often given a wrong size or recognisable old contents first, so that
 * a read which does too little shows up. Damaged files are built by hand to check that they are
 * refused.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "foundation/LittleEndian.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxPNG.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

constexpr int kWidth = 7;  // rows of 8-bit pictures need padding
constexpr int kHeight = 5;

// 0xAARRGGBB: distinct colours, alpha running through its range.
std::vector<pf::DWORD> sourcePixels() {
    std::vector<pf::DWORD> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The alpha wraps at 256: (6, 1) gives 253 and (6, 2) gives 266 & 0xFF = 10. The
            // colour parts peak at 216, 240 and 200, so none spills into its neighbour.
            const pf::DWORD alpha = static_cast<pf::DWORD>((x * 40 + y * 13) & 0xFF);
            pixels.push_back(alpha << 24 | static_cast<pf::DWORD>(x * 36) << 16 | static_cast<pf::DWORD>(y * 60) << 8 |
                             static_cast<pf::DWORD>((x + y) * 20));
        }
    }
    return pixels;
}

class UxPNGTest : public ::testing::Test {
protected:
    // Both functions name the same file: win gives the T: path for the code under test, host the
    // path for the outside tools.
    std::string win(const std::string& name) const { return "T:\\" + name; }
    std::string host(const std::string& name) const { return drive_.hostPath(name); }

    // The source picture turned by convert into a PNG with these options.
    std::string makePng(const std::string& name, const std::string& options) {
        // The source is written anew on each call, so tests do not depend on each other. The
        // returned name is the one passed in, ready for win or host. A failing convert is recorded
        // but does not stop the caller, which is why callers check the decoded size.
        writeNetpbm(host("source.pam"), kWidth, kHeight, sourcePixels(), true);
        // The options end with the output's format prefix ("PNG32:").
        const std::string command = "'" + host("source.pam") + "' " + options + "'" + host(name) + "'";
        EXPECT_TRUE(runConvert(command)) << command;
        return name;
    }

    TempDrive drive_;
};

// ---- Reading files made by ImageMagick ----

struct MadeCase {
    const char* name;
    const char* options;
    // Whether the surface should have an enabled alpha plane after the read, be it from an alpha
    // channel or a tRNS chunk.
    bool alpha;
};

// Every kind of PNG read into a 32-bit surface gives what ImageMagick's own
// decoder gives, the alpha plane included.
TEST_F(UxPNGTest, FilesOfEveryKindReadIntoTrueColour) {
    const MadeCase cases[] = {
        {"rgb", "-alpha off PNG24:", false},
        {"rgba", "PNG32:", true},
        {"interlaced rgba", "-interlace PNG PNG32:", true},
        {"rgb 16 bits", "-alpha off -depth 16 PNG48:", false},
        {"rgba 16 bits", "-depth 16 PNG64:", true},
        {"palette", "-alpha off PNG8:", false},
        {"palette with tRNS", "PNG8:", true},
        {"palette 2 bits", "-alpha off -colors 4 -define png:bit-depth=2 PNG8:", false},
        {"grey", "-alpha off -colorspace Gray -depth 8 -define png:color-type=0 PNG:", false},
        {"grey 1 bit", "-alpha off -monochrome -define png:bit-depth=1 -define png:color-type=0 PNG:", false},
        {"grey with alpha", "-colorspace Gray -depth 8 -define png:color-type=4 PNG:", true},
    };
    for (const MadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = makePng("made.png", c.options);
        const std::vector<pf::DWORD> expected = decodeWithImageMagick(host(file));
        // The loops below index by this size, so a failed decode must end the test here.
        ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight});

        // The surface starts at 2 × 2 on purpose: kRecreate has to bring it to 7 × 5.
        FCVSurface24 surface(2, 2);
        ASSERT_TRUE(UxPNG::readFileInto(win(file).c_str(), surface, UxPNG::kRecreate | UxPNG::kCreateAlpha));
        ASSERT_EQ(surface.getWidth(), kWidth);
        ASSERT_EQ(surface.getHeight(), kHeight);
        const std::vector<pf::DWORD> colour = words(surface);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(colour[i], expected[i] & 0x00FFFFFF) << "pixel " << i;
        }
        // kCreateAlpha is passed for each file, yet a plane may appear only where the picture has
        // transparency.
        ASSERT_EQ(surface.isAlphaEnabled(), c.alpha);
        if (!c.alpha) continue;
        const std::vector<int> alpha = alphaBytes(surface);
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(alpha[i], static_cast<int>(expected[i] >> 24));
    }
}

TEST_F(UxPNGTest, GreyWithTransparencyChunkGivesAlpha) {
    // Grey without an alpha channel; one grey value is made transparent.
    ASSERT_TRUE(runConvert("-size 4x1 xc:gray50 -fill white -draw 'point 0,0' -alpha off -depth 8 "
                           "-transparent gray50 -define png:color-type=0 '" +
                           host("trns.png") + "'"));
    // Checks that convert really wrote a tRNS chunk. With an ordinary alpha channel the test would
    // exercise a different path and could still pass.
    std::string report;
    ASSERT_TRUE(pngcheckAccepts(host("trns.png"), &report));
    ASSERT_NE(report.find("tRNS"), std::string::npos) << report;

    FCVSurface24 surface(4, 1);
    // The plane is filled with 7, a value that must not survive. With no flags passed, the alpha
    // goes into this plane because it already exists.
    surface.createAlpha(7);
    ASSERT_TRUE(UxPNG::readFileInto(win("trns.png").c_str(), surface, 0));
    EXPECT_EQ(alphaBytes(surface), (std::vector<int>{255, 0, 0, 0}));
    EXPECT_EQ(words(surface)[0], 0x00FFFFFFu);
    // The shift by 16 leaves the fourth byte above red, so equality with the blue byte needs both
    // a zero fourth byte and red equal to blue.
    EXPECT_EQ(words(surface)[1] & 0xFF, words(surface)[1] >> 16);  // grey, fourth byte 0
}

TEST_F(UxPNGTest, PictureWithoutAlphaFillsAnExistingPlaneOpaque) {
    const std::string file = makePng("rgb.png", "-alpha off PNG24:");
    FCVSurface24 surface(kWidth, kHeight);
    surface.createAlpha(9);
    ASSERT_TRUE(UxPNG::readFileInto(win(file).c_str(), surface, 0));
    EXPECT_EQ(alphaBytes(surface), std::vector<int>(kWidth * kHeight, 255));

    FCVSurface grey(kWidth, kHeight, 0);
    // The plane starts out holding level 3. After the read it must hold byte values, with 255 for
    // opaque, so its form changes along with its contents.
    grey.createAlpha(FCVSurface::kNoKey, false, 3);
    ASSERT_TRUE(UxPNG::readFileInto8(win(file).c_str(), grey, 0));
    EXPECT_TRUE(grey.isAlphaReady());
    EXPECT_EQ(indices(*grey.getAlphaSurface()), std::vector<int>(kWidth * kHeight, 255));
}

TEST_F(UxPNGTest, SizesThatStillDifferReadNothing) {
    const std::string file = makePng("rgb.png", "-alpha off PNG24:");
    FCVSurface24 surface(3, 3);
    paint24(surface, [](int x, int y) { return marker(x, y); });
    const std::vector<pf::DWORD> before = words(surface);
    // The file is 7 × 5 and the surface 3 × 3. Without kRecreate the sizes cannot be made to
    // agree, and the read must fail before it touches a pixel.
    EXPECT_FALSE(UxPNG::readFileInto(win(file).c_str(), surface, UxPNG::kCreateAlpha));
    EXPECT_EQ(words(surface), before);
}

// Every layout a pair of targets can ask for, with and without an alpha
// plane beside it, against ImageMagick's decoding of the same file; a
// picture without alpha gives 255 wherever alpha is asked for.
TEST_F(UxPNGTest, TargetsOfEveryLayout) {
    const struct {
        const char* name;
        pf::DWORD format;  // 0: no colour target
        bool plane;
    } cases[] = {
        {"RGB", UxCgSurface::kRgb, false},
        {"BGR padded, alpha plane", UxCgSurface::kBgr | UxCgSurface::kPadded, true},
        {"RGB and zero byte, alpha plane", UxCgSurface::kRgb | UxCgSurface::kFiller, true},
        {"BGR and alpha byte", UxCgSurface::kBgr | UxCgSurface::kAlpha, false},
        {"RGB and alpha byte, alpha plane", UxCgSurface::kRgb | UxCgSurface::kAlpha, true},
        {"alpha plane alone", 0, true},
    };
    for (const char* options : {"PNG32:", "-alpha off PNG24:"}) {
        const std::string file = makePng("made.png", options);
        const std::vector<pf::DWORD> expected = decodeWithImageMagick(host(file));
        ASSERT_EQ(expected.size(), std::size_t{kWidth * kHeight});
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(options) + " into " + c.name);
            PngTargets targets;
            // The buffers are filled with 0xEE so that bytes the reader skips stay visible. In
            // particular the filler byte must be written as 0, not left as it was. Four bytes per
            // pixel plus 64 spare is enough for the widest layout.
            std::vector<pf::BYTE> colour(kWidth * kHeight * 4 + 64, 0xEE);
            std::vector<pf::BYTE> plane(kWidth * kHeight * 4, 0xEE);
            if (c.format != 0) targets.color.attach(colour.data(), kWidth, kHeight, c.format);
            if (c.plane) {
                // The plane's rows are padded, so 7 pixels take 8 bytes. The check goes through
                // pixelAddress for that reason and does not index the buffer directly.
                targets.alpha.attach(plane.data(), kWidth, kHeight, UxCgSurface::kIndexed | UxCgSurface::kPadded);
            }
            ASSERT_TRUE(UxPNG::readFilePixels(win(file).c_str(), targets));
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const pf::DWORD want = expected[y * kWidth + x];
                    if (c.plane) {
                        ASSERT_EQ(*targets.alpha.pixelAddress(x, y), want >> 24) << x << "," << y;
                    }
                    if (c.format == 0) continue;
                    const pf::BYTE* p = targets.color.pixelAddress(x, y);
                    const bool rgb = (c.format & UxCgSurface::kRgb) != 0;
                    // Rebuilds 0xRRGGBB from either byte order: red is byte 0 in the RGB layouts
                    // and byte 2 in the BGR ones, and green is byte 1 in both.
                    pf::DWORD got = pf::DWORD{p[rgb ? 0 : 2]} << 16 | pf::DWORD{p[1]} << 8 | p[rgb ? 2 : 0];
                    if ((c.format & UxCgSurface::kFiller) != 0) {
                        ASSERT_EQ(p[3], 0) << x << "," << y;
                    }
                    if ((c.format & UxCgSurface::kAlpha) != 0) got |= pf::DWORD{p[3]} << 24;
                    // The top byte is compared only where the layout stores alpha; elsewhere got
                    // has nothing there, while want still carries the file's alpha.
                    const pf::DWORD mask = (c.format & UxCgSurface::kAlpha) != 0 ? 0xFFFFFFFF : 0x00FFFFFF;
                    ASSERT_EQ(got & mask, want & mask) << x << "," << y;
                }
            }
        }
    }
    // A target of another size takes nothing.
    PngTargets wrong;
    std::vector<pf::BYTE> small(16, 0xEE);
    // The 2 × 2 target of four-byte pixels fills the 16 bytes exactly, so writing the 7 × 5
    // picture would run past the buffer. The refusal has to come before the first row.
    wrong.color.attach(small.data(), 2, 2, UxCgSurface::kRgb | UxCgSurface::kFiller);
    EXPECT_FALSE(UxPNG::readFilePixels(win("made.png").c_str(), wrong));
    EXPECT_EQ(small, std::vector<pf::BYTE>(16, 0xEE));
}

// ---- 8-bit surfaces and DIBs ----

TEST_F(UxPNGTest, PaletteKeepsIndexesAndTableInEightBits) {
    FCVSurface original(kWidth, kHeight, 0);
    // The indexes run from 100 to 118. Remapping them to a compact palette would keep the colours
    // but fail the comparison of indexes.
    paint(original, [](int x, int y) { return (x * 7 + y * 3) % 19 + 100; });
    // Red equals the index, so no two entries share a colour and a shifted or merged table is
    // noticed.
    for (int i = 0; i < 256; ++i) original.setPaletteEntry(i, i, 255 - i, (i * 5) & 0xFF);
    PngRequest request;
    request.path = win("indexed.png").c_str();
    request.surface8 = &original;
    request.colorType = 3;
    ASSERT_EQ(UxPNG::writePng(request), UxPNG::kWritten);
    ASSERT_TRUE(pngcheckAccepts(host("indexed.png")));

    FCVSurface copy(2, 2, 0);
    ASSERT_TRUE(UxPNG::readFileInto8(win("indexed.png").c_str(), copy, UxPNG::kRecreate));
    EXPECT_EQ(indices(copy), indices(original));
    // The table is compared over its full 256 entries, including those no pixel uses, so the
    // writer may not trim it.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(colorOf(copy.getColorTable()[i]), colorOf(original.getColorTable()[i]));
    // The table also reached the DIB section that GDI draws with.
    EXPECT_EQ(colorOf(sectionTable(copy)[120]), colorOf(original.getColorTable()[120]));

    // Into 32 bits the indexes become their colours.
    FCVSurface24 colour(1, 1);
    ASSERT_TRUE(UxPNG::readFileInto(win("indexed.png").c_str(), colour, UxPNG::kRecreate));
    // Pixel (3, 2) has index (21 + 6) % 19 + 100 = 108, whose entry is red 108, green 147, blue
    // 28, that is 0x006C931C.
    EXPECT_EQ(*colour.pixelAddress(3, 2), colorOf(original.getColorTable()[original.getPixel(3, 2)]));
}

TEST_F(UxPNGTest, ColourAndGreyIntoEightBits) {
    // Colour becomes grey by the BT.709 weights, the table left alone.
    const std::string rgb = makePng("rgb.png", "-alpha off PNG24:");
    FCVSurface surface(kWidth, kHeight, 0);
    // Entry 5 is given a colour that is not grey, so that a reader which installs a grey ramp for
    // colour pictures is caught.
    surface.setPaletteEntry(5, 1, 2, 3);
    ASSERT_TRUE(UxPNG::readFileInto8(win(rgb).c_str(), surface, 0));
    EXPECT_EQ(colorOf(surface.getColorTable()[5]), 0x010203u);
    const std::vector<pf::DWORD> source = sourcePixels();
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const int r = (source[i] >> 16) & 0xFF, g = (source[i] >> 8) & 0xFF, b = source[i] & 0xFF;
        // The weights add up to 32768, so the shift by 15 keeps white at 255. Pixel (1, 0) with
        // red 36, green 0 and blue 20 gives 298168 >> 15 = 9. A difference of one is accepted on
        // this path.
        const int grey = (6968 * r + 23434 * g + 2366 * b) >> 15;
        EXPECT_NEAR(surface.getPixel(i % kWidth, i / kWidth), grey, 1) << i;
    }

    // Grey with alpha: the grey values, a grey ramp, and the alpha plane.
    const std::string ga = makePng("ga.png", "-colorspace Gray -depth 8 -define png:color-type=4 PNG:");
    const std::vector<pf::DWORD> expected = decodeWithImageMagick(host(ga));
    FCVSurface grey(kWidth, kHeight, 0);
    ASSERT_TRUE(UxPNG::readFileInto8(win(ga).c_str(), grey, UxPNG::kCreateAlpha));
    ASSERT_TRUE(grey.isAlphaReady());
    for (int i = 0; i < kWidth * kHeight; ++i) {
        EXPECT_EQ(grey.getPixel(i % kWidth, i / kWidth), static_cast<int>(expected[i] & 0xFF));
        EXPECT_EQ(grey.getAlphaSurface()->getPixel(i % kWidth, i / kWidth), static_cast<int>(expected[i] >> 24));
    }
    // For a grey file the table is replaced by a ramp in which entry i is the grey i: 77 is 0x4D
    // in each channel. A colour file, as above, leaves the table alone.
    EXPECT_EQ(colorOf(grey.getColorTable()[77]), 0x4D4D4Du);
}

TEST_F(UxPNGTest, ColourWithAlphaIntoEightBitsTakesFixedWeights) {
    // Many colours, among them the ones where libpng's own RGB-to-grey
    // weights round differently, and the greys that stay as they are.
    constexpr int kSide = 64;
    FCVSurface24 colour(kSide, kSide);
    paint24(colour, [](int x, int y) {
        const pf::DWORD i = static_cast<pf::DWORD>(y * kSide + x);
        // Column 0 holds greys, made by repeating one byte in three channels. Elsewhere the
        // wrapping multiplication scatters the running pixel number over the colour range, giving
        // varied colours that are the same on each run.
        return x == 0 ? (i & 0xFF) * 0x010101 : (i * 2654435761u >> 8) & 0xFFFFFF;
    });
    paintAlpha(colour, [](int x, int y) { return (x * 5 + y * 3) & 0xFF; });
    ASSERT_EQ(UxPNG::saveSurface(win("rgba.png").c_str(), colour, false), UxPNG::kWritten);
    ASSERT_TRUE(pngcheckAccepts(host("rgba.png")));

    FCVSurface grey(kSide, kSide, 0);
    grey.setPaletteEntry(5, 1, 2, 3);
    ASSERT_TRUE(UxPNG::readFileInto8(win("rgba.png").c_str(), grey, UxPNG::kCreateAlpha));
    ASSERT_TRUE(grey.isAlphaReady());
    EXPECT_EQ(colorOf(grey.getColorTable()[5]), 0x010203u);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const pf::DWORD p = *colour.pixelAddress(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // The comparison is exact here, without the tolerance of the opaque case. For a grey
            // pixel both branches agree, because r × 32768 >> 15 is r again.
            const int want = r == g && g == b ? r : (6968 * r + 23434 * g + 2366 * b) >> 15;
            ASSERT_EQ(grey.getPixel(x, y), want) << x << "," << y;
            ASSERT_EQ(grey.getAlphaSurface()->getPixel(x, y), (x * 5 + y * 3) & 0xFF) << x << "," << y;
        }
    }
}

TEST_F(UxPNGTest, DibsTakePaletteOrColour) {
    // Both files come from the same 35-colour source, which fits a palette of 256. The colours
    // decoded from the RGB file can therefore serve as the expectation for the palette file too.
    const std::string palette = makePng("pal.png", "-alpha off PNG8:");
    const std::string rgb = makePng("rgb.png", "-alpha off PNG24:");
    const std::vector<pf::DWORD> expected = decodeWithImageMagick(host(rgb));

    FCFile file;
    file.openRead(win(palette).c_str());
    UxPNG reader;
    ASSERT_TRUE(reader.read(file, 0));
    FCDib dib;
    ASSERT_TRUE(reader.readIntoDib(dib));
    EXPECT_EQ(dib.bitDepth(), 8);
    // An 8-bit DIB pixel is an index, so it goes through the DIB's own table. Pixel (2, 1)
    // corresponds to element 7 + 2 = 9 of the decoded list.
    const pf::RGBQUAD entry = dib.colorTable()[*dib.pixelAddress(2, 1)];
    EXPECT_EQ(colorOf(entry), expected[kWidth + 2] & 0x00FFFFFF);

    // File, reader and DIB are reused on purpose: a second read must replace the first one's
    // state, and the DIB must change from 8 to 24 bits.
    file.openRead(win(rgb).c_str());
    ASSERT_TRUE(reader.read(file, 0));
    ASSERT_TRUE(reader.readIntoDib(dib));
    EXPECT_EQ(dib.bitDepth(), 24);
    const pf::BYTE* pixel = dib.pixelAddress(4, 3);
    // DIB pixels are stored as blue, green, red, so the bytes are put together in reverse.
    EXPECT_EQ(pf::DWORD{pixel[2]} << 16 | pf::DWORD{pixel[1]} << 8 | pixel[0], expected[3 * kWidth + 4] & 0x00FFFFFF);
    // The rows can be taken once per read.
    EXPECT_FALSE(reader.readIntoDib(dib));
}

TEST_F(UxPNGTest, LayerHandlesTakeTheirKind) {
    const std::string file = makePng("rgb.png", "-alpha off PNG24:");
    UxPNG reader;
    UxLayerSurface empty;
    ASSERT_TRUE(reader.readFile(win(file).c_str()));
    // An empty handle has no kind to tell the reader which surface to make, so even kRecreate does
    // not help. The refusal must not use up the rows, since the same reader fills the next handle.
    EXPECT_FALSE(reader.readIntoLayer(empty, UxPNG::kRecreate));

    UxLayerSurface layer;
    // The 1 × 1 picture serves to fix the kind; its size is replaced through kRecreate.
    layer.create(UxLayerSurface::k32Bit, 1, 1, nullptr);
    ASSERT_TRUE(reader.readIntoLayer(layer, UxPNG::kRecreate));
    ASSERT_NE(layer.surface24(), nullptr);
    EXPECT_EQ(layer.surface24()->getWidth(), kWidth);
    EXPECT_EQ(words(*layer.surface24())[0], decodeWithImageMagick(host(file))[0] & 0x00FFFFFF);
}

// ---- Corrupt and cut files ----

TEST_F(UxPNGTest, CorruptAndCutFilesFailCleanly) {
    const std::string file = makePng("good.png", "PNG32:");
    const std::vector<pf::BYTE> good = fileBytes(host(file));
    // The IDAT chunk's data begins behind its type.
    const std::string idatType = "IDAT";
    const auto found = std::search(good.begin(), good.end(), idatType.begin(), idatType.end());
    // A chunk's type is followed directly by its data, so adding 4 to the match gives the first
    // data byte. 0 stands for not found, which cannot be a real position behind the signature.
    const std::size_t idat = found == good.end() ? 0 : static_cast<std::size_t>(found - good.begin()) + 4;
    ASSERT_NE(idat, 0u);

    struct Damage {
        const char* name;
        std::size_t cut;   // bytes kept (0: all)
        std::size_t flip;  // byte inverted (0: none)
        // The expected result of read alone. Damage inside IDAT with its length intact is noticed
        // later, when the pixels are decoded; the other cases already fail in read.
        bool headerRead;
    };
    // The signature takes bytes 0 to 7, then come the IHDR length and type, and the width occupies
    // bytes 16 to 19. Keeping 20 bytes thus ends the file behind the width, and inverting byte 17
    // damages the width so that the chunk's CRC no longer matches.
    const Damage damages[] = {
        {"signature only", 8, 0, false},     {"cut in the signature", 5, 0, false},
        {"cut in IHDR", 20, 0, false},       {"cut in IDAT", idat + 4, 0, false},
        {"IDAT damaged", 0, idat + 2, true}, {"IHDR damaged", 0, 17, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<pf::BYTE> bytes = good;
        if (d.cut != 0) bytes.resize(d.cut);
        if (d.flip != 0) bytes[d.flip] ^= 0xFF;
        writeBytes(host("bad.png"), bytes);

        FCFile input;
        input.openRead(win("bad.png").c_str());
        UxPNG reader;
        ASSERT_EQ(reader.read(input, 0), d.headerRead);
        FCVSurface24 surface(kWidth, kHeight);
        // This is called even after read has failed, so a reader without a usable picture must
        // refuse as well and not use leftover state.
        EXPECT_FALSE(reader.readInto(surface, UxPNG::kCreateAlpha));
    }
}

TEST_F(UxPNGTest, HeaderClaimingMoreThanTheDataCanHoldIsRefused) {
    // A valid IHDR of 60000 × 60000 RGBA pixels in a file of a few bytes.
    std::vector<pf::BYTE> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
    // 0xEA60 is 60000; the 8 and 6 after the sizes are the bit depth and the colour type RGBA. The
    // pixels would need 60000 × 60000 × 4 bytes, about 14 GB, while the file has 33 bytes.
    const pf::BYTE ihdr[17] = {'I', 'H', 'D', 'R', 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 6, 0, 0, 0};
    bytes.insert(bytes.end(), ihdr, ihdr + 17);
    // A PNG CRC covers the chunk's type and data but not its length, hence 4 + 13 = 17 bytes. It
    // has to be right, or the file would be refused for its checksum and the size check would go
    // untested.
    const uLong crc = crc32(0, ihdr, 17);
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<pf::BYTE>(crc >> shift));
    writeBytes(host("huge.png"), bytes);

    UxPNG reader;
    EXPECT_FALSE(reader.readFile(win("huge.png").c_str()));
    // A refused file must not leave the claimed width behind in the reader.
    EXPECT_EQ(reader.getWidth(), 0);
}

TEST_F(UxPNGTest, ChunksRunningPastTheDataAreRefused) {
    // A valid IHDR of 1 × 1 RGB, then a chunk whose length runs past the
    // end of the file (51 bytes in all for the first case).
    auto withChunk = [](std::uint32_t length, const char* type, std::size_t dataBytes) {
        std::vector<pf::BYTE> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13};
        const pf::BYTE ihdr[17] = {'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
        bytes.insert(bytes.end(), ihdr, ihdr + 17);
        const uLong crc = crc32(0, ihdr, 17);
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<pf::BYTE>(crc >> shift));
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<pf::BYTE>(length >> shift));
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), dataBytes, 'x');
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<pf::BYTE> bytes;
    };
    // The second length, added to the data's offset 41 in 32 bits, would wrap round to 25 and seem
    // to lie inside the file. The third case has its 10 data bytes but only 3 of the 4 CRC bytes,
    // and the last ends right behind the chunk type.
    const Case cases[] = {
        {"a text chunk claiming 2 GB", withChunk(0x7FFFFFF0, "tEXt", 10)},
        {"a length over the PNG limit", withChunk(0xFFFFFFF0, "tEXt", 10)},
        {"one byte short of its CRC", withChunk(10, "tEXt", 13)},
        {"a chunk header cut short", withChunk(10, "tEXt", 0)},
    };
    // 33 bytes up to the end of IHDR, 8 for the second chunk's length and type, and 10 of data.
    // This guards the builder, so that the cases keep the sizes they are meant to have.
    ASSERT_EQ(cases[0].bytes.size(), 51u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(host("bad.png"), c.bytes);
        UxPNG reader;
        EXPECT_FALSE(reader.readFile(win("bad.png").c_str()));
        EXPECT_EQ(reader.getWidth(), 0);
        FCVSurface24 surface(3, 2);
        // The same file goes through the general loaders too, which must pass the refusal on: the
        // surface keeps its width and the DIB stays without a header.
        surface.loadFile(win("bad.png").c_str(), 0, 0);
        EXPECT_EQ(surface.getWidth(), 3) << "a refused PNG leaves the surface as it was";
        FCDib dib;
        dib.loadFile(FCString(win("bad.png").c_str()), 0);
        EXPECT_EQ(dib.getHeader(), nullptr);
    }
}

// ---- Writing ----

TEST_F(UxPNGTest, WrittenFilesPassPngcheckAndReadBack) {
    FCVSurface24 colour(kWidth, kHeight);
    paint24(colour, [](int x, int y) { return marker(x, y); });
    FCVSurface indexed(kWidth, kHeight, 0);
    paint(indexed, [](int x, int y) { return x * 30 + y; });

    struct WriteCase {
        const char* name;
        // One of the two surface pointers is set and the other is null; the expectation below
        // picks its branch by surface8.
        FCVSurface24* surface24;
        FCVSurface* surface8;
        int colorType;
        // The text that pngcheck prints for the format, which shows that the requested colour type
        // was really written and not just a picture that looks the same.
        const char* pngcheckType;
    };
    const WriteCase cases[] = {
        {"32-bit as RGB", &colour, nullptr, 2, "24-bit RGB"},
        {"32-bit as palette", &colour, nullptr, 3, "8-bit palette"},
        {"32-bit as RGBA", &colour, nullptr, 6, "32-bit RGB+alpha"},
        {"8-bit as RGB", nullptr, &indexed, 2, "24-bit RGB"},
        {"8-bit as palette", nullptr, &indexed, 3, "8-bit palette"},
        {"8-bit as RGBA", nullptr, &indexed, 6, "32-bit RGB+alpha"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        PngRequest request;
        request.path = win("out.png").c_str();
        request.surface24 = c.surface24;
        request.surface8 = c.surface8;
        request.colorType = c.colorType;
        // The cases share one output name, so from the second one on the file exists and would
        // otherwise be refused.
        request.flags = PngRequest::kOverwrite;
        request.texts[FCString("Title")] = FCString("a picture");
        // An empty value is allowed, in contrast to an empty key, which makes writePng refuse the
        // request.
        request.texts[FCString("Comment")] = FCString("");
        ASSERT_EQ(UxPNG::writePng(request), UxPNG::kWritten);
        std::string report;
        ASSERT_TRUE(pngcheckAccepts(host("out.png"), &report)) << report;
        EXPECT_NE(report.find(c.pngcheckType), std::string::npos) << report;
        EXPECT_NE(report.find("keyword: Title"), std::string::npos) << report;

        const std::vector<pf::DWORD> decoded = decodeWithImageMagick(host("out.png"));
        ASSERT_EQ(decoded.size(), std::size_t{kWidth * kHeight});
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Neither surface has an alpha plane, so the decoded alpha is expected to be 255
                // even for colour type 6.
                pf::DWORD want = 0xFF000000;
                if (c.surface8 != nullptr) {
                    want |= colorOf(indexed.getColorTable()[indexed.getPixel(x, y)]);
                } else if (c.colorType == 3) {
                    const pf::DWORD p = marker(x, y);
                    // A 32-bit surface written with a palette becomes grey. The weights add up to
                    // 256, so the sum is the grey value times 256 and its upper byte is the index.
                    const int grey = (151 * ((p >> 8) & 0xFF) + 77 * ((p >> 16) & 0xFF) + 28 * (p & 0xFF));
                    // The ends are clamped: sums up to 4095, greys below 16, become 0, and sums
                    // from 0xED00, greys from 237, become 255. In between the shift applies, so
                    // 4096 gives index 16.
                    const int index = grey <= 4095 ? 0 : grey >= 0xED00 ? 255 : grey >> 8;
                    // The palette is a grey ramp, so the index repeated in the three channels is
                    // the decoded colour.
                    want |= static_cast<pf::DWORD>(index * 0x010101);
                } else {
                    want |= marker(x, y);
                }
                ASSERT_EQ(decoded[y * kWidth + x], want) << x << "," << y;
            }
        }
    }
}

TEST_F(UxPNGTest, AlphaPlanesBecomeTheAlphaChannel) {
    FCVSurface24 colour(kWidth, kHeight);
    paint24(colour, [](int x, int y) { return marker(x, y); });
    // The largest value is 6 × 36 + 4 = 220, so the alpha fits its byte without wrapping.
    paintAlpha(colour, [](int x, int y) { return x * 36 + y; });
    ASSERT_EQ(UxPNG::saveSurface(win("alpha.png").c_str(), colour, false), UxPNG::kWritten);
    std::string report;
    ASSERT_TRUE(pngcheckAccepts(host("alpha.png"), &report)) << report;
    EXPECT_NE(report.find("RGB+alpha"), std::string::npos);
    const std::vector<pf::DWORD> decoded = decodeWithImageMagick(host("alpha.png"));
    ASSERT_EQ(decoded.size(), std::size_t{kWidth * kHeight});
    // Row 2, column 3 is element 17 of the list, and its alpha is 3 × 36 + 2 = 110.
    EXPECT_EQ(decoded[2 * kWidth + 3], pf::DWORD(3 * 36 + 2) << 24 | marker(3, 2));

    // An 8-bit plane of levels writes their opacities.
    FCVSurface indexed(kWidth, kHeight, 9);
    // Level 8 is half of the full 16, and must be written as alpha 128, not as the raw 8.
    indexed.createAlpha(FCVSurface::kNoKey, false, 8);
    PngRequest request;
    request.path = win("levels.png").c_str();
    request.surface8 = &indexed;
    request.colorType = 6;
    ASSERT_EQ(UxPNG::writePng(request), UxPNG::kWritten);
    EXPECT_TRUE(pngcheckAccepts(host("levels.png")));
    EXPECT_EQ(decodeWithImageMagick(host("levels.png"))[0] >> 24, 128u);

    // Read back: colour type 6 gives the plane again.
    FCVSurface24 copy(1, 1);
    // Only kRecreate is passed here and the plane is still expected, so a file with an alpha
    // channel does not need kCreateAlpha for this target.
    ASSERT_TRUE(UxPNG::readFileInto(win("alpha.png").c_str(), copy, UxPNG::kRecreate));
    EXPECT_EQ(words(copy), words(colour));
    EXPECT_EQ(alphaBytes(copy), alphaBytes(colour));
}

TEST_F(UxPNGTest, ExistingFilesAndRefusedRequests) {
    FCVSurface24 colour(4, 4);
    // The old content is far longer than a 4 × 4 PNG. If overwriting did not truncate the file,
    // the leftover bytes would follow the new picture's end and pngcheck would see them.
    drive_.writeFile("taken.png", std::string(5000, 'x'));
    EXPECT_EQ(UxPNG::saveSurface(win("taken.png").c_str(), colour, false), UxPNG::kExists);
    EXPECT_EQ(drive_.readFile("taken.png"), std::string(5000, 'x'));
    // Overwriting replaces the whole file: nothing of the longer old one stays.
    // Without an alpha plane the surface is written as colour type 2.
    ASSERT_EQ(UxPNG::saveSurface(win("taken.png").c_str(), colour, true), UxPNG::kWritten);
    std::string report;
    EXPECT_TRUE(pngcheckAccepts(host("taken.png"), &report));
    EXPECT_NE(report.find("24-bit RGB"), std::string::npos) << report;

    PngRequest request;
    request.path = win("refused.png").c_str();
    request.surface24 = &colour;
    // Each refusal below has a single cause. Colour type 4 is tried first and then put right
    // before the empty key is added, and the texts are cleared before the surface is taken away.
    request.colorType = 4;
    EXPECT_EQ(UxPNG::writePng(request), UxPNG::kCannotWrite);
    request.colorType = 2;
    request.texts[FCString("")] = FCString("a key is needed");
    EXPECT_EQ(UxPNG::writePng(request), UxPNG::kCannotWrite);
    request.texts.clear();
    request.surface24 = nullptr;
    EXPECT_EQ(UxPNG::writePng(request), UxPNG::kCannotWrite);
    // Refusal has to happen before the output is opened, so that not even an empty file is left
    // behind.
    EXPECT_FALSE(drive_.exists("refused.png"));
}

TEST_F(UxPNGTest, TextsComeBackWithTheSurface) {
    FCVSurface24 colour(3, 2);
    paint24(colour, [](int x, int y) { return marker(x, y); });
    PngRequest written;
    written.path = win("texts.png").c_str();
    written.surface24 = &colour;
    written.texts[FCString("Author")] = FCString("someone");
    written.texts[FCString("Scene")] = FCString("12, 34");
    ASSERT_EQ(UxPNG::writePng(written), UxPNG::kWritten);
    EXPECT_TRUE(pngcheckAccepts(host("texts.png")));

    FCVSurface24 target(1, 1);
    PngRequest read;
    read.path = win("texts.png").c_str();
    read.surface24 = &target;
    // The 1 × 1 target still ends up with the pixels of the 3 × 2 picture, so readWithText resizes
    // it without being given a recreate flag.
    read.flags = PngRequest::kCollectText;
    ASSERT_TRUE(UxPNG::readWithText(read));
    EXPECT_EQ(words(target), words(colour));
    ASSERT_NE(read.getText("Scene"), nullptr);
    EXPECT_STREQ(read.getText("Scene")->getText(), "12, 34");
    EXPECT_STREQ(read.getText("Author")->getText(), "someone");
    // An unknown key gives null, so callers must test the result before reading its text.
    EXPECT_EQ(read.getText("Missing"), nullptr);

    // From an open file the request owns.
    PngRequest fromFile;
    // The file is allocated on the heap and not deleted in the test, because kOwnsFile hands it to
    // the request.
    fromFile.file = new FCFile;
    fromFile.file->openRead(win("texts.png").c_str());
    fromFile.flags = PngRequest::kOwnsFile;
    fromFile.surface24 = &target;
    EXPECT_TRUE(UxPNG::readWithText(fromFile));
    // The file contains two texts, but without kCollectText they are not gathered, even though the
    // read succeeds.
    EXPECT_TRUE(fromFile.texts.empty());
}

}  // namespace
