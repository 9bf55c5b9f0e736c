// DIB sections, memory contexts, selection and the life of GDI handles.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/tests/GdiTestSurface.h"

namespace platform {
namespace {

using test::TestSurface;

// Exercises GDI handles from creation to deletion: bitmap sections and their memory layout, colour
// tables, selection into contexts, and the results returned for dead or unsuitable handles. The
// block below builds the header and colour table that the section tests pass to CreateDIBSection.
// Many checks turn on two rules: a created object cannot be deleted while a context holds it, and
// a deleted handle stays invalid even after new objects are made. The last test repeats create,
// select, draw and delete on four threads at once.
struct InfoBlock {
    // Room for the header and a full 256-entry table. Zero means BI_RGB and, in biClrUsed, the
    // full table for the bit depth, so plain cases need no more setup.
    std::vector<BYTE> bytes = std::vector<BYTE>(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);

    InfoBlock(LONG width, LONG height, WORD bitCount) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = bitCount;
        setHeader(h);
    }
    // Returns a copy, so a changed header must go back through setHeader to take effect.
    BITMAPINFOHEADER header() const {
        BITMAPINFOHEADER h;
        std::memcpy(&h, bytes.data(), sizeof h);
        return h;
    }
    void setHeader(const BITMAPINFOHEADER& h) { std::memcpy(bytes.data(), &h, sizeof h); }
    // The table follows the 40-byte header with 4 bytes an entry, so index 2 is written at byte
    // 48. The index is not checked and must be 0 to 255.
    void setColor(int index, RGBQUAD q) { std::memcpy(bytes.data() + 40 + 4 * index, &q, 4); }
    // Points into the vector, so it is valid only while the block lives.
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};

TEST(GdiDibSection, LayoutFollowsGdi) {
    // A 5-pixel 8-bit row takes 8 bytes; bottom-up rows put the top row last.
    InfoBlock block(5, 3, 8);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, block.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bits) % 16, 0u);
    const auto* bytes = static_cast<const BYTE*>(bits);
    // Three rows of 8 bytes, padding included, must start out as zero.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0) << i;

    DIBSECTION ds{};
    // The size passed picks the form of the answer, a full DIBSECTION here and the smaller BITMAP
    // below; the result is the number of bytes written.
    ASSERT_EQ(GetObjectA(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmWidth, 5);
    EXPECT_EQ(ds.dsBm.bmHeight, 3);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 8);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 24u);
    EXPECT_EQ(ds.dsBmih.biHeight, 3);

    BITMAP plain{};
    EXPECT_EQ(GetObjectA(bitmap, sizeof plain, &plain), static_cast<int>(sizeof plain));
    EXPECT_EQ(plain.bmBits, bits);
    // A null buffer asks for the size needed, which for a section is that of the larger structure.
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(GetObjectA(bitmap, 4, &plain), 0);
    EXPECT_TRUE(DeleteObject(bitmap));

    // Top-down 32-bit: the top row comes first.
    TestSurface top(3, 2, 32, true);
    top.setPixel(0, 0, 0x00112233);
    DWORD first;
    std::memcpy(&first, top.bits(), 4);
    EXPECT_EQ(first, 0x00112233u);
    TestSurface bottom(3, 2, 32);
    bottom.setPixel(0, 0, 0x00112233);
    // One row is 3 * 4 = 12 bytes, so the top row of this two-row bottom-up image starts at byte
    // 12.
    std::memcpy(&first, bottom.bits() + 12, 4);
    EXPECT_EQ(first, 0x00112233u);
}

