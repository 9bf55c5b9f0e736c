// The handle registry, stock objects, device contexts and selection.
#include "platform/gdi/internal/GdiObjects.h"

#include "platform/windows/Monitor.h"
#include "platform/windows/internal/Displays.h"
#include "platform/gdi/internal/FontObject.h"
#include "platform/kernel/internal/HandleTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <utility>

#include <sys/mman.h>

namespace platform::gdi {

namespace {

// The size of the processor's large pages: pixel memory of at least this
// many bytes is given whole large pages.
constexpr std::size_t kLargePage = 2 * 1024 * 1024;

using detail::HandleKind;

// Guards what selection changes: the contexts' slots and the objects'
// selection counts. Handles themselves live in the handle table.
std::shared_mutex& selectionMutex() {
    // Allocated once and never destroyed, so code that runs during process exit can still lock it.
    static auto* mutex = new std::shared_mutex;
    return *mutex;
}

struct StockObjects {
    std::array<GdiObject*, DEFAULT_PALETTE + 1> byIndex{};
    DibSection* bitmap = nullptr;  // the 1 x 1 bitmap of a new memory context
    GdiObject* font = nullptr;     // the default font of a new context
};

// The stock mark is set before the handle exists, so nobody can look the object up and delete it
// in between.
GdiObject* makeStock(GdiObject* object) {
    object->stock = true;
    registerObject(object);
    return object;
}

DibSection* makeStockBitmap() {
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    BYTE* pixels = DibSection::allocatePixels(4);
    auto* bitmap = new DibSection(header, pixels, 4);
    bitmap->isDibSection = false;
    makeStock(bitmap);
    return bitmap;
}

// Packs both ends of the system palette together: system entries 0 to 9 keep their index, and 246
// to 255 become 10 to 19.
GdiObject* makeDefaultPalette() {
    // The static colours in system palette order.
    const auto& system = systemPalette();
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < 10; ++i) entries.push_back(system[i]);
    for (int i = 246; i < 256; ++i) entries.push_back(system[i]);
    return new LogicalPalette(std::move(entries));
}

// The first call builds the whole set, and the language makes concurrent first callers wait for
// it. Indexes without an assignment here stay null, which GetStockObject passes on as a null
// handle.
const StockObjects& stock() {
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

// Puts object into the context's slot of its type and returns the handle of
// the previous one; the caller holds the selection lock for writing.
HGDIOBJ swapSelected(DeviceContext* dc, GdiObject* object) {
    // The type number is used directly as the slot index, so callers must have ruled out types
    // beyond the array. Selecting the object already in the slot lowers and raises the same count,
    // leaving it unchanged.
    GdiObject*& slot = dc->selected[object->objectType()];
    GdiObject* previous = slot;
    if (previous != nullptr) --previous->selections;
    ++object->selections;
    slot = object;
    return previous == nullptr ? nullptr : previous->handle;
}

// Rectangles that do not meet give an empty result instead of an inverted one: 0 to 10 against 20
// to 30 yields left 20 and right 10, and right is then raised to 20.
RECT intersect(const RECT& a, const RECT& b) {
    RECT out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    if (out.right < out.left) out.right = out.left;
    if (out.bottom < out.top) out.bottom = out.top;
    return out;
}

// Gives objects selected in a context back; selection lock held.
void releaseSelections(DeviceContext* dc) {
    for (GdiObject*& object : dc->selected) {
        if (object != nullptr) --object->selections;
        object = nullptr;
    }
}

}  // namespace

// Takes ownership of the context. The slots are filled before the handle is entered, so a context
// found through its handle already has its pen, brush, palette and font. Only memory contexts get
// a bitmap; for the other kinds bitmap() stays null. If no handle is available, the selection
// counts are given back before the context is deleted.
HDC newContext(DeviceContext* dc) {
    const StockObjects& s = stock();
    std::unique_lock lock(selectionMutex());
    if (dc->kind == DeviceContext::Kind::Memory) swapSelected(dc, s.bitmap);
    swapSelected(dc, s.byIndex[BLACK_PEN]);
    swapSelected(dc, s.byIndex[WHITE_BRUSH]);
    swapSelected(dc, s.byIndex[DEFAULT_PALETTE]);
    swapSelected(dc, s.font);
    dc->handle = detail::handleOf<HDC>(detail::addHandle(HandleKind::DeviceContext, dc));
    if (dc->handle == nullptr) {
        releaseSelections(dc);
        delete dc;
        return nullptr;
    }
    return dc->handle;
}

// Compares the address ranges from the lowest to the highest row of each picture. With three rows
// and a pitch of -8, the last row lies 16 bytes below top, so the range runs from top - 16 to the
// end of the top row. Two pictures side by side in one buffer also count as sharing, because the
// ranges include the bytes between their rows.
bool PixelImage::sharesMemoryWith(const PixelImage& other) const {
    auto span = [](const PixelImage& image, std::uintptr_t& lo, std::uintptr_t& hi) {
        const auto top = reinterpret_cast<std::uintptr_t>(image.top);
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(image.height - 1) * image.pitch;
        const std::uintptr_t rowBytes = (static_cast<std::uintptr_t>(image.width) * image.bitCount + 7) / 8;
        lo = last < 0 ? top + last : top;
        hi = (last < 0 ? top : top + last) + rowBytes;
    };
    if (top == nullptr || other.top == nullptr || height <= 0 || other.height <= 0) return false;
    std::uintptr_t lo1, hi1, lo2, hi2;
    span(*this, lo1, hi1);
    span(other, lo2, hi2);
    return lo1 < hi2 && lo2 < hi1;
}

// Rounds the bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, which take 3 units or
// 12 bytes. Widening before the product keeps large widths from overflowing 32 bits.
std::size_t dibStride(LONG width, int bitCount) {
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
}

DibSection::DibSection(const BITMAPINFOHEADER& header, BYTE* pixels, std::size_t size)
    : GdiObject(OBJ_BITMAP), header(header), bits(pixels), size(size) {}

// free is the counterpart of the aligned_alloc in allocatePixels, which is why pixels from new or
// from a foreign buffer must not be handed in.
DibSection::~DibSection() { std::free(bits); }

BYTE* DibSection::allocatePixels(std::size_t size) {
    // Rows start 64-byte aligned so that the vector copies of the surfaces
    // can use aligned moves. Pixels of a large section lie in whole large
    // pages: a frame composed from many full-view pictures touches more
    // small pages than the processor keeps the addresses of.
    const std::size_t alignment = size >= kLargePage ? kLargePage : 64;
    // The block size is made a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // become 128, and a request for 0 still gets 64.
    const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (block == nullptr) return nullptr;
    // The advice has to come before the memset, whose writes are the first touch that makes the
    // kernel supply pages. Its result is ignored because the memory works with small pages as
    // well.
    if (alignment == kLargePage) ::madvise(block, rounded, MADV_HUGEPAGE);
    std::memset(block, 0, rounded);
    return static_cast<BYTE*>(block);
}

// Describes the pixels without copying them, so the result is valid only while the section lives;
// the colour table pointer also leads into the section.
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
        // A positive height means the bottom row is stored first. With 3 rows of 12 bytes, top is
        // bits + 24 and the pitch is -12, so the third row down is at bits.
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

gdi::DrawTarget DeviceContext::target() const { return gdi::restrictedTarget(*this, wholeTarget()); }

gdi::DrawTarget DeviceContext::wholeTarget() const {
    using namespace gdi;
    DrawTarget t;
    if (kind == Kind::Window) {
        const ContextSurface::Placement placement = surface->describe();
        // Without a lock there is nothing to draw on; the returned target has a null top and an
        // empty clip, and paintRun returns on such a picture.
        if (placement.mutex == nullptr) return t;
        detail::RegionShape area;
        for (const RECT& clip : placement.clips) area.unite(clip);
        t.image = surface->image(placement);
        t.origin = placement.origin;
        // One rectangle has to stand for all clips here, so it may also cover gaps between them:
        // clips at 0 to 10 and 20 to 30 give 0 to 30. Drawing that must respect the gaps goes
        // through forEachTarget.
        t.clip = detail::intersectRects(area.bounds(), RECT{0, 0, t.image.width, t.image.height});
        return t;
    }
    if (kind == Kind::Memory) {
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
    // A memory context may use its whole bitmap, while a frame brings its own clip, which is cut
    // to the picture so that it cannot reach outside the pixels.
    t.clip = kind == Kind::Memory ? bounds : intersect(frame.clip, bounds);
    return t;
}

}  // namespace platform

namespace platform::gdi {

// The context's clip rectangle is relative to its origin and the target's clip to the picture,
// hence the shift before the two are intersected. Without a clip rectangle the target passes
// through unchanged.
DrawTarget restrictedTarget(const DeviceContext& dc, DrawTarget target) {
    if (!dc.clipRect) return target;
    const RECT inPicture{dc.clipRect->left + target.origin.x, dc.clipRect->top + target.origin.y,
                         dc.clipRect->right + target.origin.x, dc.clipRect->bottom + target.origin.y};
    target.clip = detail::intersectRects(target.clip, inPicture);
    return target;
}

void forEachCopyTarget(const DeviceContext& dest, const DeviceContext& source,
                       const std::function<void(const DrawTarget& to, const DrawTarget& from)>& copy) {
    using Kind = DeviceContext::Kind;
    // Both placements are fetched before any pixel lock is taken, since describe may take other
    // locks. They are declared ahead of the lock objects and so destroyed after them, which keeps
    // the pixels' owners alive until the mutexes are released.
    ContextSurface::Placement to;
    ContextSurface::Placement from;
    if (dest.kind == Kind::Window) {
        to = dest.surface->describe();
        if (to.mutex == nullptr) return;
    }
    if (source.kind == Kind::Window) {
        from = source.surface->describe();
        if (from.mutex == nullptr) return;
    }
    // Each set of pixels is locked once, two locks in address order.
    std::mutex* low = to.mutex;
    // Two windows can share one mutex, and locking a std::mutex twice from the same thread is not
    // allowed, so the second entry is dropped then.
    std::mutex* high = from.mutex == to.mutex ? nullptr : from.mutex;
    // The swap also covers a source window copied to a context without a lock: low is null and
    // takes over the source's mutex. A fixed order keeps two opposite copies from waiting for each
    // other, and std::less orders unrelated pointers reliably.
    if (low == nullptr || (high != nullptr && std::less<>()(high, low))) std::swap(low, high);
    std::unique_lock<std::mutex> first, second;
    if (low != nullptr) first = std::unique_lock<std::mutex>(*low);
    if (high != nullptr) second = std::unique_lock<std::mutex>(*high);

    DrawTarget sourceTarget;
    if (source.kind == Kind::Window) {
        // A window's pixels are read as they stand, covered or not.
        const PixelImage image = source.surface->image(from);
        sourceTarget = DrawTarget{image, from.origin, RECT{0, 0, image.width, image.height}};
    } else {
        sourceTarget = source.wholeTarget();
    }
    if (dest.kind != Kind::Window) {
        // Memory and frame destinations get exactly one call, even when the clip rectangle leaves
        // nothing, so the callback must cope with an empty clip.
        copy(dest.target(), sourceTarget);
        return;
    }
    const PixelImage image = dest.surface->image(to);
    const RECT bounds{0, 0, image.width, image.height};
    for (const RECT& clip : to.clips) {
        const DrawTarget piece = restrictedTarget(dest, DrawTarget{image, to.origin, detail::intersectRects(clip, bounds)});
        if (!detail::isEmptyRect(piece.clip)) copy(piece, sourceTarget);
    }
}

// Takes ownership: after a null answer the object is already deleted and the caller's pointer must
// not be used.
HGDIOBJ registerObject(GdiObject* object) {
    object->handle = detail::handleOf<HGDIOBJ>(detail::addHandle(HandleKind::GdiObject, object));
    if (object->handle == nullptr) {
        delete object;
        return nullptr;
    }
    return object->handle;
}

GdiObject* stockFont() { return stock().font; }

DeviceContext* liveContext(HDC dc) {
    return static_cast<DeviceContext*>(detail::findHandle(detail::valueOf(dc), HandleKind::DeviceContext));
}

GdiObject* liveObject(HGDIOBJ object) {
    return static_cast<GdiObject*>(detail::findHandle(detail::valueOf(object), HandleKind::GdiObject));
}

}  // namespace platform::gdi

namespace platform {

using namespace gdi;

// The argument is ignored. Each new memory context starts with the shared 1 x 1 stock bitmap, so a
// bitmap of the wanted size has to be selected before drawing.
HDC CreateCompatibleDC(HDC) { return newContext(new DeviceContext(DeviceContext::Kind::Memory)); }

HDC createFrameDC(const FrameTarget& target) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return nullptr;
    // Widened before the sign is dropped, because the smallest 32-bit value has no positive
    // counterpart in 32 bits. Either sign of pitch is accepted.
    const std::int64_t pitch = target.pitch < 0 ? -static_cast<std::int64_t>(target.pitch) : target.pitch;
    // Frames have 4 bytes per pixel, so 100 pixels need a pitch of at least 400 in magnitude; less
    // would make rows overlap.
    if (pitch < static_cast<std::int64_t>(target.width) * 4) return nullptr;
    auto* dc = new DeviceContext(DeviceContext::Kind::Frame);
    dc->frame = target;
    return newContext(dc);
}

BOOL DeleteDC(HDC dc) {
    DeviceContext* context;
    {
        // Removing the handle and returning the selections happen under one lock. A SelectObject
        // on another thread therefore either finishes first or no longer finds the context, and
        // cannot raise a count that nobody would lower.
        std::unique_lock lock(selectionMutex());
        context = static_cast<DeviceContext*>(
            detail::removeHandle(detail::valueOf(dc), HandleKind::DeviceContext));
        if (context == nullptr) return 0;
        releaseSelections(context);
    }
    detail::unbindContextDisplay(dc);
    delete context;
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    std::unique_lock lock(selectionMutex());
    DeviceContext* context = liveContext(dc);
    GdiObject* selected = liveObject(object);
    if (context == nullptr || selected == nullptr) return nullptr;
    const DWORD type = selected->objectType();
    // Types numbered past the slots, such as regions, cannot be selected here, and palettes have
    // to go through SelectPalette.
    if (type >= context->selected.size() || type == OBJ_PAL) return nullptr;
    // This must precede the bitmap test below, which would otherwise refuse a bitmap because of
    // its selection in this very context.
    if (context->selected[type] == selected) return object;
    if (type == OBJ_BITMAP) {
        // A bitmap is drawn through one context at a time; the stock bitmap
        // stands in every new context.
        if (context->kind != DeviceContext::Kind::Memory) return nullptr;
        if (!selected->stock && selected->selections > 0) return nullptr;
    }
    return swapSelected(context, selected);
}

// The third parameter has no effect. Reselecting the current palette is harmless, as swapSelected
// leaves the count as it was and returns the same handle.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
    std::unique_lock lock(selectionMutex());
    DeviceContext* context = liveContext(dc);
    GdiObject* selected = liveObjectOf<GdiObject>(palette, OBJ_PAL);
    if (context == nullptr || selected == nullptr) return nullptr;
    return static_cast<HPALETTE>(swapSelected(context, selected));
}

BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* deleted;
    {
        std::unique_lock lock(selectionMutex());
        GdiObject* live = liveObject(object);
        if (live == nullptr) return 0;
        // Deleting a stock object reports success but leaves it in place, since other contexts
        // rely on it.
        if (live->stock) return 1;
        // Contexts keep plain pointers to their selected objects, so deletion is refused until the
        // last one has let go.
        if (live->selections > 0) return 0;
        deleted = static_cast<GdiObject*>(detail::removeHandle(detail::valueOf(object), HandleKind::GdiObject));
    }
    // With the handle gone and no selection left, neither a lookup nor a context leads here any
    // more, so the destructor can run outside the lock.
    delete deleted;
    return 1;
}

HGDIOBJ GetStockObject(int index) {
    // Both indexes answer with the one default font. They are tested first because
    // DEFAULT_GUI_FONT lies above DEFAULT_PALETTE and would fail the range check.
    if (index == SYSTEM_FONT || index == DEFAULT_GUI_FONT) return stock().font->handle;
    if (index < 0 || index > DEFAULT_PALETTE) return nullptr;
    GdiObject* object = stock().byIndex[index];
    return object == nullptr ? nullptr : object->handle;
}

DWORD GetObjectType(HGDIOBJ object) {
    const GdiObject* live = liveObject(object);
    return live == nullptr ? 0 : live->objectType();
}

