// FCVSurface: the colour table.
#include <algorithm>

#include "foundation/FCHeap.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/StaticColors.h"

// Maintains the 256-entry colour table behind getColorTable() and passes it to the bitmap's device
// context. Changes happen in two stages: a method first edits the table in memory, then
// applyColors() hands entries to SetDIBColorTable. The grey ramp, default palette, single-entry
// and fill methods stop after the first stage, so their callers have to follow with
// applyAllColors() or applyColorTable(). The copying, inverting and logic methods do both. A
// separate block, paletteBackup_, is filled by savePalette(), read by restorePalette() and
// released by deletePaletteBackup().
void FCVSurface::setGreyRamp() {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr) return;
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<pf::BYTE>(i);
        table[i] = pf::RGBQUAD{grey, grey, grey, 0};
    }
}

void FCVSurface::setDefaultPalette(bool withStaticColors) {
    // The ramp writes all 256 entries, so it has to run before the static colours, which then
    // replace the greys at their own indexes.
    setGreyRamp();
    if (!withStaticColors) return;
    for (const surface::StaticColor& c : surface::kStaticColors) setPaletteEntry(c.index, c.red, c.green, c.blue);
}

void FCVSurface::setPaletteEntry(int index, int red, int green, int blue) {
    pf::RGBQUAD* table = getColorTable();
    // The cast turns a negative index into a huge unsigned one (-1 becomes 4294967295), so one
    // comparison rejects both ends of the range.
    if (table == nullptr || static_cast<unsigned>(index) >= 256) return;
    // RGBQUAD stores blue first, hence the reversed order. Each channel keeps only its low eight
    // bits: 256 is stored as 0.
    table[index] = pf::RGBQUAD{static_cast<pf::BYTE>(blue), static_cast<pf::BYTE>(green),
                               static_cast<pf::BYTE>(red), 0};
}

void FCVSurface::applyAllColors() { applyColors(getColorTable(), 256); }

void FCVSurface::applyColors(const pf::RGBQUAD* entries, int count) {
    if (!hasBitmap() || count <= 0) return;
    // SetDIBColorTable works on the DIB section selected into a device context, so the context is
    // obtained for this one call and released straight after. Entries are written from index 0,
    // and the array must hold at least count of them.
    FCDeviceContext& dc = getDC();
    pf::SetDIBColorTable(dc.getDC(), 0, static_cast<pf::UINT>(count), entries);
    releaseDC();
}

void FCVSurface::copyPaletteEntries(const pf::RGBQUAD* entries, int a, int b, int n) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || entries == nullptr) return;
    if (a < 0 || a > 255 || b < 0 || b > 255) return;
    // A count below 1 still copies one entry, and the upper limit keeps both ranges within 256: a
    // = 250, b = 10, n = 20 gives min(20, 256 - 250) = 6.
    n = std::min(std::max(n, 1), 256 - std::max(a, b));
    std::copy_n(entries + b, n, table + a);
    applyAllColors();
}

void FCVSurface::copyPalette(const FCVSurface& other) {
    if (getColorTable() == nullptr || other.getColorTable() == nullptr) return;
    // Copying a table onto itself is skipped because copy_n must not be given overlapping ranges
    // like that, but the colours are still applied.
    if (&other != this) std::copy_n(other.getColorTable(), 256, getColorTable());
    applyAllColors();
}

void FCVSurface::setPaletteFromDib(FCDib& dib) {
    // Only an 8-bit DIB with header, bits and colour table is accepted; otherwise neither the
    // table nor the device context changes.
    if (getColorTable() == nullptr || dib.getHeader() == nullptr || dib.getBits() == nullptr ||
        dib.bitDepth() != 8 || dib.colorTable() == nullptr) {
        return;
    }
    // Only the entries the DIB really has; the others keep their colours.
    const int count = std::clamp(dib.colorCount(), 0, 256);
    std::copy_n(dib.colorTable(), count, getColorTable());
    applyAllColors();
}

void FCVSurface::setPalette(const pf::RGBQUAD* entries, int start, int count) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || entries == nullptr) return;
    // The same start offsets both arrays, so entries is indexed like a full palette and its
    // element 0 belongs to colour 0. A start of 300 becomes 255, which leaves room for one entry.
    // With a count of zero or less nothing is copied, yet the current table is applied.
    start = std::clamp(start, 0, 255);
    count = std::min(count, 256 - start);
    if (count > 0) std::copy_n(entries + start, count, table + start);
    applyAllColors();
}

void FCVSurface::applyColorTable(bool allEntries) {
    applyColors(getColorTable(), allEntries ? 256 : getPaletteCount());
}

int FCVSurface::getPalette(pf::RGBQUAD* buffer) const {
    const int count = getPaletteCount();
    // The count is returned even for a null buffer, so a caller can ask for the size first and
    // then supply that many entries.
    if (buffer != nullptr && count > 0) std::copy_n(getColorTable(), count, buffer);
    return count;
}

