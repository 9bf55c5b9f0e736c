/*
 * Turns composed UTF-8 text into a small 32-bit picture in memory. The text is converted to the
 * active code page, measured to fix the width and the cursor's place, drawn into a DIB section
 * through a memory DC, and copied out as plain pixels. Empty text, or a failed conversion, DC or
 * bitmap, gives a picture of size 0 without pixels. GDI objects made on the way are released
 * before the return, after being selected out of the DC.
 */
#include "platform/windows/detail/CompositionPicture.h"

#include <algorithm>
#include <cstring>

#include "platform/text/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"

namespace platform::detail {
namespace {

constexpr LONG kMinHeight = 12;
constexpr LONG kMaxHeight = 64;
constexpr LONG kMaxWidth = 2048;

// The byte offset in `text` (code page) of the character number `count`.
int byteOffset(UINT codePage, const std::string& text, int count) {
    // Steps by whole characters, since one may take two bytes: a one-byte character followed by a
    // two-byte one gives 3 for count 2. A count past the end stops at the terminator and gives the
    // text's length.
    const char* p = text.c_str();
    for (int i = 0; i < count && *p != '\0'; ++i) p = CharNextExA(codePage, p);
    return static_cast<int>(p - text.c_str());
}

}  // namespace

CompositionPicture drawComposition(const std::string& utf8, int cursor, LONG height) {
    CompositionPicture picture;
    if (utf8.empty()) return picture;
    const UINT codePage = GetACP();
    const std::optional<std::string> text = fromUtf8(codePage, utf8);
    if (!text || text->empty()) return picture;
    height = std::clamp(height, kMinHeight, kMaxHeight);

    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return picture;
    // "ＭＳ ゴシック" at the caret's height.
    HFONT font = CreateFontA(-(height - 2), 0, 0, 0, 400, 0, 0, 0, 128, 0, 0, 0, 0,
                             "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
    HGDIOBJ oldFont = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : defaultFont());
    SIZE extent{};
    GetTextExtentPoint32A(dc, text->c_str(), static_cast<int>(text->size()), &extent);
    SIZE before{};
    const int cursorBytes = byteOffset(codePage, *text, std::max(cursor, 0));
    // Measures the text ahead of the cursor; its width places the bar.
    GetTextExtentPoint32A(dc, text->c_str(), cursorBytes, &before);
    // One pixel of margin on both sides: text 100 wide gives a picture 102 wide. Longer text is
    // cut off at the limit.
    const LONG width = std::clamp<LONG>(extent.cx + 2, 2, kMaxWidth);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &all, white);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 1, 1, text->c_str(), static_cast<int>(text->size()));
        const RECT underline{1, height - 1, width - 1, height};
        FillRect(dc, &underline, black);
        // One pixel wide. With the cursor after 100 pixels of text the bar fills column 101, the
        // last of 102, which is why the right margin is needed.
        const RECT bar{1 + before.cx, 1, 2 + before.cx, height - 1};
        FillRect(dc, &bar, black);
        // GDI may batch its drawing; it has to be finished before the bits are read directly.
        GdiFlush();
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        // Rows of 32-bit pixels need no padding, so the whole bitmap is one block of width *
        // height * 4 bytes.
        std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * 4);
        // GDI does not keep a meaningful top byte, so it is cleared to hold to 0x00RRGGBB.
        for (DWORD& p : picture.pixels) p &= 0x00FFFFFF;
        SelectObject(dc, oldBitmap);
        DeleteObject(white);
        DeleteObject(black);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    SelectObject(dc, oldFont);
    if (font != nullptr) DeleteObject(font);
    DeleteDC(dc);
    return picture;
}

}  // namespace platform::detail
