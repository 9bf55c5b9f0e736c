/*
 * Holds one GDI context and swaps objects, background modes and text colours in and out of it.
 * Both select forms filter the slot number and meet in selectRaw, which makes the GDI call through
 * putInSlot and stores the replaced value in the cell that cellIndex names. restore feeds that
 * value back through putInSlot. The cells are valid for the current context alone, so release
 * empties them, and attach starts with release.
 */
#include "surface/FCDeviceContext.h"

#include "platform/windows/Desktop.h"
#include "surface/FCPalette.h"

namespace {

bool isHandleSlot(int slot) {
    return slot == FCDeviceContext::kBitmapSlot || slot == FCDeviceContext::kPaletteSlot ||
           slot == FCDeviceContext::kObjectSlot768 || slot == FCDeviceContext::kObjectSlot1024 ||
           slot == FCDeviceContext::kFontSlot || slot == FCDeviceContext::kUnrememberedSlot;
}

bool isValueSlot(int slot) {
    return slot == FCDeviceContext::kBkModeSlot || slot == FCDeviceContext::kTextColorSlot;
}

std::uintptr_t handleValue(pf::HGDIOBJ object) { return reinterpret_cast<std::uintptr_t>(object); }

pf::HGDIOBJ handleOf(std::uintptr_t value) { return reinterpret_cast<pf::HGDIOBJ>(value); }

// Puts the object or value into the context's slot; returns what the slot
// held before.
std::uintptr_t putInSlot(pf::HDC dc, std::uintptr_t object, int slot, bool forceBackground) {
    switch (slot) {
    case FCDeviceContext::kPaletteSlot:
        return handleValue(
            pf::SelectPalette(dc, static_cast<pf::HPALETTE>(handleOf(object)), forceBackground ? 1 : 0));
    case FCDeviceContext::kBkModeSlot:
        // Going through DWORD keeps a negative int from being sign-extended into a 64-bit
        // uintptr_t.
        return static_cast<pf::DWORD>(pf::SetBkMode(dc, static_cast<int>(object)));
    case FCDeviceContext::kTextColorSlot:
        return pf::SetTextColor(dc, static_cast<pf::COLORREF>(object));
    default:
        return handleValue(pf::SelectObject(dc, handleOf(object)));
    }
}

}  // namespace

FCDeviceContext::FCDeviceContext() { attach(nullptr, kWindow); }

FCDeviceContext::FCDeviceContext(void* pointer, int kind) { attach(pointer, kind); }

FCDeviceContext::~FCDeviceContext() { release(); }

pf::HDC FCDeviceContext::attach(void* pointer, int kind) {
    // Must run before kind_ changes, because release picks ReleaseDC or DeleteDC by the old kind.
    release();
    kind_ = kind;
    switch (kind) {
    case kWindow:
        window_ = static_cast<pf::HWND>(pointer);
        dc_ = pf::GetDC(window_);
        break;
    case kMemory:
        dc_ = pf::CreateCompatibleDC(static_cast<pf::HDC>(pointer));
        break;
    case kBorrowed:
        dc_ = static_cast<pf::HDC>(pointer);
        break;
    // dc_ is still null from release here, while kind_ keeps the number passed in.
    default:
        break;
    }
    return dc_;
}

pf::BOOL FCDeviceContext::release() {
    pf::BOOL result = 0;
    if (dc_ != nullptr) {
        // GDI batches drawing calls; flushing completes them before the context is given up, a
        // borrowed one included.
        pf::GdiFlush();
        if (kind_ == kWindow) {
            result = pf::ReleaseDC(window_, dc_);
        } else if (kind_ == kMemory) {
            result = pf::DeleteDC(dc_);
        }
    }
    kind_ = kNone;
    window_ = nullptr;
    dc_ = nullptr;
    forgetSelections();
    return result;
}

void FCDeviceContext::forgetSelections() { cells_.fill(Cell{}); }

int FCDeviceContext::cellIndex(int slot) {
    switch (slot) {
    case kBitmapSlot: return 0;
    case kPaletteSlot: return 1;
    case kObjectSlot768: return 2;
    case kObjectSlot1024: return 3;
    case kFontSlot: return 4;
    case kBkModeSlot: return 5;
    case kTextColorSlot: return 6;
    // -1 makes selectRaw store nothing and restore return 0; kUnrememberedSlot ends here.
    default: return -1;
    }
}

std::uintptr_t FCDeviceContext::select(pf::HGDIOBJ object, int slot, bool forceBackground) {
    if (!isHandleSlot(slot)) return 0;
    return selectRaw(handleValue(object), slot, forceBackground);
}

std::uintptr_t FCDeviceContext::select(pf::LONG value, int slot) {
    if (!isValueSlot(slot)) return 0;
    return selectRaw(static_cast<pf::DWORD>(value), slot, false);
}

std::uintptr_t FCDeviceContext::selectRaw(std::uintptr_t object, int slot, bool forceBackground) {
    if (dc_ == nullptr) return 0;
    const std::uintptr_t previous = putInSlot(dc_, object, slot, forceBackground);
    const int index = cellIndex(slot);
    // One level deep: selecting A and then B into a slot leaves A in the cell, so restore brings
    // back A and not what preceded it.
    if (index >= 0) cells_[index] = Cell{true, previous};
    return previous;
}

std::uintptr_t FCDeviceContext::restore(int slot) {
    const int index = cellIndex(slot);
    if (dc_ == nullptr || index < 0 || !cells_[index].remembered) return 0;
    // Calls putInSlot and not selectRaw, so the cell is not overwritten and a second restore puts
    // back the same value. A palette returns with forceBackground false, however it was selected.
    return putInSlot(dc_, cells_[index].previous, slot, false);
}

std::uintptr_t FCDeviceContext::selectPalette(const FCPalette& palette, bool forceBackground) {
    if (!palette.isValid()) return 0;
    return select(palette.getHandle(), kPaletteSlot, forceBackground);
}

pf::UINT FCDeviceContext::realizePalette() {
    if (dc_ == nullptr) return 0;
    return pf::RealizePalette(dc_);
}

int FCDeviceContext::rasterCaps() {
    if (dc_ == nullptr) return 0;
    return pf::GetDeviceCaps(dc_, pf::RASTERCAPS);
}

// Yields the masked bit itself, so test for nonzero, not for 1.
int FCDeviceContext::isPaletteDevice() { return rasterCaps() & pf::RC_PALETTE; }
