// Text and pictures on the clipboard: a full-colour surface as a 24-bit DIB
// read back by ImageMagick, blocks laid out as python3 lays them out from
// the block's layout, and pictures taken back only from blocks that hold
// them whole.
#include "widgets/FCClipboardData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Clipboard.h"
#include "surface/FCVSurface24.h"

namespace {

// The CF_DIB block now on the clipboard; empty without one.
std::vector<pf::BYTE> clipboardDibBytes() {
    // The result stays empty when the clipboard cannot be opened as well as when it has no DIB, so
    // a caller cannot tell the two apart.
    std::vector<pf::BYTE> bytes;
    if (pf::OpenClipboard(nullptr) == 0) return bytes;
    if (pf::HGLOBAL block = pf::GetClipboardData(pf::CF_DIB)) {
        const auto* data = static_cast<const pf::BYTE*>(pf::GlobalLock(block));
        // The handle still belongs to the clipboard, so the bytes are copied out before it is
        // closed. GlobalSize covers the whole block, so bytes behind the picture are part of the
        // result too.
        if (data != nullptr) bytes.assign(data, data + pf::GlobalSize(block));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return bytes;
}

std::string clipboardDibCommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// The bytes that a python3 program hands to out(bytes).
std::vector<pf::BYTE> clipboardDataPython(const std::string& program) {
    platform::testing::TempDrive drive;
    // The program goes into a file rather than onto the command line, so it may use both kinds of
    // quotes and several lines.
    const std::string path = drive.host() + "/layout.py";
    {
        // The inner scope closes the stream, so the script is complete on disk before python3
        // reads it.
        std::ofstream script(path);
        // out writes hex without a line break, so several calls in one program join into one run
        // of bytes.
        script << "import sys\ndef out(b):\n    sys.stdout.write(b.hex())\n" << program;
    }
    const std::string hex = clipboardDibCommandOutput("python3 '" + path + "'");
    std::vector<pf::BYTE> bytes;
    // Two digits make a byte, "28" for example 40. The bound leaves out an odd last digit, and
    // empty output gives no bytes.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<pf::BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Puts a block of the bytes in the format, the clipboard emptied first.
void clipboardDataPut(pf::UINT format, const std::vector<pf::BYTE>& bytes) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    // The clipboard takes movable memory, which GHND gives, zeroed as well.
    pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, bytes.size());
    std::memcpy(pf::GlobalLock(block), bytes.data(), bytes.size());
    pf::GlobalUnlock(block);
    // From here on the system owns the block, so it is unlocked before and not freed after.
    pf::SetClipboardData(format, block);
    pf::CloseClipboard();
}

// A 9 x 2 picture of the bit count with a known colour table and pixel
// bytes (the rows' fill included).
void fillClipboardDib(FCDib& picture, int bits) {
    // A width of 9 leaves fill in the rows at each depth the tests use: rows take 4, 8, 12 and 28
    // bytes at 1, 4, 8 and 24 bits.
    picture.create(9, 2, bits);
    // Depths up to 8 bits have a full table, of 2, 16 or 256 entries for 1, 4 or 8 bits; 24 bits
    // has none.
    const int entries = bits <= 8 ? 1 << bits : 0;
    for (int i = 0; i < entries; ++i)
        picture.colorTable()[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(255 - i),
                                              static_cast<pf::BYTE>(i / 2), 0};
    // The cast wraps the pattern at 256: byte 36 is 255 and byte 37 is 262 - 256 = 6. The python3
    // programs repeat it with "& 255".
    for (std::size_t k = 0; k < picture.imageSize(); ++k) picture.getBits()[k] = static_cast<pf::BYTE>(k * 7 + 3);
}

TEST(FCClipboardData, ASurfaceBecomesADibOfTwentyFourBitRowsThatImageMagickReads) {
    // 3 x 2: rows of 9 bytes padded to 12.
    FCVSurface24 picture(3, 2);
    const pf::DWORD colours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x102030, 0xFFFFFF, 0x000000}};
    auto* words = reinterpret_cast<pf::DWORD*>(picture.getBits());
    // The surface keeps its bottom row first, so row 0 of the colours goes to words 3 to 5 and row
    // 1 to words 0 to 2.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) words[x + (2 - y - 1) * 3] = colours[y][x];

    ASSERT_TRUE(FCClipboardData(nullptr).setSurface(picture, true));
    const std::vector<pf::BYTE> dib = clipboardDibBytes();
    // The 40-byte header, two rows of 9 colour bytes and 3 of fill, 32
    // zero bytes.
    const std::vector<pf::BYTE> expected = clipboardDataPython(
        "import struct\n"
        "h = struct.pack('<IiiHHIIiiII', 40, 3, 2, 1, 24, 0, 24, 0, 0, 0, 0)\n"
        "rows = [[0x102030, 0xFFFFFF, 0x000000], [0xFF0000, 0x00FF00, 0x0000FF]]\n"
        "b = h + b''.join(b''.join(struct.pack('<I', p)[:3] for p in r) + bytes(3) for r in rows)\n"
        "out(b + bytes(32))\n");
    // The whole block is 40 + 2 * 12 + 32 = 96 bytes, and the comparison covers the fill and the
    // zeros at the end.
    EXPECT_EQ(dib, expected);
    // Puts a little-endian field together from its bytes, so 28 00 00 00 in hex reads as 40.
    const auto field = [&](std::size_t at, std::size_t size) {
        pf::DWORD value = 0;
        for (std::size_t i = 0; i < size; ++i) value |= static_cast<pf::DWORD>(dib[at + i]) << (8 * i);
        return value;
    };
    EXPECT_EQ(field(0, 4), 40u);
    EXPECT_EQ(field(4, 4), 3u);
    EXPECT_EQ(field(8, 4), 2u) << "bottom-up";
    EXPECT_EQ(field(14, 2), 24u);
    EXPECT_EQ(field(16, 4), 0u) << "BI_RGB";

    // The block with a file header in front is a BMP file.
    platform::testing::TempDrive drive;
    const std::string path = drive.host() + "/clip.bmp";
    {
        // The 32 zero bytes are no part of the picture, so the file has 14 + 96 - 32 = 78 bytes.
        // The 54 in the header is where the pixels start: 14 bytes of file header and 40 of
        // picture header.
        const pf::DWORD fileSize = 14 + static_cast<pf::DWORD>(dib.size()) - 32;
        const pf::BYTE header[14] = {'B',
                                     'M',
                                     static_cast<pf::BYTE>(fileSize),
                                     static_cast<pf::BYTE>(fileSize >> 8),
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     54,
                                     0,
                                     0,
                                     0};
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size() - 32));
    }
    // ImageMagick counts rows from the top, so getting the colours back in the order of the table
    // above shows that the rows were stored the right way up. The redirected error output puts a
    // failure of convert into the test's message.
    const std::string pixels =
        clipboardDibCommandOutput("convert '" + path + "' -depth 8 -format '%[hex:p{0,0}] %[hex:p{1,0}] "
                                  "%[hex:p{2,0}] %[hex:p{0,1}] %[hex:p{1,1}] %[hex:p{2,1}]' info: 2>&1");
    EXPECT_EQ(pixels, "FF0000 00FF00 0000FF 102030 FFFFFF 000000");

    // Without emptying, other formats stay beside it.
    const pf::UINT text = pf::RegisterClipboardFormatA("ClipboardDataTestText");
    // A block in a private format serves as the marker: it must survive a call with false and be
    // gone after one with true.
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::EmptyClipboard();
    pf::SetClipboardData(text, pf::GlobalAlloc(pf::GHND, 4));
    pf::CloseClipboard();
    ASSERT_TRUE(FCClipboardData(nullptr).setSurface(picture, false));
    EXPECT_NE(pf::IsClipboardFormatAvailable(text), 0);
    ASSERT_TRUE(FCClipboardData(nullptr).setSurface(picture, true));
    EXPECT_EQ(pf::IsClipboardFormatAvailable(text), 0);
    EXPECT_EQ(clipboardDibBytes(), dib);

    // A surface without a bitmap puts nothing.
    const FCVSurface24 none(false);
    EXPECT_FALSE(FCClipboardData(nullptr).setSurface(none, true));
}