int GetDeviceCaps(HDC dc, int index) {
    if (liveContext(dc) == nullptr) return 0;
    switch (index) {
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case BITSPIXEL: {
        bool display = false;
        const detail::DisplayMode mode = detail::contextDisplayMode(dc, &display);
        // A context not tied to a display reports 32 bits, whatever the depth of its selected
        // bitmap.
        return display ? static_cast<int>(mode.bitsPerPixel) : 32;
    }
    case PLANES:
        return 1;
    case HORZRES:
        return detail::contextDisplayMode(dc).width;
    case VERTRES:
        return detail::contextDisplayMode(dc).height;
    case VREFRESH:
        return static_cast<int>(detail::contextDisplayMode(dc).frequency);
    default:
        return 0;
    }
}

BOOL GdiFlush() { return 1; }

// Returns the previous mix. Zero can mean failure because the accepted modes start at R2_BLACK,
// which is 1; a rejected value leaves the context as it was.
int SetROP2(HDC dc, int mix) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || mix < R2_BLACK || mix > R2_WHITE) return 0;
    return std::exchange(context->rop2, mix);
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(context->bkMode, mode);
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    DeviceContext* context = liveContext(dc);
    // Zero would be mistaken for black, a possible previous colour, so failure has its own value.
    if (context == nullptr) return CLR_INVALID;
    return std::exchange(context->textColor, color);
}

int SetStretchBltMode(HDC dc, int mode) {
    DeviceContext* context = liveContext(dc);
    if (context == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return std::exchange(context->stretchMode, mode);
}

}  // namespace platform
