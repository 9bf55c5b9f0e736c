/*
 * Checks the life of an 8-bit surface: creating and releasing its bitmap, access through a device
 * context, the colour table, the state flags and loading. A surface keeps its own colour table
 * beside the one in the bitmap section, and several tests compare the two to see whether a change
 * was applied. Creation drops the old bitmap first, so a failure leaves a surface without one.
 * Device context access is counted, and each getDC needs its releaseDC unless release ends them
 * all. Failing allocations, message boxes and the T: drive are simulated by test helpers.
 */
#include "surface/FCVSurface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/testing/TempDrive.h"
#include "surface/tests/SurfaceTestSupport.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::ScopedAllocationFailure;
using platform::testing::TempDrive;
using namespace surface::test;

// Every byte of the pixel memory, padding included, in memory order.
std::vector<int> memoryBytes(const FCVSurface& surface) {
    // The bits start with the bottom row, so this order is not that of the picture.
    const pf::BYTE* bits = surface.getBits();
    return std::vector<int>(bits, bits + surface.getStride() * surface.getHeight());
}

TEST(FCVSurfaceCreate, StrideAndPaddingOfEveryWidth) {
    for (int width = 1; width <= 9; ++width) {
        FCVSurface surface(width, 3, -1);
        // Rows are rounded up to four bytes: width 5 gives (5 + 3) / 4 × 4 = 8.
        const int stride = (width + 3) / 4 * 4;
        EXPECT_EQ(surface.getStride(), stride) << width;
        EXPECT_EQ(memoryBytes(surface), std::vector<int>(stride * 3, 0)) << width;

        // The fill index goes into the pixels only. For width 5 each row is five times 9 and then
        // three zeros.
        surface.create(width, 3, 9);
        std::vector<int> row(stride, 0);
        std::fill(row.begin(), row.begin() + width, 9);
        std::vector<int> expected;
        for (int y = 0; y < 3; ++y) expected.insert(expected.end(), row.begin(), row.end());
        EXPECT_EQ(memoryBytes(surface), expected) << width;
    }
}

// Only 0 to 255 is a fill index; 300 and -1 leave the new pixels at zero. The last step also shows
// that create starts afresh and does not keep the earlier 255.
TEST(FCVSurfaceCreate, FillOnlyForIndicesOfATable) {
    FCVSurface surface(4, 2, 300);
    EXPECT_EQ(indices(surface), std::vector<int>(8, 0));
    surface.create(4, 2, 255);
    EXPECT_EQ(indices(surface), std::vector<int>(8, 255));
    surface.create(4, 2, -1);
    EXPECT_EQ(indices(surface), std::vector<int>(8, 0));
}

TEST(FCVSurfaceCreate, HeaderAndGreyTable) {
    FCVSurface surface(7, 5, -1);
    const pf::BITMAPINFOHEADER& h = *surface.getHeader();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 7);
    // A positive height means the bottom row comes first in memory.
    EXPECT_EQ(h.biHeight, 5) << "bottom-up";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, pf::BI_RGB);
    // Zero stands for the full table, 256 entries at 8 bits.
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(surface.getPaletteCount(), 256);
    const auto table = sectionTable(surface);
    for (int i = 0; i < 256; ++i) {
        // Entry i is grey with all three channels equal to i, and both tables must agree from the
        // start.
        ASSERT_EQ(colorOf(surface.getColorTable()[i]), 0x010101u * i) << i;
        ASSERT_EQ(colorOf(table[i]), 0x010101u * i) << i;
    }
    // (0, 0) is the first byte of the last row in memory.
    EXPECT_EQ(surface.pixelAddress(0, 0), surface.getBits() + 4 * 8);
    EXPECT_EQ(surface.pixelAddress(6, 4), surface.getBits() + 6);
}

