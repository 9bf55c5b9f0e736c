// FCWindow's shapes: regions from polygons or from the pixels of a picture
// that are not its key colour, and enabling.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gdi/GdiRegion.h"
#include "platform/kernel/Heap.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCVSurface.h"
#include "viewport/FCWindow.h"

namespace {

constexpr char kRegionFailureCaption[] = "FCString class";
// The box has no owner window, so MB_TASKMODAL is what blocks the thread's other top-level windows
// while it is open.
constexpr pf::UINT kBoxStyle = pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND;

// Labels of setRegionFromMask's rows.
constexpr pf::BYTE kInside = 0xFF;
constexpr pf::BYTE kRunEnd = 1;     // first or last pixel of a longer run
constexpr pf::BYTE kSinglePixel = 2;

// Each byte becomes kInside when it is not the key, else 0; then each run
// of kInside keeps a label at its ends only.
void labelRuns(FCVSurface& picture, pf::BYTE key) {
    // Works in place and destroys the picture's pixels. With key 5 the row 5 7 7 7 5 9 first
    // becomes 0 FF FF FF 0 FF, then 0 1 0 1 0 2.
    const int width = picture.getWidth();
    const int height = std::abs(picture.getHeight());
    for (int y = 0; y < height; ++y) {
        pf::BYTE* row = picture.pixelAddress(0, y);
        // The whole row is reduced to two values first, so an original pixel of 1 or 2 cannot pass
        // for a label.
        for (int x = 0; x < width; ++x) row[x] = row[x] != key ? kInside : 0;
        for (int x = 0; x < width;) {
            if (row[x] != kInside) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < width && row[end + 1] == kInside) ++end;
            for (int inner = x + 1; inner < end; ++inner) row[inner] = 0;
            if (end == x) {
                row[x] = kSinglePixel;
            } else {
                row[x] = kRunEnd;
                row[end] = kRunEnd;
            }
            x = end + 1;
        }
    }
}

// The region block being filled: the header, then the rectangles.
class RegionBlock {
public:
    // The block must have room for the header and kMaskRegionMaxRectangles rectangles. The bounds
    // start as the pixel at the origin and only grow.
    explicit RegionBlock(pf::RGNDATA* data) : data_(data) {
        pf::RGNDATAHEADER& header = data_->rdh;
        header.dwSize = sizeof(pf::RGNDATAHEADER);
        header.iType = pf::RDH_RECTANGLES;
        header.nCount = 0;
        header.nRgnSize = 0;
        header.rcBound = {0, 0, 1, 1};
    }

    // False, the count back to 0, when the block is full.
    bool add(int left, int top, int right, int bottom) {
        pf::RGNDATAHEADER& header = data_->rdh;
        if (header.nCount >= static_cast<pf::DWORD>(FCWindow::kMaskRegionMaxRectangles)) {
            // A count of 0 makes setRegionFromMask apply no region at all instead of one cut off
            // partway.
            header.nCount = 0;
            return false;
        }
        const pf::RECT rect{left, top, right, bottom};
        std::memcpy(data_->Buffer + header.nCount * sizeof(pf::RECT), &rect, sizeof rect);
        ++header.nCount;
        header.rcBound.left = std::min(header.rcBound.left, rect.left);
        header.rcBound.top = std::min(header.rcBound.top, rect.top);
        header.rcBound.right = std::max(header.rcBound.right, rect.right);
        header.rcBound.bottom = std::max(header.rcBound.bottom, rect.bottom);
        return true;
    }

    pf::DWORD count() const { return data_->rdh.nCount; }
    // The header's 32 bytes equal two 16-byte rectangles, hence the 2: three rectangles give (3 +
    // 2) * 16 = 80.
    pf::DWORD size() const { return (count() + 2) * 16; }

private:
    pf::RGNDATA* data_;
};

