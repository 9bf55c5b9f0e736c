// A full-colour picture on the clipboard as a 24-bit DIB, read back by
// ImageMagick as a BMP file.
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
    std::vector<pf::BYTE> bytes;
    if (pf::OpenClipboard(nullptr) == 0) return bytes;
    if (pf::HGLOBAL block = pf::GetClipboardData(pf::CF_DIB)) {
        const auto* data = static_cast<const pf::BYTE*>(pf::GlobalLock(block));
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

TEST(FCClipboardData, ASurfaceBecomesADibOfTwentyFourBitRowsThatImageMagickReads) {
    // 3 x 2: rows of 9 bytes padded to 12.
    FCVSurface24 picture(3, 2);
    const pf::DWORD colours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x102030, 0xFFFFFF, 0x000000}};
    auto* words = reinterpret_cast<pf::DWORD*>(picture.getBits());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) words[x + (2 - y - 1) * 3] = colours[y][x];

    ASSERT_TRUE(FCClipboardData(nullptr).setSurface(picture, true));
    const std::vector<pf::BYTE> dib = clipboardDibBytes();
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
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
        const pf::DWORD fileSize = 14 + static_cast<pf::DWORD>(dib.size());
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
        out.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
    }
    const std::string pixels =
        clipboardDibCommandOutput("convert '" + path + "' -depth 8 -format '%[hex:p{0,0}] %[hex:p{1,0}] "
                                  "%[hex:p{2,0}] %[hex:p{0,1}] %[hex:p{1,1}] %[hex:p{2,1}]' info: 2>&1");
    EXPECT_EQ(pixels, "FF0000 00FF00 0000FF 102030 FFFFFF 000000");

    // Without emptying, other formats stay beside it.
    const pf::UINT text = pf::RegisterClipboardFormatA("ClipboardDataTestText");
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

}  // namespace
