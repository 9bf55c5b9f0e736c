// One load of a picture by name opens its file once: the probe that tells
// the kind and the decoder read through the same open file, whichever
// loader is asked and whatever the format.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxSurfaceCache.h"
#include "surface/tests/GyuTestSupport.h"
#include "surface/tests/ImageMagick.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using platform::testing::ScopedFileOpenCount;
using platform::testing::TempDrive;
using namespace surface::test;

// A picture file of each format the loaders read, and the kind of layer
// picture its depth chooses.
struct Format {
    const char* file;
    // For the movie this is the kind the handle ends up with although the load reports failure.
    int layerKind;
    bool picture;  // false: a file the loaders take as no picture
};

const Format kFormats[] = {
    {"palette.bmp", UxLayerSurface::k8Bit, true},  {"colour.bmp", UxLayerSurface::k32Bit, true},
    {"palette.png", UxLayerSurface::k8Bit, true},  {"rgba.png", UxLayerSurface::k32Bit, true},
    {"photo.jpg", UxLayerSurface::k32Bit, true},   {"palette.gyu", UxLayerSurface::k8Bit, true},
    {"alpha.gyu", UxLayerSurface::k32Bit, true},   {"movie.mpg", UxLayerSurface::k32Bit, false},
};

// Every loader of a picture by name.
struct Loader {
    const char* what;
    // Loads into an object that lives only for the call; the result is thrown away, as only the
    // opens count.
    std::function<void(const char*)> load;
};

// Each entry builds its surface, DIB, handle or cache anew. A cache kept between calls could
// answer from an earlier load and open nothing, which would upset the count of one.
const Loader kLoaders[] = {
    {"FCVSurface::loadFile", [](const char* path) { FCVSurface(FCVSurface::NoBitmap{}).loadFile(path, nullptr, 0); }},
    {"FCVSurface24::loadFile", [](const char* path) { FCVSurface24(false).loadFile(path, 0, 0); }},
    {"FCDib::loadFile", [](const char* path) { FCDib().loadFile(FCString(path), 0); }},
    {"UxLayerSurface::load by depth",
     [](const char* path) { UxLayerSurface().load(UxLayerSurface::kAutomatic, path, 0, 0, nullptr); }},
    {"UxLayerSurface::load 8 bits",
     [](const char* path) { UxLayerSurface().load(UxLayerSurface::k8Bit, path, 0, 0, nullptr); }},
    {"UxLayerSurface::load 32 bits",
     [](const char* path) { UxLayerSurface().load(UxLayerSurface::k32Bit, path, 0, 0, nullptr); }},
    {"UxSurfaceCache layer picture",
     [](const char* path) { UxSurfaceCache().get(UxSurfaceCacheEntry::kLayer, 1, path, 0, 0); }},
    {"UxSurfaceCache 8-bit surface",
     [](const char* path) { UxSurfaceCache().get(UxSurfaceCacheEntry::kSurface8, 1, path, 0, 0); }},
    {"UxSurfaceCache 32-bit surface",
     [](const char* path) { UxSurfaceCache().get(UxSurfaceCacheEntry::kSurface24, 1, path, 0, 0); }},
};

