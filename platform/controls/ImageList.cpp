// Image lists, kept as 32-bit pixels with a mask per image.
#include "platform/controls/ImageList.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/system/Resources.h"

namespace platform {

// Each image holds width * height entries in both vectors, row by row, so pixel (x, y) is at y *
// width + x in either. Code that adds images must keep the two in step, because ImageList_Draw
// uses one index for both.
struct ImageListObject {
    int width = 0;
    int height = 0;
    bool masked = false;
    struct Image {
        std::vector<DWORD> pixels;  // 0x00RRGGBB, top row first
        std::vector<bool> shown;    // false where the mask leaves the pixel out
    };
    std::vector<Image> images;
};

namespace {

// The registry of existing lists. A handle is the object's address, so functions look it up here,
// under the lock, before they follow the pointer; an unknown or destroyed handle is then refused
// instead of dereferenced.
struct Lists {
    std::mutex lock;
    std::set<ImageListObject*> live;
};

Lists& lists() {
    // Never deleted, so the registry is still there for calls made while static objects are
    // destroyed at exit.
    static Lists* instance = new Lists;
    return *instance;
}

// The pixels of a 32-bit top-down picture as a context draws them.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height asks for rows from the top down, which is what lets at and set compute
        // y * width + x with row 0 at the top.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc_ = CreateCompatibleDC(nullptr);
        // pixels_ is set only when both bitmap and context exist, so ok covers both. The memory
        // belongs to the bitmap and goes with it.
        if (bitmap_ != nullptr && dc_ != nullptr) {
            old_ = SelectObject(dc_, bitmap_);
            pixels_ = static_cast<DWORD*>(bits);
        }
    }
    ~Canvas() {
        if (dc_ != nullptr) {
            // The old bitmap goes back first, because a bitmap still selected into a context
            // cannot be deleted.
            if (old_ != nullptr) SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return pixels_ != nullptr; }
    HDC dc() const { return dc_; }
    // The top byte carries no colour and may hold anything after a blit; dropping it makes
    // comparisons with asPixel values work. Coordinates are not checked, so callers must stay
    // inside the canvas.
    DWORD at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x] & 0xFFFFFF; }
    void set(int x, int y, DWORD value) { pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x] = value; }

private:
    int width_;
    int height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD* pixels_ = nullptr;
};

bool sizeOf(HBITMAP bitmap, int& width, int& height) {
    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) == 0) return false;
    width = info.bmWidth;
    height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return width > 0 && height > 0;
}

