/*
 * Subtracts a file's position from its size, giving 0 when the position lies beyond the end.
 */
#include "foundation/FileRemaining.h"

#include "foundation/FCFile.h"

pf::INT64 bytesRemaining(FCFile& file) {
    const pf::INT64 size = file.getSize64();
    const pf::DWORD position = file.getPosition();
    if (size < 0 || position == pf::INVALID_SET_FILE_POINTER) return -1;
    return size > position ? size - position : 0;
}