pf::COLORREF FCVSurface::getPaletteColor(int index) const {
    const pf::RGBQUAD* table = getColorTable();
    // The 0 returned for a missing table or a bad index is also the value of a black entry, so
    // callers can't tell them apart.
    if (table == nullptr || static_cast<unsigned>(index) >= 256) return 0;
    const pf::RGBQUAD& e = table[index];
    return pf::RGB(e.rgbRed, e.rgbGreen, e.rgbBlue);
}

void FCVSurface::fillPalette(pf::COLORREF color, int start, int count) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || start < 0 || start > 255) return;
    count = std::min(count, 256 - start);
    // A COLORREF holds red in its low byte and blue in bits 16 to 23: 0x00FF8000 becomes blue 255,
    // green 128, red 0.
    const pf::RGBQUAD entry{static_cast<pf::BYTE>(color >> 16), static_cast<pf::BYTE>(color >> 8),
                            static_cast<pf::BYTE>(color), 0};
    if (count > 0) std::fill_n(table + start, count, entry);
}

int FCVSurface::savePalette(pf::RGBQUAD* buffer) {
    const int count = getPaletteCount();
    if (buffer == nullptr) {
        if (paletteBackup_ == nullptr) {
            // Room for all 256 entries, whatever the present count, lets later saves reuse the
            // block after the palette count has changed.
            paletteBackup_ = static_cast<pf::RGBQUAD*>(FCHeap::malloc(256 * sizeof(pf::RGBQUAD), FCHeap::kZeroMemory));
            if (paletteBackup_ == nullptr) return -1;
        }
        buffer = paletteBackup_;
    }
    if (count > 0) std::copy_n(getColorTable(), count, buffer);
    return count;
}

// Given a buffer, copies the backup there and leaves the table alone; given null, writes the table
// and applies it. The number of entries is the present palette count, not the one at the time of
// saving.
bool FCVSurface::restorePalette(pf::RGBQUAD* buffer) {
    if (paletteBackup_ == nullptr) return false;
    const int count = getPaletteCount();
    if (buffer != nullptr) {
        std::copy_n(paletteBackup_, count, buffer);
        return true;
    }
    if (count > 0) std::copy_n(paletteBackup_, count, getColorTable());
    applyColors(getColorTable(), count);
    return true;
}

void FCVSurface::deletePaletteBackup() {
    FCHeap::free(paletteBackup_);
    // Clearing the pointer makes restorePalette() return false and lets savePalette() allocate
    // again.
    paletteBackup_ = nullptr;
}

void FCVSurface::invert(bool pixels) {
    if (pixels) {
        if (!hasBitmap()) return;
        // GDI may still hold batched drawing calls, which must finish before the bitmap's memory
        // is touched directly.
        pf::GdiFlush();
        const surface::Rows<pf::BYTE> rows = rowsAt(0, 0);
        for (int y = 0; y < getHeight(); ++y) {
            pf::BYTE* row = rows[y];
            for (int x = 0; x < getWidth(); ++x) row[x] = static_cast<pf::BYTE>(255 - row[x]);
        }
        return;
    }
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr) return;
    const int count = getPaletteCount();
    // Pixel mode flips the indexes and keeps the table; this branch flips the colours and keeps
    // the pixels. Either one undoes itself when repeated: 200 becomes 55, then 200 again.
    for (int i = 0; i < count; ++i) {
        table[i].rgbBlue = static_cast<pf::BYTE>(255 - table[i].rgbBlue);
        table[i].rgbGreen = static_cast<pf::BYTE>(255 - table[i].rgbGreen);
        table[i].rgbRed = static_cast<pf::BYTE>(255 - table[i].rgbRed);
    }
    applyColors(table, count);
}

void FCVSurface::paletteLogic(int operation, pf::DWORD color) {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || operation < 0 || operation > 2) return;
    // Here the colour is laid out like an RGBQUAD, with blue in the low byte, unlike the COLORREF
    // of fillPalette(): 0x00FF0000 acts on red.
    const auto byteOf = [color](int shift) { return static_cast<pf::BYTE>(color >> shift); };
    const auto apply = [operation](pf::BYTE& channel, pf::BYTE value) {
        switch (operation) {
            case 0: channel &= value; break;
            case 1: channel |= value; break;
            default: channel ^= value; break;
        }
    };
    const int count = getPaletteCount();
    for (int i = 0; i < count; ++i) {
        apply(table[i].rgbBlue, byteOf(0));
        apply(table[i].rgbGreen, byteOf(8));
        apply(table[i].rgbRed, byteOf(16));
        apply(table[i].rgbReserved, byteOf(24));
    }
    applyColors(table, count);
}

void FCVSurface::firstPaletteEntry(int& index) const { index = 0; }

// The caller's index is the whole state of the walk. It advances after each entry, and null
// follows entry 255, regardless of getPaletteCount(). Entries can be changed through the pointer,
// but such changes still have to be applied.
pf::RGBQUAD* FCVSurface::nextPaletteEntry(int& index) const {
    pf::RGBQUAD* table = getColorTable();
    if (table == nullptr || index < 0 || index >= 256) return nullptr;
    return &table[index++];
}