// A bitmap's pixels copied into a canvas.
bool readBitmap(HBITMAP bitmap, Canvas& canvas, int width, int height) {
    HDC source = CreateCompatibleDC(nullptr);
    if (source == nullptr) return false;
    // Selection gives null when the handle is no bitmap or is already selected into another
    // context; the read then fails and nothing is copied.
    HGDIOBJ old = SelectObject(source, bitmap);
    const bool copied = old != nullptr && BitBlt(canvas.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
    if (old != nullptr) SelectObject(source, old);
    DeleteDC(source);
    return copied;
}

// Swaps red and blue, because a COLORREF is 0x00BBGGRR and the pixels are 0x00RRGGBB: 0x00112233
// becomes 0x00332211.
COLORREF asPixel(COLORREF colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Cuts a picture into images; `shown` says which pixels are kept.
template <class Shown>
int addImages(HIMAGELIST list, const Canvas& canvas, int width, int height, Shown shown) {
    // Held through the whole loop. The mutex is not recursive, so `shown` must not call a function
    // that takes it again.
    std::lock_guard<std::mutex> guard(lists().lock);
    // A taller picture is accepted and its extra rows are ignored; a shorter one is refused, as
    // the loop would read past its last row.
    if (!lists().live.count(list) || height < list->height) return -1;
    const int first = static_cast<int>(list->images.size());
    // Only full widths are cut: a picture 50 wide in a list of width 16 gives images at 0, 16 and
    // 32, and the last 2 columns are dropped.
    for (int left = 0; left + list->width <= width; left += list->width) {
        ImageListObject::Image image;
        for (int y = 0; y < list->height; ++y) {
            for (int x = 0; x < list->width; ++x) {
                image.pixels.push_back(canvas.at(left + x, y));
                image.shown.push_back(shown(left + x, y));
            }
        }
        list->images.push_back(std::move(image));
    }
    // The result is the index of the first new image. A picture narrower than one image adds none
    // and counts as failure.
    return static_cast<int>(list->images.size()) > first ? first : -1;
}

struct DragState {
    HIMAGELIST list = nullptr;
    int index = -1;
};
DragState& drag() {
    // There is one drag for the whole process; beginning another replaces it.
    static DragState state;
    return state;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int, int) {
    // A width of 0 would keep the cutting loop in addImages from ever advancing.
    if (width < 1 || height < 1) return nullptr;
    auto* list = new ImageListObject;
    list->width = width;
    list->height = height;
    list->masked = (flags & ILC_MASK) != 0;
    std::lock_guard<std::mutex> guard(lists().lock);
    lists().live.insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    std::lock_guard<std::mutex> guard(lists().lock);
    // Erasing first means that a second call with the same handle finds nothing and does not
    // delete again.
    if (lists().live.erase(list) == 0) return 0;
    delete list;
    return 1;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    std::lock_guard<std::mutex> guard(lists().lock);
    // An unknown list counts as empty, which the drag functions rely on: no index is then in
    // range.
    return lists().live.count(list) ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    std::lock_guard<std::mutex> guard(lists().lock);
    if (!lists().live.count(list) || width == nullptr || height == nullptr) return 0;
    *width = list->width;
    *height = list->height;
    return 1;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    int width = 0;
    int height = 0;
    if (!sizeOf(image, width, height)) return -1;
    Canvas pixels(width, height);
    // The bitmap is read before addImages takes the lock, so no drawing call runs while it is
    // held.
    if (!pixels.ok() || !readBitmap(image, pixels, width, height)) return -1;
    if (mask == nullptr) return addImages(list, pixels, width, height, [](int, int) { return true; });
    Canvas maskPixels(width, height);
    if (!maskPixels.ok() || !readBitmap(mask, maskPixels, width, height)) return -1;
    // Black in the mask keeps the pixel, any other colour leaves it out.
    return addImages(list, pixels, width, height, [&](int x, int y) { return maskPixels.at(x, y) == 0; });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    int width = 0;
    int height = 0;
    if (!sizeOf(image, width, height)) return -1;
    Canvas pixels(width, height);
    if (!pixels.ok() || !readBitmap(image, pixels, width, height)) return -1;
    const DWORD left = asPixel(mask);
    // CLR_NONE needs its own test: asPixel turns it into 0xFFFFFF, so without the test white
    // pixels would be left out.
    return addImages(list, pixels, width, height,
                     [&](int x, int y) { return mask == CLR_NONE || pixels.at(x, y) != left; });
}

int ImageList_ReplaceIcon(HIMAGELIST, int, HICON) { return -1; }

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    std::lock_guard<std::mutex> guard(lists().lock);
    if (!lists().live.count(list)) return 0;
    // Index -1 empties the list and succeeds even when there was nothing in it.
    if (index == -1) {
        list->images.clear();
        return 1;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) return 0;
    // Later images move down by one: after removing 1, the former image 2 is found at 1.
    list->images.erase(list->images.begin() + index);
    return 1;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
    ImageListObject::Image image;
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> guard(lists().lock);
        if (!lists().live.count(list) || index < 0 || index >= static_cast<int>(list->images.size())) return 0;
        // Copied under the lock so that the drawing below can run without it, even if another
        // thread removes the image or destroys the list meanwhile.
        image = list->images[static_cast<std::size_t>(index)];
        width = list->width;
        height = list->height;
    }
    // The target's pixels come into a canvas, the image goes over them
    // where its mask shows it, and the result goes back.
    Canvas canvas(width, height);
    if (!canvas.ok()) return 0;
    // Pixels the mask leaves out must keep the target's colour, so that colour has to be in the
    // canvas before the image goes over it.
    BitBlt(canvas.dc(), 0, 0, width, height, dc, x, y, SRCCOPY);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + column;
            if (image.shown[at]) canvas.set(column, row, image.pixels[at]);
        }
    }
    return BitBlt(dc, x, y, width, height, canvas.dc(), 0, 0, SRCCOPY);
}

