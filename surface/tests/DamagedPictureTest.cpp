// Every loader, given every kind of picture with random damage: cut short,
// bytes changed, or header words set to extreme values. Whatever a loader
// makes of such a file, it must neither crash nor touch memory outside its
// blocks (the sanitizers judge), nor hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/tests/ImageTools.h"
#include "surface/tests/Surface24TestSupport.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using namespace surface::test;
using platform::testing::TempDrive;

constexpr int kDamagedCopies = 200;

// Each loader in turn; a refusal by exception is as good as any other.
void loadEveryWay(const char* path) {
    try {
        FCVSurface24 picture(false);
        picture.loadFile(path, 0, 0);
    } catch (...) {
    }
    try {
        FCVSurface24 picture(false);
        picture.loadFile(path, 0, 0x1234);
    } catch (...) {
    }
    try {
        FCVSurface picture(FCVSurface::NoBitmap{});
        picture.loadFile(path, nullptr, 0);
    } catch (...) {
    }
    try {
        UxImageInfo info;
        info.probe(path, 0);
    } catch (...) {
    }
    try {
        FCDib dib;
        dib.loadFile(FCString(path), 0);
    } catch (...) {
    }
}

std::vector<pf::BYTE> damaged(const std::vector<pf::BYTE>& original, std::mt19937& random) {
    std::vector<pf::BYTE> bytes = original;
    switch (random() % 3) {
    case 0:
        bytes.resize(random() % bytes.size());
        break;
    case 1:
        for (int n = 1 + static_cast<int>(random() % 12); n > 0; --n) {
            bytes[random() % bytes.size()] = static_cast<pf::BYTE>(random());
        }
        break;
    default: {
        static const pf::DWORD kExtremes[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0u, 0x10000u, 0xFFFFu, 1u};
        const pf::DWORD value = kExtremes[random() % std::size(kExtremes)];
        const std::size_t at = random() % std::min<std::size_t>(bytes.size(), 64);
        for (std::size_t b = 0; b < 4 && at + b < bytes.size(); ++b) {
            bytes[at + b] = static_cast<pf::BYTE>(value >> (8 * b));
        }
        break;
    }
    }
    return bytes;
}

TEST(DamagedPicture, EveryLoaderSurvivesEveryKind) {
    TempDrive drive;
    FCVSurface24 colour(37, 23);
    paint24(colour, [](int x, int y) { return static_cast<pf::DWORD>(x * 7 + y * 131) * 0x010307u; });
    paintAlpha(colour, [](int x, int y) { return (x * 5 + y * 3) & 0xFF; });
    ASSERT_TRUE(colour.saveAs(4, "T:\\rgb.png", nullptr, 0, 0, nullptr));
    ASSERT_TRUE(colour.saveAs(132, "T:\\alpha.png", nullptr, 0, 0, nullptr));
    ASSERT_TRUE(colour.saveAs(68, "T:\\palette.png", nullptr, 0, 0, nullptr));
    ASSERT_TRUE(colour.saveAs(3, "T:\\keyed.gyu", nullptr, 0x1234, 0, nullptr));
    ASSERT_TRUE(colour.saveAs(3, "T:\\plain.gyu", nullptr, 0, 0, nullptr));
    colour.saveBmp("T:\\colour.bmp");
    FCVSurface indexed(37, 23, -1);
    indexed.saveBmp("T:\\indexed.bmp");
    ASSERT_TRUE(indexed.saveImage(3, "T:\\indexed.gyu", nullptr, 0));
    const std::string png = "'" + drive.hostPath("rgb.png") + "' ";
    ASSERT_EQ(runCommand("/usr/bin/convert " + png + "'" + drive.hostPath("colour.jpg") + "'"), 0);
    ASSERT_EQ(runCommand("/usr/bin/convert " + png + "-colorspace Gray '" + drive.hostPath("grey.jpg") + "'"), 0);
    ASSERT_EQ(runCommand("/usr/bin/convert " + png + "-colors 16 bmp3:'" + drive.hostPath("rle.bmp") + "'"), 0);

    std::mt19937 random(12345);
    for (const char* name : {"rgb.png", "alpha.png", "palette.png", "keyed.gyu", "plain.gyu", "colour.bmp",
                             "indexed.bmp", "indexed.gyu", "colour.jpg", "grey.jpg", "rle.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<pf::BYTE> original = fileBytes(drive.hostPath(name));
        ASSERT_FALSE(original.empty());
        const std::string copy = std::string("damaged") + std::strrchr(name, '.');
        for (int i = 0; i < kDamagedCopies; ++i) {
            writeBytes(drive.hostPath(copy), damaged(original, random));
            loadEveryWay(("T:\\" + copy).c_str());
        }
    }
}

}  // namespace
