/*
 * Reads a tagged bitmap record in a fixed order: checkTag notes where the record starts,
 * readHeader validates the header against the file size, and readExactly fetches the bytes. Failed
 * checks after the tag end in refuse, which needs the start_ that checkTag set.
 */
#include "surface/SurfaceStreamReader.h"

#include <algorithm>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCSignature.h"
#include "surface/BitmapHeader.h"

namespace surface {

bool SurfaceStreamReader::checkTag(const char* tag) {
    if (!file_.isOpen()) return false;
    start_ = file_.getPosition();
    return FCSignature(tag).check(file_);
}

pf::BITMAPINFOHEADER SurfaceStreamReader::readHeader(int bitCount,
                                                     std::uint64_t (*blockSize)(const pf::BITMAPINFOHEADER&)) {
    headerPosition_ = file_.getPosition();
    pf::BYTE raw[kBitmapInfoHeaderSize];
    readExactly(raw, sizeof raw);
    const pf::BITMAPINFOHEADER header = loadBitmapInfoHeader(raw);
    // A negative height, which marks a top-down bitmap, is refused with the rest.
    if (header.biSize != kBitmapInfoHeaderSize || header.biWidth <= 0 || header.biHeight <= 0 ||
        header.biPlanes != 1 || header.biBitCount != bitCount || header.biCompression != pf::BI_RGB) {
        refuse();
    }
    const pf::INT64 fileSize = file_.getSize64();
    if (fileSize < 0) refuse();
    const auto total = static_cast<std::uint64_t>(fileSize);
    // min keeps the unsigned subtraction from wrapping when the header position lies past the
    // file's end.
    if (blockSize(header) > total - std::min<std::uint64_t>(headerPosition_, total)) refuse();
    return header;
}

void SurfaceStreamReader::readExactly(void* out, std::uint64_t size) {
    // The size test comes before the cast, which would turn 0x100000010 into 16.
    if (size > 0xFFFFFFFF || file_.read(out, static_cast<pf::DWORD>(size)) != size) refuse();
}

void SurfaceStreamReader::refuse() const {
    file_.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start_));
    throw CannotReadException(file_.getName().getText());
}

}  // namespace surface