TEST(GdiDibSection, RefusesWhatItCannotHold) {
    struct Case {
        const char* name;
        LONG width, height;
        WORD bitCount, planes;
        DWORD compression;
        UINT usage;
    };
    // The two extreme sizes guard the arithmetic: the large one overflows 32 bits when multiplied
    // out, and the most negative height has no positive counterpart in a LONG.
    const Case cases[] = {
        {"zero width", 0, 4, 32, 1, BI_RGB, DIB_RGB_COLORS},
        {"negative width", -4, 4, 32, 1, BI_RGB, DIB_RGB_COLORS},
        {"zero height", 4, 0, 32, 1, BI_RGB, DIB_RGB_COLORS},
        {"24 bits", 4, 4, 24, 1, BI_RGB, DIB_RGB_COLORS},
        {"two planes", 4, 4, 32, 2, BI_RGB, DIB_RGB_COLORS},
        {"bit fields", 4, 4, 32, 1, BI_BITFIELDS, DIB_RGB_COLORS},
        {"palette indices", 4, 4, 8, 1, BI_RGB, DIB_PAL_COLORS},
        {"too large", 0x7FFFFFFF, 0x7FFFFFFF, 32, 1, BI_RGB, DIB_RGB_COLORS},
        {"most negative height", 4, static_cast<LONG>(0x80000000u), 32, 1, BI_RGB, DIB_RGB_COLORS},
    };
    for (const Case& c : cases) {
        InfoBlock block(c.width, c.height, c.bitCount);
        BITMAPINFOHEADER h = block.header();
        h.biPlanes = c.planes;
        h.biCompression = c.compression;
        block.setHeader(h);
        // Starts as a non-null value so that the check below proves the failed call cleared it.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, block.info(), c.usage, &bits, nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiDibSection, ColourTableComesFromTheInfoAndTheContext) {
    // biClrUsed 2: two entries are taken, the rest of the 256 are black.
    InfoBlock block(4, 1, 8);
    BITMAPINFOHEADER h = block.header();
    h.biClrUsed = 2;
    block.setHeader(h);
    block.setColor(0, RGBQUAD{1, 2, 3, 0});
    // RGBQUAD lists blue, green, red, which is why entry 1 reads back with red 6.
    block.setColor(1, RGBQUAD{4, 5, 6, 0});
    // Lies beyond biClrUsed and must be ignored: entry 2 reads back with red 0, not 9.
    block.setColor(2, RGBQUAD{7, 8, 9, 0});
    HBITMAP bitmap = CreateDIBSection(nullptr, block.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // The table calls work through a context, so the bitmap has to be selected first.
    HGDIOBJ old = SelectObject(dc, bitmap);

    RGBQUAD table[256];
    ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
    EXPECT_EQ(table[1].rgbRed, 6);
    EXPECT_EQ(table[2].rgbRed, 0);

    const RGBQUAD update[3] = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
    EXPECT_EQ(SetDIBColorTable(dc, 254, 3, update), 2u);  // cut at the end of the table
    EXPECT_EQ(SetDIBColorTable(dc, 256, 1, update), 0u);
    // Entry 255 is the last, so one of the five requested comes back. It holds update[1], hence
    // blue 40.
    ASSERT_EQ(GetDIBColorTable(dc, 255, 5, table), 1u);
    EXPECT_EQ(table[0].rgbBlue, 40);

    // Without an 8-bit section selected there is no table to reach.
    SelectObject(dc, old);
    EXPECT_EQ(GetDIBColorTable(dc, 0, 1, table), 0u);
    TestSurface full(2, 2, 32);
    EXPECT_EQ(SetDIBColorTable(full.dc(), 0, 1, update), 0u);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(GdiSelection, SelectReturnsWhatItReplaced) {
    InfoBlock block(2, 2, 32);
    HBITMAP bitmap = CreateDIBSection(nullptr, block.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    // A new context already holds a bitmap, so the first selection returns that one rather than
    // null.
    HGDIOBJ stockBitmap = SelectObject(dc, bitmap);
    ASSERT_NE(stockBitmap, nullptr);
    EXPECT_EQ(SelectObject(dc, bitmap), bitmap);       // again: itself
    // A bitmap is drawn through one context at a time and is not deleted
    // while selected.
    EXPECT_EQ(SelectObject(other, bitmap), nullptr);
    EXPECT_EQ(DeleteObject(bitmap), 0);
    // The other context can take the bitmap once this one has let go of it.
    EXPECT_EQ(SelectObject(dc, stockBitmap), bitmap);
    EXPECT_EQ(SelectObject(other, bitmap), stockBitmap);  // every new context holds the stock bitmap
    EXPECT_EQ(SelectObject(other, stockBitmap), bitmap);

    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(other, pen), GetStockObject(BLACK_PEN));  // pens go anywhere
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    // Two contexts hold the pen at this point, and releasing it from one is not enough to delete
    // it.
    EXPECT_EQ(DeleteObject(pen), 0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    EXPECT_EQ(DeleteObject(pen), 0);  // still in the other context
    EXPECT_NE(DeleteDC(other), 0);    // deleting a context lets go of its objects
    EXPECT_NE(DeleteObject(pen), 0);
    // The bitmap and the brush stay selected here, so the two deletions at the end succeed only if
    // DeleteDC has released both.
    SelectObject(dc, bitmap);
    EXPECT_NE(DeleteDC(dc), 0);
    EXPECT_NE(DeleteObject(brush), 0);
    EXPECT_NE(DeleteObject(bitmap), 0);
}

TEST(GdiSelection, DeadAndWrongHandlesAreRefused) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    ASSERT_NE(DeleteObject(pen), 0);
    EXPECT_EQ(DeleteObject(pen), 0);
    EXPECT_EQ(DeleteObject(nullptr), 0);

    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(DeleteDC(dc), 0);
    EXPECT_EQ(DeleteDC(dc), 0);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), 0);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS), 0);
    // The failure value is GDI_ERROR because 0 is a valid count of mapped entries.
    EXPECT_EQ(RealizePalette(dc), GDI_ERROR);

    // Palettes are selected with SelectPalette only; stock objects outlive
    // any attempt to delete them.
    HDC live = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(live, GetStockObject(DEFAULT_PALETTE)), nullptr);
    // Reports success without deleting anything: the next selection still gets the white brush
    // back as the replaced object.
    EXPECT_NE(DeleteObject(GetStockObject(WHITE_BRUSH)), 0);
    EXPECT_EQ(SelectObject(live, GetStockObject(GRAY_BRUSH)), GetStockObject(WHITE_BRUSH));
    // Number 9 is a gap in the stock object list, and negative numbers are outside it.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
    DeleteDC(live);
}

