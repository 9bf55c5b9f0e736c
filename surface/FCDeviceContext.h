// FCDeviceContext: the holder of one GDI device context. It takes a window's
// context, makes a memory context or borrows the caller's, gives it back in
// the matching way, and remembers, per kind of selection, what each select
// replaced so that restore can put it back.
//
// The usual order: attach (or construct), then for each drawing pass select
// the objects needed, draw, and restore the same slots in reverse order.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCPalette;

class FCDeviceContext {
public:
    // Kinds of context.
    static constexpr int kNone = 0;
    static constexpr int kWindow = 1;    // GetDC of a window (null: the screen)
    static constexpr int kMemory = 2;    // CreateCompatibleDC of the given context
    static constexpr int kBorrowed = 4;  // the caller's context, used unchanged

    // Selection slots.
    static constexpr int kBitmapSlot = 256;       // SelectObject, remembered
    static constexpr int kPaletteSlot = 512;      // SelectPalette, remembered
    static constexpr int kObjectSlot768 = 768;    // SelectObject, remembered
    static constexpr int kObjectSlot1024 = 1024;  // SelectObject, remembered
    static constexpr int kFontSlot = 1280;        // SelectObject, remembered
    static constexpr int kUnrememberedSlot = 1536;  // SelectObject, nothing remembered
    static constexpr int kBkModeSlot = 1792;      // SetBkMode, remembered
    static constexpr int kTextColorSlot = 2048;   // SetTextColor, remembered

    // The screen's context (kind 1, no window).
    FCDeviceContext();
    // attach (pointer, kind).
    FCDeviceContext(void* pointer, int kind);
    // release.
    ~FCDeviceContext();

    FCDeviceContext(const FCDeviceContext&) = delete;
    FCDeviceContext& operator=(const FCDeviceContext&) = delete;

    // Releases what is held, then takes a context of the kind: for kind 1
    // the pointer is a window (null for the screen), for kinds 2 and 4 a
    // device context. Any other kind holds no context. Returns the new one.
    pf::HDC attach(void* pointer, int kind);
    // Flushes GDI and gives the context back (ReleaseDC for kind 1, DeleteDC
    // for kind 2, nothing for a borrowed one); kind, window and context
    // become empty, and so do the remembered selections, which belonged to
    // that context. Returns the result of ReleaseDC or DeleteDC, 0 when
    // nothing was held or the context was borrowed.
    pf::BOOL release();

    // Selects into a slot and remembers what was replaced (see the slot
    // constants). The handle form serves slots 256 to 1536, the value form
    // the background mode (1792) and the text colour (2048); a form used
    // with a slot of the other family, any other slot, or a holder without a
    // context does nothing and returns 0. Returns what the call returned.
    std::uintptr_t select(pf::HGDIOBJ object, int slot, bool forceBackground = false);
    std::uintptr_t select(pf::LONG value, int slot);
    // Puts back what the slot's last select replaced and returns what that
    // call returned. A slot that remembers nothing (never selected since the
    // context was taken, slot 1536, or an unknown slot) does nothing and
    // returns 0. The remembered value stays.
    std::uintptr_t restore(int slot);

    // select (handle, 512, force background) when the palette holds one.
    std::uintptr_t selectPalette(const FCPalette& palette, bool forceBackground = false);
    // RealizePalette: the number of entries mapped; 0 without a context.
    pf::UINT realizePalette();
    // GetDeviceCaps (RASTERCAPS); 0 without a context.
    int rasterCaps();
    // The raster capabilities masked with RC_PALETTE; 0 without a context.
    int isPaletteDevice();

    bool hasDC() const { return dc_ != nullptr; }
    pf::HDC getDC() const { return dc_; }
    int getKind() const { return kind_; }
    pf::HWND getWindow() const { return window_; }

private:
    // Index of a remembering slot in cells_, or -1.
    static int cellIndex(int slot);
    std::uintptr_t selectRaw(std::uintptr_t object, int slot, bool forceBackground);
    void forgetSelections();

    struct Cell {
        bool remembered = false;
        std::uintptr_t previous = 0;
    };

    int kind_ = kNone;
    pf::HWND window_ = nullptr;
    pf::HDC dc_ = nullptr;
    // Slots 256, 512, 768, 1024, 1280, 1792, 2048.
    std::array<Cell, 7> cells_{};
};