TEST(FCClipboardData, APictureGoesAsHeaderTableAndRowsOfWholeWords) {
    // The order must match the python3 loop, because the expected blocks are cut from one joined
    // run of bytes.
    const int depths[] = {1, 4, 8, 24};
    // One block a depth, one after another.
    const std::vector<pf::BYTE> all = clipboardDataPython(
        "import struct\n"
        "for bits in (1, 4, 8, 24):\n"
        "    stride = (9 * bits + 31) // 32 * 4\n"
        "    entries = 1 << bits if bits <= 8 else 0\n"
        "    h = struct.pack('<IiiHHIIiiII', 40, 9, 2, 1, bits, 0, 0, 0, 0, 0, 0)\n"
        "    t = b''.join(bytes([i, 255 - i, i // 2, 0]) for i in range(entries))\n"
        "    p = bytes((k * 7 + 3) & 255 for k in range(stride * 2))\n"
        "    out(h + t + p)\n");
    // Offset of the current block in the joined bytes. The blocks take 56, 120, 1088 and 96 bytes,
    // so it ends at 1360.
    std::size_t at = 0;
    for (const int bits : depths) {
        SCOPED_TRACE(bits);
        FCDib picture;
        fillClipboardDib(picture, bits);
        ASSERT_TRUE(FCClipboardData(nullptr).setDib(picture, true));
        const std::vector<pf::BYTE> block = clipboardDibBytes();
        // Guards the iterators below: a block that is too long would take the range past the end
        // of the expected bytes.
        ASSERT_LE(at + block.size(), all.size());
        EXPECT_EQ(block, std::vector<pf::BYTE>(all.begin() + at, all.begin() + at + block.size()));
        at += block.size();
    }
    // Each block is compared over its own length, so one that ends too early would still match.
    // Only the total shows the missing bytes.
    EXPECT_EQ(at, all.size());
    const FCDib none;
    EXPECT_FALSE(FCClipboardData(nullptr).setDib(none, true)) << "no header";
}