TEST(FCVSurfaceCreate, ConstructorsAndRelease) {
    FCVSurface plain;
    EXPECT_EQ(plain.getWidth(), 16);
    EXPECT_EQ(plain.getHeight(), 16);
    EXPECT_NE(plain.getBitmap(), nullptr);

    // The tag argument builds a surface without a bitmap, and its queries must still answer, with
    // null or zero.
    FCVSurface none{FCVSurface::NoBitmap{}};
    EXPECT_FALSE(none.hasBitmap());
    EXPECT_EQ(none.getHeader(), nullptr);
    EXPECT_EQ(none.getWidth(), 0);

    // Everything that release should reset is first given another value, including an open device
    // context.
    plain.setFlags(FCVSurface::kReverseRows);
    plain.setDrawMode(FCVSurface::kDrawNibble);
    plain.createAlpha(-2, true, 16);
    plain.getDC();
    plain.release();
    EXPECT_FALSE(plain.hasBitmap());
    EXPECT_EQ(plain.getHeader(), nullptr);
    EXPECT_EQ(plain.getAlphaSurface(), nullptr);
    EXPECT_EQ(plain.getDrawMode(), 0u);
    EXPECT_EQ(plain.getAlphaFlags(), 0u);
    EXPECT_EQ(plain.getDCNesting(), 0);
    EXPECT_EQ(plain.getFlags(), FCVSurface::kReverseRows) << "the flags word survives";
}

// Zero and negative sides are refused, and so is 100000 × 100000, whose 10,000,000,000 bytes do
// not fit in 32 bits. All end in the same exception, and the earlier 8 × 8 bitmap is gone by then.
TEST(FCVSurfaceCreate, SizesThatCannotBeMadeRaiseNotEnoughMemory) {
    const int sizes[][2] = {{0, 4}, {4, 0}, {-4, 4}, {4, -4}, {100000, 100000}};
    for (const auto& size : sizes) {
        FCVSurface surface(8, 8, 1);
        try {
            surface.create(size[0], size[1], 0);
            // Reached only if create returns normally, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception for " << size[0] << " x " << size[1];
        } catch (const NotEnoughMemoryException& e) {
            EXPECT_STREQ(e.getTitle(), "FCVSurface - create()");
        }
        EXPECT_FALSE(surface.hasBitmap());
        EXPECT_EQ(surface.getHeader(), nullptr);
    }
}

TEST(FCVSurfaceCreate, HeaderBlockThatCannotBeHad) {
    FCVSurface surface(8, 8, 1);
    // The guard comes after the first surface, which needs its memory, and holds until the test
    // ends.
    ScopedAllocationFailure fail;
    try {
        surface.create(4, 4, 0);
        ADD_FAILURE() << "no exception";
    } catch (const NotEnoughMemoryException& e) {
        // The title differs from the one for bad sizes: here the heap reports the failure, not
        // create.
        EXPECT_STREQ(e.getTitle(), "FCHeap - malloc");
    }
    EXPECT_FALSE(surface.hasBitmap());
}

// Nested calls share one memory context, and only the last release deletes it. Until then the
// bitmap is selected into it, so GDI refuses to delete the bitmap.
TEST(FCVSurfaceDC, NestedAccessKeepsOneMemoryContext) {
    FCVSurface surface(4, 4, 7);
    FCDeviceContext& first = surface.getDC();
    pf::HDC dc = first.getDC();
    EXPECT_EQ(first.getKind(), FCDeviceContext::kMemory);
    EXPECT_EQ(&surface.getDC(), &first);
    EXPECT_EQ(first.getDC(), dc);
    EXPECT_EQ(surface.getDCNesting(), 2);
    EXPECT_FALSE(pf::DeleteObject(surface.getBitmap())) << "the section is selected";

    surface.releaseDC();
    // The handle saved earlier serves as a probe: a deleted context reports 0 capabilities.
    EXPECT_NE(pf::GetDeviceCaps(dc, pf::RASTERCAPS), 0) << "still held";
    surface.releaseDC();
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::RASTERCAPS), 0) << "deleted";
    EXPECT_EQ(surface.getDCNesting(), 0);
    // One release too many must not take the count below zero, or the next getDC would start from
    // a wrong level.
    surface.releaseDC();
    EXPECT_EQ(surface.getDCNesting(), 0);

    // The context reaches the pixels.
    FCDeviceContext& again = surface.getDC();
    pf::RECT area{0, 0, 2, 1};
    // In the grey table the colour (3, 3, 3) is index 3. The rectangle's right and bottom edges
    // are exclusive, so exactly two pixels change.
    pf::HBRUSH brush = pf::CreateSolidBrush(pf::RGB(3, 3, 3));
    pf::FillRect(again.getDC(), &area, brush);
    surface.releaseDC();
    pf::DeleteObject(brush);
    EXPECT_EQ(indices(surface), (std::vector<int>{3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));

    // release ends every open level.
    surface.getDC();
    surface.getDC();
    // Both open levels end at once; callers need not balance them before a release.
    surface.release();
    EXPECT_EQ(surface.getDCNesting(), 0);
}

