/*
 * Checks how a device-context holder obtains, borrows and gives back GDI contexts, and how its
 * numbered slots remember what a selection displaced. The tests put an object or value in with
 * select, take it out with restore, and compare the returned integers with known GDI defaults.
 * Ownership is judged from outside: the raw handle is kept, the holder releases or replaces its
 * context, and GDI is then asked about that handle, where 0 means it is gone.
 */
#include "surface/FCDeviceContext.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/windows/Desktop.h"
#include "surface/FCPalette.h"

namespace {

// select and restore report handles as integers, so the expected handle is brought to the same
// type.
std::uintptr_t value(pf::HGDIOBJ object) { return reinterpret_cast<std::uintptr_t>(object); }

// A 4 × 4 32-bit DIB section.
pf::HBITMAP makeBitmap() {
    // The zeroed fields matter: a compression of 0 is BI_RGB, so 32-bit pixels need neither masks
    // nor a colour table.
    pf::BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, nullptr, nullptr, 0);
}

TEST(FCDeviceContext, DefaultHoldsTheScreenContext) {
    FCDeviceContext screen;
    EXPECT_TRUE(screen.hasDC());
    EXPECT_EQ(screen.getKind(), FCDeviceContext::kWindow);
    EXPECT_EQ(screen.getWindow(), nullptr);
    // The screen is a true-colour device.
    EXPECT_NE(screen.rasterCaps(), 0);
    EXPECT_EQ(screen.isPaletteDevice(), 0);
    // The raw handle is copied before release, because the holder has none to give afterwards.
    pf::HDC dc = screen.getDC();
    EXPECT_EQ(screen.release(), 1);
    EXPECT_FALSE(screen.hasDC());
    EXPECT_EQ(screen.getKind(), FCDeviceContext::kNone);
    // The window context was given back.
    EXPECT_EQ(pf::ReleaseDC(nullptr, dc), 0);
    EXPECT_EQ(screen.release(), 0);
}

TEST(FCDeviceContext, KindsTakeAndGiveBackTheirContexts) {
    FCDeviceContext memory(nullptr, FCDeviceContext::kMemory);
    ASSERT_TRUE(memory.hasDC());
    pf::HDC dc = memory.getDC();
    EXPECT_EQ(memory.release(), 1);
    EXPECT_EQ(pf::GetDeviceCaps(dc, pf::RASTERCAPS), 0) << "memory context deleted";

    pf::HDC owned = pf::CreateCompatibleDC(nullptr);
    {
        FCDeviceContext borrowed(owned, FCDeviceContext::kBorrowed);
        EXPECT_EQ(borrowed.getDC(), owned);
        EXPECT_EQ(borrowed.release(), 0);
        EXPECT_EQ(borrowed.release(), 0);
        // The context is handed over again so that the destructor at the end of the block also
        // meets a borrowed one and must leave it alive.
        borrowed.attach(owned, FCDeviceContext::kBorrowed);
    }
    EXPECT_NE(pf::GetDeviceCaps(owned, pf::RASTERCAPS), 0) << "borrowed context left alive";
    pf::DeleteDC(owned);

    // A kind of 3 yields no context, and the queries on such a holder answer 0 rather than fail.
    FCDeviceContext other(nullptr, 3);
    EXPECT_FALSE(other.hasDC());
    EXPECT_EQ(other.rasterCaps(), 0);
    EXPECT_EQ(other.realizePalette(), 0u);
}

TEST(FCDeviceContext, AttachReleasesThePreviousContext) {
    FCDeviceContext holder(nullptr, FCDeviceContext::kMemory);
    pf::HDC first = holder.getDC();
    holder.attach(nullptr, FCDeviceContext::kMemory);
    EXPECT_EQ(pf::GetDeviceCaps(first, pf::RASTERCAPS), 0);
    EXPECT_TRUE(holder.hasDC());
}

TEST(FCDeviceContext, RestorePutsBackWhatSelectReplaced) {
    FCDeviceContext holder(nullptr, FCDeviceContext::kMemory);
    pf::HBITMAP bitmap = makeBitmap();
    pf::HGDIOBJ pen = pf::GetStockObject(pf::WHITE_PEN);
    pf::HGDIOBJ brush = pf::GetStockObject(pf::BLACK_BRUSH);

    const std::uintptr_t stockBitmap = holder.select(bitmap, FCDeviceContext::kBitmapSlot);
    // A fresh memory context already has a stock bitmap selected, so the displaced value is not
    // null.
    EXPECT_NE(stockBitmap, 0u);
    const std::uintptr_t blackPen = holder.select(pen, FCDeviceContext::kObjectSlot768);
    EXPECT_EQ(blackPen, value(pf::GetStockObject(pf::BLACK_PEN)));
    const std::uintptr_t whiteBrush = holder.select(brush, FCDeviceContext::kObjectSlot1024);
    EXPECT_EQ(whiteBrush, value(pf::GetStockObject(pf::WHITE_BRUSH)));

    // GDI refuses to delete a bitmap that a context still holds, so the failure here and the
    // success after the restores show when it was selected.
    EXPECT_FALSE(pf::DeleteObject(bitmap)) << "selected";
    // restore returns the object it takes out, which is the test's own, not the one it puts back.
    EXPECT_EQ(holder.restore(FCDeviceContext::kObjectSlot1024), value(brush));
    EXPECT_EQ(holder.restore(FCDeviceContext::kObjectSlot768), value(pen));
    EXPECT_EQ(holder.restore(FCDeviceContext::kBitmapSlot), value(bitmap));
    EXPECT_TRUE(pf::DeleteObject(bitmap));
}

