// Every loader, given every kind of picture with damage: cut short, bytes
// changed, or header words set to extreme values. Whatever a loader makes of
// such a file, it must neither crash nor touch memory outside its blocks
// (the sanitizers judge), nor hang. A file cut short lacks bytes that every
// kind needs, so no loader may report a picture from it: each gives nothing
// or its placeholder. A changed byte can leave a valid picture (pixels carry
// no check in most kinds), so for those only survival counts.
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
constexpr pf::DWORD kDepthBits = 0xFF;

// What one loader made of a file: nothing (also a refusal by exception),
// its placeholder, or a picture it reports as read.
enum class Outcome { Nothing, Placeholder, Picture };

const char* nameOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Nothing:
        return "nothing";
    case Outcome::Placeholder:
        return "the placeholder";
    default:
        return "a picture";
    }
}

// The 8-bit placeholders: 32 x 32 of index 0 (the stand-in for an
// unreadable file), or index 0 with every third row from the top at 255 (the
// stand-in for a GYU picture that needs a key nobody gave). The pictures
// here are 37 x 23 and start with a row that is not all 255.
bool isPlaceholder8(const FCVSurface& surface) {
    const bool unreadable = surface.getWidth() == 32 && surface.getHeight() == 32;
    for (int y = 0; y < surface.getHeight(); ++y) {
        const pf::BYTE* row = surface.pixelAddress(0, y);
        const pf::BYTE expected = !unreadable && y % 3 == 0 ? 255 : 0;
        for (int x = 0; x < surface.getWidth(); ++x) {
            if (row[x] != expected) return false;
        }
    }
    return true;
}

struct Outcomes {
    Outcome colour = Outcome::Nothing;      // FCVSurface24, no key
    Outcome keyed = Outcome::Nothing;       // FCVSurface24 with a caller's key
    Outcome indexed = Outcome::Nothing;     // FCVSurface
    Outcome dib = Outcome::Nothing;         // FCDib
};

// A 32-bit surface reports the decoded bit depth in its load information;
// the placeholders decode nothing.
Outcome load24(const char* path, pf::LONG key) {
    try {
        FCVSurface24 picture(false);
        picture.loadFile(path, 0, key);
        if (!picture.hasBitmap()) return Outcome::Nothing;
        return (picture.getLoadInfo() & kDepthBits) != 0 ? Outcome::Picture : Outcome::Placeholder;
    } catch (...) {
        return Outcome::Nothing;
    }
}

// Each loader in turn; the probe only has to survive.
Outcomes loadEveryWay(const char* path) {
    Outcomes out;
    out.colour = load24(path, 0);
    out.keyed = load24(path, 0x1234);
    try {
        FCVSurface picture(FCVSurface::NoBitmap{});
        picture.loadFile(path, nullptr, 0);
        if (picture.hasBitmap()) out.indexed = isPlaceholder8(picture) ? Outcome::Placeholder : Outcome::Picture;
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
        if (dib.getHeader() != nullptr) out.dib = Outcome::Picture;
    } catch (...) {
    }
    return out;
}

void expectNoPicture(const Outcomes& out, std::size_t length) {
    EXPECT_NE(out.colour, Outcome::Picture) << "32 bits, cut to " << length << " bytes: " << nameOf(out.colour);
    EXPECT_NE(out.keyed, Outcome::Picture) << "32 bits with a key, cut to " << length << " bytes";
    EXPECT_NE(out.indexed, Outcome::Picture) << "8 bits, cut to " << length << " bytes";
    EXPECT_NE(out.dib, Outcome::Picture) << "DIB, cut to " << length << " bytes";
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

// The pictures of every kind, as files in the drive's root, and whether the
// surfaces read that kind (they take no run-length BMP).
struct Picture {
    const char* name;
    bool surfaces;
};
const Picture kPictures[] = {
    {"rgb.png", true},     {"alpha.png", true},   {"palette.png", true}, {"keyed.gyu", true},
    {"plain.gyu", true},   {"colour.bmp", true},  {"indexed.bmp", true}, {"indexed.gyu", true},
    {"colour.jpg", true},  {"grey.jpg", true},    {"rle.bmp", false},
};

class DamagedPicture : public ::testing::Test {
protected:
    void SetUp() override {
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
        paint(indexed, [](int x, int y) { return (x * 3 + y * 5 + 1) & 0xFF; });
        indexed.saveBmp("T:\\indexed.bmp");
        ASSERT_TRUE(indexed.saveImage(3, "T:\\indexed.gyu", nullptr, 0));
        const std::string png = "'" + drive_.hostPath("rgb.png") + "' ";
        ASSERT_EQ(runCommand("/usr/bin/convert " + png + "'" + drive_.hostPath("colour.jpg") + "'"), 0);
        ASSERT_EQ(runCommand("/usr/bin/convert " + png + "-colorspace Gray '" + drive_.hostPath("grey.jpg") + "'"), 0);
        ASSERT_EQ(runCommand("/usr/bin/convert " + png + "-colors 16 bmp3:'" + drive_.hostPath("rle.bmp") + "'"), 0);
    }

    TempDrive drive_;
};

// Whole, every file gives a picture to the loaders that read its kind, so
// the cuts below show what the damage does.
TEST_F(DamagedPicture, WholeFilesLoad) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const Outcomes out = loadEveryWay((std::string("T:\\") + picture.name).c_str());
        const Outcome surfaces = picture.surfaces ? Outcome::Picture : Outcome::Nothing;
        EXPECT_EQ(out.colour, surfaces) << nameOf(out.colour);
        EXPECT_EQ(out.keyed, surfaces) << nameOf(out.keyed);
        EXPECT_EQ(out.indexed, surfaces) << nameOf(out.indexed);
        EXPECT_EQ(out.dib, Outcome::Picture);
    }
}

TEST_F(DamagedPicture, FilesCutShortGiveNothingOrThePlaceholder) {
    for (const Picture& picture : kPictures) {
        const char* name = picture.name;
        SCOPED_TRACE(name);
        const std::vector<pf::BYTE> original = fileBytes(drive_.hostPath(name));
        ASSERT_FALSE(original.empty());
        const std::string copy = std::string("cut") + std::strrchr(name, '.');
        std::vector<std::size_t> lengths = {0, 1, 4, 8, 16, 33, 64, original.size() / 4, original.size() / 2,
                                            original.size() - 2, original.size() - 1};
        std::mt19937 random(777);
        for (int i = 0; i < 20; ++i) lengths.push_back(random() % original.size());
        for (std::size_t length : lengths) {
            if (length >= original.size()) continue;
            writeBytes(drive_.hostPath(copy), std::vector<pf::BYTE>(original.begin(), original.begin() + length));
            expectNoPicture(loadEveryWay(("T:\\" + copy).c_str()), length);
        }
    }
}

TEST_F(DamagedPicture, EveryLoaderSurvivesChangedBytes) {
    std::mt19937 random(12345);
    for (const Picture& picture : kPictures) {
        const char* name = picture.name;
        SCOPED_TRACE(name);
        const std::vector<pf::BYTE> original = fileBytes(drive_.hostPath(name));
        ASSERT_FALSE(original.empty());
        const std::string copy = std::string("damaged") + std::strrchr(name, '.');
        for (int i = 0; i < kDamagedCopies; ++i) {
            writeBytes(drive_.hostPath(copy), damaged(original, random));
            loadEveryWay(("T:\\" + copy).c_str());
        }
    }
}

}  // namespace
