/*
 * Turns colour tables from several sources into one owned GDI palette. The builders fill a
 * temporary LOGPALETTE and pass it to create, which swaps the handle only once the new palette
 * exists; a source with no usable colours leaves the old palette in place. append instead changes
 * entries of the held palette, so the handle stays the same for whoever has fetched it.
 */
#include "surface/FCPalette.h"

#include <algorithm>

#include "foundation/Diagnostic.h"
#include "foundation/FCHeap.h"
#include "surface/FCDeviceContext.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"

namespace {

constexpr int kMaxEntries = 256;
constexpr pf::WORD kPaletteVersion = 0x300;

// A zeroed LOGPALETTE of count entries from the heap, freed on scope exit.
class LogPaletteBlock {
public:
    // Allocation failure throws, so the fields can be written without a null test. The zeroing
    // matters where a later fill leaves entries untouched: they stay black with flags 0.
    explicit LogPaletteBlock(int count)
        : block_(static_cast<pf::LOGPALETTE*>(FCHeap::malloc(
              8 + sizeof(pf::PALETTEENTRY) * static_cast<std::size_t>(count),
              FCHeap::kThrowOnFailure | FCHeap::kZeroMemory))) {
        block_->palVersion = kPaletteVersion;
        block_->palNumEntries = static_cast<pf::WORD>(count);
    }
    ~LogPaletteBlock() { FCHeap::free(block_); }
    LogPaletteBlock(const LogPaletteBlock&) = delete;
    LogPaletteBlock& operator=(const LogPaletteBlock&) = delete;

    pf::LOGPALETTE* get() const { return block_; }
    pf::PALETTEENTRY* entries() const { return block_->palPalEntry; }

private:
    pf::LOGPALETTE* block_;
};

// The shift darkens evenly: 200 shifted by 2 gives 50, and a shift of 8 gives black.
pf::PALETTEENTRY entryOf(const pf::RGBQUAD& color, int shift) {
    return pf::PALETTEENTRY{static_cast<pf::BYTE>(color.rgbRed >> shift),
                            static_cast<pf::BYTE>(color.rgbGreen >> shift),
                            static_cast<pf::BYTE>(color.rgbBlue >> shift), 0};
}

}  // namespace

FCPalette::FCPalette() = default;

FCPalette::FCPalette(FCDib& dib) { createFromDib(dib); }

FCPalette::~FCPalette() { release(); }

pf::BOOL FCPalette::release() {
    if (handle_ == nullptr) return 0;
    const pf::BOOL result = pf::DeleteObject(handle_);
    // Cleared whatever DeleteObject returned, so a second release does nothing and returns 0.
    handle_ = nullptr;
    return result;
}

bool FCPalette::create(const pf::LOGPALETTE* palette) {
    pf::HPALETTE made = pf::CreatePalette(palette);
    if (made == nullptr) return false;
    // The old palette is deleted only after the new one has been made; the reverse order would
    // leave none when CreatePalette fails.
    release();
    handle_ = made;
    return true;
}

void FCPalette::createFromColors(const pf::RGBQUAD* colors, int count, int shift) {
    count = std::min(count, kMaxEntries);
    if (count < 1) return;
    LogPaletteBlock block(count);
    for (int i = 0; i < count; ++i) block.entries()[i] = entryOf(colors[i], shift);
    create(block.get());
}

void FCPalette::createFromBitmapInfo(const pf::BITMAPINFOHEADER* header) {
    if (header == nullptr) return;
    if (header->biBitCount >= 9 && header->biClrUsed == 0) return;
    const bool bitFields = header->biCompression == pf::BI_BITFIELDS;
    pf::DWORD count;
    // biClrUsed occupies bytes 32 to 35 of the header, so a shorter header does not contain it and
    // the bit count decides: 4 bits give 16 entries.
    if (header->biSize >= 36 && header->biClrUsed != 0) {
        // The subtraction is unsigned, so counts up to 3 are turned into 0 instead of wrapping to
        // a huge number.
        count = bitFields ? (header->biClrUsed > 3 ? header->biClrUsed - 3 : 0) : header->biClrUsed;
    } else {
        count = header->biBitCount <= 8 ? 1u << header->biBitCount : 0;
    }
    const auto* colors = reinterpret_cast<const pf::RGBQUAD*>(
        reinterpret_cast<const pf::BYTE*>(header) + sizeof(pf::BITMAPINFOHEADER) + (bitFields ? 12 : 0));
    // The limit is applied while the count is still unsigned; a value above the int range would
    // otherwise turn negative and be dropped as empty.
    createFromColors(colors, static_cast<int>(std::min<pf::DWORD>(count, kMaxEntries)), 0);
}

void FCPalette::createFromDib(FCDib& dib) {
    if (!dib.hasColorTable() || dib.colorTable() == nullptr) return;
    createFromColors(dib.colorTable(), dib.colorCount(), 0);
}

void FCPalette::createFromSurface(const FCVSurface& surface, int shift) {
    if (surface.getColorTable() == nullptr) return;
    // The clamp keeps the shift defined for negative or very large arguments; from 8 upwards every
    // channel is 0 anyway.
    createFromColors(surface.getColorTable(), kMaxEntries, std::clamp(shift, 0, 8));
}

void FCPalette::createFromSystem() {
    LogPaletteBlock block(kMaxEntries);
    {
        // The inner block ends the device context's life before the palette is created, as it is
        // needed just for reading the entries.
        FCDeviceContext screen(nullptr, FCDeviceContext::kWindow);
        pf::GetSystemPaletteEntries(screen.getDC(), 0, kMaxEntries, block.entries());
    }
    create(block.get());
}

// skipFlags, when given, must hold count values. With start 10 and flags 0, 1, 0, entries 10 and
// 12 are set and 11 keeps its colour. SetPaletteEntries does not enlarge the palette.
void FCPalette::append(const pf::RGBQUAD* colors, const pf::DWORD* skipFlags, int start, int count) {
    if (handle_ == nullptr || colors == nullptr || count < 1 || start < 0) return;
    FCHeapPtr block(sizeof(pf::PALETTEENTRY) * static_cast<std::size_t>(count));
    if (block.get() == nullptr) throw NotEnoughMemoryException("FCPalette - append");
    auto* entries = static_cast<pf::PALETTEENTRY*>(block.get());
    for (int i = 0; i < count; ++i) entries[i] = entryOf(colors[i], 0);
    if (skipFlags != nullptr) {
        for (int i = 0; i < count; ++i) {
            if (skipFlags[i] == 0) {
                pf::SetPaletteEntries(handle_, static_cast<pf::UINT>(start + i), 1, &entries[i]);
            }
        }
    } else {
        pf::SetPaletteEntries(handle_, static_cast<pf::UINT>(start), static_cast<pf::UINT>(count),
                              entries);
    }
}
