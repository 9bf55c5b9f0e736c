// Texts read from the clipboard in a registered format of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>

#include "foundation/FCClipboardLocalText.h"
#include "platform/windows/Clipboard.h"
#include "platform/kernel/GlobalMemory.h"

namespace {

// Puts bytes on the clipboard in the named format (the block is exactly
// their size).
void put(const char* format, const char* bytes, std::size_t size) {
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, size);
    std::memcpy(pf::GlobalLock(block), bytes, size);
    pf::GlobalUnlock(block);
    pf::SetClipboardData(pf::RegisterClipboardFormatA(format), block);
    pf::CloseClipboard();
}

TEST(FCClipboardLocalText, ReadsTheTextOfItsOwnFormatOnly) {
    put("LocalExchangeText", "7,120,80,cg01\0tail", 19);
    FCClipboardLocalText text(nullptr, "localexchangetext");
    EXPECT_EQ(text.getFormat(), pf::RegisterClipboardFormatA("LocalExchangeText")) << "names compare without case";
    EXPECT_TRUE(text.isPresent());
    EXPECT_STREQ(text.getText().getText(), "7,120,80,cg01");

    FCClipboardLocalText other(nullptr, "SomeOtherText");
    EXPECT_FALSE(other.isPresent());
    EXPECT_STREQ(other.getText().getText(), "");

    FCClipboardLocalText unnamed(nullptr, "");
    EXPECT_EQ(unnamed.getFormat(), 0u);
    EXPECT_FALSE(unnamed.isPresent());

    // A block without a terminating zero ends at its size.
    put("LocalExchangeText", "abc", 3);
    EXPECT_STREQ(FCClipboardLocalText(nullptr, "LocalExchangeText").getText().getText(), "abc");

    // While another thread holds the clipboard nothing is read.
    put("LocalExchangeText", "held", 5);
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    bool present = true;
    std::thread([&] { present = FCClipboardLocalText(nullptr, "LocalExchangeText").isPresent(); }).join();
    pf::CloseClipboard();
    EXPECT_FALSE(present);
}

}  // namespace

namespace {

TEST(FCClipboardLocalText, PutsTextsInItsFormatAndEmptiesTheClipboard) {
    put("OtherLocalText", "kept", 5);
    FCClipboardLocalText text(nullptr, "LocalExchangeText");
    ASSERT_TRUE(text.setText("12,C:\\scenario\\a.jmx", false));
    EXPECT_STREQ(FCClipboardLocalText(nullptr, "LocalExchangeText").getText().getText(), "12,C:\\scenario\\a.jmx");
    EXPECT_TRUE(FCClipboardLocalText(nullptr, "OtherLocalText").isPresent()) << "not emptied first";

    ASSERT_TRUE(text.setText("", true));
    const FCClipboardLocalText empty(nullptr, "LocalExchangeText");
    EXPECT_TRUE(empty.isPresent());
    EXPECT_STREQ(empty.getLastRead().getText(), "");
    EXPECT_FALSE(FCClipboardLocalText(nullptr, "OtherLocalText").isPresent()) << "emptied first";

    ASSERT_TRUE(text.clear());
    EXPECT_FALSE(FCClipboardLocalText(nullptr, "LocalExchangeText").isPresent());
    EXPECT_FALSE(FCClipboardLocalText(nullptr, "").setText("x", true)) << "no format";

    // While another thread holds the clipboard nothing is put, and the
    // block made for it is freed: the handle table hands out the slot
    // freed last first, so a block taken afterwards gets the slot that
    // the refused block had only when that block went back.
    ASSERT_TRUE(text.setText("kept", false));
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::HGLOBAL probe = pf::GlobalAlloc(pf::GHND, 1);
    const auto slot = reinterpret_cast<std::uintptr_t>(probe) & 0xFFFFFFFFu;
    pf::GlobalFree(probe);
    bool put = true;
    std::thread([&] { put = text.setText("late", false); }).join();
    pf::HGLOBAL after = pf::GlobalAlloc(pf::GHND, 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(after) & 0xFFFFFFFFu, slot) << "the refused block was not freed";
    pf::GlobalFree(after);
    pf::CloseClipboard();
    EXPECT_FALSE(put);
    EXPECT_STREQ(FCClipboardLocalText(nullptr, "LocalExchangeText").getLastRead().getText(), "kept");
}

TEST(FCClipboardLocalText, ReadsAgainOnGetTextAndKeepsItsFirstReadUntilThen) {
    put("LocalExchangeText", "first", 6);
    FCClipboardLocalText text(nullptr, "LocalExchangeText");
    EXPECT_TRUE(text.isAvailable());
    ASSERT_TRUE(text.clear());
    EXPECT_FALSE(text.isAvailable());
    EXPECT_STREQ(text.getLastRead().getText(), "first") << "cleared after the read";
    EXPECT_TRUE(text.isPresent());
    EXPECT_STREQ(text.getText().getText(), "");
    EXPECT_FALSE(text.isPresent());

    ASSERT_TRUE(text.setText("second", true));
    // The block is the text, its zero and one more zero.
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::HGLOBAL block = pf::GetClipboardData(text.getFormat());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pf::GlobalSize(block), 8u);
    EXPECT_EQ(std::memcmp(pf::GlobalLock(block), "second\0\0", 8), 0);
    pf::GlobalUnlock(block);
    pf::CloseClipboard();
    EXPECT_STREQ(text.getText().getText(), "second");
    EXPECT_STREQ(text.getLastRead().getText(), "second");

    // A format that is not there reads empty without opening the
    // clipboard: held open on this thread, it stays held (a read that
    // opened it would close it).
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    FCClipboardLocalText absent(nullptr, "LocalAbsentText");
    EXPECT_FALSE(absent.isPresent());
    EXPECT_STREQ(absent.getText().getText(), "");
    bool othersOpened = true;
    std::thread([&] {
        othersOpened = pf::OpenClipboard(nullptr) != 0;
        if (othersOpened) pf::CloseClipboard();
    }).join();
    EXPECT_FALSE(othersOpened);
    pf::CloseClipboard();
}

}  // namespace
