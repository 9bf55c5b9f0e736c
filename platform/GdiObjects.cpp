// The handle registry, stock objects, device contexts and selection.
#include "platform/GdiObjects.h"

#include "platform/detail/FontObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace platform::gdi {

namespace {

struct ObjectEntry {
    int selections = 0;  // contexts the object is selected in
    bool stock = false;
};

// One mutex guards both containers, the selection counts and every change to a context's selected
// slots. Lookups take it shared, changes take it exclusively.
struct Registry {
    std::shared_mutex mutex;
    std::unordered_map<const GdiObject*, ObjectEntry> objects;
    std::unordered_set<const DeviceContext*> contexts;
};

// Never destroyed: handles may be touched while the process winds down.
Registry& registry() {
    static Registry* instance = new Registry;
    return *instance;
}

struct StockObjects {
    std::array<GdiObject*, DEFAULT_PALETTE + 1> byIndex{};
    DibSection* bitmap = nullptr;  // the 1 x 1 bitmap of a new memory context
    GdiObject* font = nullptr;     // the default font of a new context
};

// Takes the registry lock itself, so it must not be called with the lock held: std::shared_mutex
// is not recursive.
GdiObject* makeStock(GdiObject* object) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    r.objects[object].stock = true;
    return object;
}

DibSection* makeStockBitmap() {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    // One 32-bit pixel fills exactly one padded row: (1 * 32 + 31) / 32 * 4 = 4 bytes.
    BYTE* pixels = DibSection::allocatePixels(4);
    auto* bitmap = new DibSection(header, pixels, 4);
    bitmap->isDibSection = false;
    makeStock(bitmap);
    return bitmap;
}

GdiPalette* makeDefaultPalette() {
    // The static colours in system palette order.
    const auto& system = systemPalette();
    std::vector<PALETTEENTRY> entries;
    // Entries 0-9 and 246-255 become entries 0-19 of the palette; the gap between them is left
    // out.
    for (int i = 0; i < 10; ++i) entries.push_back(system[i]);
    for (int i = 246; i < 256; ++i) entries.push_back(system[i]);
    return new LogicalPalette(std::move(entries));
}

const StockObjects& stock() {
    // The static's initialiser runs once even when threads race here. Like the registry, the set
    // is never freed. Indices not filled below stay null.
    static const StockObjects* objects = [] {
        auto* s = new StockObjects;
        s->byIndex[WHITE_BRUSH] = makeStock(new Brush(BS_SOLID, RGB(255, 255, 255)));
        s->byIndex[LTGRAY_BRUSH] = makeStock(new Brush(BS_SOLID, RGB(192, 192, 192)));
        s->byIndex[GRAY_BRUSH] = makeStock(new Brush(BS_SOLID, RGB(128, 128, 128)));
        s->byIndex[DKGRAY_BRUSH] = makeStock(new Brush(BS_SOLID, RGB(64, 64, 64)));
        s->byIndex[BLACK_BRUSH] = makeStock(new Brush(BS_SOLID, RGB(0, 0, 0)));
        s->byIndex[NULL_BRUSH] = makeStock(new Brush(BS_NULL, 0));
        s->byIndex[WHITE_PEN] = makeStock(new Pen(PS_SOLID, 1, RGB(255, 255, 255)));
        s->byIndex[BLACK_PEN] = makeStock(new Pen(PS_SOLID, 1, RGB(0, 0, 0)));
        s->byIndex[NULL_PEN] = makeStock(new Pen(PS_NULL, 1, 0));
        s->byIndex[DEFAULT_PALETTE] = makeStock(makeDefaultPalette());
        s->bitmap = makeStockBitmap();
        s->font = makeStock(newDefaultFont());
        return s;
    }();
    return *objects;
}

bool isLiveContext(const Registry& r, const DeviceContext* dc) {
    return dc != nullptr && r.contexts.count(dc) != 0;
}

// Puts object into the context's slot of its type and returns the previous
// one; the caller holds the registry lock for writing.
GdiObject* swapSelected(Registry& r, DeviceContext* dc, GdiObject* object) {
    GdiObject*& slot = dc->selected[object->objectType()];
    GdiObject* previous = slot;
    // In a new context the slot is still null and there is no count to drop. Selecting the object
    // already in the slot lowers and raises the same count, which leaves it unchanged.
    if (previous != nullptr) --r.objects[previous].selections;
    ++r.objects[object].selections;
    slot = object;
    return previous;
}