TEST(GdiSelection, DeletedHandlesStayDeadWhateverIsMadeAfterThem) {
    // Made-up values are no handles either.
    EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(std::uintptr_t{0x1000}), BITSPIXEL), 0);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x40})), 0u);

    InfoBlock block(2, 2, 8);
    // A context, a palette and a bitmap are deleted right after creation; their old handle values
    // are tried again once many new objects exist.
    HDC deadDc = CreateCompatibleDC(nullptr);
    ASSERT_NE(DeleteDC(deadDc), 0);
    const PALETTEENTRY entries[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    std::vector<BYTE> logical(sizeof(LOGPALETTE) + sizeof entries);
    auto* palette = reinterpret_cast<LOGPALETTE*>(logical.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 2;
    std::memcpy(palette->palPalEntry, entries, sizeof entries);
    HPALETTE deadPalette = CreatePalette(palette);
    ASSERT_NE(DeleteObject(deadPalette), 0);
    HBITMAP deadBitmap = CreateDIBSection(nullptr, block.info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(DeleteObject(deadBitmap), 0);

    // New objects of every kind take the freed entries.
    std::vector<HDC> dcs;
    std::vector<HPALETTE> palettes;
    std::vector<HBITMAP> bitmaps;
    // A check that looked at the registry entry alone would take a dead handle for the new object
    // now in its place. Keeping 200 of each kind alive makes such reuse likely.
    for (int i = 0; i < 200; ++i) {
        dcs.push_back(CreateCompatibleDC(nullptr));
        palettes.push_back(CreatePalette(palette));
        bitmaps.push_back(CreateDIBSection(nullptr, block.info(), DIB_RGB_COLORS, nullptr, nullptr, 0));
        ASSERT_NE(dcs.back(), nullptr);
        ASSERT_NE(palettes.back(), nullptr);
        ASSERT_NE(bitmaps.back(), nullptr);
    }

    RGBQUAD table[4];
    PALETTEENTRY read[2];
    BITMAP description;
    // The failure value differs by call: 0, null, GDI_ERROR or CLR_INVALID.
    EXPECT_EQ(GetDeviceCaps(deadDc, RASTERCAPS), 0);
    EXPECT_EQ(SelectObject(deadDc, bitmaps[0]), nullptr);
    EXPECT_EQ(SelectPalette(deadDc, palettes[0], 0), nullptr);
    EXPECT_EQ(RealizePalette(deadDc), GDI_ERROR);
    EXPECT_EQ(GetDIBColorTable(deadDc, 0, 4, table), 0u);
    EXPECT_EQ(SetTextColor(deadDc, 0), CLR_INVALID);
    // The target is valid, so the dead source alone makes the copy fail.
    EXPECT_EQ(BitBlt(dcs[0], 0, 0, 1, 1, deadDc, 0, 0, SRCCOPY), 0);
    EXPECT_EQ(DeleteDC(deadDc), 0);

    EXPECT_EQ(GetPaletteEntries(deadPalette, 0, 2, read), 0u);
    EXPECT_EQ(SetPaletteEntries(deadPalette, 0, 2, entries), 0u);
    EXPECT_EQ(SelectPalette(dcs[0], deadPalette, 0), nullptr);
    EXPECT_EQ(GetObjectType(deadPalette), 0u);
    EXPECT_EQ(DeleteObject(deadPalette), 0);

    EXPECT_EQ(SelectObject(dcs[0], deadBitmap), nullptr);
    EXPECT_EQ(GetObjectA(deadBitmap, sizeof description, &description), 0);
    EXPECT_EQ(DeleteObject(deadBitmap), 0);

    // The new ones all still work, and each goes once.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(GetDeviceCaps(dcs[i], BITSPIXEL), 32);
        EXPECT_EQ(GetPaletteEntries(palettes[i], 0, 0, nullptr), 2u);
        EXPECT_EQ(GetObjectType(bitmaps[i]), OBJ_BITMAP);
        EXPECT_NE(DeleteDC(dcs[i]), 0);
        EXPECT_NE(DeleteObject(palettes[i]), 0);
        EXPECT_NE(DeleteObject(bitmaps[i]), 0);
    }
}

// The setters return the previous value, so a call also checks what the one before it stored.
// Reordering them changes the expected values.
TEST(GdiContext, AttributesAndCapabilities) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
    // The mixes run from 1 to 16. The next line still gets R2_XORPEN back, so a refused value
    // leaves the setting unchanged.
    EXPECT_EQ(SetROP2(dc, 17), 0);
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_XORPEN);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(dc, 3), 0);
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, 0), 0);

    const int caps = GetDeviceCaps(dc, RASTERCAPS);
    EXPECT_EQ(caps & RC_PALETTE, 0);
    EXPECT_NE(caps & RC_STRETCHDIB, 0);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
    EXPECT_NE(GdiFlush(), 0);
    DeleteDC(dc);
}

