#include "animation/UxDeltaDecoder.h"

#include <cstring>

#include "foundation/FCFile.h"

namespace {

bool readHeader(const char* path, pf::BYTE* bytes) {
    if (path == nullptr) return false;
    FCFile file;
    if (file.openRead(path, true) != 0) return false;
    return file.read(bytes, UxDeltaDecoder::kHeaderSize) == UxDeltaDecoder::kHeaderSize;
}

}  // namespace

bool UxDeltaDecoder::isDltHeader(const void* source, bool fromFile, pf::BYTE* header) {
    pf::BYTE bytes[kHeaderSize] = {};
    bool read = true;
    if (fromFile) {
        read = readHeader(static_cast<const char*>(source), bytes);
    } else if (source != nullptr) {
        std::memcpy(bytes, source, kHeaderSize);
    } else {
        read = false;
    }
    if (header != nullptr) std::memcpy(header, bytes, kHeaderSize);
    return read && surface::DltHeader::matches(bytes);
}

bool UxDeltaDecoder::load(const char* /*fileName*/) { return false; }

int UxDeltaDecoder::decodeNext(FCVSurface24& /*frame*/) { return 0; }