RECT intersect(const RECT& a, const RECT& b) {
    RECT out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give an empty one, not a negative size: 0-10 and 20-30 give left
    // 20 and right 10, and right is raised to 20.
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

HDC newContext(DeviceContext* dc) {
    // Must come before the lock: the first call builds the stock objects, and makeStock takes the
    // same mutex.
    const StockObjects& s = stock();
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    r.contexts.insert(dc);
    // A frame context keeps a null bitmap slot, since target() draws into its frame pixels
    // instead.
    if (dc->kind == DeviceContext::Kind::Memory) swapSelected(r, dc, s.bitmap);
    swapSelected(r, dc, s.byIndex[BLACK_PEN]);
    swapSelected(r, dc, s.byIndex[WHITE_BRUSH]);
    swapSelected(r, dc, s.byIndex[DEFAULT_PALETTE]);
    swapSelected(r, dc, s.font);
    return dc;
}

}  // namespace

// Compares the whole address range of each picture, gaps between rows included. Two pictures of
// several rows lying side by side in one buffer therefore count as sharing although no pixel is
// common.
bool PixelImage::sharesMemoryWith(const PixelImage& other) const {
    auto span = [](const PixelImage& image, std::uintptr_t& lo, std::uintptr_t& hi) {
        const auto top = reinterpret_cast<std::uintptr_t>(image.top);
        // The offset of the bottom row is negative for bottom-up storage. With 3 rows and pitch -8
        // it is -16, so the range runs from top - 16 to the end of the top row.
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(image.height - 1) * image.pitch;
        const std::uintptr_t rowBytes = (static_cast<std::uintptr_t>(image.width) * image.bitCount + 7) / 8;
        lo = last < 0 ? top + last : top;
        hi = (last < 0 ? top : top + last) + rowBytes;
    };
    if (top == nullptr || other.top == nullptr || height <= 0 || other.height <= 0) return false;
    std::uintptr_t lo1, hi1, lo2, hi2;
    span(*this, lo1, hi1);
    span(other, lo2, hi2);
    // The ranges are half open: pictures that merely touch end to end do not share.
    return lo1 < hi2 && lo2 < hi1;
}

std::size_t dibStride(LONG width, int bitCount) {
    // Three pixels of 24 bits are 72 bits: (72 + 31) / 32 = 3 units of 4 bytes, so 12. The width
    // must not be negative, because it is converted to an unsigned type.
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

DibSection::DibSection(const BITMAPINFOHEADER& header, BYTE* pixels, std::size_t size)
    : header(header), bits(pixels), size(size) {}

DibSection::~DibSection() { std::free(bits); }

BYTE* DibSection::allocatePixels(std::size_t size) {
    // Rows start 64-byte aligned so that the vector copies of the surfaces
    // can use aligned moves.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + 63) / 64 * 64;
    // aligned_alloc takes a size that is a multiple of the alignment: 100 becomes 128, and 0 still
    // gets 64. The block is zeroed, must be released with free, as the destructor does, and is
    // null when memory runs out.
    void* block = std::aligned_alloc(64, rounded);
    if (block != nullptr) std::memset(block, 0, rounded);
    return static_cast<BYTE*>(block);
}

// The result points into this section's pixels and colours, so it must not outlive the section.
PixelImage DibSection::image() {
    PixelImage image;
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    const auto stride = static_cast<std::ptrdiff_t>(dibStride(header.biWidth, header.biBitCount));
    image.width = header.biWidth;
    image.height = height;
    image.bitCount = header.biBitCount;
    if (header.biHeight < 0) {
        image.top = bits;
        image.pitch = stride;
    } else {
        // A positive biHeight means the bottom row is stored first. With stride 12 and 3 rows the
        // top row starts at bits + 24, and pitch -12 steps back towards bits.
        image.top = bits + stride * (height - 1);
        image.pitch = -stride;
    }
    if (header.biBitCount <= 8) {
        image.colors = colors.data();
        image.colorCount = 256;
    }
    return image;
}

}  // namespace platform::gdi

namespace platform {

// Builds the view afresh on each call, so a newly selected bitmap takes effect at the next one. A
// memory context draws from origin (0, 0) over its whole bitmap.
gdi::DrawTarget DeviceContext::target() const {
    using namespace gdi;
    DrawTarget t;
    if (kind == Kind::Memory) {
        // bitmap() is not null here: newContext selects the stock bitmap, and SelectObject only
        // ever replaces it with another.
        t.image = bitmap()->image();
    } else {
        t.image.top = frame.pixels;
        t.image.pitch = frame.pitch;
        t.image.width = frame.width;
        t.image.height = frame.height;
        t.image.bitCount = 32;
        t.origin = frame.origin;
    }
    const RECT bounds{0, 0, t.image.width, t.image.height};
    // The caller's clip may reach outside the frame; cutting it to the bounds keeps DrawTarget's
    // rule that the clip lies inside the picture.
    t.clip = kind == Kind::Memory ? bounds : intersect(frame.clip, bounds);
    return t;
}

}  // namespace platform

