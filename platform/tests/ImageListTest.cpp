/*
 * Builds image lists from a bitmap in memory and from a bitmap resource, then checks how the
 * images are cut, masked and drawn. A small helper owns a 32-bit bitmap and gives direct access to
 * its pixels, so a test can paint the source and read the target without further drawing calls.
 * The resource test registers its own bytes under a module handle and removes them at the end.
 */
#include "platform/controls/ImageList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/system/Resources.h"

namespace {

// A 32-bit top-down section with its pixels.
struct Picture {
    Picture(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(pf::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. Rows of 32-bit pixels need no
        // padding, so pixel (x, y) is at y * width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = pf::CreateDIBSection(nullptr, &info, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels = static_cast<pf::DWORD*>(bits);
        this->width = width;
    }
    ~Picture() { pf::DeleteObject(bitmap); }
    pf::DWORD& at(int x, int y) { return pixels[y * width + x]; }

    using BITMAPINFO = pf::BITMAPINFO;
    pf::HBITMAP bitmap = nullptr;
    pf::DWORD* pixels = nullptr;
    int width = 0;
};

TEST(ImageLists, ImagesAreCutFromAPictureAndDrawnThroughTheirMask) {
    Picture source(8, 4);
    for (int y = 0; y < 4; ++y) {
        // Pixels hold red in the third byte and blue in the lowest, while pf::RGB puts red lowest.
        // The mask colour has equal red and blue, so it reads the same in both.
        for (int x = 0; x < 8; ++x) source.at(x, y) = x < 4 ? 0x00FF0000 : 0x000000FF;
    }
    source.at(1, 1) = 0x00FF00FF;  // the mask colour: left out
    pf::HIMAGELIST list = pf::ImageList_Create(4, 4, pf::ILC_MASK | pf::ILC_COLOR32, 2, 2);
    ASSERT_NE(list, nullptr);
    // Returns the index of the first image added. The 8-pixel picture gives two images of width 4.
    EXPECT_EQ(pf::ImageList_AddMasked(list, source.bitmap, pf::RGB(255, 0, 255)), 0);
    EXPECT_EQ(pf::ImageList_GetImageCount(list), 2);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(pf::ImageList_GetIconSize(list, &width, &height));
    EXPECT_EQ(width, 4);

    Picture target(10, 10);
    for (int i = 0; i < 100; ++i) target.pixels[i] = 0x00123456;
    pf::HDC dc = pf::CreateCompatibleDC(nullptr);
    pf::HGDIOBJ old = pf::SelectObject(dc, target.bitmap);
    EXPECT_TRUE(pf::ImageList_Draw(list, 0, dc, 2, 2, pf::ILD_NORMAL));
    EXPECT_TRUE(pf::ImageList_Draw(list, 1, dc, 6, 6, pf::ILD_NORMAL));
    // The target must leave the DC before its destructor deletes it.
    pf::SelectObject(dc, old);
    pf::DeleteDC(dc);
    // Image 0 covers 2 to 5 on both axes and image 1 covers 6 to 9. So (3, 3) shows source pixel
    // (1, 1), and (7, 7) shows (5, 1). The top byte is masked off as it carries no colour.
    EXPECT_EQ(target.at(2, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(target.at(3, 3) & 0xFFFFFF, 0x123456u) << "the masked pixel leaves the target";
    EXPECT_EQ(target.at(7, 7) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.at(1, 1) & 0xFFFFFF, 0x123456u);
    EXPECT_FALSE(pf::ImageList_Draw(list, 2, nullptr, 0, 0, 0));
    EXPECT_TRUE(pf::ImageList_Destroy(list));
    EXPECT_FALSE(pf::ImageList_Destroy(list));
    EXPECT_EQ(pf::ImageList_GetImageCount(list), 0);
}

TEST(ImageLists, LoadedFromABitmapResourceAndRefusedWhenDamaged) {
    // The handle only serves as a key for the registered resources; no module is loaded.
    auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7600});
    // A packed 24-bit DIB of 4 x 2 pixels: two images of 2 x 2.
    std::vector<pf::BYTE> packed(40 + 2 * 12, 0);
    // A row takes 4 * 3 = 12 bytes, already a multiple of four, so the data needs no padding: 40 +
    // 24 = 64 bytes.
    pf::BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 4;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(packed.data(), &header, sizeof header);
    // With a positive height the first row in memory is the bottom one. Pixels are stored blue,
    // green, red, hence the + 2: pixel 1 has its red at 40 + 3 + 2 = 45.
    for (int i = 0; i < 4; ++i) packed[40 + static_cast<std::size_t>(i) * 3 + 2] = 0xFF;  // bottom row red
    pf::addResource(module, pf::RT_BITMAP, 301, packed);
    pf::HIMAGELIST list = pf::ImageList_LoadImageA(module, pf::MAKEINTRESOURCEA(301), 2, 1, pf::CLR_NONE, pf::IMAGE_BITMAP, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(pf::ImageList_GetImageCount(list), 2);
    pf::ImageList_Destroy(list);
    // At 63 bytes the data is one byte shorter than its header demands.
    packed.resize(packed.size() - 1);
    pf::addResource(module, pf::RT_BITMAP, 302, packed);
    EXPECT_EQ(pf::ImageList_LoadImageA(module, pf::MAKEINTRESOURCEA(302), 2, 1, pf::CLR_NONE, pf::IMAGE_BITMAP, 0), nullptr)
        << "cut short";
    EXPECT_EQ(pf::ImageList_LoadImageA(module, pf::MAKEINTRESOURCEA(303), 2, 1, pf::CLR_NONE, pf::IMAGE_BITMAP, 0), nullptr);
    pf::removeResources(module);
}

}  // namespace
