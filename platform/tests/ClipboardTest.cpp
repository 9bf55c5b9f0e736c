// The clipboard in the process (level 0): opening, formats, registered
// names and the ownership of blocks.
#include "platform/windows/Clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel/LastError.h"
#include "platform/windows/internal/TextClipboard.h"

namespace {

// The size counts the terminator, so "x" takes a block of 2 bytes. The block comes back unlocked
// and belongs to the caller until SetClipboardData accepts it.
pf::HGLOBAL textBlock(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GMEM_MOVEABLE | pf::GMEM_ZEROINIT | pf::GMEM_DDESHARE, size);
    std::memcpy(pf::GlobalLock(block), text, size);
    pf::GlobalUnlock(block);
    return block;
}

// Copies the text out and leaves the block itself alone, since a block from GetClipboardData still
// belongs to the clipboard. A block that cannot be locked reads as "".
std::string textIn(pf::HGLOBAL block) {
    const auto* bytes = static_cast<const char*>(pf::GlobalLock(block));
    std::string text = bytes != nullptr ? bytes : "";
    pf::GlobalUnlock(block);
    return text;
}

TEST(Clipboard, FormatsAndOwnership) {
    const pf::UINT scene = pf::RegisterClipboardFormatA("PelorinSceneName");
    // Registered formats get numbers from 0xC000 up, clear of the predefined ones such as CF_TEXT.
    // The name is matched without regard to case, and an empty name gets 0.
    EXPECT_GE(scene, 0xC000u);
    EXPECT_EQ(pf::RegisterClipboardFormatA("pelorinscenename"), scene);
    EXPECT_NE(pf::RegisterClipboardFormatA("PelorinKbqPos"), scene);
    EXPECT_EQ(pf::RegisterClipboardFormatA(""), 0u);

    // Closed: nothing goes in or out.
    pf::HGLOBAL early = textBlock("x");
    EXPECT_EQ(pf::SetClipboardData(pf::CF_TEXT, early), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_CLIPBOARD_NOT_OPEN);
    // The refused call did not take the block over, so it is still the test's to free.
    pf::GlobalFree(early);

    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    // Another thread cannot open it meanwhile.
    pf::BOOL other = pf::TRUE;
    // It starts as TRUE so that only the thread's own refused call can make the check pass; the
    // join comes before the read.
    std::thread([&] { other = pf::OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(other);
    ASSERT_TRUE(pf::EmptyClipboard());
    pf::HGLOBAL text = textBlock("\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(pf::SetClipboardData(pf::CF_TEXT, text), text);
    pf::HGLOBAL name = textBlock("scene 12");
    EXPECT_EQ(pf::SetClipboardData(scene, name), name);
    EXPECT_TRUE(pf::CloseClipboard());
    EXPECT_FALSE(pf::CloseClipboard());

    EXPECT_TRUE(pf::IsClipboardFormatAvailable(scene));
    EXPECT_TRUE(pf::IsClipboardFormatAvailable(pf::CF_TEXT));
    EXPECT_FALSE(pf::IsClipboardFormatAvailable(pf::CF_DIB));
    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    EXPECT_EQ(textIn(pf::GetClipboardData(scene)), "scene 12");
    EXPECT_EQ(textIn(pf::GetClipboardData(pf::CF_TEXT)), "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(pf::GetClipboardData(pf::CF_DIB), nullptr);

    // Replacing a format frees the block it held; emptying frees them all.
    pf::HGLOBAL second = textBlock("scene 13");
    pf::SetClipboardData(scene, second);
    // A size of 0 shows that the handle no longer names a block. The old handles serve only as
    // values from here on.
    EXPECT_EQ(pf::GlobalSize(name), 0u);
    ASSERT_TRUE(pf::EmptyClipboard());
    EXPECT_EQ(pf::GlobalSize(second), 0u);
    EXPECT_EQ(pf::GlobalSize(text), 0u);
    EXPECT_EQ(pf::GetClipboardData(pf::CF_TEXT), nullptr);
    pf::CloseClipboard();
}

TEST(GlobalMemory, BlocksLockAndDie) {
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pf::GlobalSize(block), 16u);
    auto* bytes = static_cast<pf::BYTE*>(pf::GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[15], 0);
    // The second lock returns the same address and raises the count to 2. The first unlock leaves
    // 1 and returns TRUE; the second reaches 0 and returns FALSE with NO_ERROR; a third is an
    // error. Only GetLastError tells the last two apart.
    EXPECT_EQ(pf::GlobalLock(block), bytes);
    EXPECT_TRUE(pf::GlobalUnlock(block));
    EXPECT_FALSE(pf::GlobalUnlock(block));
    EXPECT_EQ(pf::GetLastError(), pf::NO_ERROR);
    EXPECT_FALSE(pf::GlobalUnlock(block));
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_NOT_LOCKED);
    EXPECT_EQ(pf::GlobalFree(block), nullptr);
    EXPECT_EQ(pf::GlobalLock(block), nullptr);
    // GlobalFree returns null on success and the handle itself on failure, as here for a block
    // already freed.
    EXPECT_EQ(pf::GlobalFree(block), block);
}

}  // namespace

namespace {

// What the edit controls cut and paste is the clipboard's text.
TEST(Clipboard, ControlsShareTheText) {
    // The control-side calls are made while the test does not hold the clipboard open.
    pf::detail::setClipboardText("from an edit");
    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    EXPECT_EQ(textIn(pf::GetClipboardData(pf::CF_TEXT)), "from an edit");
    pf::EmptyClipboard();
    pf::SetClipboardData(pf::CF_TEXT, textBlock("to an edit"));
    pf::CloseClipboard();
    EXPECT_EQ(pf::detail::clipboardText(), "to an edit");
    ASSERT_TRUE(pf::OpenClipboard(nullptr));
    pf::EmptyClipboard();
    pf::CloseClipboard();
    EXPECT_EQ(pf::detail::clipboardText(), "");
}

}  // namespace
