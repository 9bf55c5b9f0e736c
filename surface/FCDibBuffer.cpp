/*
 * Allocates and frees the two buffers of the record, with the ownership bits in flags deciding
 * what free may touch.
 */
#include "surface/FCDibBuffer.h"

#include "foundation/FCHeap.h"

FCDibBuffer::~FCDibBuffer() { free(); }

bool FCDibBuffer::allocate() {
    if (header != nullptr || pixels != nullptr || headerSize == 0 || pixelSize == 0) return false;
    header = static_cast<pf::BYTE*>(FCHeap::malloc(headerSize, 0));
    pixels = static_cast<pf::BYTE*>(FCHeap::malloc(pixelSize, 0));
    // Set even when one allocation failed, so that free gives back the other.
    flags |= kOwnsHeader | kOwnsPixels;
    if (header != nullptr && pixels != nullptr) return true;
    free();
    return false;
}

void FCDibBuffer::free() {
    if ((flags & kOwnsHeader) != 0) {
        FCHeap::free(header);
        header = nullptr;
    }
    if ((flags & kOwnsPixels) != 0) {
        FCHeap::free(pixels);
        pixels = nullptr;
    }
    flags &= ~(kOwnsHeader | kOwnsPixels);
}
