#include "widgets/FCClipboardData.h"

#include <cstring>
#include <vector>

#include "platform/kernel/GlobalMemory.h"
#include "platform/windows/Clipboard.h"
#include "surface/FCVSurface24.h"

bool FCClipboardData::setSurface(const FCVSurface24& surface, bool emptyFirst) {
    if (!surface.hasBitmap()) return false;
    std::vector<pf::BYTE> dib;
    surface.getPackedDib(&dib);
    if (pf::OpenClipboard(owner_) == 0) return false;
    if (emptyFirst) pf::EmptyClipboard();
    bool put = false;
    if (pf::HGLOBAL block = pf::GlobalAlloc(pf::GHND, dib.size())) {
        if (void* bytes = pf::GlobalLock(block)) {
            std::memcpy(bytes, dib.data(), dib.size());
            pf::GlobalUnlock(block);
            put = pf::SetClipboardData(pf::CF_DIB, block) != nullptr;
        }
        // The clipboard owns a block it took.
        if (!put) pf::GlobalFree(block);
    }
    pf::CloseClipboard();
    return put;
}