TEST(FCVSurfacePalette, EntriesAndStaticColours) {
    FCVSurface surface(4, 4, -1);
    surface.setPaletteEntry(5, 1, 2, 3);
    // Indexes just outside the table, 256 and -1, must be ignored and not write beside it.
    surface.setPaletteEntry(256, 9, 9, 9);
    surface.setPaletteEntry(-1, 9, 9, 9);
    EXPECT_EQ(colorOf(surface.getColorTable()[5]), 0x010203u);
    EXPECT_EQ(colorOf(sectionTable(surface)[5]), 0x050505u) << "not applied";

    // The system colours fill the two ends of the table and the grey ramp stays between them;
    // passing false brings back the plain ramp.
    surface.setDefaultPalette(true);
    const pf::RGBQUAD* table = surface.getColorTable();
    EXPECT_EQ(colorOf(table[1]), 0x800000u);
    EXPECT_EQ(colorOf(table[8]), 0xC0DCC0u);
    EXPECT_EQ(colorOf(table[10]), 0x0A0A0Au) << "grey between";
    EXPECT_EQ(colorOf(table[246]), 0xFFFBF0u);
    EXPECT_EQ(colorOf(table[252]), 0x0000FFu);
    surface.setDefaultPalette(false);
    EXPECT_EQ(colorOf(surface.getColorTable()[1]), 0x010101u);
}

