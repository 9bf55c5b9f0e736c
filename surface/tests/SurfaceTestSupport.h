// Shared pieces of the surface tests: a 32-bit target picture behind a
// device-context holder, and quick ways to fill and read 8-bit surfaces.
#pragma once

#include <vector>

#include "platform/gdi/Gdi.h"
#include "surface/FCDeviceContext.h"
#include "surface/FCVSurface.h"

namespace surface::test {

// A 32-bit bottom-up DIB section selected into a memory context.
class Target32 {
public:
    Target32(int width, int height, pf::DWORD background = 0);
    ~Target32();
    Target32(const Target32&) = delete;
    Target32& operator=(const Target32&) = delete;

    FCDeviceContext& dc() { return dc_; }
    // The pixel at (x, y), y from the top: 0x00RRGGBB with the fourth byte.
    pf::DWORD pixel(int x, int y) const;
    // Every pixel, top row first.
    std::vector<pf::DWORD> pixels() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    pf::HBITMAP bitmap_ = nullptr;
    pf::BYTE* bits_ = nullptr;
    FCDeviceContext dc_{nullptr, FCDeviceContext::kMemory};
};

// Sets every pixel of the surface to pick (x, y).
template <class Pick>
void paint(FCVSurface& surface, Pick pick) {
    for (int y = 0; y < surface.getHeight(); ++y) {
        for (int x = 0; x < surface.getWidth(); ++x) *surface.pixelAddress(x, y) = static_cast<pf::BYTE>(pick(x, y));
    }
}

// Every index of the surface, top row first.
std::vector<int> indices(const FCVSurface& surface);
// The colour of a table entry as 0x00RRGGBB.
pf::DWORD colorOf(const pf::RGBQUAD& entry);
// The colour table that the DIB section (what GDI draws with) holds.
std::vector<pf::RGBQUAD> sectionTable(FCVSurface& surface);

}  // namespace surface::test