TEST(FCClipboardData, APictureIsTakenOnlyFromABlockThatHoldsItWhole) {
    FCDib source;
    fillClipboardDib(source, 8);
    ASSERT_TRUE(FCClipboardData(nullptr).setDib(source, true));
    const std::vector<pf::BYTE> valid = clipboardDibBytes();
    // Header, 256 table entries of 4 bytes and two rows of 12 make 1088 bytes with nothing behind
    // them, so cutting a single byte already cuts the last row.
    ASSERT_EQ(valid.size(), 40u + 1024 + 2 * 12);

    FCClipboardData data(nullptr);
    // The reference stays tied to the picture inside data, so the checks after later getDib calls
    // see whatever those calls did to it.
    const FCDib& picture = data.getDib();
    ASSERT_NE(picture.getBits(), nullptr);
    EXPECT_EQ(picture.getWidth(), 9);
    EXPECT_EQ(picture.getHeight(), 2);
    const std::vector<pf::BYTE> bits(source.getBits(), source.getBits() + source.imageSize());
    EXPECT_EQ(std::vector<pf::BYTE>(picture.getBits(), picture.getBits() + picture.imageSize()), bits);

    // Copies the valid block and overwrites one 4-byte little-endian field. In the header, offset
    // 0 is its size, 8 the height and 32 the number of colours used.
    const auto withField = [&](std::size_t at, pf::DWORD value) {
        std::vector<pf::BYTE> bytes = valid;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<pf::BYTE>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<pf::BYTE> block;
    };
    // The table cut keeps 600 of 1024 bytes, or 150 entries, and 300 colours are more than 8 bits
    // can index. A height of 2^30 times 12 bytes a row is 3 * 2^32, which 32-bit arithmetic would
    // turn into 0 and so appear to fit.
    const Case cases[] = {
        {"cut in the header", std::vector<pf::BYTE>(valid.begin(), valid.begin() + 20)},
        {"cut in the colour table", std::vector<pf::BYTE>(valid.begin(), valid.begin() + 40 + 600)},
        {"cut in the last row", std::vector<pf::BYTE>(valid.begin(), valid.end() - 1)},
        {"a header size of 41", withField(0, 41)},
        {"a colour count of 300", withField(32, 300)},
        {"a height of 2^30", withField(8, 1u << 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clipboardDataPut(pf::CF_DIB, c.block);
        // The picture read from the valid block must come through each refused one with its size
        // and pixels unchanged.
        data.getDib();
        ASSERT_NE(picture.getBits(), nullptr) << "the picture stays";
        EXPECT_EQ(picture.getWidth(), 9);
        EXPECT_EQ(picture.getHeight(), 2);
        EXPECT_EQ(std::vector<pf::BYTE>(picture.getBits(), picture.getBits() + picture.imageSize()), bits);
    }

    // Without a picture on the clipboard nothing changes either.
    ASSERT_TRUE(data.clear());
    EXPECT_EQ(pf::IsClipboardFormatAvailable(pf::CF_DIB), 0);
    data.getDib();
    EXPECT_EQ(picture.getWidth(), 9);
}

TEST(FCClipboardData, TextGoesAsPlainTextAndIsReadToItsZeroOrTheBlocksEnd) {
    FCClipboardData data(nullptr);
    ASSERT_TRUE(data.setText("line 1", true));
    ASSERT_NE(pf::OpenClipboard(nullptr), 0);
    pf::HGLOBAL block = pf::GetClipboardData(pf::CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pf::GlobalSize(block), 8u) << "the text, its zero and one more";
    pf::CloseClipboard();
    EXPECT_STREQ(FCClipboardData(nullptr).getText().getText(), "line 1");

    // The block is three bytes with no zero among them, so only its size can end the text.
    clipboardDataPut(pf::CF_TEXT, {'a', 'b', 'c'});
    EXPECT_STREQ(FCClipboardData(nullptr).getText().getText(), "abc");
    ASSERT_TRUE(data.clear());
    EXPECT_STREQ(data.getText().getText(), "");
}

}  // namespace