TEST(FCVSurfacePalette, CopyEntriesCutsAndApplies) {
    pf::RGBQUAD source[256];
    for (int i = 0; i < 256; ++i) source[i] = pf::RGBQUAD{0, 0, static_cast<pf::BYTE>(i), 0};

    // A count below 1 acts as 1, and a run is cut where either table ends: from entry 250 only 256
    // - 250 = 6 remain, whether that is the target or the source start. A start outside 0 to 255
    // copies nothing.
    struct Case {
        int a, b, n;
        int first, count;  // entries changed: first .. first + count - 1 from source b
    };
    const Case cases[] = {
        {3, 7, 2, 3, 2}, {3, 7, 0, 3, 1}, {3, 7, -5, 3, 1}, {250, 10, 20, 250, 6}, {10, 250, 20, 10, 6},
        {256, 0, 1, 0, 0}, {0, 256, 1, 0, 0}, {-1, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        FCVSurface surface(4, 4, -1);
        surface.copyPaletteEntries(source, c.a, c.b, c.n);
        const auto applied = sectionTable(surface);
        for (int i = 0; i < 256; ++i) {
            const bool changed = i >= c.first && i < c.first + c.count;
            // Source entry k has red k and nothing else, so the value names the entry it came
            // from. In the first case entry 4 comes from 7 + 4 - 3 = 8 and reads 0x080000.
            const pf::DWORD expected = changed ? pf::DWORD(c.b + i - c.first) << 16 : 0x010101u * i;
            ASSERT_EQ(colorOf(surface.getColorTable()[i]), expected) << c.a << "," << c.b << "," << c.n << ": " << i;
            ASSERT_EQ(colorOf(applied[i]), expected) << "applied, entry " << i;
        }
    }
    FCVSurface surface(4, 4, -1);
    // A null table is accepted and changes nothing.
    surface.copyPaletteEntries(nullptr, 0, 0, 1);
    EXPECT_EQ(colorOf(surface.getColorTable()[0]), 0u);
}

TEST(FCVSurfacePalette, CopyPaletteTakesAllEntries) {
    FCVSurface from(2, 2, -1);
    from.setPaletteEntry(0, 9, 8, 7);
    from.setPaletteEntry(255, 1, 2, 3);
    FCVSurface to(3, 3, -1);
    // The first entry is checked in the surface's own table and the last in the section's, so the
    // copy must cover the full range and also be applied.
    to.copyPalette(from);
    EXPECT_EQ(colorOf(to.getColorTable()[0]), 0x090807u);
    EXPECT_EQ(colorOf(sectionTable(to)[255]), 0x010203u);
    FCVSurface none{FCVSurface::NoBitmap{}};
    // A source without a bitmap has no table to give, so the earlier colours stay.
    to.copyPalette(none);
    EXPECT_EQ(colorOf(to.getColorTable()[0]), 0x090807u);
}

TEST(FCVSurfaceState, OptionsAndAlphaQueries) {
    FCVSurface surface(4, 4, 0);
    surface.setOption(1, true);
    EXPECT_EQ(surface.getFlags(), FCVSurface::kReverseRows);
    // Clearing one option must leave the other bits of the flags word alone.
    surface.setOption(2, false);
    EXPECT_EQ(surface.getFlags(), FCVSurface::kReverseRows);
    surface.setOption(1, false);
    EXPECT_EQ(surface.getFlags(), 0u);

    // The three answers combine as follows: enabled needs a plane and no kAlphaOff, ready also
    // needs kAlphaValues, and levels needs that flag to be absent. Without an enabled plane all
    // three are false, whatever the alpha flags say.
    struct Case {
        bool plane;
        pf::DWORD flags;
        pf::DWORD alphaFlags;
        bool enabled, ready, levels;
    };
    const Case cases[] = {
        {false, 0, FCVSurface::kAlphaValues, false, false, false},
        {true, 0, 0, true, false, true},
        {true, 0, FCVSurface::kAlphaValues, true, true, false},
        {true, FCVSurface::kAlphaOff, FCVSurface::kAlphaValues, false, false, false},
        {true, FCVSurface::kAlphaOff, 0, false, false, false},
    };
    for (const Case& c : cases) {
        FCVSurface s(2, 2, 0);
        if (c.plane) s.createAlpha(-2, false, 16);
        // Both words are set after createAlpha, so the case's values stand whatever the call left
        // there.
        s.setFlags(c.flags);
        s.setAlphaFlags(c.alphaFlags);
        EXPECT_EQ(s.isAlphaEnabled(), c.enabled);
        EXPECT_EQ(s.isAlphaReady(), c.ready);
        EXPECT_EQ(s.isAlphaLevels(), c.levels);
    }
}

class FCVSurfaceLoad : public ::testing::Test {
protected:
    // The fixture gives each test its own T: drive, which the file names below refer to.
    TempDrive drive_{'T'};
};

TEST_F(FCVSurfaceLoad, UnreadablePicturesGiveThePlaceholder) {
    // A file of no readable kind leaves the DIB reader empty: the 32 × 32
    // surface of index 0, shown blue.
    drive_.writeFile("picture.bmp", "BM not really a picture");
    FCVSurface fromFile("T:\\picture.bmp");
    EXPECT_EQ(fromFile.getWidth(), 32);
    EXPECT_EQ(fromFile.getPixel(0, 0), 0);
    EXPECT_EQ(fromFile.getColorTable()[0].rgbBlue, 255);

    FCVSurface surface(4, 4, 1);
    surface.loadFile("T:\\picture.bmp", nullptr, 0);
    // The old 4 × 4 picture does not survive an unreadable file; the placeholder takes its place.
    EXPECT_EQ(surface.getWidth(), 32);

    // A small value is a resource id, never read as a name.
    FCVSurface resource(4, 4, 1);
    // Windows passes resource ids as pointers whose value fits in 16 bits. Following 0xFFFF as
    // text would read invalid memory; no such resource exists, so the placeholder appears.
    resource.load(reinterpret_cast<const char*>(std::uintptr_t{0xFFFF}), nullptr, nullptr, 0);
    EXPECT_EQ(resource.getWidth(), 32);

    FCVSurface unnamed(4, 4, 1);
    // Without a name there is neither a picture nor a placeholder: the surface ends up with no
    // bitmap.
    unnamed.loadFile(nullptr, nullptr, 0);
    EXPECT_FALSE(unnamed.hasBitmap());
}

TEST_F(FCVSurfaceLoad, MissingFileIsFCFilesError) {
    // The script has to be ready before the load, since the file class reports the missing file in
    // a message box. Once that is answered with Cancel, the exception reaches the caller, and no
    // placeholder hides it.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    FCVSurface surface(4, 4, 1);
    EXPECT_THROW(surface.loadString(FCString("T:\\missing.gyu"), nullptr, 0), CannotOpenException);
}

}  // namespace
