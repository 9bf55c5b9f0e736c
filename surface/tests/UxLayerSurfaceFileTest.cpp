// The layer surface handle's pictures from files and its stream form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/tests/LayerTestSupport.h"

namespace {

using platform::testing::TempDrive;
using namespace surface::test;

// Writes a handle to a memory file and reads it back, once for each pixel format. The receiving
// handle must already have a kind, since reading does not give one to an empty handle.
TEST(UxLayerSurface, StreamFormOfEitherKind) {
    for (int kind : {UxLayerSurface::k8Bit, UxLayerSurface::k32Bit}) {
        UxLayerSurface handle = picture(kind, 3, 2, [](int x, int y) { return 1 + x + 3 * y; });
        FCFile file;
        file.openMemory(64, nullptr);
        handle.write(file);

        UxLayerSurface empty;
        file.seek(pf::FILE_BEGIN, 0);
        empty.read(file);
        // The position stays at 0, so the next handle can read the same stream without another
        // seek.
        EXPECT_EQ(file.getPosition(), 0u) << "an empty handle reads nothing";
        // Starts at 1 × 1 with the right kind, so the 3 × 2 size and the values 1 to 6 must come
        // from the stream.
        UxLayerSurface other = picture(kind, 1, 1, [](int, int) { return 0; });
        other.read(file);
        EXPECT_EQ(pixelsOf(other), pixelsOf(handle)) << kind;
    }
}


// An 8-bit BMP file of one row of indices with the grey table, or with
// every entry the given 0x00RRGGBB colour.
std::string eightBitBmp(const std::vector<int>& row, int color = -1) {
    const int width = static_cast<int>(row.size());
    // BMP rows are padded to a multiple of four bytes: three pixels take 4 bytes, five take 8.
    const int stride = (width + 3) / 4 * 4;
    // File header, info header and 256 table entries of four bytes put the pixels at 1078. A row
    // of three makes a file of 1082 bytes.
    const int offset = 14 + 40 + 1024;
    std::string out;
    // Appends the low bytes of v, least significant first, as BMP fields are stored.
    auto word = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    out += "BM";
    word(offset + stride, 4);
    word(0, 4);
    word(offset, 4);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), 1u}) word(v, 4);
    word(1, 2);
    word(8, 2);
    // These are compression, image size, two resolutions and two colour counts. Zero means
    // uncompressed and, for the colours used, a full table of 256.
    for (int i = 0; i < 6; ++i) word(0, 4);
    for (int i = 0; i < 256; ++i) word(color < 0 ? grey(i) : static_cast<std::uint32_t>(color), 4);
    for (int v : row) out.push_back(static_cast<char>(v));
    out.append(stride - width, '\0');
    return out;
}


// One handle goes through all the loads, so each step also checks that the kind, owner and pixels
// of the previous one are replaced.
TEST(UxLayerSurface, LoadChoosesTheKindAndTurnsThePicture) {
    TempDrive drive('T');
    drive.writeFile("eight.bmp", eightBitBmp({3, 4, 5}));
    FCVSurface24 colour(3, 2);
    paint24(colour, [](int x, int y) { return marker(x, y); });
    colour.saveBmp("T:\\full.bmp");

    RecordingOwner owner;
    UxLayerSurface handle;
    ASSERT_TRUE(handle.load(UxLayerSurface::kAutomatic, "T:\\eight.bmp", 0, 0, &owner.layer));
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k8Bit);
    EXPECT_EQ(handle.getOwner(), &owner.layer);
    EXPECT_EQ(pixelsOf(handle), (std::vector<pf::DWORD>{3, 4, 5}));

    ASSERT_TRUE(handle.load(UxLayerSurface::kAutomatic, "T:\\full.bmp", UxLayerSurface::kLoadUpsideDown |
                                                                          UxLayerSurface::kLoadLeftRight,
                            0, nullptr));
    EXPECT_EQ(handle.getKind(), UxLayerSurface::k32Bit);
    // Passing no owner clears the one set by the first load.
    EXPECT_EQ(handle.getOwner(), nullptr);
    EXPECT_EQ(words(*handle.surface24()), (std::vector<pf::DWORD>{marker(2, 1), marker(1, 1), marker(0, 1),
                                                                 marker(2, 0), marker(1, 0), marker(0, 0)}))
        << "turned by 180 degrees";

    ASSERT_TRUE(handle.load(UxLayerSurface::k8Bit, "T:\\eight.bmp", UxLayerSurface::kLoadLeftRight, 0, nullptr));
    EXPECT_EQ(pixelsOf(handle), (std::vector<pf::DWORD>{5, 4, 3}));
    // Grey: the 8-bit colour table or the 32-bit pixels by their luminance.
    drive.writeFile("red.bmp", eightBitBmp({3}, 0x00FF0000));
    ASSERT_TRUE(handle.load(UxLayerSurface::kAutomatic, "T:\\red.bmp", UxLayerSurface::kLoadGrey, 0, nullptr));
    EXPECT_EQ(colorOf(handle.surface8()->getColorTable()[3]), grey(76)) << "(256 × 30 × 255 >> 8) / 100";
    ASSERT_TRUE(handle.load(UxLayerSurface::k32Bit, "T:\\full.bmp", UxLayerSurface::kLoadGrey, 0, nullptr));
    // Compares each pixel with the grey of its own low byte, so this shows that the channels are
    // equal but not which weights were used.
    for (pf::DWORD p : words(*handle.surface24())) EXPECT_EQ(p, grey(p & 0xFF)) << std::hex << p;
    // 7 is not a known kind. The load returns false and also empties the handle, which held a
    // picture until then.
    EXPECT_FALSE(handle.load(7, "T:\\eight.bmp", 0, 0, nullptr));
    EXPECT_EQ(handle.getKind(), UxLayerSurface::kEmpty);

    // A file error passes through and leaves a picture without pixels,
    // which reads as empty.
    platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    EXPECT_THROW(handle.load(UxLayerSurface::k8Bit, "T:\\missing.bmp", 0, 0, nullptr), CannotOpenException);
    EXPECT_EQ(handle.bits(), nullptr);
    EXPECT_EQ(handle.getPixel(0, 0), 0u);
}


}  // namespace
