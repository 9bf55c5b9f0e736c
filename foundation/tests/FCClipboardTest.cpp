// The clipboard as one holder opens, empties and closes it, and plain text
// put there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCClipboard.h"
#include "foundation/FCClipboardText.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"

namespace {

// Whether another thread can open the clipboard now (it closes it again).
bool clipboardFreeForOthers() {
    bool opened = false;
    std::thread([&] {
        opened = pf::OpenClipboard(nullptr) != 0;
        if (opened) pf::CloseClipboard();
    }).join();
    return opened;
}

// The bytes of the format's block now on the clipboard; empty without one.
std::vector<pf::BYTE> clipboardTestBlock(pf::UINT format) {
    std::vector<pf::BYTE> bytes;
    if (pf::OpenClipboard(nullptr) == 0) return bytes;
    if (pf::HGLOBAL block = pf::GetClipboardData(format)) {
        const auto* data = static_cast<const pf::BYTE*>(pf::GlobalLock(block));
        if (data != nullptr) bytes.assign(data, data + pf::GlobalSize(block));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return bytes;
}

TEST(FCClipboard, EmptiesOnlyWhileHeldAndClosesOnlyWhatItOpened) {
    const pf::UINT kept = pf::RegisterClipboardFormatA("ClipboardHolderKept");
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    pf::SetClipboardData(kept, pf::GlobalAlloc(pf::GHND, 4));
    pf::CloseClipboard();

    {
        FCClipboard holder(nullptr);
        EXPECT_FALSE(holder.empty()) << "not held";
        EXPECT_FALSE(holder.close()) << "not opened here";
        EXPECT_NE(pf::IsClipboardFormatAvailable(kept), 0);

        ASSERT_TRUE(holder.open());
        EXPECT_TRUE(holder.isOpen());
        // A second open keeps the owner: the clipboard is held already.
        const auto other = reinterpret_cast<pf::HWND>(std::uintptr_t{0x1234});
        EXPECT_TRUE(holder.open(other));
        EXPECT_EQ(holder.getOwner(), nullptr);
        EXPECT_FALSE(clipboardFreeForOthers());
        // Another holder on the same thread that did not open it cannot
        // close it.
        FCClipboard bystander(nullptr);
        EXPECT_FALSE(bystander.close());
        EXPECT_FALSE(clipboardFreeForOthers());
        EXPECT_TRUE(holder.empty());
        EXPECT_EQ(pf::IsClipboardFormatAvailable(kept), 0);
        // The destructor closes what the holder still holds.
    }
    EXPECT_TRUE(clipboardFreeForOthers());

    FCClipboard later(nullptr);
    const auto owner = reinterpret_cast<pf::HWND>(std::uintptr_t{0x5678});
    ASSERT_TRUE(later.open(owner));
    EXPECT_EQ(later.getOwner(), owner);
    EXPECT_TRUE(later.close());
    EXPECT_FALSE(later.isOpen());
    EXPECT_TRUE(clipboardFreeForOthers());
}

TEST(FCClipboardText, PutsTheTextInABlockTwoBytesLongerThanIt) {
    const pf::UINT kept = pf::RegisterClipboardFormatA("ClipboardTextKept");
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    pf::SetClipboardData(kept, pf::GlobalAlloc(pf::GHND, 4));
    pf::CloseClipboard();

    FCClipboardText text(nullptr);
    ASSERT_TRUE(text.setText("scene 12", false));
    const std::vector<pf::BYTE> expected = {'s', 'c', 'e', 'n', 'e', ' ', '1', '2', 0, 0};
    EXPECT_EQ(clipboardTestBlock(pf::CF_TEXT), expected);
    EXPECT_NE(pf::IsClipboardFormatAvailable(kept), 0) << "not emptied first";

    ASSERT_TRUE(text.setText("", true));
    EXPECT_EQ(clipboardTestBlock(pf::CF_TEXT), (std::vector<pf::BYTE>{0, 0}));
    EXPECT_EQ(pf::IsClipboardFormatAvailable(kept), 0) << "emptied first";
}

}  // namespace
