// Shared pieces of the surface tests: a 32-bit target picture behind a
// device-context holder, quick ways to fill and read 8-bit surfaces, and
// the memory files the stream tests write and read.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/FCFile.h"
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

// Every byte of the file, read from its start.
inline std::vector<pf::BYTE> contents(FCFile& file) {
    std::vector<pf::BYTE> bytes(static_cast<std::size_t>(file.getSize64()));
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

// A memory file holding the bytes, positioned at its start.
inline void load(FCFile& file, const std::vector<pf::BYTE>& bytes) {
    file.openMemory(64, nullptr);
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    file.seek(pf::FILE_BEGIN, 0);
}

}  // namespace surface::test