// Makes one file for each entry of kFormats, under the same names. Outside programs make the BMP,
// PNG and JPEG files, the project's own encoder makes the gyu files, and the movie is just header
// bytes.
class PictureOpenCount : public ::testing::Test {
protected:
    // This is SetUp and not a constructor because GTEST_SKIP and ASSERT_TRUE return from the
    // function; a skip here also keeps the test body from running.
    void SetUp() override {
        if (!haveConvert()) GTEST_SKIP() << "ImageMagick makes the pictures; install it (tools/packages.txt)";
        // The width of 9 is shared with the gyu pictures below, so one width check serves all
        // formats. The height differs, 24 here and 5 there, and is not checked against a number.
        const std::string gradient = "-size 9x24 gradient:'#ff0000'-'#0000ff' ";
        // The prefix before the path names the output format, and the single quotes keep prefix
        // and path one shell word.
        ASSERT_TRUE(runConvert(gradient + "-type Palette 'BMP3:" + drive_.hostPath("palette.bmp") + "'"));
        ASSERT_TRUE(runConvert(gradient + "-type TrueColor 'BMP3:" + drive_.hostPath("colour.bmp") + "'"));
        ASSERT_TRUE(runConvert(gradient + "'PNG8:" + drive_.hostPath("palette.png") + "'"));
        // An even alpha of one half gives the file a real alpha channel, so it is stored with 32
        // bits a pixel.
        ASSERT_TRUE(runConvert(gradient + "-alpha set -channel A -evaluate set 50% 'PNG32:" +
                               drive_.hostPath("rgba.png") + "'"));
        ASSERT_TRUE(runConvert(gradient + "-quality 90 '" + drive_.hostPath("photo.jpg") + "'"));
        FCDib indexes;
        makeDib(indexes, 9, 5, 8, smooth);
        UxGyuImage palette;
        ASSERT_TRUE(palette.encode(indexes, 0x2121, UxGyuHeader::kPayloadLzss));
        palette.writeFile(path("palette.gyu").c_str());
        FCDib colour;
        makeDib(colour, 9, 5, 24, smooth);
        FCDib alpha;
        // The alpha values run from 0 to 12, as x + y is at most 8 + 4 and never reaches the
        // modulus.
        makeDib(alpha, 9, 5, 8, [](int x, int y, int) { return (x + y) % 17; });
        UxGyuImage withAlpha;
        ASSERT_TRUE(withAlpha.encodeWithAlpha(colour, alpha, 0x3131, UxGyuHeader::kPayloadLzss2, false));
        withAlpha.writeFile(path("alpha.gyu").c_str());
        // An MPEG-1 pack and sequence header.
        writeBytes(drive_.hostPath("movie.mpg"), {0x00, 0x00, 0x01, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0, 0x01, 0x00,
                                                  0x00, 0x01, 0xB3, 0x14, 0x00, 0xF0, 0x13});
    }

    // The name as the loaders under test take it; outside programs and writeBytes need
    // drive_.hostPath for the same file.
    std::string path(const char* file) const { return drive_.root() + file; }

    TempDrive drive_;
};

TEST_F(PictureOpenCount, EachLoaderOpensTheFileOnce) {
    for (const Format& format : kFormats) {
        for (const Loader& loader : kLoaders) {
            const std::string file = path(format.file);
            // A new counter for each pair of format and loader, made before the load, so that
            // opens from one pair do not add to the next.
            ScopedFileOpenCount count(file.c_str());
            loader.load(file.c_str());
            // The movie counts as well: refusing a file must take one open, not a second try with
            // another reader.
            EXPECT_EQ(count.opens(), 1u) << loader.what << " of " << format.file;
        }
    }
}

// The kind chosen by the probe loads the same picture as that kind asked
// for by name.
TEST_F(PictureOpenCount, TheProbedKindLoadsAsThatKindByName) {
    for (const Format& format : kFormats) {
        const std::string file = path(format.file);
        UxLayerSurface probed;
        // Success is expected to equal the picture flag, so the movie has to return false here.
        EXPECT_EQ(probed.load(UxLayerSurface::kAutomatic, file.c_str(), 0, 0, nullptr), format.picture)
            << format.file;
        EXPECT_EQ(probed.getKind(), format.layerKind) << format.file;
        UxLayerSurface named;
        named.load(format.layerKind, file.c_str(), 0, 0, nullptr);
        // For the movie both handles come from a failed load, and they must still agree in pixels
        // and width.
        EXPECT_EQ(pixelsOf(probed), pixelsOf(named)) << format.file;
        EXPECT_EQ(probed.width(), named.width()) << format.file;
        if (format.picture) {
            EXPECT_EQ(probed.width(), 9) << format.file;
        }
    }
}

}  // namespace
