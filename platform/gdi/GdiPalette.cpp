// Logical palettes and the system palette of a true-colour display. The
// display has no hardware palette, so palettes only carry their entries:
// selecting and realising them changes no pixel.
#include <algorithm>

#include "platform/gdi/internal/GdiObjects.h"

namespace platform::gdi {

const std::array<PALETTEENTRY, 256>& systemPalette() {
    static const std::array<PALETTEENTRY, 256> table = [] {
        std::array<PALETTEENTRY, 256> t{};
        struct Static {
            int index;
            BYTE red, green, blue;
        };
        static constexpr Static kStatic[20] = {
            {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},     {3, 128, 128, 0},
            {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},   {7, 192, 192, 192},
            {8, 192, 220, 192},   {9, 166, 202, 240},   {246, 255, 251, 240}, {247, 160, 160, 164},
            {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},   {251, 255, 255, 0},
            {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255}, {255, 255, 255, 255},
        };
        for (const Static& s : kStatic) t[s.index] = PALETTEENTRY{s.red, s.green, s.blue, 0};
        return t;
    }();
    return table;
}

}  // namespace platform::gdi

namespace platform {

using namespace gdi;

namespace {

// The largest logical palette accepted; the engine's palettes have 256.
constexpr UINT kMaxPaletteEntries = 1024;

// Entries start .. start + count - 1 of a table of size entries, cut to the
// table; 0 when start lies beyond it.
UINT clampedCount(std::size_t size, UINT start, UINT count) {
    if (start >= size) return 0;
    return static_cast<UINT>(std::min<std::size_t>(count, size - start));
}

}  // namespace

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > kMaxPaletteEntries) {
        return nullptr;
    }
    const PALETTEENTRY* first = palette->palPalEntry;
    auto* object = new LogicalPalette(
        std::vector<PALETTEENTRY>(first, first + palette->palNumEntries));
    return registerObjectAs<HPALETTE>(object);
}

UINT RealizePalette(HDC dc) { return liveContext(dc) == nullptr ? GDI_ERROR : 0; }

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto* object = liveObjectOf<LogicalPalette>(palette, OBJ_PAL);
    if (object == nullptr) return 0;
    if (entries == nullptr) return static_cast<UINT>(object->entries.size());
    const UINT n = clampedCount(object->entries.size(), start, count);
    std::copy_n(object->entries.begin() + start, n, entries);
    return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
    auto* object = liveObjectOf<LogicalPalette>(palette, OBJ_PAL);
    if (object == nullptr || entries == nullptr) return 0;
    const UINT n = clampedCount(object->entries.size(), start, count);
    std::copy_n(entries, n, object->entries.begin() + start);
    return n;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
    const auto& table = systemPalette();
    if (entries == nullptr) return static_cast<UINT>(table.size());
    const UINT n = clampedCount(table.size(), start, count);
    std::copy_n(table.begin() + start, n, entries);
    return n;
}

}  // namespace platform