HIMAGELIST ImageList_LoadImageA(HMODULE module, const char* name, int width, int grow, COLORREF mask, UINT type,
                                UINT) {
    // Only bitmaps named by a number are loaded; a name given as text is refused.
    if (type != IMAGE_BITMAP || !IS_INTRESOURCE(name) || width < 1) return nullptr;
    std::vector<BYTE> packed;
    if (!findResource(module != nullptr ? module : programModule(), RT_BITMAP,
                      static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name)), packed) ||
        packed.size() < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, packed.data(), sizeof header);
    const int pictureWidth = header.biWidth;
    const int pictureHeight = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // At least one full image must fit across. The upper limits also bound the canvas, to 1 GiB at
    // 4 bytes a pixel.
    if (pictureWidth < width || pictureHeight < 1 || pictureWidth > 16384 || pictureHeight > 16384) return nullptr;
    // The colour table (if any) follows the header; the pixels follow it.
    std::size_t colours = header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? 1u << header.biBitCount : 0);
    // With this compression three 4-byte colour masks follow the header in place of a table.
    if (header.biCompression == BI_BITFIELDS) colours = 3;
    // A 40-byte header at 8 bits with biClrUsed 0 has 256 entries, so its pixels start at 40 +
    // 1024 = 1064; at 24 bits without a table they start at 40.
    const std::size_t offset = header.biSize + colours * 4;
    if (header.biSize < sizeof header || offset >= packed.size()) return nullptr;
    // A damaged resource must not make the copy read past its end.
    const std::size_t stride =
        (static_cast<std::size_t>(pictureWidth) * header.biBitCount + 31) / 32 * 4;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, which round up to 32 bytes.
    if (header.biBitCount == 0 || packed.size() - offset < stride * static_cast<std::size_t>(pictureHeight))
        return nullptr;
    Canvas pixels(pictureWidth, pictureHeight);
    if (!pixels.ok()) return nullptr;
    std::vector<BYTE> info(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(offset));
    // Converts whatever depth the resource has to the canvas's 32 bits, and turns rows stored
    // bottom-up the right way round.
    if (StretchDIBits(pixels.dc(), 0, 0, pictureWidth, pictureHeight, 0, 0, pictureWidth, pictureHeight,
                      packed.data() + offset, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                      SRCCOPY) == 0)
        return nullptr;
    // The list takes the picture's full height, so the picture is one strip of images. It is
    // created after the last check, so the failures above have no list to destroy; from here on
    // the caller owns it.
    HIMAGELIST list = ImageList_Create(width, pictureHeight, mask == CLR_NONE ? 0 : ILC_MASK, 0, grow);
    const DWORD left = asPixel(mask);
    addImages(list, pixels, pictureWidth, pictureHeight,
              [&](int x, int y) { return mask == CLR_NONE || pixels.at(x, y) != left; });
    return list;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int, int) {
    // The index is checked against the count at this moment, and only the handle and the index are
    // kept, not the image.
    if (ImageList_GetImageCount(list) <= index || index < 0) return 0;
    drag() = DragState{list, index};
    return 1;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int, int) {
    return drag().list != nullptr && ImageList_GetImageCount(list) > index && index >= 0 ? 1 : 0;
}

// Calling this with no drag under way is harmless, as it only sets the empty state again.
void ImageList_EndDrag() { drag() = DragState{}; }

}  // namespace platform