// Every labelled run of the picture as a rectangle, rows from the top.
void collectRuns(const FCVSurface& picture, RegionBlock& block) {
    const int width = picture.getWidth();
    const int height = std::abs(picture.getHeight());
    for (int y = 0; y < height; ++y) {
        const pf::BYTE* row = picture.pixelAddress(0, y);
        // Left end of the run still open, or -1 between runs. The labels 0 1 0 1 0 2 in row 4 give
        // the rectangles (1, 4, 4, 5) and (5, 4, 6, 5), right and bottom being exclusive.
        int start = -1;
        for (int x = 0; x < width; ++x) {
            bool added = true;
            if (row[x] == kSinglePixel) {
                added = block.add(x, y, x + 1, y + 1);
            } else if (row[x] == kRunEnd) {
                if (start < 0) {
                    start = x;
                } else {
                    added = block.add(start, y, x + 1, y + 1);
                    start = -1;
                }
            }
            if (!added) return;
        }
    }
}

// Has to follow the failed call directly, because a later system call may replace the error code.
void showRegionFailure(pf::DWORD size, const void* block) {
    const std::string text = "CreateRgnError - error code:" + std::to_string(pf::GetLastError()) +
                             "\ndw: " + std::to_string(size) +
                             "\npRegion: " + std::to_string(reinterpret_cast<std::uintptr_t>(block));
    pf::MessageBoxA(nullptr, text.c_str(), kRegionFailureCaption, kBoxStyle);
}

}  // namespace

// After a successful SetWindowRgn the system owns the region, so the caller must not delete or
// reuse it. A null region is ignored, so this method cannot remove a shape.
void FCWindow::setRegion(pf::HRGN region) {
    if (!isLive() || region == nullptr) return;
    pf::SetWindowRgn(hwnd_, region, 1);
}

void FCWindow::setPolygonRegion(const pf::POINT* points, int count, int fillMode) {
    if (!isLive()) return;
    setRegion(pf::CreatePolygonRgn(points, count, fillMode));
}

// Returns the result of SetWindowRgn, or 0 without a live window.
int FCWindow::setPolyPolygonRegion(const pf::POINT* points, const int* counts, int polygonCount, int fillMode) {
    if (!isLive()) return 0;
    return pf::SetWindowRgn(hwnd_, pf::CreatePolyPolygonRgn(points, counts, polygonCount, fillMode), 1);
}

// Overwrites the picture with run labels, so the caller cannot use it as an image afterwards. A
// returned region that was set belongs to the system and must not be deleted. Null also covers a
// picture of key colour only and one with too many runs.
pf::HRGN FCWindow::setRegionFromMask(FCVSurface& picture, int key) {
    if (!isLive() || picture.getWidth() <= 0) return nullptr;
    // The corner pixel must be read before labelRuns replaces it.
    const pf::BYTE keyIndex = key == FCVSurface::kTopLeftKey ? picture.getPixel(0, 0) : static_cast<pf::BYTE>(key);
    labelRuns(picture, keyIndex);

    void* memory = pf::HeapAlloc(pf::GetProcessHeap(), 0, kMaskRegionBlockSize);
    if (memory == nullptr) return nullptr;
    auto* data = static_cast<pf::RGNDATA*>(memory);
    RegionBlock block(data);
    collectRuns(picture, block);

    pf::HRGN region = nullptr;
    if (block.count() > 0) {
        // ExtCreateRegion builds its own region from the data, so the block can be freed below
        // while the window keeps its shape.
        region = pf::ExtCreateRegion(nullptr, block.size(), data);
        if (region == nullptr)
            showRegionFailure(block.size(), memory);
        else
            pf::SetWindowRgn(hwnd_, region, 1);
    }
    pf::HeapFree(pf::GetProcessHeap(), 0, memory);
    return region;
}

// The picture is local to this call, so the labelling that spoils its pixels does no harm.
pf::HRGN FCWindow::setRegionFromFile(const char* fileName, int key) {
    if (!isLive()) return nullptr;
    FCVSurface picture(FCVSurface::NoBitmap{});
    picture.load(fileName, nullptr, nullptr, 0);
    return setRegionFromMask(picture, key);
}

// Calls EnableWindow only when the state really changes, as enable does.
void FCWindow::disable() {
    if (isLive() && pf::IsWindowEnabled(hwnd_) != 0) pf::EnableWindow(hwnd_, 0);
}

void FCWindow::enable() {
    if (isLive() && pf::IsWindowEnabled(hwnd_) == 0) pf::EnableWindow(hwnd_, 1);
}
