#include "animation/UxDeltaDecoder.h"

#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"

namespace {

// Word offsets of the header fields the test reads.
constexpr int kVersion = 0;
constexpr int kPages = 12;
constexpr int kFlags = 16;
constexpr int kReserved = 24;
constexpr int kTagOffset = 28;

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
    if (!read) return false;

    if (loadU32(bytes + kTagOffset) == kTag) return true;
    const pf::DWORD version = loadU32(bytes + kVersion);
    return version >= kFirstVersion && version <= kLastVersion && loadU32(bytes + kReserved) == 0 &&
           loadU32(bytes + kTagOffset) == 0 && loadU32(bytes + kPages) != 0 && loadU32(bytes + kFlags) != 0;
}