TEST(FCDeviceContext, ValueSlotsRestoreModeAndColour) {
    FCDeviceContext holder(nullptr, FCDeviceContext::kMemory);
    EXPECT_EQ(holder.select(pf::TRANSPARENT, FCDeviceContext::kBkModeSlot), std::uintptr_t(pf::OPAQUE));
    EXPECT_EQ(holder.select(0x123456, FCDeviceContext::kTextColorSlot), 0u);
    EXPECT_EQ(holder.restore(FCDeviceContext::kTextColorSlot), 0x123456u);
    // The cell holds OPAQUE. The first restore returns TRANSPARENT, and the next finds OPAQUE
    // already set and returns that.
    EXPECT_EQ(holder.restore(FCDeviceContext::kBkModeSlot), std::uintptr_t(pf::TRANSPARENT));
    // The cell stays: restoring again sets the same value once more.
    EXPECT_EQ(holder.restore(FCDeviceContext::kBkModeSlot), std::uintptr_t(pf::OPAQUE));
}

TEST(FCDeviceContext, SlotsThatRememberNothingDoNothing) {
    FCDeviceContext holder(nullptr, FCDeviceContext::kMemory);
    pf::HGDIOBJ pen = pf::GetStockObject(pf::WHITE_PEN);

    // Nothing selected yet: restoring an empty cell does nothing.
    for (int slot : {256, 512, 768, 1024, 1280, 1792, 2048}) EXPECT_EQ(holder.restore(slot), 0u) << slot;

    // Slot 1536 selects but remembers nothing.
    holder.select(pen, FCDeviceContext::kUnrememberedSlot);
    EXPECT_EQ(holder.restore(FCDeviceContext::kUnrememberedSlot), 0u);
    EXPECT_EQ(holder.select(pf::GetStockObject(pf::BLACK_PEN), FCDeviceContext::kObjectSlot768), value(pen))
        << "the pen stayed selected";

    // Unknown slots and a form of the wrong family do nothing.
    EXPECT_EQ(holder.select(pen, 100), 0u);
    // A handle is refused by a mode slot, and on the next line a plain value is refused by the
    // bitmap slot.
    EXPECT_EQ(holder.select(pen, FCDeviceContext::kBkModeSlot), 0u);
    EXPECT_EQ(holder.select(1, FCDeviceContext::kBitmapSlot), 0u);
    EXPECT_EQ(holder.restore(100), 0u);

    // A new context starts without remembered selections.
    holder.attach(nullptr, FCDeviceContext::kMemory);
    // The black pen selected above had filled this cell, so 0 shows that attach emptied it.
    EXPECT_EQ(holder.restore(FCDeviceContext::kObjectSlot768), 0u);

    FCDeviceContext empty(nullptr, FCDeviceContext::kNone);
    EXPECT_EQ(empty.select(pen, FCDeviceContext::kObjectSlot768), 0u);
    EXPECT_EQ(empty.restore(FCDeviceContext::kObjectSlot768), 0u);
}

TEST(FCDeviceContext, PaletteSlot) {
    FCDeviceContext holder(nullptr, FCDeviceContext::kMemory);
    FCPalette none;
    EXPECT_EQ(holder.selectPalette(none), 0u);
    EXPECT_EQ(holder.restore(FCDeviceContext::kPaletteSlot), 0u);

    FCPalette palette;
    palette.createFromSystem();
    ASSERT_TRUE(palette.isValid());
    const std::uintptr_t previous = holder.selectPalette(palette);
    EXPECT_EQ(previous, value(pf::GetStockObject(pf::DEFAULT_PALETTE)));
    EXPECT_EQ(holder.realizePalette(), 0u) << "nothing to map on a true-colour display";
    EXPECT_EQ(holder.restore(FCDeviceContext::kPaletteSlot), value(palette.getHandle()));
    EXPECT_EQ(palette.release(), 1) << "no longer selected";
}

}  // namespace
