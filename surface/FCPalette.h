// FCPalette: the owner of one GDI palette handle, built from a colour table
// (a bitmap header, a DIB, an 8-bit surface or the system palette) and
// selected into device contexts when 8-bit pictures are drawn through GDI.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCDib;
class FCVSurface;

class FCPalette {
public:
    // No handle.
    FCPalette();
    // createFromDib.
    explicit FCPalette(FCDib& dib);
    // release.
    virtual ~FCPalette();

    FCPalette(const FCPalette&) = delete;
    FCPalette& operator=(const FCPalette&) = delete;

    // Deletes the handle: DeleteObject's result, 0 when none was held.
    pf::BOOL release();
    pf::HPALETTE getHandle() const { return handle_; }
    bool isValid() const { return handle_ != nullptr; }

    // CreatePalette; on success the old handle is deleted and the new one
    // kept, on failure the old one stays. True on success.
    bool create(const pf::LOGPALETTE* palette);

    // The builders. Each converts colour-table entries (blue, green, red,
    // reserved) into palette entries (red, green, blue, flags 0) and calls
    // create; building the temporary table that fails raises
    // NotEnoughMemoryException "FCHeap - malloc" with the handle unchanged.
    // At most 256 entries are taken from any table.
    //
    // A header (null: nothing): the count is biClrUsed when the header is 36
    // bytes or longer and has one (less the three masks of BI_BITFIELDS),
    // else 2^bit count up to 8 bits; nothing above 8 bits without biClrUsed.
    // The colours follow the 40-byte header (and the masks of BI_BITFIELDS).
    void createFromBitmapInfo(const pf::BITMAPINFOHEADER* header);
    // The DIB's colour table; nothing when it has none.
    void createFromDib(FCDib& dib);
    // The surface's 256 entries, each channel shifted right by shift bits;
    // nothing for a surface without a bitmap.
    void createFromSurface(const FCVSurface& surface, int shift = 0);
    // The 256 entries of the system palette.
    void createFromSystem();

    // Sets count entries of the held palette from start: each entry whose
    // skip flag is 0 alone, or all of them at once without flags. Nothing
    // without a handle or for a count below 1. Out of memory:
    // NotEnoughMemoryException "FCPalette - append".
    void append(const pf::RGBQUAD* colors, const pf::DWORD* skipFlags, int start, int count);

private:
    // Builds a LOGPALETTE of count entries from the colours and creates it.
    void createFromColors(const pf::RGBQUAD* colors, int count, int shift);

    pf::HPALETTE handle_ = nullptr;
};