TEST(GdiObjectsCreation, PensAndBrushesTakeOnlyTheirSupportedStyles) {
    EXPECT_EQ(CreatePen(1 /* PS_DASH */, 1, 0), nullptr);
    const LOGBRUSH hatched{2 /* BS_HATCHED */, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&hatched), nullptr);
    EXPECT_EQ(CreateBrushIndirect(nullptr), nullptr);
    // A brush that paints nothing is still a real object with its own handle, unlike the refused
    // styles.
    const LOGBRUSH hollow{BS_NULL, 0, 0};
    HBRUSH brush = CreateBrushIndirect(&hollow);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    DeleteObject(brush);
    // A zero width is accepted, not treated as an error.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 0, 0);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    DeleteObject(pen);
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(GdiSelection, ThreadsCreateSelectAndDeleteTheirOwnObjects) {
    // Every thread works with its own contexts and objects while sharing the
    // stock objects and the handle registry.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) {
                // Even rounds use 32 bits and odd ones 8, while the pen width cycles through 1, 2
                // and 3.
                TestSurface surface(8, 8, i % 2 ? 8 : 32);
                HPEN pen = CreatePen(PS_SOLID, 1 + i % 3, RGB(t, i, 0));
                HGDIOBJ oldPen = SelectObject(surface.dc(), pen);
                HGDIOBJ oldBrush = SelectObject(surface.dc(), GetStockObject(GRAY_BRUSH));
                Rectangle(surface.dc(), 1, 1, 7, 7);
                // Both old objects go back before the deletion, since a pen still selected could
                // not be deleted.
                SelectObject(surface.dc(), oldBrush);
                SelectObject(surface.dc(), oldPen);
                EXPECT_NE(DeleteObject(pen), 0);
                // Other threads may have created objects in the meantime, and the old handle must
                // still be refused.
                EXPECT_EQ(DeleteObject(pen), 0);
            }
        });
    }
    // Destroying a joinable thread ends the program, so they are joined before the vector goes out
    // of scope.
    for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace platform