namespace platform::gdi {

void registerObject(GdiObject* object) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    // Creates an entry with no selections and not stock; an object already entered keeps its
    // entry.
    r.objects[object];
}

GdiObject* stockFont() { return stock().font; }

DeviceContext* liveContext(HDC dc) {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    // The lock is released on return, so the pointer is good only as long as nobody deletes the
    // context.
    return isLiveContext(r, dc) ? dc : nullptr;
}

GdiObject* liveObject(HGDIOBJ object) {
    Registry& r = registry();
    std::shared_lock lock(r.mutex);
    // The handle serves only as a lookup key and is not dereferenced, so a dead one can be asked
    // about.
    return object != nullptr && r.objects.count(object) != 0 ? object : nullptr;
}

}  // namespace platform::gdi

namespace platform {

using namespace gdi;

HDC CreateCompatibleDC(HDC) { return newContext(new DeviceContext(DeviceContext::Kind::Memory)); }

HDC createFrameDC(const FrameTarget& target) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return nullptr;
    // The sign of the pitch only gives the row order, so its magnitude is checked: width 100 needs
    // 400 bytes, and -400 passes. The 64-bit arithmetic keeps the product from overflowing.
    const std::int64_t pitch = target.pitch < 0 ? -static_cast<std::int64_t>(target.pitch) : target.pitch;
    if (pitch < static_cast<std::int64_t>(target.width) * 4) return nullptr;
    auto* dc = new DeviceContext(DeviceContext::Kind::Frame);
    dc->frame = target;
    return newContext(dc);
}

BOOL DeleteDC(HDC dc) {
    Registry& r = registry();
    {
        std::unique_lock lock(r.mutex);
        if (!isLiveContext(r, dc)) return 0;
        for (GdiObject* object : dc->selected) {
            // Gives up the context's hold on its objects, so that DeleteObject can accept them
            // afterwards.
            if (object != nullptr) --r.objects[object].selections;
        }
        r.contexts.erase(dc);
    }
    // The context has left the registry by now, so no lookup can find it while it is destroyed.
    delete dc;
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    const auto entry = r.objects.find(object);
    // Both handles are checked before objectType() is called, because a dead object must not be
    // dereferenced.
    if (!isLiveContext(r, dc) || entry == r.objects.end()) return nullptr;
    const DWORD type = object->objectType();
    // Palettes go through SelectPalette, and types without a slot are refused.
    if (type >= dc->selected.size() || type == OBJ_PAL) return nullptr;
    // Comes before the bitmap rule: a bitmap already selected here has a count of 1 and would
    // otherwise be refused.
    if (dc->selected[type] == object) return object;
    if (type == OBJ_BITMAP) {
        // A bitmap is drawn through one context at a time; the stock bitmap
        // stands in every new context.
        if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
        if (!entry->second.stock && entry->second.selections > 0) return nullptr;
    }
    return swapSelected(r, dc, object);
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    if (!isLiveContext(r, dc) || r.objects.count(palette) == 0 || palette->objectType() != OBJ_PAL) {
        return nullptr;
    }
    return static_cast<HPALETTE>(swapSelected(r, dc, palette));
}

BOOL DeleteObject(HGDIOBJ object) {
    Registry& r = registry();
    {
        std::unique_lock lock(r.mutex);
        const auto entry = r.objects.find(object);
        if (entry == r.objects.end()) return 0;
        // Deleting a stock object reports success but leaves it alive, as contexts and later
        // callers share it.
        if (entry->second.stock) return 1;
        // A context still points at the object, so freeing it would leave a dangling slot. The
        // caller has to select something else first.
        if (entry->second.selections > 0) return 0;
        r.objects.erase(entry);
    }
    delete object;
    return 1;
}

HGDIOBJ GetStockObject(int index) {
    // The fonts are not kept in byIndex, so they are answered before the table is consulted.
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return stock().font;
    if (index < 0 || index > DEFAULT_PALETTE) return nullptr;
    return stock().byIndex[index];
}

int GetDeviceCaps(HDC dc, int index) {
    if (liveContext(dc) == nullptr) return 0;
    switch (index) {
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

BOOL GdiFlush() { return 1; }

int SetROP2(HDC dc, int mix) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || mix < R2_BLACK || mix > R2_WHITE) return 0;
    // Returns the old mode. 0 is below the valid range and can therefore signal failure.
    return std::exchange(context->rop2, mix);
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(context->bkMode, mode);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* context = liveContext(dc);
    // 0 would be a valid previous colour, black, so failure needs its own value.
    if (context == nullptr) return CLR_INVALID;
    return std::exchange(context->textColor, color);
}

int SetStretchBltMode(HDC dc, int mode) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(context->stretchMode, mode);
}

}  // namespace platform
